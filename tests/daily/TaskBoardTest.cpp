// The weekly and monthly task board inside the daily task screen, against the local server on the virtual clock: the
// two silent fetches, the tabs and their marks, the countdowns on the server's clock, a countdown at zero fetching
// once, the claim, its lost reply settled by a fetch and the one claim of a double click, the swap, the locked board,
// the bonus, the info overlay and the "Go" routes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "amf/amfConnect.h"
#include "daily/DailyTask.h"
#include "daily/TaskBoardView.h"
#include "platform/display/MovieClip.h"
#include "platform/runtime/Clock.h"
#include "support/DailyFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

constexpr const char* BOARD = "TaskBoard.getBoard";
constexpr const char* BOARD_CLAIM = "TaskBoard.claim";
constexpr const char* SWAP = "TaskBoard.swap";

class TaskBoardTest : public DailyScreensTest {
 protected:
  void SetUp() override {
    DailyScreensTest::SetUp();
    if (HasFatalFailure()) return;
    // Yuhi's daily record turns the board on (devserver/fixtures/daily_task.json).
    signIn(YUHI);
  }
  std::shared_ptr<DailyTask> open() {
    shell->loadPanel(std::string(DailyTask::NAME));
    auto screen = top<DailyTask>();
    EXPECT_TRUE(screen);
    EXPECT_TRUE(until([&] { return screen->frame() == DailyTask::TASK_FRAME && screen->board(); }));
    return screen;
  }
  // Opens the screen and the tab, and waits for its board to be drawn.
  std::shared_ptr<TaskBoardView> openTab(std::shared_ptr<DailyTask>& screen, const char* tab) {
    screen = open();
    auto board = screen->board();
    if (!board) return board;
    EXPECT_TRUE(until([&] { return !board->board(tab).is_null(); }));
    click(path(board->tabLayer(), std::string("tab_") + tab));
    return board;
  }
  // A task row, on an open board or under a lock.
  static std::shared_ptr<platform::display::DisplayObjectContainer> row(const std::shared_ptr<TaskBoardView>& board,
                                                                        int slot) {
    const std::string name = "row_" + std::to_string(slot);
    auto found = path(board->bodyLayer(), name);
    if (!found) found = path(board->bodyLayer(), "lock_rows." + name);
    return std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(found);
  }
  static std::string actionOf(const std::shared_ptr<TaskBoardView>& board, int slot) {
    auto r = row(board, slot);
    auto action =
        r ? std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(r->getChildByName("btn_action"))
          : nullptr;
    if (!action) return "<none>";
    for (const auto& child : action->children())
      if (auto t = std::dynamic_pointer_cast<platform::display::TextField>(child)) return t->text();
    return "<none>";
  }
  // A board record on the server's clock `now` (Unix seconds).
  static Value boardAt(double now, double resetsIn, Value tasks = Value::array()) {
    return { { "status", 1 },
             { "server_time", now },
             { "locked", false },
             { "starts_at", now - 60 },
             { "resets_at", now + resetsIn },
             { "emblem", true },
             { "swap_used", false },
             { "tasks", tasks },
             { "bonus",
               { { "emblem", true },
                 { "claimed", false },
                 { "cleared", 0 },
                 { "total", 3 },
                 { "rewards", Value::array({ "tokens_300" }) } } } };
  }
  static double localNow() { return static_cast<double>(platform::epochMs()) / 1000.0; }
};

TEST_F(TaskBoardTest, OpeningFetchesBothBoardsSilentlyWithTheDailyTabCurrent) {
  auto screen = open();
  auto board = screen->board();
  ASSERT_TRUE(board);
  ASSERT_TRUE(until([&] { return !board->board("Weekly").is_null() && !board->board("Monthly").is_null(); }));
  EXPECT_EQ(callCount(BOARD), 2);
  EXPECT_EQ(board->currentTab(), "Daily");
  EXPECT_EQ(board->bodyLayer()->numChildren(), 0u) << "the host's daily task shows through";
  EXPECT_TRUE(path(screen->art(), "showMc.claimRewardBtn")->visible());
  // Marks: the weekly board has a row to claim, the locked monthly none.
  EXPECT_TRUE(board->claimable("Weekly"));
  EXPECT_FALSE(board->claimable("Monthly"));
}

TEST_F(TaskBoardTest, TheWeeklyBoardShowsItsRowsAndTheLockedMonthlyBoardWaits) {
  std::shared_ptr<DailyTask> screen;
  auto board = openTab(screen, "Weekly");
  ASSERT_TRUE(board);
  EXPECT_EQ(board->currentTab(), "Weekly");
  EXPECT_FALSE(path(screen->art(), "showMc.claimRewardBtn")->visible()) << "the daily parts hide";
  EXPECT_EQ(actionOf(board, 1), "Claim");
  EXPECT_EQ(actionOf(board, 2), "Go");
  EXPECT_EQ(actionOf(board, 3), "Claimed");
  ASSERT_EQ(board->countdownTexts().size(), 1u);
  EXPECT_EQ(ITEM_OF(board->countdownTexts(), 0), "Resets in 3d 4h 00m");
  ASSERT_TRUE(until([&] { return !board->board("Monthly").is_null(); }));
  click(path(board->tabLayer(), "tab_Monthly"));
  EXPECT_EQ(actionOf(board, 1), "Go");
  ASSERT_TRUE(path(board->bodyLayer(), "lock"));
  ASSERT_EQ(board->countdownTexts().size(), 1u) << "no reset countdown on a locked board";
  EXPECT_EQ(ITEM_OF(board->countdownTexts(), 0), "Unlocks in 2d 2h 00m");
  EXPECT_FALSE(board->claimable("Monthly")) << "nothing to claim on a locked board";
  auto rows = path(board->bodyLayer(), "lock_rows");
  ASSERT_TRUE(rows);
  EXPECT_FALSE(rows->mouseEnabled());
}

TEST_F(TaskBoardTest, CountdownsRunOnTheServersClock) {
  // The server an hour ahead of the local clock, its reset an hour after its own time.
  const double server = localNow() + 3600;
  hostile(Value::array({ rule(BOARD, "reply", boardAt(server, 3600), 0) }));
  std::shared_ptr<DailyTask> screen;
  auto board = openTab(screen, "Weekly");
  ASSERT_TRUE(board);
  ASSERT_EQ(board->countdownTexts().size(), 1u);
  EXPECT_EQ(ITEM_OF(board->countdownTexts(), 0), "Resets in 1h 00m");
  runtime.advance(60000);
  EXPECT_EQ(ITEM_OF(board->countdownTexts(), 0), "Resets in 0h 59m");
}

TEST_F(TaskBoardTest, ACountdownAtZeroFetchesOnceAndABoardStillPastWaits) {
  // The board counts on the server's clock and the virtual one, so any instant does for the server's time; both
  // boards reset five seconds on, and the weekly board fetched then still names that time.
  const double now = 1'800'000'000;
  hostile(Value::array({ rule(BOARD, "reply", boardAt(now, 5), 0) }));
  std::shared_ptr<DailyTask> screen;
  auto board = openTab(screen, "Weekly");
  ASSERT_TRUE(board);
  // Both opening fetches answered, so that neither has a try of its own left on the clock.
  ASSERT_TRUE(until([&] { return !board->board("Monthly").is_null(); }));
  const int before = callCount(BOARD);
  ASSERT_EQ(before, 2);
  runtime.advance(4000);
  settle(100);
  EXPECT_EQ(callCount(BOARD), before);
  runtime.advance(1000);
  ASSERT_TRUE(received(BOARD, before + 1));
  // The new board drawn, its countdown again at five seconds, which it runs down to zero and past.
  ASSERT_TRUE(until([&] { return !board->countdownTexts().empty(); }));
  for (int s = 0; s < 6; ++s) {
    runtime.advance(1000);
    settle(50);
  }
  EXPECT_EQ(callCount(BOARD), before + 1) << "one fetch, not one at every reply";
}

TEST_F(TaskBoardTest, AClaimShowsTheRewardsInTheHostAndAddsThem) {
  std::shared_ptr<DailyTask> screen;
  auto board = openTab(screen, "Weekly");
  ASSERT_TRUE(board);
  click(path(row(board, 1), "btn_action"));
  // A second click while the first runs lands on the loading cover and sends nothing.
  EXPECT_TRUE(clickOnStageMissing(*path(row(board, 1), "btn_action")));
  ASSERT_TRUE(until([&] { return screen->frame() == 16; }));
  EXPECT_EQ(callCount(BOARD_CLAIM), 1);
  EXPECT_FALSE(board->visible());
  EXPECT_EQ(Character::account_tokens.get(), 1300);
  EXPECT_EQ(Character::character_gold.get(), "150000");
  ASSERT_TRUE(path(screen, "claim_layer"));
  // The layer's label stands clear of the reward view's big token and captions.
  auto label = path(screen, "claim_layer.lbl_rewards");
  ASSERT_TRUE(label);
  const auto written = label->getBounds(stage.get());
  auto icons =
      std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(path(screen->art(), "rewardMc.iconsMc"));
  ASSERT_TRUE(icons);
  for (const auto& child : icons->children())
    if (child->visible() &&
        (child->name() == "boardTokens" || std::dynamic_pointer_cast<platform::display::TextField>(child))) {
      EXPECT_FALSE(child->getBounds(stage.get()).intersects(written)) << child->name() << " covers the label";
    }
  click(path(screen, "claim_layer.btn_claim"));
  EXPECT_TRUE(board->visible());
  EXPECT_EQ(board->currentTab(), "Weekly");
  EXPECT_EQ(screen->frame(), DailyTask::TASK_FRAME);
  EXPECT_EQ(actionOf(board, 1), "Claimed");
  EXPECT_FALSE(path(screen, "claim_layer"));
}

TEST_F(TaskBoardTest, AClaimWhoseReplyIsLostIsSettledByTheFetch) {
  std::shared_ptr<DailyTask> screen;
  auto board = openTab(screen, "Weekly");
  ASSERT_TRUE(board);
  hostile(Value::array({ rule(BOARD_CLAIM, "hold") }));
  click(path(row(board, 1), "btn_action"));
  ASSERT_TRUE(received(BOARD_CLAIM, 1));
  runtime.advance(TaskBoardView::REPLY_TIMEOUT_MS);
  ASSERT_TRUE(until([&] { return screen->frame() == 16; })) << "the rows' rewards as they were before the claim";
  EXPECT_EQ(Character::account_tokens.get(), 1300);
  EXPECT_EQ(release(BOARD_CLAIM), 1);
  settle(300);
  EXPECT_EQ(Character::account_tokens.get(), 1300) << "the late reply adds nothing";
  EXPECT_EQ(callCount(BOARD_CLAIM), 1);
}

TEST_F(TaskBoardTest, TheSwapIsAnEmblemPerkOnceAWeek) {
  // Without the emblem the swap only explains itself.
  std::shared_ptr<DailyTask> screen;
  auto board = openTab(screen, "Weekly");
  ASSERT_TRUE(board);
  click(path(row(board, 2), "btn_swap"));
  ASSERT_FALSE(notices().empty());
  EXPECT_EQ(LAST_OF(notices()), "Emblem perk: swap one weekly task each week.");
  EXPECT_EQ(callCount(SWAP), 0);
  screen->destroy();
  dismissNotices();
  // With it, the swapped board comes back with the week's swap spent.
  const Value row2 = { { "slot", 2 },
                       { "task", "hunting_w" },
                       { "title", "Hunter" },
                       { "desc", "Win" },
                       { "amount", 1 },
                       { "total", 10 },
                       { "rewards", Value::array({ "tp_100" }) },
                       { "claimed", false },
                       { "can_swap", true } };
  Value swapped = boardAt(localNow(), 3600, Value::array({ row2 }));
  swapped["swap_used"] = true;
  hostile(Value::array({ rule(BOARD, "reply", boardAt(localNow(), 3600, Value::array({ row2 })), 0),
                         rule(SWAP, "reply", { { "status", 1 }, { "board", swapped } }) }));
  board = openTab(screen, "Weekly");
  ASSERT_TRUE(board);
  click(path(row(board, 2), "btn_swap"));
  // A second click while the first runs lands on the loading cover and sends nothing.
  EXPECT_TRUE(clickOnStageMissing(*path(row(board, 2), "btn_swap")));
  ASSERT_TRUE(until([&] { return !notices().empty(); }));
  EXPECT_EQ(LAST_OF(notices()), "Task swapped.");
  EXPECT_TRUE(platform::getBool(board->board("Weekly"), "swap_used"));
  EXPECT_EQ(callCount(SWAP), 1);
}

TEST_F(TaskBoardTest, GoRoutesByTheTasksKind) {
  struct Case {
    const char* key;
    int level, rank;
    std::string screen, notice;
  } cases[] = {
    { "mission_w", 30, 3, "MissionRoom", "" },
    { "xp_m", 1, 0, "MissionRoom", "" },
    { "kekkai_m", 30, 3, "MissionRoom", "" },
    { "chakra_w", 30, 3, "MissionRoom", "" },
    { "clanwin_w", 30, 3, "ClanWar", "" },
    { "clanrep_m", 30, 3, "ClanWar", "" },
    { "hunting_w", 20, 3, "HuntingHouse", "" },
    { "hunting_w", 20, 2, "", "Hunting House unlocks at Level 20 for Chunin!" },
    { "hunting_w", 19, 3, "", "Hunting House unlocks at Level 20 for Chunin!" },
    { "eudemon_w", 10, 0, "EudemonGarden", "" },
    { "eudemon_w", 9, 0, "", "Eudemon Garden unlocks at Level 10!" },
    { "boss_m", 25, 3, "HuntingHouse", "" },
    { "boss_m", 15, 1, "EudemonGarden", "" },
    { "boss_m", 8, 1, "", "Hunting House unlocks at Level 20 for Chunin!" },
    { "devotion_m", 30, 3, "", "" },
    { "pvp_w", 30, 3, "", "" },
  };
  for (const Case& c : cases) {
    const TaskBoardView::Route r = TaskBoardView::route(c.key, c.level, c.rank);
    EXPECT_EQ(r.screen, c.screen) << c.key << " " << c.level << "/" << c.rank;
    EXPECT_EQ(r.notice, c.notice) << c.key << " " << c.level << "/" << c.rank;
  }
}

TEST_F(TaskBoardTest, AGoThatOpensAScreenClosesTheHost) {
  std::shared_ptr<DailyTask> screen;
  Character::character_lvl = "12";
  auto board = openTab(screen, "Weekly");
  ASSERT_TRUE(board);
  // Hunting at level 12: the notice, the host stays.
  click(path(row(board, 2), "btn_action"));
  ASSERT_FALSE(notices().empty());
  EXPECT_EQ(LAST_OF(notices()), "Hunting House unlocks at Level 20 for Chunin!");
  EXPECT_FALSE(screen->destroyed());
  board->go("mission_w");
  EXPECT_TRUE(screen->destroyed());
}

// The texts of the text fields below the object, in display order.
void fieldsBelow(const platform::display::DisplayObjectPtr& from,
                 std::vector<std::shared_ptr<platform::display::TextField>>& out) {
  if (auto t = std::dynamic_pointer_cast<platform::display::TextField>(from)) out.push_back(t);
  if (auto holder = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(from))
    for (const auto& child : holder->children()) fieldsBelow(child, out);
}
std::vector<std::string> textsBelow(const platform::display::DisplayObjectPtr& from) {
  std::vector<std::shared_ptr<platform::display::TextField>> fields;
  if (from) fieldsBelow(from, fields);
  std::vector<std::string> out;
  for (const auto& f : fields) out.push_back(f->text());
  return out;
}
// The amounts of a chip row: its own texts, not those of its icons' art.
std::vector<std::string> amountsOf(const platform::display::DisplayObjectPtr& row) {
  std::vector<std::string> out;
  if (auto holder = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(row))
    for (const auto& child : holder->children())
      if (auto t = std::dynamic_pointer_cast<platform::display::TextField>(child)) out.push_back(t->text());
  return out;
}
// The texts below the object outside its chip rows (whose icons' art may carry letters of their own).
void wordsBelow(const platform::display::DisplayObjectPtr& from, std::vector<std::string>& out) {
  for (const char* chips : { "every_day", "day_", "sums_", "perks_" })
    if (from->name().starts_with(chips)) return;
  if (auto t = std::dynamic_pointer_cast<platform::display::TextField>(from)) out.push_back(t->text());
  if (auto holder = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(from))
    for (const auto& child : holder->children()) wordsBelow(child, out);
}
bool holds(const std::vector<std::string>& texts, std::string_view text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The first text with letters below the object: the glyph a currency icon's art carries ("" for none).
std::string glyphBelow(const platform::display::DisplayObjectPtr& from) {
  if (auto t = std::dynamic_pointer_cast<platform::display::TextField>(from)) return t->text();
  if (auto holder = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(from))
    for (const auto& child : holder->children())
      if (std::string g = glyphBelow(child); !g.empty()) return g;
  return "";
}
// A chip row read as a player reads it: each entry an icon (by the glyph of its art, "" for a loaded icon movie)
// with its amount to its right on the same line, as "glyph amount".
std::vector<std::string> chipsOf(const platform::display::DisplayObjectPtr& row) {
  std::vector<std::string> out;
  auto holder = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(row);
  if (!holder) return { "<no row>" };
  const auto& children = holder->children();
  for (size_t i = 0; i + 1 < children.size(); i += 2) {
    auto amount = std::dynamic_pointer_cast<platform::display::TextField>(children[i + 1]);
    if (!amount || std::dynamic_pointer_cast<platform::display::TextField>(children[i]))
      return { "<not icon, amount>" };
    const auto icon = children[i]->getBounds(holder.get()), count = amount->getBounds(holder.get());
    const double iconMiddle = icon.y + icon.height / 2, countMiddle = count.y + count.height / 2;
    if (icon.width > 0 && (icon.x + icon.width > count.x + 1 || std::abs(iconMiddle - countMiddle) > 4))
      return { "<amount " + amount->text() + " not beside its icon>" };
    out.push_back(glyphBelow(children[i]) + " " + amount->text());
  }
  if (children.size() % 2) out.push_back("<odd part>");
  return out;
}
// The first text field below the object that reads `text`, or null.
std::shared_ptr<platform::display::TextField> fieldReading(const platform::display::DisplayObjectPtr& from,
                                                           std::string_view text) {
  if (auto t = std::dynamic_pointer_cast<platform::display::TextField>(from)) return t->text() == text ? t : nullptr;
  if (auto holder = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(from))
    for (const auto& child : holder->children())
      if (auto found = fieldReading(child, text)) return found;
  return nullptr;
}

TEST_F(TaskBoardTest, TheInfoReadsTheDailyLinesAndCloses) {
  auto screen = open();
  auto board = screen->board();
  ASSERT_TRUE(board);
  ASSERT_TRUE(until([&] { return !board->board("Weekly").is_null() && !board->board("Monthly").is_null(); }));
  click(path(screen->art(), "showMc.btn_infodailytask"));
  EXPECT_TRUE(board->infoOpen());
  EXPECT_FALSE(board->bodyLayer()->visible());
  EXPECT_FALSE(board->tabLayer()->visible());
  EXPECT_FALSE(path(screen->art(), "showMc.claimRewardBtn")->visible());
  auto info = path(board->overlayLayer(), "info");
  ASSERT_TRUE(info);
  // A text of the overlay and where it stands in the overlay's own units.
  auto at = [&](const platform::display::DisplayObjectPtr& in, std::string_view text) {
    auto field = fieldReading(in, text);
    EXPECT_TRUE(field) << "no \"" << text << "\"";
    return field ? field->getBounds(info.get()) : platform::display::Rectangle {};
  };
  // Yuhi's lines "Mon: 100 Tokens, 50,000 Gold" and "Fri/Sat/Sun: 100 Tokens, 100 TP": the tokens both days have
  // once after "Every day", each day's extras under "Weekday bonus" on the day's own line, top to bottom.
  auto daily = path(info, "card_Daily");
  ASSERT_TRUE(daily);
  const char* dailyLines[] = { "1 task a day", "Every day", "Weekday bonus", "Mon", "Fri-Sun" };
  for (size_t i = 1; i < std::size(dailyLines); ++i)
    EXPECT_LT(at(daily, dailyLines[i - 1]).y, at(daily, dailyLines[i]).y) << dailyLines[i];
  // Icons by their art's glyph (T tokens, G gold, TP, SS; the material's icon movie has none), amounts beside them:
  // the boards' sums of all their rows two a line (at most four), the bonuses after their perk lines.
  struct Row {
    const char* at;
    const char* line;  // the text on whose line the row stands
    std::vector<std::string> chips;
  };
  const std::vector<Row> rows = {
    { "card_Daily.every_day", "Every day", { "T 100" } },
    { "card_Daily.day_Mon", "Mon", { "G 50k" } },
    { "card_Daily.day_Fri-Sun", "Fri-Sun", { "TP 100" } },
    { "card_Weekly.sums_0", nullptr, { "T 100", "G 50k" } },
    { "card_Weekly.sums_1", nullptr, { "TP 100", " 10" } },
    { "card_Monthly.sums_0", nullptr, { "T 500", "G 500k" } },
    { "card_Monthly.sums_1", nullptr, { "TP 300", "SS 200" } },
    { "perks_Weekly", "- All 3 weekly", { "T 300", " 20" } },
    { "perks_Monthly", "- All 5 monthly", { "T 1,000" } },
  };
  for (const Row& r : rows) {
    auto row = path(info, r.at);
    EXPECT_EQ(chipsOf(row), r.chips) << r.at;
    if (!row || !r.line) continue;
    const auto box = row->getBounds(info.get()), label = at(info, r.line);
    EXPECT_GE(box.x, label.x + label.width) << r.at << " after \"" << r.line << "\"";
    EXPECT_NEAR(box.y + box.height / 2, label.y + label.height / 2, 6) << r.at << " on the line of " << r.line;
  }
  for (const char* tab : { "Weekly", "Monthly" }) {
    auto card = path(info, std::string("card_") + tab);
    EXPECT_LT(at(card, "All tasks together pay").y, path(card, "sums_0")->getBounds(info.get()).y) << tab;
    EXPECT_LT(path(card, "sums_1")->getBounds(info.get()).y,
              at(card, std::string("Clear all ") + (tab == std::string("Weekly") ? "3" : "5") + ": Emblem bonus").y)
        << tab;
  }
  // "What counts" heads the left column and "Emblem perks" the right one, each with its lines under it.
  const auto counts = at(info, "What counts"), perks = at(info, "Emblem perks");
  EXPECT_LT(counts.x + counts.width, perks.x);
  for (const char* line : { "- Missions and XP from any battle", "- Hunting House and Eudemon wins",
                            "- Manual Clan War wins and reputation", "- Unseal the Kekkai and Chakra Flow",
                            "- Daily tasks you complete (Monthly)" }) {
    const auto b = at(info, line);
    EXPECT_GT(b.y, counts.y) << line;
    EXPECT_LT(b.x + b.width, perks.x) << line;
  }
  for (const char* line : { "- All 3 weekly", "- All 5 monthly", "- Swap one weekly task a week" }) {
    const auto b = at(info, line);
    EXPECT_GT(b.y, perks.y) << line;
    EXPECT_NEAR(b.x, perks.x, 1) << line;
  }
  for (const char* line : { "Progress is shared by all characters on your account.",
                            "Each reward is claimed once per account per day / week / month." })
    EXPECT_GT(at(info, line).y, at(info, "- Daily tasks you complete (Monthly)").y) << line;

  auto got = path(board->overlayLayer(), "info.btn_gotit");
  ASSERT_TRUE(got);
  click(got);
  EXPECT_FALSE(board->infoOpen());
  EXPECT_EQ(board->overlayLayer()->numChildren(), 0);
  EXPECT_TRUE(board->bodyLayer()->visible());
  EXPECT_TRUE(board->tabLayer()->visible());
  EXPECT_TRUE(path(screen->art(), "showMc.claimRewardBtn")->visible());
}

TEST_F(TaskBoardTest, TheQuestionMarkTakesAPlayersClickOnEveryTab) {
  auto screen = open();
  auto board = screen->board();
  ASSERT_TRUE(board);
  ASSERT_TRUE(until([&] { return !board->board("Weekly").is_null() && !board->board("Monthly").is_null(); }));
  auto info = path(screen->art(), "showMc.btn_infodailytask");
  ASSERT_TRUE(info);
  for (const char* tab : { "Daily", "Weekly", "Monthly" }) {
    click(path(board->tabLayer(), std::string("tab_") + tab));
    const auto b = info->getBounds(stage.get());
    const double x = b.x + b.width / 2, y = b.y + b.height / 2;
    auto hit = stage->hitTarget(x, y);
    bool onIt = false;
    for (const platform::display::DisplayObject* o = hit.get(); o; o = o->parent()) onIt = onIt || o == info.get();
    EXPECT_TRUE(onIt) << tab << ": the click reaches " << (hit ? hit->name() : std::string("nothing"));
    stage->handleMouseMove(x, y);
    stage->handleMouseDown(x, y);
    stage->handleMouseUp(x, y);
    EXPECT_TRUE(board->infoOpen()) << tab;
    click(path(board->overlayLayer(), "info.btn_gotit"));
    EXPECT_EQ(board->currentTab(), tab);
  }
}

TEST_F(TaskBoardTest, TheInfoShowsRewardsAsIconsWithAmountsUnderItsHeadings) {
  auto screen = open();
  auto board = screen->board();
  ASSERT_TRUE(board);
  ASSERT_TRUE(until([&] { return !board->board("Weekly").is_null() && !board->board("Monthly").is_null(); }));
  // Yuhi's info text: "Mon: 100 Tokens, 50,000 Gold" and "Fri/Sat/Sun: 100 Tokens, 100 TP".
  click(path(screen->art(), "showMc.btn_infodailytask"));
  auto info = path(board->overlayLayer(), "info");
  ASSERT_TRUE(info);
  std::vector<std::string> all;
  wordsBelow(info, all);
  for (const std::string& t : all)
    for (const char* word : { "Tokens", "Gold", "TP", "SS", "Moyai", "tokens", "material" })
      EXPECT_EQ(t.find(word), std::string::npos) << "\"" << t << "\" names its rewards in words";
  // Amounts beside their icons: the day's shared tokens once, the weekday extras, the boards' sums two a line (at
  // most four) and the bonuses; 50,000 and more at a font below 12 read in thousands.
  struct Row {
    const char* at;
    std::vector<std::string> amounts;
  };
  const std::vector<Row> rows = {
    { "card_Daily.every_day", { "100" } },
    { "card_Daily.day_Mon", { "50k" } },
    { "card_Daily.day_Fri-Sun", { "100" } },
    { "card_Weekly.sums_0", { "100", "50k" } },
    { "card_Weekly.sums_1", { "100", "10" } },
    { "card_Monthly.sums_0", { "500", "500k" } },
    { "card_Monthly.sums_1", { "300", "200" } },
    { "perks_Weekly", { "300", "20" } },
    { "perks_Monthly", { "1,000" } },
  };
  for (const Row& r : rows) EXPECT_EQ(amountsOf(path(info, r.at)), r.amounts) << r.at;
  EXPECT_FALSE(path(info, "card_Monthly.sums_2")) << "at most four sums";
  std::vector<std::string> daily;
  wordsBelow(path(info, "card_Daily"), daily);
  for (const char* line : { "1 task a day", "Every day", "Weekday bonus", "Mon", "Fri-Sun" })
    EXPECT_TRUE(holds(daily, line)) << line;
  for (const char* line :
       { "What counts", "- Missions and XP from any battle", "- Hunting House and Eudemon wins",
         "- Manual Clan War wins and reputation", "- Unseal the Kekkai and Chakra Flow",
         "- Daily tasks you complete (Monthly)", "Progress is shared by all characters on your account.",
         "Each reward is claimed once per account per day / week / month.", "Emblem perks", "- All 3 weekly",
         "- All 5 monthly", "- Swap one weekly task a week" })
    EXPECT_TRUE(holds(all, line)) << line;
  // Everything lies on the panel, clear of "Got it".
  std::vector<std::shared_ptr<platform::display::TextField>> fields;
  fieldsBelow(info, fields);
  const auto panel = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(info)->getChildAt(0);
  const auto frame = panel->getBounds(info.get());
  auto got = path(info, "btn_gotit");
  ASSERT_TRUE(got);
  const auto gotAt = got->getBounds(info.get());
  for (const auto& f : fields) {
    const auto b = f->getBounds(info.get());
    EXPECT_TRUE(b.x >= frame.x && b.y >= frame.y && b.x + b.width <= frame.x + frame.width &&
                b.y + b.height <= frame.y + frame.height)
        << "\"" << f->text() << "\" leaves the panel";
    if (f->parent() != got.get()) { EXPECT_FALSE(b.intersects(gotAt)) << "\"" << f->text() << "\" under Got it"; }
  }
}

TEST_F(TaskBoardTest, AnInfoLineThatDoesNotReadShowsTheWholeText) {
  auto screen = open();
  auto board = screen->board();
  ASSERT_TRUE(board);
  // Its lines as they came, carriage returns dropped.
  board->showInfo("Mon: 100 Tokens\r\nTue: a straw hat");
  auto card = path(board->overlayLayer(), "info.card_Daily");
  EXPECT_TRUE(holds(textsBelow(card), "Mon: 100 Tokens\nTue: a straw hat"));
  EXPECT_FALSE(path(card, "every_day"));
}

TEST_F(TaskBoardTest, ChipRowsWriteLargeAmountsInThousandsBelowFontTwelve) {
  auto screen = open();
  auto board = screen->board();
  ASSERT_TRUE(board);
  struct Case {
    const char* entry;
    double font;
    const char* shown;
  };
  for (const Case& c : std::vector<Case> { { "gold_50000", 11, "50k" },
                                           { "gold_50000", 13, "50,000" },
                                           { "gold_12500", 11, "12.5k" },
                                           { "tokens_9999", 11, "9,999" },
                                           { "material_874:10000", 10, "10k" } }) {
    auto row = board->chipRow({ c.entry }, 14, c.font);
    EXPECT_EQ(amountsOf(row), std::vector<std::string> { c.shown }) << c.entry << " at " << c.font;
  }
}

TEST_F(TaskBoardTest, TheClaimLayerWritesItsAmountsAtFifteen) {
  auto screen = open();
  auto board = screen->board();
  ASSERT_TRUE(board);
  auto layer = board->claimLayer(Value::array({ "tokens_100", "gold_50000" }), [] {});
  std::vector<std::shared_ptr<platform::display::TextField>> fields;
  fieldsBelow(layer, fields);
  int amounts = 0;
  for (const auto& f : fields)
    if (f->text() == "x100" || f->text() == "x50,000") {
      ++amounts;
      EXPECT_EQ(f->defaultTextFormat().size, 15) << f->text();
    }
  EXPECT_EQ(amounts, 2);
}

TEST_F(TaskBoardTest, TheRowsAndTheBonusKeepTheirTextsClearOfTheirControls) {
  for (const char* tab : { "Weekly", "Monthly" }) {
    std::shared_ptr<DailyTask> screen;
    auto board = openTab(screen, tab);
    ASSERT_TRUE(board);
    std::vector<std::shared_ptr<platform::display::DisplayObjectContainer>> parts;
    for (int slot = 1; slot <= 5; ++slot)
      if (auto r = row(board, slot)) parts.push_back(r);
    auto bonus = path(board->bodyLayer(), "bonus");
    if (!bonus) bonus = path(board->bodyLayer(), "lock_rows.bonus");
    ASSERT_TRUE(bonus) << tab;
    parts.push_back(std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(bonus));
    ASSERT_GE(parts.size(), 4u) << tab;
    for (const auto& part : parts) {
      // Child 0 is the part's background; every other child that is not a text is a control, bar or picture.
      for (const auto& t : part->children()) {
        auto field = std::dynamic_pointer_cast<platform::display::TextField>(t);
        if (!field) continue;
        const auto b = field->getBounds(part.get());
        for (int i = 1; i < part->numChildren(); ++i) {
          auto other = part->getChildAt(i);
          if (std::dynamic_pointer_cast<platform::display::TextField>(other)) continue;
          EXPECT_FALSE(b.intersects(other->getBounds(part.get())))
              << tab << " " << part->name() << ": \"" << field->text() << "\" runs under " << other->name();
        }
      }
    }
    screen->destroy();
  }
}

}  // namespace
}  // namespace dw::test
