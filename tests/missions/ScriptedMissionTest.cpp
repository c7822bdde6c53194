// The main road as the player meets it: the mission road script (fixtures/scripts/mission-road.txt) played headless
// against the local server through the application object, from the village over the mission board to the start
// of a battle, with a picture of each screen (snapshots/missions/).
#include <gtest/gtest.h>

#include <filesystem>

#include "../road/RoadScript.h"
#include "Storage/Character.h"
#include "app/RealStart.h"
#include "platform/render/Png.h"

namespace dw::test {
namespace {

TEST(ScriptedMission, TheRoadGoesFromTheVillageOverTheBoardIntoTheBattle) {
  RealStart start;
  ASSERT_TRUE(start.serverUp()) << start.serverError();
  const std::string pictures = std::string(DW_BINARY_DIR) + "/snapshots/missions";
  std::filesystem::remove_all(pictures);
  {
    app::Application app(start.options(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/mission-road.txt", pictures));
    PictureTexts texts;
    texts.watch(app);
    ASSERT_EQ(app.run(), 0) << app.script()->error();
    expectReadablePictures(texts);
    EXPECT_EQ(Character::mission_id, "msn_18");
    EXPECT_EQ(Character::battle_code.size(), 10u);
    EXPECT_FALSE(Character::is_hunting_house);
  }
  for (const char* picture : { "village.png", "board.png", "board-grade-b.png", "board-grade-a.png",
                               "board-grade-c.png", "mission-detail.png", "battle-start.png" }) {
    auto read = platform::readPng(pictures + "/" + picture);
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
}

}  // namespace
}  // namespace dw::test
