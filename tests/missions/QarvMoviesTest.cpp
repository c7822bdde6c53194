// The community missions of the placeholder content played through their own scripts: the grove of qarv_104 on
// the map built from the movie's symbols, its two spawn points fought and the end; the passes of qarv_252 over the
// script's three maps, the elder touched on the way, the exits, and the raiders waiting on the last map.
#include <gtest/gtest.h>

#include <filesystem>

#include "MissionRunnerFixture.h"
#include "missions/qarv/QarvMission.h"
#include "missions/qarv/QarvScript.h"
#include "shell/Dialogue.h"
#include "support/ListReads.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

class QarvMoviesTest : public MissionRunnerTest {
 protected:
  void SetUp() override {
    MissionRunnerTest::SetUp();
    Character::character_name = "Kaito";
    assets->setBaseUrl(content.path().string());
    const std::filesystem::path built = std::string(DW_BINARY_DIR) + "/content";
    for (const char* folder : { "mission", "enemy" }) std::filesystem::create_directories(content.path() / folder);
    for (const char* movie : { "mission/qarv_104", "mission/qarv_252", "enemy/ene_9101", "enemy/ene_5" })
      std::filesystem::copy_file(built / (std::string(movie) + ".dwm"), content.path() / (std::string(movie) + ".dwm"));
    Tolvenhart::initTooltipAndEventHandler(*shell);
  }
  std::shared_ptr<QarvMission> run(const std::string& id) {
    shell->startQarv2016Mission(id);
    auto mission = shell->qarvMission;
    EXPECT_TRUE(runtime.runUntil([&] { return mission->missionObject() || mission->destroyed(); }, 5000));
    return mission;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.advance(25);
  }
  std::string readLine() {
    if (!shell->dialogue || !shell->dialogue->parent() || shell->dialogue_texts.empty()) return "";
    const std::string shown = FIRST_OF(shell->dialogue_texts);
    shell->nextDialog();
    frames(2);
    return shown;
  }
  // Walks to a point of the map and plays frames until the walk ends.
  void walkTo(const std::shared_ptr<QarvMission>& mission, double x, double y) {
    mission->walkTo({ x, y });
    for (int i = 0; i < 600 && mission->walking(); ++i) runtime.advance(25);
  }
  size_t mapIndex(const std::shared_ptr<QarvMission>& mission) {
    return std::dynamic_pointer_cast<QarvScript>(mission->missionObject())->mapIndex();
  }
  // The spawn markers once their pictures have arrived and stand on their points.
  bool markersDrawn(const std::shared_ptr<QarvMission>& mission) {
    return runtime.runUntil(
        [&] {
          for (const auto& marker : mission->spawnMarkers())
            if (marker->numChildren() == 0) return false;
          return true;
        },
        5000);
  }

  TempFolder content { "dw_qarv_movies" };
};

TEST_F(QarvMoviesTest, TheGroveIsOneBuiltMapWhoseTwoSpawnPointsEndTheMission) {
  auto mission = run("104");
  ASSERT_TRUE(mission->missionObject());
  EXPECT_EQ(mission->authoredSize(), (std::pair<double, double> { 960, 550 }));
  EXPECT_EQ(readLine(), "Two scouts hide in the grove, Kaito. Find them.");
  ASSERT_TRUE(mission->map());
  // The background, then the two areas, drawn but not seen.
  ASSERT_GE(mission->map()->numChildren(), 3);
  EXPECT_EQ(mission->map()->getChildByName("walkAreaMc")->alpha(), 0);
  EXPECT_EQ(mission->map()->getChildByName("exitMc")->alpha(), 0);
  const double scale = std::min(1920.0 / 960, 1080.0 / 550);
  EXPECT_NEAR(mission->holder()->scaleX(), scale, 1e-9);
  EXPECT_NEAR(mission->holder()->x(), (1920 - 960 * scale) / 2, 1e-6);
  EXPECT_NEAR(mission->charHolder()->scaleX(), 0.5, 1e-9);
  ASSERT_EQ(mission->spawnMarkers().size(), 2u);
  ASSERT_TRUE(markersDrawn(mission));
  frames(2);
  // A marker's picture stands with its bottom centre on the spawn point.
  const auto first = ITEM_OF(mission->spawnMarkers(), 0);
  const auto box = first->getBounds(mission->map().get());
  EXPECT_NEAR(box.x + box.width / 2, 520, 1);
  EXPECT_NEAR(box.y + box.height, 380, 1);
  for (const char* enemy : { "ene_9101", "ene_5" }) {
    mission->clickSpawn(ITEM_OF(mission->spawnMarkers(), 0));
    EXPECT_EQ(BattleManager::getEnemyTeam(), std::vector<std::string> { enemy });
    ASSERT_TRUE(shell->continueBattleChain("qarvBattleEnd", 1));
  }
  EXPECT_EQ(mission->spawnsLeft(), 0u);
  EXPECT_EQ(readLine(), "The grove is quiet again.");
  EXPECT_TRUE(mission->destroyed());
  EXPECT_EQ(recording->messages, std::vector<std::string> { std::string(QarvMission::DEBUG_COMPLETE) });
}

TEST_F(QarvMoviesTest, ThePassesLeadOverThreeMapsToTheRaiders) {
  auto mission = run("252");
  EXPECT_EQ(readLine(), "Raiders came down the mountain passes, Kaito.");
  EXPECT_EQ(readLine(), "Ask the elder, then follow the passes east.");
  ASSERT_TRUE(mission->map());
  EXPECT_EQ(mapIndex(mission), 0u);
  EXPECT_DOUBLE_EQ(mission->holder()->scaleX(), 1);
  // The elder answers with his line and the walk stops at him.
  walkTo(mission, 1000, 420);
  EXPECT_EQ(readLine(), "The raiders camp beyond the second pass.");
  EXPECT_EQ(mission->step(), 1u) << "the elder's chain does not count";
  // The exits on the right lead on through the script.
  walkTo(mission, 1860, 500);
  EXPECT_EQ(mapIndex(mission), 1u);
  walkTo(mission, 1860, 500);
  EXPECT_EQ(mapIndex(mission), 2u);
  EXPECT_EQ(readLine(), "There they are!");
  ASSERT_EQ(mission->spawnMarkers().size(), 2u);
  for (int battle = 0; battle < 2; ++battle) {
    mission->clickSpawn(ITEM_OF(mission->spawnMarkers(), 0));
    ASSERT_TRUE(shell->continueBattleChain("qarvBattleEnd", 1));
  }
  EXPECT_EQ(readLine(), "The passes are safe.");
  EXPECT_TRUE(mission->destroyed());
}

}  // namespace
}  // namespace dw::test
