// The battle performance bisector on a screen of unit holders: each press undoes the mode in force and applies the
// next, the undo acting on what the screen holds by name, seven presses back to mode 0.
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

class BattlePerfTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    stage->addChild(shell);
    BattlePerf::reset();
    screen->setName("Combat.Battle");
    for (const char* name :
         { "charMc_0", "charPetMc_0", "enemyMc_0", "enemyMc_1", "enemyPetMc_0", "bgHolder", "bgm", "hud" }) {
      auto holder = framedClip(name, 2);
      holder->addChild(framedClip("body", 2));
      screen->addChild(holder);
    }
    part("enemyMc_1")->setVisible(false);  // an empty slot's holder
    part("hud")->setFilters({ platform::display::GlowFilter {} });
    shell->loader()->addChild(screen);
  }
  void TearDown() override {
    BattlePerf::reset();
    ShellTest::TearDown();
  }

 public:
  std::shared_ptr<MovieClip> part(const std::string& name) {
    return std::dynamic_pointer_cast<MovieClip>(screen->getChildByName(name));
  }
  std::shared_ptr<Sprite> screen = std::make_shared<Sprite>();
};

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
        return !t.part("charMc_0")->visible() && !t.part("charPetMc_0")->visible() && t.part("enemyMc_0")->visible() &&
               t.part("enemyMc_1")->visible();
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
    EXPECT_EQ(label->text(), "PERF F3 [" + std::to_string(c.mode) + "/6]  " + c.name + "\n(read F12 max-ms / slow)");
    EXPECT_EQ(label->parent(), stage.get());
    EXPECT_EQ(stage->getChildIndex(label.get()), stage->numChildren() - 1);
  }
  EXPECT_TRUE(part("enemyMc_1")->visible()) << "the undo shows every holder of the name, also one hidden before";
}

TEST_F(BattlePerfTest, APressAfterTheScreenWasReplacedUndoesOnTheNewOneAndGivesTheOldFiltersBack) {
  for (int i = 0; i < 6; ++i) BattlePerf::cycle(*shell);
  ASSERT_EQ(BattlePerf::mode(), 6);
  auto oldHud = part("hud");
  shell->loader()->removeChild(screen.get());
  auto next = std::make_shared<Sprite>();
  auto holder = framedClip("charMc_0", 2);
  holder->setVisible(false);
  next->addChild(holder);
  shell->loader()->addChild(next);
  BattlePerf::cycle(*shell);  // undo 6 (filters back to the old screen's objects), apply 0
  EXPECT_EQ(oldHud->filters().size(), 1u);
  BattlePerf::cycle(*shell);  // 1: freeze
  BattlePerf::cycle(*shell);  // undo 1, apply 2
  BattlePerf::cycle(*shell);  // undo 2, apply 3: the new screen's player holder hidden
  EXPECT_FALSE(holder->visible());
  BattlePerf::cycle(*shell);  // undo 3 by name on the new screen
  EXPECT_TRUE(holder->visible());
}

}  // namespace
}  // namespace dw::test
