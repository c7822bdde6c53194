// The daily scratch card against the local server on the virtual clock (devserver/fixtures/daily_scratch.json: Asahi
// with two scratches on a three-day streak, the prizes 10 tokens, then 1000 gold): the tickets view as a table, two
// confirmed prizes down to none with the cards closed, the prize added when the popup opens, a card closed before its
// reveal and a reply after the close that still add their prize, the failures and the prize list.
#include <gtest/gtest.h>

#include "Storage/GameData.h"
#include "daily/DailyScratch.h"
#include "platform/display/MovieClip.h"
#include "support/DailyFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;

constexpr const char* SCRATCH_GET = "DailyScratch.getData";
constexpr const char* SCRATCH = "DailyScratch.scratch";

class DailyScratchTest : public DailyScreensTest {
 protected:
  std::shared_ptr<DailyScratch> open() {
    shell->messages.clear();
    shell->loadPanel(std::string(DailyScratch::NAME));
    auto screen = top<DailyScratch>();
    EXPECT_TRUE(screen);
    if (screen) { EXPECT_TRUE(waitForReply()) << "the day never came"; }
    return screen;
  }
  static std::shared_ptr<MovieClip> clip(const std::shared_ptr<DailyScratch>& s, std::string_view name) {
    return std::dynamic_pointer_cast<MovieClip>(path(s->art(), name));
  }
  static bool shown(const std::shared_ptr<DailyScratch>& s, std::string_view name) {
    auto o = path(s->art(), name);
    return o && o->visible();
  }
  // Scratches the card and waits for the server's prize.
  bool scratchCard(const std::shared_ptr<DailyScratch>& s, int k) {
    click(path(s->art(), "scratch_" + std::to_string(k)));
    return until([&] { return !s->obtainedReward().empty(); });
  }
  // Plays the card's scratch up to its reveal.
  void reveal() { runtime.advance(1500); }
};

TEST_F(DailyScratchTest, TheTicketsView) {
  struct Case {
    int ticket;
    std::string label;
    bool badge, cardsOpen, tomorrow;
  } cases[] = {
    { 0, "left_1", false, false, true },
    { 1, "left_1", false, true, false },
    { 2, "left_1", true, true, false },
    { 11, "left_9", true, true, false },
  };
  for (const Case& c : cases) {
    hostile(Value::array(
        { rule(SCRATCH_GET, "reply", { { "status", 1 }, { "ticket", c.ticket }, { "consecutive", 2 } }) }));
    auto screen = open();
    ASSERT_TRUE(screen) << c.ticket;
    EXPECT_EQ(clip(screen, "ticketMc")->currentFrameLabel(), c.label) << c.ticket;
    EXPECT_EQ(text(screen->art(), "ticketMc.remainScratch_Txt"),
              "You have " + std::to_string(c.ticket) + " FREE SCRATCH now");
    for (const char* badge : { "ticketMc.plusIcon", "ticketMc.scratch", "ticketMc.spcScratchNum" })
      EXPECT_EQ(shown(screen, badge), c.badge) << c.ticket << " " << badge;
    if (c.badge) { EXPECT_EQ(text(screen->art(), "ticketMc.spcScratchNum"), "x1"); }
    EXPECT_EQ(screen->cardsOpen(), c.cardsOpen) << c.ticket;
    const bool told = !shell->messages.empty() && LAST_OF(shell->messages) == "You can scratch again tomorrow";
    EXPECT_EQ(told, c.tomorrow) << c.ticket;
    EXPECT_EQ(clip(screen, "loginView")->currentFrame(), 2);
    // The tickets view's own count ("1 left") is not shown when none is left.
    auto count = path(screen->art(), "ticketMc.leftTxt");
    ASSERT_TRUE(count) << c.ticket;
    EXPECT_EQ(count->visible(), c.ticket > 0) << c.ticket;
    screen->destroy();
  }
}

TEST_F(DailyScratchTest, TwoConfirmedPrizesEndAtNoneWithTheCardsClosed) {
  auto screen = open();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->tickets(), 2);
  EXPECT_EQ(clip(screen, "loginView")->currentFrame(), 3);
  ASSERT_TRUE(scratchCard(screen, 0));
  EXPECT_FALSE(screen->cardsOpen()) << "the cards close while the prize comes";
  EXPECT_EQ(clip(screen, "scratch_0")->currentFrameLabel(), "select");
  EXPECT_EQ(Character::account_tokens.get(), 1200) << "the prize is added when the popup opens, not before";
  reveal();
  EXPECT_EQ(clip(screen, "scratch_0")->currentFrame(), DailyScratch::REVEAL_FRAME);
  EXPECT_FALSE(clip(screen, "scratch_0")->isPlaying());
  ASSERT_TRUE(shown(screen, "popupRewardMC"));
  EXPECT_EQ(Character::account_tokens.get(), 1210);
  click(path(screen->art(), "popupRewardMC.btn_confirm"));
  EXPECT_EQ(screen->tickets(), 1);
  EXPECT_FALSE(shown(screen, "popupRewardMC"));
  EXPECT_TRUE(screen->cardsOpen());
  EXPECT_EQ(clip(screen, "scratch_0")->currentFrameLabel(), "idle");
  ASSERT_TRUE(scratchCard(screen, 2));
  reveal();
  const int64_t gold = platform::parseInt(Character::character_gold.get());
  click(path(screen->art(), "popupRewardMC.btn_confirm"));
  EXPECT_EQ(gold, 101000);
  EXPECT_EQ(screen->tickets(), 0);
  EXPECT_FALSE(screen->cardsOpen());
  EXPECT_EQ(LAST_OF(shell->messages), "You can scratch again tomorrow");
  // The popup is gone: a click where its confirm button was reaches the cards, and counts nothing.
  EXPECT_FALSE(dw::test::clickOnStage(path(screen->art(), "popupRewardMC.btn_confirm")));
  EXPECT_EQ(screen->tickets(), 0);
}

TEST_F(DailyScratchTest, APrizeTheServerGrantedIsAddedWhenTheScreenClosesFirst) {
  // Closed during the scratch, before the reveal.
  auto screen = open();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(scratchCard(screen, 1));
  click(path(screen->art(), "btn_close"));
  EXPECT_TRUE(screen->destroyed());
  EXPECT_EQ(Character::account_tokens.get(), 1210);
  // Closed while the server's answer is on its way.
  hostile(Value::array({ rule(SCRATCH, "hold") }));
  screen = open();
  click(path(screen->art(), "scratch_0"));
  ASSERT_TRUE(received(SCRATCH, 2));
  click(path(screen->art(), "btn_close"));
  EXPECT_EQ(release(SCRATCH), 1);
  ASSERT_TRUE(until([&] { return Character::character_gold.get() == "101000"; }));
  EXPECT_EQ(Character::account_tokens.get(), 1210) << "each prize once";
}

TEST_F(DailyScratchTest, AFailedScratchAndThePrizeList) {
  struct Case {
    Value reply;
    std::string message;
    bool reopened;
  } cases[] = {
    { { { "status", 2 }, { "result", "No scratch left." } }, "No scratch left.", false },
    { { { "status", 2 } }, "Unknown Error", true },
  };
  int sent = 0;
  for (const Case& c : cases) {
    hostile(Value::array({ rule(SCRATCH, "reply", c.reply) }));
    auto screen = open();
    click(path(screen->art(), "scratch_0"));
    ASSERT_TRUE(received(SCRATCH, ++sent));
    ASSERT_TRUE(until([&] { return screen->selectedScratch() == -1; }));
    EXPECT_EQ(LAST_OF(shell->messages), c.message);
    EXPECT_EQ(screen->cardsOpen(), c.reopened) << c.message;
    EXPECT_EQ(screen->tickets(), 2);
    screen->destroy();
  }
  hostile(Value::array({ rule(SCRATCH, "reply", { { "status", 0 }, { "error", "4100" } }) }));
  auto screen = open();
  click(path(screen->art(), "scratch_0"));
  ASSERT_TRUE(until([&] { return !errorCodeLine().empty(); }));
  EXPECT_EQ(errorCodeLine(), "Error Code: 4100");
  EXPECT_FALSE(screen->cardsOpen());
  EXPECT_EQ(Character::account_tokens.get(), 1200);
}

TEST_F(DailyScratchTest, TheGrandPrizeAndThePrizeListComeFromTheGameData) {
  auto iconOf = [](const std::shared_ptr<DailyScratch>& s, std::string_view slot) {
    auto holder = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(
        path(s->art(), std::string(slot) + ".rewardIcon.iconHolder"));
    return holder ? holder->numChildren() : -1;
  };
  // Without a record the grand prize slot stays empty and the list draws nothing.
  auto screen = open();
  ASSERT_TRUE(screen);
  EXPECT_EQ(iconOf(screen, "iconMC"), 0);
  click(path(screen->art(), "btn_reward"));
  EXPECT_TRUE(shown(screen, "rewardMc"));
  EXPECT_EQ(iconOf(screen, "rewardMc.iconMC0"), 0);
  screen->destroy();
  GameData::constructData(
      Value::parse(R"([{"id":"scratch","data":{"grand_prize":["tokens_500"],"rewards":["gold_1000","tokens_10"]}}])"));
  screen = open();
  EXPECT_EQ(iconOf(screen, "iconMC"), 1);
  click(path(screen->art(), "btn_reward"));
  EXPECT_EQ(iconOf(screen, "rewardMc.iconMC0"), 1);
  EXPECT_EQ(iconOf(screen, "rewardMc.iconMC1"), 1);
  EXPECT_EQ(iconOf(screen, "rewardMc.iconMC2"), 0) << "one slot a prize";
  EXPECT_FALSE(shown(screen, "rewardMc.iconMC0.amtTxt"));
  EXPECT_FALSE(shown(screen, "rewardMc.iconMC0.ownedTxt"));
  click(path(screen->art(), "rewardMc.btn_close"));
  EXPECT_FALSE(shown(screen, "rewardMc"));
  EXPECT_EQ(iconOf(screen, "rewardMc.iconMC0"), 0) << "closing the list empties its slots";
  GameData::reset();
}

}  // namespace
}  // namespace dw::test
