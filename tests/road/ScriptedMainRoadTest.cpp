// The main road as the player meets it, through the application object against the local server, headless: input
// scripts of fixtures/scripts/ that click the screens' own buttons from the village and back. The pictures of each
// road stay in the build folder (snapshots/<script name>/).
#include <gtest/gtest.h>

#include <filesystem>

#include "Storage/Character.h"
#include "app/RealStart.h"
#include "platform/render/Png.h"

namespace dw::test {
namespace {

// The local server's kaito (devserver/fixtures/accounts.json) with the login gift's gold claimed on the way in.
constexpr int64_t GOLD_AFTER_THE_GIFT = 215000;

struct Road {
  std::string script;
  int64_t goldGained;  // what the road's battles add to the record
  std::vector<const char*> pictures;
};

void play(const Road& road) {
  SCOPED_TRACE(road.script);
  const std::string pictures =
      std::string(DW_BINARY_DIR) + "/snapshots/" + std::filesystem::path(road.script).stem().string();
  std::filesystem::remove_all(pictures);
  RealStart start;
  ASSERT_TRUE(start.serverUp()) << start.serverError();
  app::Application app(start.options(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/" + road.script, pictures));
  ASSERT_EQ(app.run(), 0) << app.script()->error();
  EXPECT_EQ(platform::parseInt(Character::character_gold.get()), GOLD_AFTER_THE_GIFT + road.goldGained);
  for (const char* picture : road.pictures) {
    auto read = platform::readPng(pictures + "/" + picture);
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
}

// A mission of each grade the board lists for a level 42 character, each from the village over its list to the won
// battle, its reward and back. Every finish pays the local server's default mission reward (60 gold,
// devserver/fixtures/finish.json).
TEST(ScriptedMainRoad, AMissionOfEachGradeGoesFromTheVillageToItsRewardAndBack) {
  std::vector<const char*> pictures = { "village.png", "village-after-the-grades.png" };
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const char* grade : { "c", "b", "a", "daily", "tp" })
      for (const char* step : { "board-", "battle-", "reward-" }) all.push_back(std::string(step) + grade + ".png");
    return all;
  }();
  for (const std::string& name : names) pictures.push_back(name.c_str());
  play({ "mission-grades.txt", 5 * 60, pictures });
  EXPECT_EQ(Character::mission_id, "msn_9106") << "the last road is the TP training's";
}

// The academy scroll's button starts the test battle; the dummies keep their health, so the player runs away, and
// a run rewards nothing.
TEST(ScriptedMainRoad, TheTrainingGroundsBattleEndsByRunningAwayWithNothingGained) {
  play({ "training-grounds.txt",
         0,
         { "academy-scroll.png", "training-battle.png", "training-cast.png", "training-run.png",
           "training-ran-away.png", "village-after-training.png" } });
  EXPECT_EQ(Character::mission_level, platform::Value(42)) << "the test battle is at the character's own level";
}

}  // namespace
}  // namespace dw::test
