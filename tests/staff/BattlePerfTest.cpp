// The battle performance bisector on a screen of unit holders: each press undoes the mode in force and applies the
// next, seven presses back to mode 0; an undo gives back what its mode changed and nothing else.
#include <gtest/gtest.h>

#include "platform/display/Filters.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "staff/BattlePerf.h"
#include "support/FramedClip.h"
#include "support/ShellFixture.h"

namespace dw::test {
namespace {

using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::Sprite;
using staff::BattlePerf;

// BattlePerf is reached through static calls, so the mode in force outlives a test. It is
// therefore reset on both sides: before the screen is built and again before the base fixture
// tears down.
class BattlePerfTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    stage->addChild(shell);
    BattlePerf::reset();
    screen->setName("Combat.Battle");
    for (const char* name :
         { "charMc_0", "charPetMc_0", "enemyMc_0", "enemyMc_1", "enemyPetMc_0", "bgHolder", "bgm", "hud" }) {
      // Holder and body are both two-frame clips, so the freeze can be checked at two depths: on
      // charMc_0 itself and on the body inside hud.
      auto holder = framedClip(name, 2);
      holder->addChild(framedClip("body", 2));
      screen->addChild(holder);
    }
    part("enemyMc_1")->setVisible(false);  // an empty slot's holder
    // The one filter on the screen. Mode 6 must leave this list empty, and the press back to mode
    // 0 must bring its size back to 1.
    part("hud")->setFilters({ platform::display::GlowFilter {} });
    shell->loader()->addChild(screen);
  }
  void TearDown() override {
    BattlePerf::reset();
    ShellTest::TearDown();
  }

 public:
  // Looks among the direct children of the test's own screen, not of whatever the loader shows
  // now, so it still finds the old parts once the screen is replaced. It is public because the
  // case lambdas call it through a BattlePerfTest reference, which the derived test class could
  // not do with a protected member.
  std::shared_ptr<MovieClip> part(const std::string& name) {
    return std::dynamic_pointer_cast<MovieClip>(screen->getChildByName(name));
  }
  std::shared_ptr<Sprite> screen = std::make_shared<Sprite>();
};

// The rows stand in press order. Most of them check the mode's own effect together with the undo
// of the one before: mode 3 needs enemyMc_0 visible again after mode 2 hid it, and mode 5 needs
// bgHolder back after mode 4.
TEST_F(BattlePerfTest, SevenPressesApplyEachModeAfterUndoingTheLastAndComeBackToZero) {
  struct Case {
    int mode;
    std::string name;
    std::function<bool(BattlePerfTest&)> applied;
  } cases[] = {
    { 1, "FREEZE ALL ANIM",
      [](BattlePerfTest& t) {
        return !t.part("charMc_0")->isPlaying() &&
               !std::dynamic_pointer_cast<MovieClip>(t.part("hud")->getChildByName("body"))->isPlaying();
      } },
    { 2, "HIDE ENEMIES",
      [](BattlePerfTest& t) {
        return !t.part("enemyMc_0")->visible() && !t.part("enemyPetMc_0")->visible() && t.part("charMc_0")->visible();
      } },
    { 3, "HIDE PLAYERS + PETS",
      [](BattlePerfTest& t) {
        // enemyMc_1 was hidden before any press. An undo of mode 2 that simply showed each enemy
        // holder would fail here.
        return !t.part("charMc_0")->visible() && !t.part("charPetMc_0")->visible() && t.part("enemyMc_0")->visible() &&
               !t.part("enemyMc_1")->visible();
      } },
    { 4, "HIDE BACKGROUND",
      [](BattlePerfTest& t) {
        return !t.part("bgHolder")->visible() && !t.part("bgm")->visible() && t.part("charMc_0")->visible();
      } },
    { 5, "CACHE ALL RIGS",
      [](BattlePerfTest& t) {
        return t.part("charMc_0")->cacheAsBitmap() && t.part("enemyMc_0")->cacheAsBitmap() &&
               !t.part("charPetMc_0")->cacheAsBitmap() && t.part("bgHolder")->visible();
      } },
    { 6, "STRIP FILTERS (glow)",
      [](BattlePerfTest& t) { return t.part("hud")->filters().empty() && !t.part("charMc_0")->cacheAsBitmap(); } },
    { 0, "OFF (all restored)",
      [](BattlePerfTest& t) { return t.part("hud")->filters().size() == 1 && t.part("charMc_0")->isPlaying(); } },
  };
  for (const Case& c : cases) {
    BattlePerf::cycle(*shell);
    EXPECT_EQ(BattlePerf::mode(), c.mode);
    EXPECT_TRUE(c.applied(*this)) << c.name;
    auto label = BattlePerf::label();
    ASSERT_TRUE(label);
    // The 6 is the highest mode number, not the count of modes, so the seventh press reads [0/6].
    EXPECT_EQ(label->text(), "PERF F3 [" + std::to_string(c.mode) + "/6]  " + c.name + "\n(read F12 max-ms / slow)");
    EXPECT_EQ(label->parent(), stage.get());
    // The last child of the stage is drawn over the others, so the label must hold that index
    // after each press.
    EXPECT_EQ(stage->getChildIndex(label.get()), stage->numChildren() - 1);
  }
  EXPECT_FALSE(part("enemyMc_1")->visible()) << "an empty slot's holder, hidden before, stays hidden";
}

TEST_F(BattlePerfTest, AnUndoLeavesWhatTheScreenHadStoppedHiddenOrCachedItself) {
  auto still = std::dynamic_pointer_cast<MovieClip>(part("hud")->getChildByName("body"));
  still->stop();  // a clip the screen stopped on purpose
  part("enemyMc_0")->setCacheAsBitmap(true);  // a rig the screen caches itself
  part("bgm")->setVisible(false);
  // Seven presses from mode 0 apply and undo each mode once.
  for (int i = 0; i < 7; ++i) BattlePerf::cycle(*shell);
  ASSERT_EQ(BattlePerf::mode(), 0);
  EXPECT_FALSE(still->isPlaying()) << "the freeze's undo plays only what the freeze stopped";
  EXPECT_TRUE(part("hud")->isPlaying());
  EXPECT_TRUE(part("enemyMc_0")->cacheAsBitmap()) << "the caching's undo turns off only what it turned on";
  EXPECT_FALSE(part("charMc_0")->cacheAsBitmap());
  EXPECT_FALSE(part("bgm")->visible());
  EXPECT_FALSE(part("enemyMc_1")->visible());
  // bgm and enemyMc_1 are left out because they were hidden before the first press.
  for (const char* shown : { "charMc_0", "charPetMc_0", "enemyMc_0", "enemyPetMc_0", "bgHolder", "hud" })
    EXPECT_TRUE(part(shown)->visible()) << shown;
}

TEST_F(BattlePerfTest, APressAfterTheScreenWasReplacedGivesTheOldObjectsBackAndLeavesTheNewOne) {
  for (int i = 0; i < 3; ++i) BattlePerf::cycle(*shell);
  ASSERT_EQ(BattlePerf::mode(), 3);
  auto oldPlayer = part("charMc_0");
  ASSERT_FALSE(oldPlayer->visible());
  // The fixture's screen pointer keeps the removed screen alive, so the undo's work on it can
  // still be read.
  shell->loader()->removeChild(screen.get());
  auto next = std::make_shared<Sprite>();
  // The name carries the player prefix on purpose: an undo of mode 3 that searched the current
  // screen by name would wrongly show this clip.
  auto empty = framedClip("charMc_1", 2);
  empty->setVisible(false);  // the new battle's empty slot
  next->addChild(empty);
  shell->loader()->addChild(next);
  BattlePerf::cycle(*shell);  // undo 3, apply 4
  EXPECT_TRUE(oldPlayer->visible());
  EXPECT_FALSE(empty->visible());
  BattlePerf::cycle(*shell);  // undo 4, apply 5
  BattlePerf::cycle(*shell);  // undo 5, apply 6: the old screen's filters are not on the new one
  // part() reads the detached screen here. Its glow survives because mode 6 strips only what is in
  // the loader now.
  EXPECT_EQ(part("hud")->filters().size(), 1u);
  BattlePerf::cycle(*shell);  // undo 6, apply 0
  BattlePerf::cycle(*shell);  // 1: freeze the new screen
  // The freeze reaches a hidden clip too, and its undo must set it playing without showing it.
  EXPECT_FALSE(empty->isPlaying());
  BattlePerf::cycle(*shell);  // undo 1 there
  EXPECT_TRUE(empty->isPlaying());
  EXPECT_FALSE(empty->visible());
}

}  // namespace
}  // namespace dw::test
