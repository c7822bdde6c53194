/*
 * Sends window events through StageInput and checks what arrives at the display objects. Window
 * positions are scaled to stage positions, the object under the pointer is found, and mouse events
 * run through the capture, target and bubble phases. Keys go to the focused object instead, with
 * modifiers remembered from earlier key events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/StageInput.h"

using namespace platform;
using namespace platform::display;

namespace {

// The input holds on to the stage, so the stage is declared first. With the outer clip at (100,
// 100) and scale 2, the inner rectangle covers stage (200, 140) to (400, 240), which is (100, 70)
// to (200, 120) in the half-size window.
struct Fixture : ::testing::Test {
  std::shared_ptr<Stage> stage = Stage::create(nullptr);
  std::shared_ptr<Sprite> outer = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> inner = std::make_shared<Sprite>();
  StageInput input { *stage };
  std::vector<std::string> seen;

  void SetUp() override {
    outer->setName("outer");
    outer->setPosition(100, 100);
    outer->setScale(2);
    inner->setName("inner");
    inner->setPosition(50, 20);
    inner->graphics().beginFill(0xFF0000);
    inner->graphics().drawRect(0, 0, 100, 50);
    outer->addChild(inner);
    stage->addChild(outer);
    // The stage shown in a 960 x 540 window.
    input.setViewport(StageViewport::compute(ScaleMode::ExactFit, 1920, 1080, 960, 540));
  }

  // Notes each call as "who:phase" in seen, so one vector shows both which listeners ran and in
  // what order.
  void record(EventDispatcher& d, const std::string& who, std::string_view type, bool capture) {
    d.on<MouseEvent>(
        type,
        [this, who](MouseEvent& e) {
          std::string phase = e.eventPhase() == EventPhase::Capturing  ? "capture"
                              : e.eventPhase() == EventPhase::AtTarget ? "target"
                                                                       : "bubble";
          seen.push_back(who + ":" + phase);
        },
        capture);
  }

  // The position is in window pixels, before the viewport turns it into stage units.
  InputEvent at(InputEvent::Kind kind, double x, double y) {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
  }
};

}  // namespace

TEST_F(Fixture, ClickOnANestedClipRunsCaptureTargetAndBubbleWithLocalCoordinates) {
  for (bool capture : { true, false }) {
    record(*stage, "stage", MouseEvent::CLICK, capture);
    record(*outer, "outer", MouseEvent::CLICK, capture);
  }
  record(*inner, "inner", MouseEvent::CLICK, false);
  MouseEvent got { std::string(MouseEvent::CLICK) };
  // Copies the event so its coordinates can be checked after the dispatch has ended.
  inner->on<MouseEvent>(MouseEvent::CLICK, [&](MouseEvent& e) { got = e; });

  // Inner point (10, 5) is outer (60, 25), stage (220, 150), window (110, 75).
  input.handle(at(InputEvent::Kind::MouseMove, 110, 75));
  input.handle(at(InputEvent::Kind::MouseDown, 110, 75));
  input.handle(at(InputEvent::Kind::MouseUp, 110, 75));
  EXPECT_EQ(seen, (std::vector<std::string> { "stage:capture", "outer:capture", "inner:target", "outer:bubble",
                                              "stage:bubble" }));
  EXPECT_NEAR(got.localX, 10, 1e-9);
  EXPECT_NEAR(got.localY, 5, 1e-9);
  EXPECT_NEAR(got.stageX, 220, 1e-9);
  EXPECT_NEAR(got.stageY, 150, 1e-9);

  // Outside the clip the stage itself is clicked.
  seen.clear();
  input.handle(at(InputEvent::Kind::MouseDown, 900, 500));
  input.handle(at(InputEvent::Kind::MouseUp, 900, 500));
  // Window (900, 500) is stage (1800, 1000), clear of the clip. The stage has a capture and an
  // ordinary listener, yet there is one entry: at the target the capture listener does not run.
  EXPECT_EQ(seen, (std::vector<std::string> { "stage:target" }));
}

TEST_F(Fixture, TheFirstFingerActsAsTheMouseAndOtherFingersAreIgnored) {
  record(*inner, "inner", MouseEvent::CLICK, false);
  record(*inner, "inner-down", MouseEvent::MOUSE_DOWN, false);
  InputEvent first = at(InputEvent::Kind::TouchBegin, 110, 75);
  first.touchId = 7;
  // This point is also on the inner clip, so a second finger taken for the mouse would add entries
  // of its own. It comes and goes while the first is still down, and must not end that press
  // either.
  InputEvent second = at(InputEvent::Kind::TouchBegin, 112, 76);
  second.touchId = 8;
  input.handle(first);
  input.handle(second);
  second.kind = InputEvent::Kind::TouchEnd;
  input.handle(second);
  first.kind = InputEvent::Kind::TouchEnd;
  input.handle(first);
  EXPECT_EQ(seen, (std::vector<std::string> { "inner-down:target", "inner:target" }));
}

TEST_F(Fixture, KeysAndTypedTextGoToTheFocusedObjectWithHeldModifiers) {
  std::vector<std::pair<uint32_t, bool>> keys;
  inner->on<KeyboardEvent>(KeyboardEvent::KEY_DOWN,
                           [&](KeyboardEvent& e) { keys.emplace_back(e.keyCode, e.shiftKey); });
  stage->setFocus(inner);
  InputEvent shift;
  shift.kind = InputEvent::Kind::KeyDown;
  shift.keyCode = key::SHIFT;
  input.handle(shift);
  // No modifier is set on this event: shiftKey has to come from the shift press handled before it,
  // and be gone after the release. The shift press itself already reports it as held.
  InputEvent a;
  a.kind = InputEvent::Kind::KeyDown;
  a.keyCode = key::A;
  a.charCode = 'A';
  input.handle(a);
  shift.kind = InputEvent::Kind::KeyUp;
  input.handle(shift);
  a.charCode = 'a';
  input.handle(a);
  EXPECT_EQ(keys,
            (std::vector<std::pair<uint32_t, bool>> { { key::SHIFT, true }, { key::A, true }, { key::A, false } }));
}

TEST_F(Fixture, LeavingTheWindowRollsOutAndWheelTurnsCountThreeUnitsALine) {
  record(*inner, "inner-over", MouseEvent::ROLL_OVER, false);
  record(*inner, "inner-out", MouseEvent::ROLL_OUT, false);
  int delta = 0;
  inner->on<MouseEvent>(MouseEvent::MOUSE_WHEEL, [&](MouseEvent& e) { delta = e.delta; });
  // The pointer has to be over the clip first, as there is nothing to roll out of otherwise.
  input.handle(at(InputEvent::Kind::MouseMove, 110, 75));
  InputEvent wheel = at(InputEvent::Kind::Wheel, 110, 75);
  wheel.wheelDelta = -2;
  input.handle(wheel);
  input.handle(at(InputEvent::Kind::MouseLeave, 0, 0));
  EXPECT_EQ(seen, (std::vector<std::string> { "inner-over:target", "inner-out:target" }));
  // The sign is kept, so a turn of -2 lines gives a negative delta.
  EXPECT_EQ(delta, -2 * StageInput::WHEEL_UNITS_PER_LINE);
}
