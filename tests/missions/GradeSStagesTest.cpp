// The grade-S stages on their placeholder movies. The walk-map hunts: walking the figure by clicks, the enemies each
// map shows by the kill flags, the gated exits, the battles they start and the way back to the map after each won
// battle. The ambush run: its ambushes, random and forced, their engagements, and the goal.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "Combat/BattleLoader.h"
#include "Combat/BattleManager.h"
#include "Combat/CharacterModel.h"
#include "missions/Ambush.h"
#include "missions/GradeSHunt.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

class GradeSHuntTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    assets->setBaseUrl(content.path().string());
    const std::filesystem::path built = std::string(DW_BINARY_DIR) + "/content";
    std::filesystem::create_directories(content.path() / "mission");
    std::filesystem::create_directories(content.path() / "enemy");
    std::filesystem::create_directories(content.path() / "swfpanels");
    for (const char* movie : { "mission/mission_277", "mission/mission_278", "swfpanels/Ambush" })
      std::filesystem::copy_file(built / (std::string(movie) + ".dwm"), content.path() / (std::string(movie) + ".dwm"));
    for (int id = 451; id <= 459; ++id) {
      const std::string file = "ene_" + std::to_string(id) + ".dwm";
      std::filesystem::copy_file(built / "enemy" / file, content.path() / "enemy" / file);
    }
    Character::character_skill_set = "skill_1";
    stage->addChild(shell);
    // The icon hub loads the enemy figures through this client's loader.
    Tolvenhart::initTooltipAndEventHandler(*shell);
  }
  void TearDown() override {
    BattleManager::destroyCombat();
    ShellTest::TearDown();
  }

  template <class Stage>
  std::shared_ptr<Stage> open(bool four) {
    EXPECT_TRUE(four ? shell->loadStage4GradeS() : shell->loadStage5GradeS());
    EXPECT_TRUE(runtime.runUntil([&] { return shell->exam_stage != nullptr; }, 5000));
    return std::dynamic_pointer_cast<Stage>(shell->exam_stage);
  }
  // The map the hunt shows, by its picture's number.
  int shownMap() {
    for (int n = 1; n <= 8; ++n)
      if (auto map = hunt->classMap(n); map && map.get() == hunt->map()) return n;
    return 0;
  }
  bool enemyShown(const std::string& holder) {
    auto place = hunt->map()->holder(holder);
    return place && place->numChildren() > 0;
  }
  // Waits for the enemies the map loads, then walks to the centre of a part of the map (or a point) and waits
  // until the walk ends: at a trigger or at the target.
  void walkTo(const std::string& part, platform::display::Point at = {}) {
    runtime.runUntil([&] { return Tolvenhart::pendingRequests() == 0; }, 5000);
    ExamWalkMap* map = hunt->map();
    ASSERT_TRUE(map);
    if (!part.empty()) {
      auto target = map->map_mc()->getChildByPath(part);
      ASSERT_TRUE(target) << part;
      // An enemy's figure arrives on the icon hub's load.
      if (part.rfind("enemy_mc", 0) == 0)
        runtime.runUntil(
            [&] {
              return std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(target)->numChildren() > 0;
            },
            5000);
      const auto box = target->getBounds(map->map_mc().get());
      at = { box.x + box.width / 2, box.y + box.height / 2 };
    }
    map->onGotoPos(at);
    ASSERT_TRUE(playFrames([&] { return !map->walking(); })) << "walking to " << part;
  }
  // Plays displayed frames on the virtual clock until pred holds (at most `most` of them).
  bool playFrames(const std::function<bool()>& pred, int most = 5000) {
    for (int i = 0; i < most && !pred(); ++i) runtime.advance(25);
    return pred();
  }
  void winBattle(int n) {
    ASSERT_TRUE(shell->combat);
    ASSERT_TRUE(
        shell->continueBattleChain(hunt->stageNumber() == 4 ? "continueStage4GradeS" : "continueStage5GradeS", n));
  }

  TempFolder content { "dw_grade_s_hunts" };
  std::shared_ptr<GradeSHunt> hunt;
};

struct Step {
  const char* walkTo;  // a part of the shown map; "" walks to the map's middle
  int battle;  // the battle the walk starts, 0 for none
  int mapAfter;  // the map shown once the walk has ended (and a battle has been won)
};

TEST_F(GradeSHuntTest, TheFourthStageIsHuntedInTheOrderItsGatesAllow) {
  hunt = open<Mission_277>(true);
  ASSERT_TRUE(hunt);
  EXPECT_EQ(shownMap(), 1);
  EXPECT_EQ(hunt->player_mc->bodySlot()->parent(), hunt->map()->char_mc().get());
  EXPECT_EQ(shell->loader()->getChildAt(0), shell->exam_panel_mc);
  const Step route[] = {
    { "enemy_mc", 1, 1 },
    { "linkAreaMc.link_1", 0, 2 },
    { "enemy_mc", 2, 2 },
    { "linkAreaMc.link_1", 0, 3 },
    { "linkAreaMc.link_1", 0, 3 },  // shut until enemy 3 falls
    { "linkAreaMc.link_3", 0, 6 },
    { "enemy_mc", 3, 6 },
    { "linkAreaMc.link_1", 0, 3 },  // an exit without a gate leads back at any time
    { "", 0, 3 },  // off the exit the figure came in by
    { "linkAreaMc.link_1", 0, 4 },
    { "linkAreaMc.link_1", 0, 4 },  // no enemy 6 yet, and its exit shut
    { "linkAreaMc.link_3", 0, 7 },
    { "enemy_mc", 4, 7 },
    { "linkAreaMc.link_2", 0, 5 },
    { "enemy_mc", 5, 5 },
    { "linkAreaMc.link_2", 0, 7 },
    { "linkAreaMc.link_1", 0, 4 },
    { "enemy_mc", 6, 4 },
    { "linkAreaMc.link_1", 0, 8 },
    { "enemy_mc", 7, 8 },
  };
  int fought = 0;
  for (const Step& step : route) {
    SCOPED_TRACE(std::string("map ") + std::to_string(shownMap()) + " to " + step.walkTo);
    if (shownMap() == 4) {
      const bool six = hunt->enemyKilled(5) && !hunt->enemyKilled(6);
      if (six)
        runtime.runUntil([&] { return enemyShown("enemy_mc"); }, 5000);
      else
        runtime.runUntil([&] { return Tolvenhart::pendingRequests() == 0; }, 5000);
      EXPECT_EQ(enemyShown("enemy_mc"), six);
    }
    walkTo(step.walkTo, { 960, 600 });
    if (step.battle) {
      ASSERT_EQ(shell->grade_s_battle_counter, step.battle);
      ASSERT_TRUE(shell->is_grade_s_stage_4);
      EXPECT_FALSE(hunt->map()->map_mc()->visible()) << "the map is hidden under the battle";
      EXPECT_EQ(enemyShown("enemy_mc"), step.battle == 7) << "only the last enemy stays on its map";
      EXPECT_EQ(BattleManager::getBackgound(), "mission_277");
      fought = step.battle;
      if (step.battle < 7) {
        winBattle(step.battle);
        EXPECT_TRUE(hunt->map()->map_mc()->visible());
        EXPECT_TRUE(hunt->enemyKilled(step.battle));
      }
    } else {
      EXPECT_EQ(shell->grade_s_battle_counter, fought) << "no battle on this walk";
    }
    EXPECT_EQ(shownMap(), step.mapAfter);
  }
  EXPECT_EQ(fought, 7);
}

TEST_F(GradeSHuntTest, TheFifthStageOpensItsSecondMapOnlyAfterAllThreeEnemiesOfTheFirst) {
  hunt = open<Mission_278>(false);
  ASSERT_TRUE(hunt);
  EXPECT_TRUE(runtime.runUntil(
      [&] { return enemyShown("enemy_mc0") && enemyShown("enemy_mc1") && enemyShown("enemy_mc2"); }, 5000));
  const Step route[] = {
    { "enemy_mc1", 2, 1 }, { "linkAreaMc.link_1", 0, 1 }, { "enemy_mc2", 3, 1 }, { "linkAreaMc.link_1", 0, 1 },
    { "enemy_mc0", 1, 1 }, { "linkAreaMc.link_1", 0, 2 }, { "enemy_mc", 4, 2 },
  };
  int fought = 0;
  for (const Step& step : route) {
    SCOPED_TRACE(std::string("map ") + std::to_string(shownMap()) + " to " + step.walkTo);
    walkTo(step.walkTo);
    if (step.battle) {
      ASSERT_EQ(shell->grade_s_battle_counter, step.battle);
      EXPECT_TRUE(shell->is_grade_s_stage_5);
      EXPECT_EQ(BattleLoader::BG_Linkage, step.battle == 4 ? "BattleBG1" : "BattleBG");
      fought = step.battle;
      if (step.battle < 4) winBattle(step.battle);
    } else {
      EXPECT_EQ(shell->grade_s_battle_counter, fought);
    }
    EXPECT_EQ(shownMap(), step.mapAfter);
  }
  // Back on the first map, each defeated enemy's holder stays empty.
  hunt->classMap(2)->moveTo(hunt->classMap(1));
  runtime.runUntil([&] { return Tolvenhart::pendingRequests() == 0; }, 5000);
  for (const char* holder : { "enemy_mc0", "enemy_mc1", "enemy_mc2" }) EXPECT_FALSE(enemyShown(holder)) << holder;
}

TEST_F(GradeSHuntTest, AWalkFacesItsWayAndStopsWithinAStepOfTheTarget) {
  hunt = open<Mission_278>(false);
  ASSERT_TRUE(hunt);
  hunt->classMap(1)->moveTo(hunt->classMap(2));
  // Above the enemy, away from the exits.
  auto walker = hunt->map()->char_mc();
  const double startX = 960, startY = 300;
  struct Case {
    double dx, dy;
    double facing;  // the figure's horizontal scale sign: its art faces left
  };
  for (const Case& c : { Case { -200, 0, 1 }, { 200, 0, -1 }, { 0, 0, -1 }, { 0, -150, -1 } }) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    walker->setX(startX);
    walker->setY(startY);
    hunt->map()->onGotoPos({ startX + c.dx, startY + c.dy });
    hunt->map()->onCharMove();
    EXPECT_GT(hunt->player_mc->bodySlot()->scaleX() * c.facing, 0);
    walker->setX(startX);
    walker->setY(startY);
    walkTo("", { startX + c.dx, startY + c.dy });
    EXPECT_LE(std::hypot(walker->x() - startX - c.dx, walker->y() - startY - c.dy), GradeSHunt::WALK.step + 1e-9);
  }
  // A click on the figure's own point steps right once (the direction of atan2(0, 0)).
  walker->setX(startX);
  walker->setY(startY);
  walkTo("", { startX, startY });
  EXPECT_DOUBLE_EQ(walker->x(), startX + GradeSHunt::WALK.step);
  EXPECT_DOUBLE_EQ(walker->y(), startY);
}

TEST_F(GradeSHuntTest, TheAmbushRunIsStoppedFourToSixTimesAndOnlyTheSixthFightsTheFinalList) {
  shell->ambushBattleData = { { "ene_451" }, { "ene_448", "ene_449", "ene_450" }, 0, 3, 6 };
  shell->removeAllChildsFromLoader();
  ASSERT_TRUE(shell->loadAmbushBattle());
  ASSERT_TRUE(runtime.runUntil([&] { return shell->exam_stage != nullptr; }, 5000));
  auto run = std::dynamic_pointer_cast<Ambush>(shell->exam_stage);
  ASSERT_TRUE(run);
  EXPECT_TRUE(run->running());
  std::vector<std::vector<std::string>> fought;
  std::vector<double> at;
  platform::display::DisplayObjectPtr last;
  for (int guard = 0; guard < 8; ++guard) {
    ASSERT_TRUE(playFrames([&] {
      return !run->running() &&
             (shell->combat != last || (run->markerX() >= Ambush::DISTANCE && !shell->is_ambush_battle));
    }));
    if (shell->combat == last) break;  // the goal
    last = shell->combat;
    fought.push_back(BattleManager::getEnemyTeam());
    at.push_back(run->markerX());
    EXPECT_FALSE(run->panelMC->visible()) << "the run is hidden under the battle";
    EXPECT_EQ(shell->ambushBattleData.current_engagement, static_cast<int>(fought.size()));
    ASSERT_TRUE(shell->continueBattleChain("continueAmbushBattle"));
    EXPECT_TRUE(run->running());
    EXPECT_TRUE(run->panelMC->visible());
  }
  ASSERT_GE(fought.size(), 4u);
  ASSERT_LE(fought.size(), 6u);
  EXPECT_LE(ITEM_OF(at, 0), Ambush::FORCED_AFTER_X + 40 * Ambush::TIME / Ambush::DISTANCE)
      << "the first ambush is forced past x 200";
  const std::vector<std::string> finalList { "ene_448", "ene_449", "ene_450" },
      random { "ene_451", "ene_451", "ene_451" };
  for (size_t i = 0; i < fought.size(); ++i) EXPECT_EQ(fought[i], i == 5 ? finalList : random) << "ambush " << i + 1;
  EXPECT_FALSE(shell->is_ambush_battle);
  EXPECT_GE(run->markerX(), Ambush::DISTANCE);
}

TEST_F(GradeSHuntTest, AnAmbushRunAtItsMaximumRunsToTheGoalUnstopped) {
  shell->ambushBattleData = { { "ene_451" }, { "ene_448" }, 6, 3, 6 };
  shell->removeAllChildsFromLoader();
  ASSERT_TRUE(shell->loadAmbushBattle());
  ASSERT_TRUE(runtime.runUntil([&] { return shell->exam_stage != nullptr; }, 5000));
  auto run = std::dynamic_pointer_cast<Ambush>(shell->exam_stage);
  ASSERT_TRUE(run);
  ASSERT_TRUE(playFrames([&] { return !run->running(); }));
  EXPECT_FALSE(shell->combat) << "no ambush, not even a forced one";
  EXPECT_GE(run->markerX(), Ambush::DISTANCE);
  EXPECT_EQ(run->engagedNum, 6);
}

}  // namespace
}  // namespace dw::test
