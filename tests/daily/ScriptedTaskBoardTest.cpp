// The task board as the player meets it (fixtures/scripts/task-board.txt through the application object against the
// local server): the board inside the daily task, its weekly and locked monthly boards and a weekly claim
// whose rewards reach the record and the server; the info overlay from each tab (task-board-info.txt).
#include <gtest/gtest.h>

#include "../road/RoadScript.h"
#include "Storage/Character.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

TEST(ScriptedTaskBoard, TheWeeklyBoardsClaimReachesTheRecordAndTheMonthlyBoardWaitsLocked) {
  auto run =
      playRoad("task-board.txt", { "task-board-daily.png", "task-board-weekly.png", "task-board-monthly-locked.png",
                                   "task-board-claim.png", "task-board-claimed.png" });
  ASSERT_TRUE(run);
  // The account's 1200 tokens and Yuhi's 100000 gold, with the weekly row's 100 tokens and 50,000 gold.
  EXPECT_EQ(Character::account_tokens.get(), 1300);
  EXPECT_EQ(Character::character_gold.get(), "150000");
  auto week = replyTo(*run, "TaskBoard.getBoard",
                      platform::Value::array({ Character::char_id, Character::sessionkey, "week" }));
  ASSERT_TRUE(week);
  EXPECT_TRUE(platform::getBool(ITEM_OF((*week)["tasks"], 0), "claimed"));
}

TEST(ScriptedTaskBoard, TheInfoOpensFromEveryTabWithItsTextsApart) {
  auto run = playRoad("task-board-info.txt", { "task-board-info-weekly.png", "task-board-info-monthly.png",
                                               "task-board-info-daily.png", "task-board-info-closed.png" });
  ASSERT_TRUE(run);
}

}  // namespace
}  // namespace dw::test
