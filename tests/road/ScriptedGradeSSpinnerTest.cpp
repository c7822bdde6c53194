// The grade-S reward spinner as the player meets it (fixtures/scripts/grade-s-spinner.txt through the application
// object against the local server): one spin's prize, drawn by the server, reaches the player record once the light
// has stopped, and the spinner closes back onto the board.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedGradeSSpinner, OneSpinsPrizeReachesTheRecordAndTheSpinnerClosesOntoTheBoard) {
  auto run = playRoad("grade-s-spinner.txt", { "spinner.png", "spinner-prize.png", "spinner-closed.png" });
  ASSERT_TRUE(run);
  auto data = replyTo(*run, "DailyReward.getMissionGradeSSpin",
                      platform::Value::array({ Character::char_id, Character::sessionkey }));
  ASSERT_TRUE(data);
  EXPECT_EQ(platform::toInt((*data)["spin"]["chance"]), 2) << "one spin spent";
  // Gamarei's 3000000 and the first prize of the local server's order, 20000 gold.
  EXPECT_EQ(Character::character_gold.get(), "3020000");
}

}  // namespace
}  // namespace dw::test
