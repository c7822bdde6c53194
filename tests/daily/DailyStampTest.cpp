// The attendance stamp card against the local server on the virtual clock (devserver/fixtures/daily_stamp.json:
// today the 10th, Asahi's days 2, 3 and 5 stamped, six milestones of 3, 4, 7, 10, 15 and 25 days, a missed day for 100
// tokens): the opening animation that asks for the card, the stamped and the faded days with their hit areas, a
// bought day opening a milestone at once, a claim, the edge cases of the card as a table, the failures and the
// closing animation.
#include <gtest/gtest.h>

#include "daily/DailyStamp.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "shell/Confirmation.h"
#include "shell/FeedbackServices.h"
#include "shell/GetReward.h"
#include "support/DailyFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;

constexpr const char* STAMP_GET = "DailyReward.getAttendances";

class DailyStampTest : public DailyScreensTest {
 protected:
  // Opens the card and plays its opening animation until the card is drawn.
  std::shared_ptr<DailyStamp> open() {
    shell->messages.clear();
    shell->loadPanel(std::string(DailyStamp::NAME));
    auto screen = top<DailyStamp>();
    EXPECT_TRUE(screen);
    if (!screen) return screen;
    const int asked = callCount(STAMP_GET);
    runtime.advance(1000);  // past frame 13
    EXPECT_TRUE(received(STAMP_GET, asked + 1));
    EXPECT_TRUE(until([&] { return !overlayUp(); }));
    return screen;
  }
  static platform::display::DisplayObjectPtr inPanel(const std::shared_ptr<DailyStamp>& s, const std::string& name) {
    return path(s->art(), "panel." + name);
  }
  // Each day's look: "x" stamped, "-" faded, "." nothing.
  static std::string days(const std::shared_ptr<DailyStamp>& s) {
    std::string out;
    for (int d = 1; d <= DailyStamp::DAYS; ++d) {
      auto stamp = inPanel(s, "s" + std::to_string(d));
      out += !stamp || !stamp->visible() ? '.' : stamp->alpha() < 1 ? '-' : 'x';
    }
    return out;
  }
  // Each milestone: "v" claimed, "c" open to claim, "." neither.
  static std::string milestones(const std::shared_ptr<DailyStamp>& s) {
    std::string out;
    for (int i = 0; i < DailyStamp::MILESTONES; ++i) {
      const bool tick = inPanel(s, "tick_" + std::to_string(i))->visible();
      const bool claim = inPanel(s, "btn_claim_" + std::to_string(i))->visible();
      out += tick ? 'v' : claim ? 'c' : '.';
    }
    return out;
  }
  static Value card(Value changes) {
    Value c = { { "status", 1 },
                { "today", 10 },
                { "count", 3 },
                { "attendances", Value::array({ 2, 3, 5 }) },
                { "missed_price", 100 },
                { "rewards", Value::array({ 0, 0, 0, 0, 0, 0 }) },
                { "items", Value::array({ { { "id", 1 }, { "item", "gold_5000" }, { "price", 3 } },
                                          { { "id", 2 }, { "item", "material_69:3" }, { "price", 5 } },
                                          { { "id", 3 }, { "item", "tokens_20:1" }, { "price", 7 } },
                                          { { "id", 4 }, { "item", "tp_20" }, { "price", 10 } } }) } };
    for (auto& [k, v] : changes.items()) c[k] = v;
    return c;
  }
};

TEST_F(DailyStampTest, TheTenthWithThreeStampsFadesTheMissedDaysUnderTheirHitAreas) {
  shell->loadPanel(std::string(DailyStamp::NAME));
  auto screen = top<DailyStamp>();
  ASSERT_TRUE(screen);
  EXPECT_EQ(callCount(STAMP_GET), 0) << "the card is asked for at the animation's frame 7";
  auto clip = std::dynamic_pointer_cast<MovieClip>(screen->art());
  runtime.advance(1000);
  EXPECT_EQ(clip->currentFrame(), DailyStamp::OPENED_FRAME);
  EXPECT_FALSE(clip->isPlaying());
  ASSERT_TRUE(received(STAMP_GET, 1));
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  EXPECT_EQ(days(screen), "-xx-x----" + std::string(22, '.'));
  std::vector<int> hits;
  for (const auto& [day, hit] : screen->missedHits()) hits.push_back(day);
  EXPECT_EQ(hits, (std::vector<int> { 1, 4, 6, 7, 8, 9 }));
  // Each hit area is a cell of the calendar (the distance from s1 to s2, and from s1 to s8), centred on its stamp.
  auto s1 = inPanel(screen, "s1"), s2 = inPanel(screen, "s2"), s8 = inPanel(screen, "s8"), s4 = inPanel(screen, "s4");
  auto hit = inPanel(screen, "hit4");
  ASSERT_TRUE(hit);
  EXPECT_DOUBLE_EQ(hit->width(), s2->x() - s1->x());
  EXPECT_DOUBLE_EQ(hit->height(), s8->y() - s1->y());
  const auto stampBounds = s4->getBounds(path(screen->art(), "panel").get());
  EXPECT_NEAR(hit->x() + hit->width() / 2, stampBounds.x + stampBounds.width / 2, 0.5);
  EXPECT_NEAR(hit->y() + hit->height() / 2, stampBounds.y + stampBounds.height / 2, 0.5);
  // Three days stamped: the three-day milestone opens.
  EXPECT_EQ(milestones(screen), "c.....");
  EXPECT_EQ(text(screen->art(), "panel.DAY02"), "4");
}

TEST_F(DailyStampTest, AStaffAccountSeesTheHitAreasUnoutlined) {
  Character::account_type = 99;
  shell->loadPanel(std::string(DailyStamp::NAME));
  auto screen = top<DailyStamp>();
  ASSERT_TRUE(screen);
  runtime.advance(1000);
  ASSERT_TRUE(received(STAMP_GET, 1));
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  ASSERT_FALSE(screen->missedHits().empty());
  for (const auto& [day, hit] : screen->missedHits()) {
    auto holder = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(hit);
    ASSERT_TRUE(holder && holder->numChildren() > 0) << day;
    auto area = std::dynamic_pointer_cast<platform::display::Shape>(holder->getChildAt(0));
    ASSERT_TRUE(area) << day;
    for (const auto& command : area->graphics().commands())
      EXPECT_FALSE(command.op == platform::display::GraphicsCommand::Op::LineStyle && command.style >= 0)
          << "day " << day << " is outlined";
  }
}

TEST_F(DailyStampTest, ABoughtMissedDayOpensTheNextMilestoneAtOnce) {
  auto screen = open();
  ASSERT_TRUE(screen);
  click(inPanel(screen, "hit4"));
  auto confirm = shell->feedback->confirmation;
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->txt()->text(), "Buy the missed stamp for day 4 for 100 Tokens?");
  click(confirm->btn_confirm());
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(days(screen), "-xxxx----" + std::string(22, '.'));
  EXPECT_FALSE(inPanel(screen, "hit4")) << "its hit area is gone";
  EXPECT_EQ(screen->missedHits().count(4), 0u);
  EXPECT_EQ(screen->loginCount(), 4);
  EXPECT_EQ(Character::account_tokens.get(), 1100);
  EXPECT_EQ(milestones(screen), "cc....");
  // The four-day milestone claimed: its reward in the record and the popup, its mark shown.
  click(inPanel(screen, "btn_claim_1"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(milestones(screen), "cv....");
  EXPECT_EQ(Character::account_tokens.get(), 1120);
  EXPECT_EQ(rewardPopups(), 1u);
}

TEST_F(DailyStampTest, TheCardsEdgeCases) {
  struct Case {
    const char* what;
    Value card;
    std::string days, milestones;
    size_t hits;
    std::vector<std::string> amounts;  // amtTxt of slots 0 to 3, "" when hidden
  } cases[] = {
    { "the first of the month",
      card({ { "today", 1 }, { "attendances", Value::array() }, { "count", 0 } }),
      std::string(31, '.'),
      "......",
      0,
      { "", "x3", "", "" } },
    { "five days for the five-day milestone",
      card({ { "count", 5 } }),
      "-xx-x----" + std::string(22, '.'),
      "cc....",
      6,
      { "", "x3", "", "" } },
    { "four days", card({ { "count", 4 } }), "-xx-x----" + std::string(22, '.'), "c.....", 6, { "", "x3", "", "" } },
    { "one claimed",
      card({ { "count", 5 }, { "rewards", Value::array({ 1, 0, 0, 0, 0, 0 }) } }),
      "-xx-x----" + std::string(22, '.'),
      "vc....",
      6,
      { "", "x3", "", "" } },
  };
  for (const Case& c : cases) {
    hostile(Value::array({ rule(STAMP_GET, "reply", c.card) }));
    auto screen = open();
    ASSERT_TRUE(screen) << c.what;
    EXPECT_EQ(days(screen), c.days) << c.what;
    EXPECT_EQ(milestones(screen), c.milestones) << c.what;
    EXPECT_EQ(screen->missedHits().size(), c.hits) << c.what;
    for (size_t i = 0; i < c.amounts.size(); ++i) {
      auto amount = inPanel(screen, "iconMc" + std::to_string(i) + ".amtTxt");
      EXPECT_EQ(amount->visible() ? text(screen->art(), "panel.iconMc" + std::to_string(i) + ".amtTxt") : "",
                c.amounts[i])
          << c.what << " slot " << i;
    }
    screen->destroy();
  }
}

TEST_F(DailyStampTest, FailuresChangeNothingAndTheCloseAnimatesAway) {
  hostile(Value::array({ rule(STAMP_GET, "reply", { { "status", 0 } }) }));
  auto screen = open();
  ASSERT_TRUE(screen);
  EXPECT_EQ(LAST_OF(shell->messages), "Unknown error");
  EXPECT_EQ(days(screen), std::string(31, '.'));
  EXPECT_EQ(milestones(screen), "......");
  screen->destroy();
  // A refused purchase keeps the day faded under its hit area.
  hostile(Value::array({ rule("DailyReward.buyMissedDay", "reply", { { "status", 2 }, { "result", "Not today." } }) }));
  screen = open();
  click(inPanel(screen, "hit1"));
  click(shell->feedback->confirmation->btn_confirm());
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(LAST_OF(shell->messages), "Not today.");
  EXPECT_TRUE(inPanel(screen, "hit1"));
  EXPECT_EQ(days(screen).substr(0, 1), "-");
  EXPECT_EQ(Character::account_tokens.get(), 1200);
  // The close plays from "exit" and empties the screen at frame 28.
  auto clip = std::dynamic_pointer_cast<MovieClip>(screen->art());
  click(inPanel(screen, "btnClose"));
  EXPECT_EQ(clip->currentFrameLabel(), "exit");
  EXPECT_FALSE(screen->destroyed());
  runtime.advance(1000);
  EXPECT_TRUE(screen->destroyed());
  EXPECT_EQ(clip->currentFrameLabel(), "idle");
  EXPECT_EQ(screen->numChildren(), 0);
}

}  // namespace
}  // namespace dw::test
