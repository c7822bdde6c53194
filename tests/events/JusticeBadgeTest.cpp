// The justice badge exchange on its generated movie against a scripted gateway: the buttons by the badges owned, the
// XP row from the level's requirement or the server's preview, the grouped amounts, an exchange as the server
// receives it and what it changes, the refusals, and a close that leaves the shell's own listeners.
#include <gtest/gtest.h>

#include "EventScreenFixture.h"
#include "Managers/ExpManager.h"
#include "events/JusticeBadge.h"
#include "shell/Confirmation.h"
#include "shell/GetReward.h"
#include "shell/main.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// One row of each reward kind, ordered by price. The tests address a row by its index, so a
// reordering would break them. The part of an id after the underscore is the figure drawn:
// "gold_1500000" becomes "1.500.000 Gold", while "xp_10" is a percentage of the level's XP, not an
// amount.
Value rows() {
  return { { "rewards", Value::array({ { { "id", "xp_10" }, { "requirement", 5 } },
                                       { { "id", "gold_1500000" }, { "requirement", 10 } },
                                       { { "id", "tp_500" }, { "requirement", 20 } },
                                       { { "id", "ss_50" }, { "requirement", 40 } } }) } };
}
// A successful opening without an "xp_preview", so the XP row is worked out from the level. A test
// that wants the server's figure adds that key to the copy it gets.
Value data(int badges) { return { { "status", 1 }, { "materials", badges }, { "end", "Ends 31 January" } }; }

// A HUD that keeps the figures it drew last.
class DrawnHud : public platform::display::Sprite, public CharacterHud {
 public:
  // Gold is kept by one redraw and the level with the XP by the other, so a redraw that was missed
  // leaves its own strings empty and shows up in the test.
  void setBasicData() override { gold = Character::character_gold.get(); }
  void loadFrame() override {
    level = Character::character_lvl.get();
    xp = Character::character_xp.get();
  }
  std::string gold, level, xp;
};

class JusticeBadgeTest : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    // The price table goes in under the event's id before a screen is opened.
    GameData::constructData(Value::array({ { { "id", "justice_badge" }, { "data", rows() } } }));
    // Level 1 fixes the XP requirement at 141, on which the expected "+14 XP" rests.
    Character::character_lvl = "1";
  }
  void TearDown() override {
    // The screen is taken down while the base fixture is still up. It is null when a test never
    // built one or let go of it.
    if (screen) screen->destroy();
    EventScreenFixture::TearDown();
  }
  // May be called repeatedly in one test: the previous screen is destroyed first, so just one is
  // under test. A failed assertion in here returns from this helper, not from the test that called
  // it.
  void build(const Value& reply) {
    if (screen) screen->destroy();
    screen = open<JusticeBadge>("JusticeBadge");
    ASSERT_TRUE(answerPending("JusticeBadgeEvent2024.getEventData", reply));
  }
  // Searches the direct children of the panel. A null result is how the tests see that a press
  // opened no question.
  std::shared_ptr<Confirmation> confirmation() {
    for (const auto& child :
         std::dynamic_pointer_cast<DisplayObjectContainer>(screen->art()->getChildByName("panelMC"))->children())
      if (auto c = std::dynamic_pointer_cast<Confirmation>(child)) return c;
    return nullptr;
  }

  std::shared_ptr<JusticeBadge> screen;
};

TEST_F(JusticeBadgeTest, EachButtonAnswersOnceTheBadgesReachItsPrice) {
  struct Case {
    int badges;
    std::vector<bool> enabled;  // rows 0..3 at prices 5, 10, 20, 40
  };
  // The counts sit on both sides of a price: 4 misses the price of 5 and 5 meets it, 19 misses 20
  // and 20 meets it. Owning exactly the price is enough.
  const Case cases[] = {
    { 4, { false, false, false, false } }, { 5, { true, false, false, false } }, { 19, { true, true, false, false } },
    { 20, { true, true, true, false } },   { 40, { true, true, true, true } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.badges);
    build(data(c.badges));
    EXPECT_EQ(text("ownedTxt"), "x" + std::to_string(c.badges));
    EXPECT_EQ(text("endTxt"), "Ends 31 January");
    EXPECT_EQ(text("priceTxt_3"), "x40");
    for (int i = 0; i < JusticeBadge::ROWS; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(text("exchangeBtn_" + std::to_string(i) + ".txt"), "Exchange");
      press("exchangeBtn_" + std::to_string(i));
      // The state of a button is read from what a press does: an enabled one opens the question, a
      // disabled one leaves the panel without it.
      auto popup = confirmation();
      EXPECT_EQ(popup != nullptr, c.enabled[static_cast<size_t>(i)]);
      // Left standing, this question would be found again for the next row and make a disabled
      // button look enabled.
      if (popup) popup->destroy();
    }
  }
}

TEST_F(JusticeBadgeTest, TheRewardTextsFromTheLevelOrThePreviewGroupedByThree) {
  ASSERT_EQ(ExpManager::calculate_xp(1), 141);
  // The arguments are the percentage, the level's requirement and the preview. 10% of 141 is 14.1,
  // and the fraction is dropped. A preview of 0 counts as none, while 900 replaces the calculation
  // altogether.
  EXPECT_EQ(JusticeBadge::xpOf(10, 141, 0), 14);
  EXPECT_EQ(JusticeBadge::xpOf(10, 141, 900), 900);
  build(data(10));
  EXPECT_EQ(text("rewardTxt_0"), "+14 XP") << "10% of the 141 XP of level 1";
  EXPECT_EQ(text("rewardTxt_1"), "1.500.000 Gold");
  EXPECT_EQ(text("rewardTxt_2"), "500 TP");
  EXPECT_EQ(text("rewardTxt_3"), "50 SS");

  Value withPreview = data(10);
  withPreview["xp_preview"] = 12345;
  build(withPreview);
  EXPECT_EQ(text("rewardTxt_0"), "+12.345 XP");
  // An exchange whose reply carries no preview keeps the last one.
  press("exchangeBtn_1");
  feedback_test::click(*confirmation()->btn_confirm());
  step(60);
  // The reply gives level 1, for which the calculated text would be "+14 XP". Seeing 12.345
  // afterwards therefore proves that the preview was kept and not recalculated.
  ASSERT_TRUE(answerPending("JusticeBadgeEvent2024.exchange", Value { { "status", 1 },
                                                                      { "rewards", Value::array({ "gold_1500000" }) },
                                                                      { "materials", 0 },
                                                                      { "level_up", false },
                                                                      { "level", 1 },
                                                                      { "xp", 20 } }));
  EXPECT_EQ(screen->xpPreview(), 12345);
  EXPECT_EQ(text("rewardTxt_0"), "+12.345 XP");
}

TEST_F(JusticeBadgeTest, AnExchangeAsTheServerReceivesItAndWhatItChanges) {
  // The record needs the 12 badges as well as the opening reply: the exchange takes its 10 off
  // this amount, and the check below expects 2 to be left.
  Character::addRewards(Value::array({ "material_2110:12" }));
  Character::character_gold = "1000";
  // The HUD as the shell shows it: the record redraws it at each write of a balance or of the frame's figures.
  auto hud = std::make_shared<DrawnHud>();
  Character::hud = hud;
  build(data(12));
  press("exchangeBtn_1");
  auto popup = confirmation();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->txt()->text(), "Are you sure that you want to exchange 1.500.000 Gold for 10 Justice Badge?");
  feedback_test::click(*popup->btn_close());
  // The same wait as after a confirmation, so that a call sent late would be caught by the next
  // check too.
  step(60);
  EXPECT_FALSE(pending("JusticeBadgeEvent2024.exchange")) << "closing sends nothing";
  press("exchangeBtn_1");
  feedback_test::click(*confirmation()->btn_confirm());
  step(60);
  ASSERT_TRUE(pending("JusticeBadgeEvent2024.exchange"));
  // The last argument is the price of row 1, which is 10, and not its index.
  EXPECT_EQ(lastArgs("JusticeBadgeEvent2024.exchange"), Value::array({ 70401, "session-1", 10 }))
      << "the row by its price";
  ASSERT_TRUE(
      answerPending("JusticeBadgeEvent2024.exchange", Value { { "status", 1 },
                                                              { "rewards", Value::array({ "gold_1500000", "xp_14" }) },
                                                              { "materials", 2 },
                                                              { "level_up", false },
                                                              { "level", 3 },
                                                              { "xp", 700 } }));
  // The 1000 held before plus the reward of 1500000.
  EXPECT_EQ(Character::character_gold.get(), "1501000");
  EXPECT_EQ(Character::getMaterialAmount(JusticeBadge::MATERIAL_BADGE), 2) << "the badges spent taken off";
  // The level moves from 1 to 3 although the reply's "level_up" is false: the record follows the
  // "level" field.
  EXPECT_EQ(Character::character_lvl, "3") << "the server's level";
  EXPECT_EQ(Character::character_xp, "700") << "and XP, not what the rewards added";
  EXPECT_EQ(hud->gold, "1501000") << "the HUD follows the balance";
  EXPECT_EQ(hud->level, "3") << "and its frame the level and XP";
  EXPECT_EQ(hud->xp, "700");
  EXPECT_EQ(text("ownedTxt"), "x2");
  // No preview was ever sent to this screen, so the row is calculated again, now from level 3,
  // with the same integer division.
  EXPECT_EQ(text("rewardTxt_0"), "+" + std::to_string(ExpManager::calculate_xp(3) / 10) + " XP")
      << "the new level's figure";
  size_t popups = 0;
  for (const auto& child : shell->loader()->children())
    popups += std::dynamic_pointer_cast<GetReward>(child) != nullptr;
  // Two rewards came in the reply, yet they share a single popup.
  EXPECT_EQ(popups, 1u);
  closeReward();
  press("exchangeBtn_0");
  EXPECT_FALSE(confirmation()) << "2 badges reach no row";
  // The HUD pointer is static and would otherwise carry over into later tests.
  Character::hud.reset();
}

TEST_F(JusticeBadgeTest, RefusalsChangeNothing) {
  // A refused opening with a reason closes the screen; any other failure draws the table with no badges.
  build({ { "status", 2 }, { "result", "The event has ended." } });
  // The next build destroys this closed screen once more, which must be harmless.
  EXPECT_TRUE(screen->destroyed());
  EXPECT_EQ(LAST_OF(toasts()), "The event has ended.");

  Character::addRewards(Value::array({ "material_2110:12" }));
  build(data(12));
  press("exchangeBtn_1");
  feedback_test::click(*confirmation()->btn_confirm());
  step(60);
  ASSERT_TRUE(answerPending("JusticeBadgeEvent2024.exchange", Value { { "status", 2 }, { "result", "Not now." } }));
  EXPECT_EQ(LAST_OF(toasts()), "Not now.");
  // Both the record and the drawn count must stay at 12: a screen that took the badges off before
  // the answer came would fail here.
  EXPECT_EQ(Character::getMaterialAmount(JusticeBadge::MATERIAL_BADGE), 12);
  EXPECT_EQ(text("ownedTxt"), "x12");
  press("exchangeBtn_1");
  EXPECT_TRUE(confirmation()) << "the player can try again";

  // Last, since the error screen of a failed call lies over everything and leads only back to the login.
  build({ { "status", 0 }, { "error", "Invalid session" } });
  // Unlike status 2 with a reason, status 0 leaves the screen open, with the badge count drawn as
  // 0.
  EXPECT_FALSE(screen->destroyed());
  EXPECT_EQ(text("ownedTxt"), "x0");
}

TEST_F(JusticeBadgeTest, ClosingLeavesTheShellsOwnListeners) {
  auto other = std::make_shared<platform::display::Sprite>();
  int heard = 0;
  // This listener belongs to an object outside the screen but sits in the handler that the shell
  // shares, so a screen that cleared the whole handler on closing would remove it.
  shell->eventHandler->addListener(other, EventHandler::CLICK, [&](platform::display::Event&) { ++heard; });
  build(data(5));
  press("closeBtn");
  EXPECT_TRUE(screen->destroyed());
  screen->destroy();  // a second close does nothing
  // Checked after both closes, so it covers the second one as well.
  EXPECT_TRUE(shell->eventHandler->has(other.get(), EventHandler::CLICK));
  screen = nullptr;
}

}  // namespace
}  // namespace dw::test
