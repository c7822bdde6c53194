// The task board as the player meets it (fixtures/scripts/task-board.txt through the application object against the
// local server): the board inside the daily task, its weekly and locked monthly boards and a weekly claim
// whose rewards reach the record and the server; the info overlay from each tab (task-board-info.txt).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../road/RoadScript.h"
#include "Storage/Character.h"
#include "platform/display/DisplayObject.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// The shown objects of that name below `from`, in drawing order.
void shownNamed(const platform::display::DisplayObject& from, const std::string& prefix,
                std::vector<const platform::display::DisplayObject*>& out) {
  if (!from.visible()) return;
  if (from.name().rfind(prefix, 0) == 0) out.push_back(&from);
  if (const auto* holder = dynamic_cast<const platform::display::DisplayObjectContainer*>(&from))
    for (const auto& child : holder->children())
      if (child) shownNamed(*child, prefix, out);
}

TEST(ScriptedTaskBoard, TheWeeklyBoardsClaimReachesTheRecordAndTheMonthlyBoardWaitsLocked) {
  // On the weekly and the locked monthly board every row and the bonus strip lie on the task view's panel, right of
  // the NPC's portrait.
  size_t boardsSeen = 0;
  auto onBoard = [&](const std::string& picture, RoadRun& road) {
    if (picture != "task-board-weekly.png" && picture != "task-board-monthly-locked.png") return;
    const auto& stage = road.app->stage();
    std::vector<const platform::display::DisplayObject*> views, rows, strips, portraits;
    shownNamed(stage, "showMc", views);
    shownNamed(stage, "row_", rows);
    shownNamed(stage, "bonus", strips);
    shownNamed(stage, "boardShin", portraits);
    ASSERT_EQ(views.size(), 1u) << picture;
    ASSERT_EQ(portraits.size(), 1u) << picture;
    ASSERT_GE(rows.size(), 3u) << picture;
    ASSERT_EQ(strips.size(), 1u) << picture;
    const auto* view = dynamic_cast<const platform::display::DisplayObjectContainer*>(views[0]);
    ASSERT_TRUE(view && view->numChildren() > 0);
    const auto panel = view->getChildAt(0)->getBounds(&stage);
    const auto portrait = portraits[0]->getBounds(&stage);
    rows.push_back(strips[0]);
    for (const auto* part : rows) {
      const auto r = part->getBounds(&stage);
      SCOPED_TRACE(picture + " " + part->name());
      EXPECT_GE(r.x, panel.x);
      EXPECT_GE(r.y, panel.y);
      EXPECT_LE(r.x + r.width, panel.x + panel.width);
      EXPECT_LE(r.y + r.height, panel.y + panel.height) << "on the panel, not below it";
      EXPECT_GE(r.x, portrait.x + portrait.width) << "clear of the portrait";
    }
    ++boardsSeen;
  };
  auto run = playRoad("task-board.txt",
                      { "task-board-daily.png", "task-board-weekly.png", "task-board-monthly-locked.png",
                        "task-board-claim.png", "task-board-claimed.png" },
                      onBoard);
  ASSERT_TRUE(run);
  EXPECT_EQ(boardsSeen, 2u);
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
