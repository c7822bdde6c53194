// The idle-animation switches in a running battle (every player's option) and the staff frame-rate overlay: its
// report lines, its first text, its keys 1 to 4 ahead of the battle's own and F12 on and off.
#include <gtest/gtest.h>

#include "Combat/BattleTimer.h"
#include "platform/display/Stage.h"
#include "staff/FpsOverlay.h"
#include "support/BattleFixture.h"
#include "tools/FpsDebug.h"

namespace dw::test {
namespace {

using staff::FpsOverlay;

class IdleResume : public BattleTest {
 protected:
  void TearDown() override {
    FpsDebug::applyIdlePreset(0);
    FpsDebug::resumeIdle = nullptr;
    BattleTest::TearDown();
  }
  std::shared_ptr<Battle> running() {
    auto battle = openBattle("MISSION", { "char_1", "npc_1" }, { "ene_1" });
    BattleManager::startBattle();
    runtime.advance(3000);
    for (const auto& u : units) u->played.clear();
    return battle;
  }
  std::map<std::string, size_t> standbys() {
    std::map<std::string, size_t> out;
    for (const auto& u : units)
      out[u->getPlayerTeam() + (u->isNpc() ? " npc" : "")] +=
          static_cast<size_t>(std::count(u->played.begin(), u->played.end(), "standby"));
    return out;
  }
};

TEST_F(IdleResume, EachPresetPutsTheCategoriesItLeavesOnBackIntoStandbyEvenWhenTheyWereOn) {
  running();
  struct Case {
    int preset;
    size_t players, npcs, enemies;
  } cases[] = {
    { 0, 1, 1, 1 },  // all on already: every unit still stands idle again
    { 4, 0, 0, 0 },  // all off: nothing stops at once
    { 2, 1, 1, 0 }, { 1, 0, 1, 1 }, { 3, 1, 0, 1 }, { 7, 1, 1, 1 },  // any other value is all on
  };
  for (const Case& c : cases) {
    for (const auto& u : units) u->played.clear();
    FpsDebug::applyIdlePreset(c.preset);
    auto seen = standbys();
    EXPECT_EQ(seen["player"], c.players) << c.preset;
    EXPECT_EQ(seen["player npc"], c.npcs) << c.preset;
    EXPECT_EQ(seen["enemy"], c.enemies) << c.preset;
    EXPECT_EQ(FpsDebug::idlePreset(), c.preset == 7 ? 0 : c.preset);
  }
  // Without a battle the switches are set and nothing is asked of any unit.
  BattleManager::destroyCombat();
  FpsDebug::setIdle("all", false);
  FpsDebug::setIdle("players", true);
  EXPECT_TRUE(FpsDebug::idle_players);
  EXPECT_FALSE(FpsDebug::idle_enemies || FpsDebug::idle_npcs);
  EXPECT_EQ(FpsDebug::idlePreset(), 0) << "two switches off reads as preset 0";
}

// The test above lets the manager forget its battle while the screen stands; the screen still ends with the test,
// its turn countdown too, so a later battle in the same process does not ask a runtime that is gone about it.
TEST_F(IdleResume, ABattleTheManagerForgotEndsWithItsTestAndTakesItsCountdownAlong) {
  auto battle = running();
  BattleTimer::startTurnTimer();
  ASSERT_TRUE(BattleTimer::isTurnTimerRunning());
  BattleManager::destroyCombat();
  BattleTest::TearDown();
  EXPECT_TRUE(battle->destroyed());
  EXPECT_FALSE(BattleTimer::isTurnTimerRunning());
  BattleTest::SetUp();  // for the fixture's own teardown
}

TEST(FpsOverlayReport, TheLinesOfAWindow) {
  constexpr uint64_t MB = 1048576;
  struct Case {
    int frames;
    int64_t elapsed, longest;
    int slow;
    uint64_t memory, before;
    std::string text;
  } cases[] = {
    { 40, 1000, 30, 2, 100 * MB, 99 * MB,
      "FPS 40.0 / 40   avg 25.0ms  max 30ms  slow 2\nMEM 100.0 MB  (+1.00 MB/s)\nOBJ 512 on stage   quality HIGH" },
    { 33, 1250, 90, 5, 99 * MB, 100 * MB,
      "FPS 26.4 / 40   avg 37.9ms  max 90ms  slow 5\nMEM 99.0 MB  (-0.80 MB/s)\nOBJ 512 on stage   quality HIGH" },
    { 40, 1000, 25, 0, 50 * MB, 50 * MB,
      "FPS 40.0 / 40   avg 25.0ms  max 25ms  slow 0\nMEM 50.0 MB  (+0.00 MB/s)\nOBJ 512 on stage   quality HIGH" },
  };
  for (const Case& c : cases)
    EXPECT_EQ(FpsOverlay::report(c.frames, c.elapsed, c.longest, c.slow, c.memory, c.before, 40, 512, "HIGH"), c.text);
}

class FpsOverlayOnStage : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    stage->addChild(shell);
    FpsOverlay::memory = [this] { return memoryFigure; };
  }
  void TearDown() override {
    FpsOverlay::hide();
    FpsOverlay::memory = nullptr;
    FpsDebug::applyIdlePreset(0);
    BattleTest::TearDown();
  }
  void key(uint32_t code) { stage->handleKeyDown(code); }
  uint64_t memoryFigure { 64 * 1048576 };
};

TEST_F(FpsOverlayOnStage, ItMeasuresOnceASecondAndItsKeysFlipTheSwitchesAheadOfTheBattle) {
  std::vector<uint32_t> reachedBattle;
  stage->addEventListener(platform::display::KeyboardEvent::KEY_DOWN, [&](platform::display::Event& e) {
    reachedBattle.push_back(static_cast<platform::display::KeyboardEvent&>(e).keyCode);
  });
  FpsOverlay::toggle(*shell);
  auto text = FpsOverlay::field();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->parent(), stage.get());
  EXPECT_EQ(stage->getChildIndex(text.get()), stage->numChildren() - 1) << "on top";
  EXPECT_DOUBLE_EQ(text->x(), 6);
  EXPECT_DOUBLE_EQ(text->y(), 130);
  EXPECT_EQ(text->text(), "FPS debug \u2014 measuring\u2026\nIDLE  1 players ON    2 enemies ON    3 npcs ON    4 all");
  runtime.advance(500);
  EXPECT_EQ(text->text().rfind("FPS debug", 0), 0u) << "no report before a second has passed";
  memoryFigure += 1048576;
  runtime.advance(600);
  EXPECT_EQ(text->text().rfind("FPS ", 0), 0u);
  EXPECT_NE(text->text().find(" / " + std::to_string(static_cast<int>(runtime.frameRate())) + "   avg "),
            std::string::npos)
      << text->text();
  EXPECT_NE(text->text().find("MEM 65.0 MB  (+"), std::string::npos) << text->text();
  EXPECT_NE(text->text().find(" on stage   quality "), std::string::npos) << text->text();

  key(49);
  key(98);  // the numeric pad's 2
  EXPECT_FALSE(FpsDebug::idle_players);
  EXPECT_FALSE(FpsDebug::idle_enemies);
  EXPECT_TRUE(FpsDebug::idle_npcs);
  EXPECT_NE(text->text().find("IDLE  1 players off   2 enemies off   3 npcs ON    4 all"), std::string::npos);
  key(52);
  EXPECT_TRUE(FpsDebug::idle_players && FpsDebug::idle_enemies && FpsDebug::idle_npcs) << "4 with one off: all on";
  key(52);
  EXPECT_FALSE(FpsDebug::idle_players || FpsDebug::idle_enemies || FpsDebug::idle_npcs) << "4 with all on: all off";
  key(53);
  EXPECT_EQ(reachedBattle, std::vector<uint32_t> { 53 }) << "1 to 4 are the overlay's, every other key passes on";

  FpsOverlay::toggle(*shell);
  EXPECT_FALSE(FpsOverlay::isVisible());
  EXPECT_EQ(text->parent(), nullptr);
  key(49);
  EXPECT_FALSE(FpsDebug::idle_players) << "hidden, it takes no key";
  EXPECT_EQ(reachedBattle, (std::vector<uint32_t> { 53, 49 }));
}

}  // namespace
}  // namespace dw::test
