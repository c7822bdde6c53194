// The main road as the player meets it, through the application object against the local server, headless: input
// scripts of fixtures/scripts/ that click the screens' own buttons from the village and back (RoadScript.h).
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

// The local server's kaito (devserver/fixtures/accounts.json) with the login gift's gold claimed on the way in.
constexpr int64_t GOLD_AFTER_THE_GIFT = 215000;

int64_t gold() { return platform::parseInt(Character::character_gold.get()); }

// A mission of each grade the board lists, the SS training and the first grade-S stage (over the grade-S board and a
// turn of its spinner) for a level 85 character first, then the grades of a level 42 character, each from the
// village over its list to the won battle, its reward and back. Every finish pays what the mission's row of the
// game data promises on the board (the straw dummies' 40 gold, fixtures/gamedata/DrawFixedRows.cpp).
TEST(ScriptedMainRoad, AMissionOfEachGradeGoesFromTheVillageToItsRewardAndBack) {
  std::vector<std::string> pictures = { "village.png",         "village-after-the-grades.png", "grade-s-board.png",
                                        "grade-s-spinner.png", "grade-s-spin-reward.png",      "grade-s-stage.png" };
  for (const char* grade : { "ss", "s", "c", "b", "a", "daily", "tp" })
    for (const char* step : { "board-", "battle-", "reward-" }) pictures.push_back(std::string(step) + grade + ".png");
  auto run = playRoad("mission-grades.txt", pictures);
  ASSERT_TRUE(run);
  EXPECT_EQ(gold(), GOLD_AFTER_THE_GIFT + 5 * 40);
  // No text of the road's screens covers another, beyond the listed ones.
  EXPECT_EQ(Character::mission_id, "msn_9106") << "the last road is the TP training's";
}

// The academy scroll's button starts the test battle; the dummies keep their health, so the player runs away, and
// a run rewards nothing.
TEST(ScriptedMainRoad, TheTrainingGroundsBattleEndsByRunningAwayWithNothingGained) {
  ASSERT_TRUE(
      playRoad("training-grounds.txt", { "academy-scroll.png", "training-battle.png", "training-cast.png",
                                         "training-run.png", "training-ran-away.png", "village-after-training.png" }));
  EXPECT_EQ(gold(), GOLD_AFTER_THE_GIFT);
  EXPECT_EQ(Character::mission_level, platform::Value(42)) << "the test battle is at the character's own level";
}

}  // namespace
}  // namespace dw::test
