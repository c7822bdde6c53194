#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

using namespace platform::display;

namespace {

std::shared_ptr<Sprite> button(const std::string& name, double x, double y, double w = 100, double h = 40) {
  auto s = std::make_shared<Sprite>();
  s->setName(name);
  auto face = std::make_shared<Shape>();
  face->graphics().beginFill(0x336699);
  face->graphics().drawRect(0, 0, w, h);
  s->addChild(face);
  s->setPosition(x, y);
  return s;
}

struct Screen {
  std::shared_ptr<Stage> stage = Stage::create(nullptr);
  std::vector<std::string> log;
  void watch(DisplayObject& o, std::initializer_list<std::string_view> types) {
    for (auto t : types) {
      std::string n = o.name();
      o.addEventListener(t, [this, n](Event& e) {
        if (e.currentTarget() == e.target()) log.push_back(n + " " + e.type());
      });
    }
  }
};

}  // namespace

TEST(Input, ClickTargetsTheTopmostInteractiveObject) {
  Screen s;
  auto back = button("back", 0, 0, 300, 300);
  auto front = button("front", 50, 50);
  s.stage->addChild(back);
  s.stage->addChild(front);

  struct Case {
    double x, y;
    const char* target;
  };
  for (const Case& c : { Case { 60, 60, "front" }, Case { 10, 10, "back" }, Case { 500, 500, "" } }) {
    auto t = s.stage->hitTarget(c.x, c.y);
    EXPECT_EQ(t.get() == s.stage.get() ? "" : t->name(), c.target) << c.x << "," << c.y;
  }

  // mouseEnabled false lets the pointer through to what lies below.
  front->setMouseEnabled(false);
  EXPECT_EQ(s.stage->hitTarget(60, 60), back);
  front->setMouseEnabled(true);
  // Invisible objects take no hits.
  front->setVisible(false);
  EXPECT_EQ(s.stage->hitTarget(60, 60), back);
  front->setVisible(true);

  // A container without mouseChildren takes the hits of its children.
  auto inner = button("inner", 0, 0, 20, 20);
  front->addChild(inner);
  EXPECT_EQ(s.stage->hitTarget(55, 55), inner);
  front->setMouseChildren(false);
  EXPECT_EQ(s.stage->hitTarget(55, 55), front);
}

TEST(Input, ClickNeedsDownAndUpOnTheSameObject) {
  Screen s;
  auto a = button("a", 0, 0), b = button("b", 200, 0);
  s.stage->addChild(a);
  s.stage->addChild(b);
  s.watch(*a, { "mouseDown", "mouseUp", "click", "releaseOutside" });
  s.watch(*b, { "mouseDown", "mouseUp", "click" });
  int stageClicks = 0;
  s.stage->addEventListener("click", [&](Event&) { ++stageClicks; });  // clicks bubble to the stage

  s.stage->handleMouseDown(10, 10);
  s.stage->handleMouseUp(12, 12);
  s.stage->handleMouseDown(10, 10);
  s.stage->handleMouseUp(210, 10);
  EXPECT_EQ(s.log, (std::vector<std::string> { "a mouseDown", "a mouseUp", "a click", "a mouseDown", "b mouseUp",
                                               "a releaseOutside" }));
  EXPECT_EQ(stageClicks, 1);
}

TEST(Input, OverOutAndRollEvents) {
  Screen s;
  auto panel = button("panel", 0, 0, 400, 400);
  auto a = button("a", 10, 10), b = button("b", 200, 10);
  panel->addChild(a);
  panel->addChild(b);
  s.stage->addChild(panel);
  for (auto* o : { panel.get(), a.get(), b.get() }) s.watch(*o, { "mouseOver", "mouseOut", "rollOver", "rollOut" });

  s.stage->handleMouseMove(20, 20);  // onto a (and into panel)
  s.stage->handleMouseMove(210, 20);  // from a to b, still inside panel
  s.stage->handleMouseMove(900, 900);  // off everything
  EXPECT_EQ(s.log,
            (std::vector<std::string> { "a mouseOver", "panel rollOver", "a rollOver", "a mouseOut", "a rollOut",
                                        "b mouseOver", "b rollOver", "b mouseOut", "b rollOut", "panel rollOut" }));
}

// A pointer that stands still leaves what each frame takes from under it: the hovered button covered by a pane,
// hidden, moved away or taken off hears the pointer leave at the next tick, as on a move. What a frame brings under
// it (the button back) is entered only when the pointer moves: a still pointer wakes no hover.
TEST(Input, AStillPointerLeavesWhatTheFrameTookFromUnderIt) {
  Screen s;
  auto panel = button("panel", 0, 0, 400, 400);
  auto a = button("a", 10, 10);
  panel->addChild(a);
  s.stage->addChild(panel);
  auto pane = button("pane", 0, 0, 300, 300);
  for (auto* o : { panel.get(), a.get(), pane.get() }) s.watch(*o, { "rollOver", "rollOut" });

  s.stage->tick();
  EXPECT_TRUE(s.log.empty()) << "no pointer has come onto the stage yet";
  s.stage->handleMouseMove(20, 20);
  s.stage->tick();
  EXPECT_EQ(s.log, (std::vector<std::string> { "panel rollOver", "a rollOver" })) << "nothing changed under it";

  struct Case {
    const char* change;
    std::function<void()> make, undo;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
    { "a pane opened over the button",
      [&] { s.stage->addChild(pane); },
      [&] { pane->removeFromParent(); },
      { "a rollOut", "panel rollOut" } },
    { "the button hidden", [&] { a->setVisible(false); }, [&] { a->setVisible(true); }, { "a rollOut" } },
    { "the button moved away", [&] { a->setPosition(200, 200); }, [&] { a->setPosition(10, 10); }, { "a rollOut" } },
    // The panel it was in hears the pointer leave, though the button is no longer in it.
    { "the button and its panel taken off",
      [&] {
        a->removeFromParent();
        panel->setVisible(false);
      },
      [&] {
        panel->addChild(a);
        panel->setVisible(true);
      },
      { "panel rollOut" } },
  };
  for (const Case& c : cases) {
    s.log.clear();
    c.make();
    EXPECT_TRUE(s.log.empty()) << c.change << ": heard before the frame";
    s.stage->tick();
    EXPECT_EQ(s.log, c.heard) << c.change;
    s.stage->tick();
    EXPECT_EQ(s.log, c.heard) << c.change << ": heard once";
    s.log.clear();
    c.undo();
    s.stage->tick();
    EXPECT_TRUE(s.log.empty()) << c.change << ": the button back under a still pointer";
    s.stage->handleMouseMove(20, 20);
    ASSERT_FALSE(s.log.empty()) << c.change;
    EXPECT_EQ(s.log.back(), "a rollOver") << c.change << ": the button entered once the pointer moves";
  }
}

TEST(Input, LocalCoordinatesAndMasks) {
  Screen s;
  auto a = button("a", 100, 100);
  a->setScale(2);
  s.stage->addChild(a);
  double lx = -1, ly = -1;
  a->on<MouseEvent>("mouseDown", [&](MouseEvent& e) {
    lx = e.localX;
    ly = e.localY;
  });
  s.stage->handleMouseDown(140, 120);
  EXPECT_DOUBLE_EQ(lx, 20);
  EXPECT_DOUBLE_EQ(ly, 10);

  // Only the masked part takes the pointer.
  auto m = std::make_shared<Shape>();
  m->graphics().beginFill(0);
  m->graphics().drawRect(100, 100, 50, 50);
  s.stage->addChild(m);
  a->setMask(m);
  EXPECT_EQ(s.stage->hitTarget(120, 120), a);
  EXPECT_EQ(s.stage->hitTarget(180, 120), s.stage);

  // Shapes hit by their drawn outline, not their bounds.
  auto ring = std::make_shared<Sprite>();
  ring->graphics().beginFill(0);
  ring->graphics().drawCircle(500, 500, 50);
  s.stage->addChild(ring);
  EXPECT_EQ(s.stage->hitTarget(500, 540), ring);
  EXPECT_EQ(s.stage->hitTarget(545, 545), s.stage);
  EXPECT_TRUE(ring->hitTestPoint(545, 545, false));
  EXPECT_FALSE(ring->hitTestPoint(545, 545, true));

  // A bar scaled to nothing (an empty progress bar) takes the pointer nowhere, not at every point.
  auto bar = button("bar", 0, 0, 400, 20);
  bar->setPosition(1000, 800);
  bar->setScaleX(0);
  s.stage->addChild(bar);
  EXPECT_EQ(s.stage->hitTarget(500, 540), ring);
  EXPECT_EQ(s.stage->hitTarget(1000, 805), s.stage);
  auto holder = std::make_shared<Sprite>();
  holder->addChild(button("flat", 0, 0, 400, 20))->setScaleY(0);
  s.stage->addChild(holder);
  EXPECT_FALSE(holder->hitTestPoint(700, 300, true));
}

TEST(Input, KeysGoToTheFocusAndTextToInputFields) {
  Screen s;
  auto field = std::make_shared<TextField>();
  field->setName("name_input");
  field->setType(TextField::Type::Input);
  field->setWidth(200);
  field->setHeight(30);
  s.stage->addChild(field);
  std::vector<uint32_t> stageKeys;
  s.stage->on<KeyboardEvent>("keyDown", [&](KeyboardEvent& e) { stageKeys.push_back(e.keyCode); });
  int changes = 0;
  field->addEventListener("change", [&](Event&) { ++changes; });

  s.stage->handleKeyDown(Keyboard::ESCAPE);  // no focus: the stage hears it
  s.stage->handleMouseDown(10, 10);  // clicking the field focuses it
  s.stage->handleMouseUp(10, 10);
  EXPECT_EQ(s.stage->focus(), field);
  s.stage->handleTextInput("Ninja");
  s.stage->handleKeyDown(Keyboard::BACKSPACE);  // bubbles to the stage, then edits the field
  EXPECT_EQ(field->text(), "Ninj");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(stageKeys, (std::vector<uint32_t> { Keyboard::ESCAPE, Keyboard::BACKSPACE }));

  // A listener that cancels the key keeps the field as it is.
  field->addEventListener("keyDown", [](Event& e) { e.preventDefault(); });
  s.stage->handleKeyDown(Keyboard::BACKSPACE);
  EXPECT_EQ(field->text(), "Ninj");
}

TEST(Input, DraggingAndWheelScrolling) {
  Screen s;
  auto panel = button("panel", 100, 100, 400, 400);
  auto knob = button("knob", 10, 10, 20, 20);
  panel->addChild(knob);
  s.stage->addChild(panel);
  s.stage->handleMouseMove(115, 115);  // 5, 5 inside the knob
  knob->startDrag(false, Rectangle { 0, 0, 100, 0 });
  s.stage->handleMouseMove(165, 300);  // y is held to the track
  EXPECT_DOUBLE_EQ(knob->x(), 60);
  EXPECT_DOUBLE_EQ(knob->y(), 0);
  s.stage->handleMouseMove(400, 115);
  EXPECT_DOUBLE_EQ(knob->x(), 100);  // the end of the track
  knob->stopDrag();
  s.stage->handleMouseMove(120, 120);
  EXPECT_DOUBLE_EQ(knob->x(), 100);

  auto log = std::make_shared<TextField>();
  log->setWidth(100);
  log->setHeight(4 + 2 * 14.4);  // two lines of 12-point text
  log->setText("1\n2\n3\n4\n5");
  log->setPosition(600, 0);
  s.stage->addChild(log);
  s.stage->handleMouseWheel(610, 10, -2);  // wheel down: later lines
  EXPECT_EQ(log->scrollV(), 3);
  s.stage->handleMouseWheel(610, 10, 5);
  EXPECT_EQ(log->scrollV(), 1);
  log->setMouseWheelEnabled(false);
  s.stage->handleMouseWheel(610, 10, -2);
  EXPECT_EQ(log->scrollV(), 1);
}

TEST(Input, HitAreaReplacesTheSpritesOwnRegion) {
  Screen s;
  auto badge = button("badge", 100, 100, 100, 100);  // its art covers 100..200
  auto circle = std::make_shared<Sprite>();
  circle->graphics().beginFill(0, 0);
  circle->graphics().drawCircle(50, 50, 23);
  circle->setName("hit");
  badge->addChild(circle);
  badge->setHitArea(circle);
  s.stage->addChild(badge);
  struct Case {
    double x, y;
    bool badge;
  };
  for (const Case& c :
       { Case { 150, 150, true }, Case { 105, 105, false }, Case { 170, 150, true }, Case { 180, 150, false } })
    EXPECT_EQ(s.stage->hitTarget(c.x, c.y) == badge, c.badge) << c.x << "," << c.y;
  badge->setHitArea(nullptr);
  EXPECT_EQ(s.stage->hitTarget(105, 105), badge);
  EXPECT_EQ(s.stage->hitTarget(150, 150), circle);  // the circle is an ordinary child again
}

TEST(Input, ObjectsKeepNamedValues) {
  Sprite slot;
  EXPECT_FALSE(slot.hasProperty("__talentLogo"));
  slot.setProperty("__talentLogo", std::string("fire"));
  slot.setProperty("__talentHidden", std::vector<std::weak_ptr<DisplayObject>> {});
  ASSERT_NE(slot.property<std::string>("__talentLogo"), nullptr);
  EXPECT_EQ(*slot.property<std::string>("__talentLogo"), "fire");
  EXPECT_EQ(slot.property<int>("__talentLogo"), nullptr);  // another type
  EXPECT_NE(slot.property<std::vector<std::weak_ptr<DisplayObject>>>("__talentHidden"), nullptr);
  slot.deleteProperty("__talentLogo");
  EXPECT_FALSE(slot.hasProperty("__talentLogo"));
}

// A caller may hold on to a value while other names come and go; each value goes with its name or its object.
TEST(Input, ANamedValueStaysWhereItIsWhileOthersComeAndGo) {
  auto counter = std::make_shared<int>(0);
  std::weak_ptr<int> counted = counter;
  {
    Sprite slot;
    slot.setProperty("hp", 10);
    int* hp = slot.property<int>("hp");
    ASSERT_NE(hp, nullptr);
    for (int i = 0; i < 20; ++i) slot.setProperty("value_with_a_long_name_" + std::to_string(i), i);
    slot.setProperty("counter", counter);
    for (int i = 0; i < 20; i += 2) slot.deleteProperty("value_with_a_long_name_" + std::to_string(i));
    EXPECT_EQ(slot.property<int>("hp"), hp);
    slot.setProperty("hp", 12);  // set again in its place
    EXPECT_EQ(slot.property<int>("hp"), hp);
    EXPECT_EQ(*hp, 12);
    for (int i = 0; i < 20; ++i) {
      const int* v = slot.property<int>("value_with_a_long_name_" + std::to_string(i));
      if (i % 2 == 0) {
        EXPECT_EQ(v, nullptr) << i;
      } else {
        ASSERT_NE(v, nullptr) << i;
        EXPECT_EQ(*v, i);
      }
    }
    slot.deleteProperty("nothing");
    counter.reset();
    EXPECT_FALSE(counted.expired());  // the object holds it
  }
  EXPECT_TRUE(counted.expired());  // and lets it go with its end
}
