// The talent logo lab: the fit line of a logo, the register that screens feed for staff only, and the lab over
// badge slots on the stage: its readout, keys, talent steps, refit, automatic mode, waiting for the stage and
// letting go once its screen has closed.
#include <gtest/gtest.h>

#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "com/utils/TalentLogoFix.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/movie/ClassSpace.h"
#include "staff/TalentLogoLabTool.h"
#include "support/ShellFixture.h"
#include "tools/TalentLogoLab.h"

namespace dw::test {
namespace {

using platform::display::DisplayObjectPtr;
using platform::display::Shape;
using platform::display::Sprite;
using staff::TalentLogoLabTool;

// The circle is drawn around the shape's origin, so its bounds run from minus the radius to plus
// the radius and not from zero.
std::shared_ptr<Shape> logoLabDisc(double radius) {
  auto disc = std::make_shared<Shape>();
  disc->graphics().beginFill(0x884422);
  disc->graphics().drawCircle(0, 0, radius);
  return disc;
}

// Offsets are written as whole numbers at twenty times their value: 3.05 gives 61 and -2 gives
// -40. Halves round upwards, so 0.025 (0.5) gives 1 and -0.025 (-0.5) gives 0. Scales keep four
// decimals. An only child's placement is combined with the logo's: a child at 4 in a logo at 10
// gives 14, written as 280, with the child's scale 2.
TEST(TalentLogoLabLine, TheMatrixOfTheLogoOrOfItsOnlyChildInTheFormOfATableEntry) {
  struct Case {
    std::string name;
    int children;
    double childX, childScale;
    double x, y, scale, rotation;
    std::string line;
  } cases[] = {
    { "two children", 2, 0, 1, 3.05, -2, 0.5, 0, R"(PANEL.PANEL   "amber":[0.5,0,0,0.5,61,-40],)" },
    { "one child, its placement in the slot", 1, 4, 2, 10, 0, 1, 0, R"(PANEL.PANEL   "amber":[2,0,0,2,280,0],)" },
    { "a quarter turn, no -0", 2, 0, 1, 0, 0, 1, 90, R"(PANEL.PANEL   "amber":[0,1,-1,0,0,0],)" },
    { "halves upwards", 2, 0, 1, 0.025, -0.025, 1.23456, 0, R"(PANEL.PANEL   "amber":[1.2346,0,0,1.2346,1,0],)" },
  };
  for (const Case& c : cases) {
    auto logo = std::make_shared<Sprite>();
    for (int i = 0; i < c.children; ++i) {
      auto child = logoLabDisc(20);
      child->setX(c.childX);
      child->setScale(c.childScale);
      logo->addChild(child);
    }
    logo->setPosition(c.x, c.y);
    logo->setScale(c.scale);
    logo->setRotation(c.rotation);
    EXPECT_EQ(TalentLogoLab::fitLine(*logo, "PANEL", "amber"), c.line) << c.name;
  }
}

// Three talents with identical logo art, a staff account, and an empty screen on the stage that
// badges are added to. The lab, the fitting mode and the talent data are all static, which is why
// TearDown resets each of them.
class TalentLogoLabTest : public ShellTest {
 protected:
  static constexpr const char* TALENTS[] = { "amber", "birch", "cedar" };
  void SetUp() override {
    ShellTest::SetUp();
    auto space = platform::movie::ClassSpace::applicationSpace();
    // A talent counts as having a logo when a class named after its id with "_logo" exists, so
    // these three definitions are what set them apart from no_art.
    for (const char* id : TALENTS)
      space->define(std::string(id) + "_logo", [] {
        auto logo = std::make_shared<Sprite>();
        logo->addChild(logoLabDisc(30));
        return logo;
      });
    // Given out of alphabetical order and with one talent that has no logo class, so that both the
    // sorting and the filtering show in the lab's list.
    GameData::constructData(
        platform::Value::parse(R"([{"id":"talent_info","data":{"cedar":{},"amber":{},"birch":{},"no_art":{}}}])"));
    // Hooks the staff tool to the register; it has to be in place before the first badge is handed
    // over.
    TalentLogoLabTool::install();
    Character::DEBUG_TOOLS = true;
    Character::account_type = 99;
    stage->addChild(shell);
    stage->addChild(screen);
  }
  void TearDown() override {
    TalentLogoLabTool::uninstall();
    // The F key flips this static switch, so it is put back on for whichever test runs next.
    TalentLogoFix::PIXEL_FIT = true;
    Character::DEBUG_TOOLS = false;
    GameData::reset();
    ShellTest::TearDown();
  }

  // A badge slot of the screen, its own art a 40 by 40 square, with the talent's logo drawn and handed to the lab.
  DisplayObjectPtr badge(const std::string& id, const std::string& table = "PROFILE") {
    auto slot = std::make_shared<Sprite>();
    // Numbered from the children already there: the first badge is talent_1, the next talent_2,
    // and after the screen is emptied the count begins at 1 again.
    slot->setName("talent_" + std::to_string(screen->numChildren() + 1));
    auto art = std::make_shared<Shape>();
    art->graphics().beginFill(0x333333);
    art->graphics().drawRect(0, 0, 40, 40);
    slot->addChild(art);
    screen->addChild(slot);
    // An id without a logo class is drawn with amber's art but handed to the lab under its own
    // name. That yields a visible logo whose id is not in the talent list.
    auto logo = TalentLogoFix::renderInto(slot, TalentLogoLabTest::known(id) ? id : "amber", table);
    TalentLogoLab::attach(logo, id, table);
    return logo;
  }
  static bool known(const std::string& id) { return id == "amber" || id == "birch" || id == "cedar"; }
  std::string readout(int line) const {
    auto field = TalentLogoLabTool::readout();
    std::string text = field ? field->text() : "";
    // Lines count from 1; each round cuts off one line with its break. Without a further break
    // nothing is cut, because npos + 1 wraps to 0, so a number that is too high gives the last
    // line. With no field the result is empty.
    for (int i = 1; i < line; ++i) text.erase(0, text.find('\n') + 1);
    return text.substr(0, text.find('\n'));
  }
  void key(uint32_t code, bool shift = false) {
    // Dispatched on the stage itself and not through its key handler, so that shift can be set on
    // the event.
    platform::display::KeyboardEvent down(std::string(platform::display::KeyboardEvent::KEY_DOWN), code);
    down.shiftKey = shift;
    stage->dispatchEvent(down);
  }
  std::shared_ptr<Sprite> screen = std::make_shared<Sprite>();
};

TEST_F(TalentLogoLabTest, OnlyAStaffAccountWithTheToolsOnFeedsTheLab) {
  struct Case {
    bool tools;
    int account;
    bool taken;
  } cases[] = { { true, 99, true }, { true, 1, false }, { false, 99, false } };
  for (const Case& c : cases) {
    Character::DEBUG_TOOLS = c.tools;
    Character::account_type = c.account;
    badge("amber");
    EXPECT_EQ(TalentLogoLab::attached().size(), c.taken ? 1u : 0u) << c.account;
    EXPECT_EQ(TalentLogoLabTool::hooked(), c.taken);
    // The band object may outlast a row, so being on the stage is what counts here and not whether
    // it exists.
    EXPECT_EQ(TalentLogoLabTool::band() && TalentLogoLabTool::band()->stage(), c.taken);
    // Empties the register and the screen, so that the next row's count of 0 or 1 comes from its
    // own badge.
    TalentLogoLab::detach();
    screen->removeChildren();
  }
  TalentLogoLab::attach(nullptr, "amber");
  EXPECT_TRUE(TalentLogoLab::attached().empty());
}

TEST_F(TalentLogoLabTest, ThreeBadgesTheLastCurrentTabCyclesAndTheKeysMoveScaleTurnAndReset) {
  badge("amber");
  badge("birch");
  auto third = badge("cedar");
  ASSERT_EQ(TalentLogoLab::attached().size(), 3u);
  EXPECT_EQ(TalentLogoLab::current(), third);
  auto band = TalentLogoLabTool::band();
  ASSERT_TRUE(band);
  EXPECT_EQ(band->parent(), stage.get());
  EXPECT_DOUBLE_EQ(band->x(), 10);
  EXPECT_DOUBLE_EQ(band->y(), 10);
  // The two numbers are independent: the slot is the order of attaching, the talent its place in
  // the sorted list. They agree here only because the badges were added alphabetically.
  EXPECT_EQ(readout(1), "TALENT LOGO LAB [PROFILE]  slot 3/3   talent 3/3  id=cedar");
  EXPECT_EQ(readout(2),
            "[ ]=prev/next TALENT  TAB=slot  arrows=move  +/-=scale  Q/E=rotate  R=reset  P=print  "
            "A=auto(OFF)  F=pixelfit(ON)");
  EXPECT_EQ(readout(3), TalentLogoLab::line());

  std::vector<uint32_t> passedOn;
  // Added after the lab began listening, so it would miss a key that the lab stopped.
  stage->addEventListener(platform::display::KeyboardEvent::KEY_DOWN, [&](platform::display::Event& e) {
    passedOn.push_back(static_cast<platform::display::KeyboardEvent&>(e).keyCode);
  });
  // The third slot is current at the start, so the first Tab wraps to slot 1 and the last one
  // returns to the third, which the steps below rely on.
  std::vector<int> slots;
  for (int i = 0; i < 3; ++i) {
    key(9);
    slots.push_back(TalentLogoLab::index() + 1);
  }
  EXPECT_EQ(slots, (std::vector<int> { 1, 2, 3 }));
  EXPECT_EQ(passedOn.size(), 3u) << "the lab consumes no key";

  // The fitted placement is the base for the table. Its offsets are running totals, not single
  // steps: shift and left gives -10, and a plain right then gives -9.
  const double x = third->x(), y = third->y(), scale = third->scaleX();
  struct Step {
    uint32_t code;
    bool shift;
    // Shift multiplies a step by ten: 10 against 1 for moves and degrees, 0.1 against 0.01 for
    // scale. So the scale goes up 0.1 and back 0.01 to 0.09, and the rotation goes to 10 and back
    // to 9.
    double dx, dy, dscale, rotation;
  } steps[] = {
    { 37, true, -10, 0, 0, 0 },    { 39, false, -9, 0, 0, 0 },    { 38, false, -9, -1, 0, 0 },
    { 40, true, -9, 9, 0, 0 },     { 187, true, -9, 9, 0.1, 0 },  { 109, false, -9, 9, 0.09, 0 },
    { 69, true, -9, 9, 0.09, 10 }, { 81, false, -9, 9, 0.09, 9 },
  };
  for (const Step& s : steps) {
    key(s.code, s.shift);
    EXPECT_NEAR(third->x(), x + s.dx, 1e-9) << s.code;
    EXPECT_NEAR(third->y(), y + s.dy, 1e-9) << s.code;
    EXPECT_NEAR(third->scaleX(), scale + s.dscale, 1e-9) << s.code;
    // Scaling keeps the proportions, so both axes change together.
    EXPECT_NEAR(third->scaleY(), third->scaleX(), 1e-9) << s.code;
    EXPECT_NEAR(third->rotation(), s.rotation, 1e-9) << s.code;
    EXPECT_EQ(readout(3), TalentLogoLab::line()) << "redrawn after " << s.code;
  }
  key(82);
  // Reset means the identity matrix and not the placement the logo was fitted with.
  EXPECT_EQ(third->matrix(), platform::display::Matrix {});
  EXPECT_EQ(TalentLogoLab::line(), R"(PANEL.PROFILE   "cedar":[1,0,0,1,0,0],)");

  // Typing into a text input changes nothing.
  auto input = std::make_shared<platform::display::TextField>();
  input->setType(platform::display::TextField::Type::Input);
  stage->addChild(input);
  // The input holds the focus while the key arrives, and the logo must stay at the 0 left by the
  // reset. The same key after the focus is dropped moves it by 10.
  stage->setFocus(input);
  key(39, true);
  EXPECT_DOUBLE_EQ(third->x(), 0);
  stage->setFocus(nullptr);
  key(39, true);
  EXPECT_DOUBLE_EQ(third->x(), 10);
}

TEST_F(TalentLogoLabTest, BracketsStepThroughTheTalentsWithALogoAndAnUnknownIdStartsFromTheFirst) {
  EXPECT_EQ(TalentLogoLabTool::talents(), (std::vector<std::string> { "amber", "birch", "cedar" }))
      << "sorted, without the talent that has no logo class";
  auto logo = badge("unknown");
  // An id outside the list shows as place 0.
  EXPECT_EQ(readout(1), "TALENT LOGO LAB [PROFILE]  slot 1/1   talent 0/3  id=unknown");
  // The unknown id is treated as the first place, so one step forward passes over "amber" and
  // lands on "birch".
  key(221);
  EXPECT_EQ(TalentLogoLab::currentId(), "birch") << "the second of the list";
  auto stepped = TalentLogoLab::current();
  EXPECT_NE(stepped, logo);
  // Stepping draws a new logo in place of the old one, so a pointer to the former logo no longer
  // shows what is on the screen.
  EXPECT_EQ(logo->parent(), nullptr) << "the slot was drawn anew";
  // The register's entry now points to the new logo. It holds it weakly, so being registered does
  // not keep a logo alive.
  EXPECT_EQ(TalentLogoLab::attached().at(0).logo.lock(), stepped);
  EXPECT_EQ(readout(1), "TALENT LOGO LAB [PROFILE]  slot 1/1   talent 2/3  id=birch");
  key(219);
  // From "birch" the first step back gives "amber", the second passes the start of the list and
  // gives "cedar".
  key(219);
  EXPECT_EQ(TalentLogoLab::currentId(), "cedar") << "wrapping backwards";

  TalentLogoLab::detach();
  screen->removeChildren();
  badge("unknown");
  key(219);
  EXPECT_EQ(TalentLogoLab::currentId(), "cedar") << "from an unknown id, backwards is the last";
}

TEST_F(TalentLogoLabTest, FRefitsEveryLogoWithTheOtherFittingModeUndoingTheNudges) {
  auto first = badge("amber", "RESET");
  auto second = badge("birch", "RESET");
  // A copy taken before any nudge, as the matrix itself changes with the keys below.
  const platform::display::Matrix fitted = second->matrix();
  ASSERT_EQ(first->matrix(), fitted) << "the same art in the same kind of slot";
  key(37, true);  // the second one 10 to the left
  // The badge attached last is current, so the first one has to be selected before it can be
  // nudged.
  TalentLogoLab::select(0);
  key(38, true);  // the first one 10 up
  ASSERT_NE(first->matrix(), second->matrix());
  key(70);
  EXPECT_FALSE(TalentLogoFix::PIXEL_FIT);
  EXPECT_NE(readout(2).find("F=pixelfit(OFF)"), std::string::npos);
  // Both started from equal art in equal slots, so equal matrices after two different nudges mean
  // that each was fitted from scratch. It is done on the same logo objects, unlike a talent step.
  EXPECT_EQ(first->matrix(), second->matrix()) << "both refitted, each nudge gone";
  key(70);
  EXPECT_TRUE(TalentLogoFix::PIXEL_FIT);
  for (const auto& logo : { first, second }) {
    // Switching back returns to the first placement, so repeated refits do not add up.
    EXPECT_NEAR(logo->x(), fitted.tx, 1e-9);
    EXPECT_NEAR(logo->y(), fitted.ty, 1e-9);
    EXPECT_NEAR(logo->scaleX(), fitted.a, 1e-9);
  }
}

TEST_F(TalentLogoLabTest, AutoStepsEveryFortyFramesAndTheLabLetsGoWhenItsScreenCloses) {
  badge("amber");
  key(65);
  EXPECT_TRUE(TalentLogoLabTool::autoMode());
  const double frame = 1000.0 / runtime.frameRate();
  // The cast drops fractions of a millisecond, so this stays within 39 frames; the extra
  // millisecond on the next advance makes up for the loss and lets the fortieth frame come.
  runtime.advance(static_cast<int64_t>(frame * 39));
  EXPECT_EQ(TalentLogoLab::currentId(), "amber");
  runtime.advance(static_cast<int64_t>(frame * 1) + 1);
  EXPECT_EQ(TalentLogoLab::currentId(), "birch") << "after forty frames";
  runtime.advance(static_cast<int64_t>(frame * 40));
  EXPECT_EQ(TalentLogoLab::currentId(), "cedar");

  // The screen closes: on the next frame the lab lets go of everything but its band and talent list.
  stage->removeChild(screen);
  runtime.advance(static_cast<int64_t>(frame) + 1);
  EXPECT_FALSE(TalentLogoLabTool::hooked());
  EXPECT_FALSE(TalentLogoLabTool::autoMode());
  // The band leaves the stage but the object remains and is used again for the next badge.
  EXPECT_EQ(TalentLogoLabTool::band()->parent(), nullptr);
  EXPECT_TRUE(TalentLogoLab::attached().empty());
  EXPECT_EQ(TalentLogoLab::index(), -1);
  EXPECT_EQ(TalentLogoLab::line(), "");
  // Must pass without touching a logo, as none is current.
  key(39);  // no current logo: nothing

  // A battle's bloodline logo: slot 1 of 1, the readout back, its frame check and auto mode working as before.
  screen->removeChildren();
  stage->addChild(screen);
  badge("birch", "COMBAT");
  EXPECT_EQ(readout(1), "TALENT LOGO LAB [COMBAT]  slot 1/1   talent 2/3  id=birch");
  EXPECT_EQ(TalentLogoLabTool::band()->parent(), stage.get());
  key(65);
  // Automatic mode was switched off by the closing, so it is turned on again and takes a full
  // forty frames to step from "birch" to "cedar".
  runtime.advance(static_cast<int64_t>(frame * 40) + 1);
  EXPECT_EQ(TalentLogoLab::currentId(), "cedar");
}

TEST_F(TalentLogoLabTest, ALogoOffTheStageIsWaitedForThreeHundredFrames) {
  const double frame = 1000.0 / runtime.frameRate();
  // The badge is drawn while its screen is off the stage, so there is no stage yet for the lab to
  // hook to and it can only wait.
  stage->removeChild(screen);
  badge("amber");
  EXPECT_FALSE(TalentLogoLabTool::hooked());
  runtime.advance(static_cast<int64_t>(frame * 3));
  stage->addChild(screen);
  // One more frame is needed, since the wait looks for the stage once per frame.
  runtime.advance(static_cast<int64_t>(frame) + 1);
  EXPECT_TRUE(TalentLogoLabTool::hooked()) << "on the stage within its wait";
  EXPECT_EQ(readout(1), "TALENT LOGO LAB [PROFILE]  slot 1/1   talent 1/3  id=amber");

  // Clears the first logo away, so the second wait starts with nothing hooked.
  TalentLogoLab::detach();
  stage->removeChild(screen);
  screen->removeChildren();
  badge("birch");
  // Two frames beyond the limit. The screen returns after that, and the frames that follow must
  // not bring the lab back.
  runtime.advance(static_cast<int64_t>(frame * 302));
  stage->addChild(screen);
  runtime.advance(static_cast<int64_t>(frame * 2));
  EXPECT_FALSE(TalentLogoLabTool::hooked()) << "given up after 300 frames";
}

}  // namespace
}  // namespace dw::test
