// The battle pass against the local server on the virtual clock (devserver/fixtures/battle_pass.json: twelve levels,
// Asahi at pass level 12 with levels 1 and 2 claimed on the free track, no elite pass): the claim rule, the pages and
// the level stepper as tables; the drawn state, a claim on page 3, "Claim All", the elite pass and levels bought,
// the season countdown, the failures and a state whose figures do not stand, and the closing.
#include <gtest/gtest.h>

#include "amf/amfConnect.h"
#include "daily/BattlePassNew.h"
#include "platform/display/MovieClip.h"
#include "shell/Confirmation.h"
#include "shell/FeedbackServices.h"
#include "shell/GetReward.h"
#include "support/CloseRewards.h"
#include "support/DailyFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

constexpr const char* PASS_GET = "BattlePass.getData";

class BattlePassTest : public DailyScreensTest {
 protected:
  std::shared_ptr<BattlePassNew> open() {
    shell->loadPanel(std::string(BattlePassNew::NAME));
    auto screen = top<BattlePassNew>();
    EXPECT_TRUE(screen);
    return screen;
  }
  std::shared_ptr<BattlePassNew> openDrawn() {
    auto screen = open();
    if (!screen) return screen;
    EXPECT_TRUE(until([&] { return !screen->state().is_null(); })) << "the pass state never came";
    return screen;
  }
  static platform::display::DisplayObjectPtr at(const std::shared_ptr<BattlePassNew>& s, std::string_view name) {
    return path(s->art(), name);
  }
  static bool shown(const std::shared_ptr<BattlePassNew>& s, std::string_view name) {
    auto o = at(s, name);
    return o && o->visible();
  }
  // The claim buttons shown on the page, "row_slot" each.
  static std::vector<std::string> claimButtons(const std::shared_ptr<BattlePassNew>& s) {
    std::vector<std::string> out;
    for (int row = 0; row < 2; ++row)
      for (int slot = 0; slot < BattlePassNew::PER_PAGE; ++slot) {
        const std::string n = std::to_string(row) + "_" + std::to_string(slot);
        if (shown(s, "btn_claim_" + n)) out.push_back(n);
      }
    return out;
  }
  std::shared_ptr<GetReward> rewardPopup() const {
    for (const auto& child : shell->loader()->children())
      if (auto popup = std::dynamic_pointer_cast<GetReward>(child); popup && !popup->closed()) return popup;
    return nullptr;
  }
  // Sends the call through the screen's button and waits for its reply.
  bool press(const std::shared_ptr<BattlePassNew>& s, std::string_view name) {
    click(at(s, name));
    return waitForReply();
  }
  Value passOnServer() {
    return send(PASS_GET, Value::array({ Character::char_id, Character::sessionkey, 0 }))["data"];
  }
  // A pass state of the fixture's shape with some fields replaced.
  static Value state(Value changes) {
    Value data = { { "free_rewards", Value::array({ "gold_5000", "tokens_20", "tp_10" }) },
                   { "elite_rewards", Value::array({ "tokens_50", "gold_30000", "tp_40" }) },
                   { "free_data", "0,0,0" },
                   { "elite_data", "0,0,0" },
                   { "battle_pass_level", 3 },
                   { "battle_pass_xp", 100 },
                   { "max_lv", 50 },
                   { "is_premium", 0 },
                   { "is_active", 1 },
                   { "timeleft", 3600 },
                   { "season", 3 } };
    for (auto& [key, value] : changes.items()) data[key] = value;
    return { { "status", 1 }, { "data", data } };
  }
};

TEST(BattlePassRules, WhatCanBeClaimed) {
  const Value base = {
    { "is_active", 1 }, { "is_premium", 1 }, { "battle_pass_level", 7 }, { "free_data", "1,1,0" }, { "elite_data", "1" }
  };
  auto with = [&](const char* key, Value v) {
    Value s = base;
    s[key] = std::move(v);
    return s;
  };
  struct Case {
    const char* what;
    Value state;
    int64_t index;
    bool elite, claimable;
  } cases[] = {
    { "a claimed level", base, 1, false, false },
    { "the first unclaimed level", base, 2, false, true },
    { "past the flags, within the level", base, 6, false, true },
    { "above the pass level", base, 7, false, false },
    { "empty flags", with("free_data", ""), 2, false, false },
    { "no flags at all", with("free_data", nullptr), 2, false, false },
    { "a closed season", with("is_active", 0), 2, false, false },
    { "elite with the pass", base, 1, true, true },
    { "elite, claimed", base, 0, true, false },
    { "elite without the pass", with("is_premium", 0), 1, true, false },
    { "no state", Value(nullptr), 0, false, false },
  };
  for (const Case& c : cases) EXPECT_EQ(BattlePassNew::canClaim(c.state, c.index, c.elite), c.claimable) << c.what;
}

TEST(BattlePassRules, PagesAndTheLevelStepper) {
  for (auto [levels, pages] : { std::pair<size_t, int> { 0, 1 }, { 5, 1 }, { 6, 2 }, { 12, 3 }, { 15, 3 } })
    EXPECT_EQ(BattlePassNew::pagesOf(levels), pages) << levels << " levels";
  struct Step {
    int64_t maxLevel, level, count;
    int step;
    int64_t after;
  } steps[] = {
    { 50, 46, 1, 10, 4 },  { 50, 46, 5, -10, 1 },  { 50, 46, 4, 1, 4 },     { 50, 46, 3, 1, 4 },
    { 50, 46, 1, -1, 1 },  { 50, 46, 2, -1, 1 },   { 50, 50, 1, 1, 1 },     { 50, 50, 1, 10, 1 },
    { 50, 12, 1, 10, 11 }, { 50, 12, 11, 10, 21 }, { 50, 12, 21, -10, 11 },
  };
  for (const Step& s : steps)
    EXPECT_EQ(BattlePassNew::stepLevels(s.count, s.step, BattlePassNew::levelCap(s.maxLevel, s.level)), s.after)
        << "max " << s.maxLevel << ", level " << s.level << ", " << s.count << " by " << s.step;
}

TEST_F(BattlePassTest, OpeningDrawsThePassStateOnPageOne) {
  auto screen = open();
  EXPECT_TRUE(overlayUp());
  ASSERT_TRUE(until([&] { return !screen->state().is_null(); }));
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(text(screen->art(), "battle_pass_name"), "Battle Pass Season 3");
  EXPECT_EQ(text(screen->art(), "bt_level"), "Lv.12");
  EXPECT_EQ(text(screen->art(), "bt_xp"), "2500/10000");
  EXPECT_EQ(text(screen->art(), "bt_token"), "1200");
  EXPECT_EQ(screen->pages(), 3);
  EXPECT_FALSE(shown(screen, "btn_prev"));
  EXPECT_TRUE(shown(screen, "btn_next"));
  EXPECT_EQ(text(screen->art(), "bt_lvl_0_0"), "1");
  EXPECT_EQ(text(screen->art(), "bt_lvl_1_4"), "5");
  // Levels 1 and 2 claimed; no elite claim without the pass, though its icons show.
  EXPECT_EQ(claimButtons(screen), (std::vector<std::string> { "0_2", "0_3", "0_4" }));
  EXPECT_TRUE(shown(screen, "iconMc_1_0"));
  ASSERT_TRUE(screen->claimAllButton());
  EXPECT_EQ(screen->claimAllButton()->alpha(), 1.0);
  // The XP bar a quarter of its drawn length.
  EXPECT_DOUBLE_EQ(at(screen, "bpxpbar")->scaleX(), 0.25);
  // With the cover down the close button takes the player's click.
  click(at(screen, "btn_close"));
  EXPECT_TRUE(screen->destroyed());
}

TEST_F(BattlePassTest, AClaimOnPageThreeShowsItsRewardAndReturnsToPageOne) {
  auto screen = openDrawn();
  ASSERT_TRUE(screen);
  click(at(screen, "btn_next"));
  click(at(screen, "btn_next"));
  EXPECT_EQ(screen->page(), 3);
  EXPECT_TRUE(shown(screen, "btn_prev"));
  EXPECT_FALSE(shown(screen, "btn_next"));
  EXPECT_EQ(text(screen->art(), "bt_lvl_0_1"), "12");
  for (int s = 2; s < 5; ++s) EXPECT_FALSE(shown(screen, "iconMc_0_" + std::to_string(s))) << "slot " << s;
  // The empty slots keep no level of page 2.
  for (int s = 2; s < 5; ++s)
    for (int row = 0; row < 2; ++row) {
      const std::string label = "bt_lvl_" + std::to_string(row) + "_" + std::to_string(s);
      EXPECT_TRUE(text(screen->art(), label).empty() || !shown(screen, label)) << label;
    }
  EXPECT_EQ(claimButtons(screen), (std::vector<std::string> { "0_0", "0_1" }));
  ASSERT_TRUE(press(screen, "btn_claim_0_1"));  // level 12: 50 tokens
  auto popup = rewardPopup();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->shownCells(), 1u);
  EXPECT_EQ(Character::account_tokens.get(), 1250);
  EXPECT_EQ(screen->page(), 1);
  EXPECT_EQ(passOnServer()["free_data"], Value("1,1,0,0,0,0,0,0,0,0,0,1"));
}

TEST_F(BattlePassTest, ClaimAllTakesEveryReachedRewardThenDims) {
  auto screen = openDrawn();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(press(screen, "btnClaimAll"));
  auto popup = rewardPopup();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->shownCells(), 10u);
  // The tokens of levels 6, 10 and 12, counted once: the balance the reply states is the one kept.
  EXPECT_EQ(Character::account_tokens.get(), 1200 + 30 + 40 + 50);
  EXPECT_TRUE(claimButtons(screen).empty());
  EXPECT_FALSE(screen->hasAnyClaimable());
  EXPECT_DOUBLE_EQ(screen->claimAllButton()->alpha(), BattlePassNew::DIMMED);
  EXPECT_FALSE(screen->claimAllButton()->mouseEnabled());
  EXPECT_TRUE(closeRewards(*shell->loader())) << "the reward popup covers the pass";
  EXPECT_FALSE(dw::test::clickOnStage(at(screen, "btnClaimAll"))) << "a dimmed Claim All takes no click";
  settle(200);
  EXPECT_EQ(callCount("BattlePass.claimAll"), 1) << "a dimmed Claim All sends nothing";
}

TEST_F(BattlePassTest, TheElitePassIsBoughtWithinTheBalanceOnly) {
  auto screen = openDrawn();
  ASSERT_TRUE(screen);
  click(at(screen, "btn_buy_pass"));
  ASSERT_TRUE(shown(screen, "buyPassMC"));
  EXPECT_EQ(text(screen->art(), "buyPassMC.txt_price_0"), "800 Tokens");
  EXPECT_EQ(text(screen->art(), "buyPassMC.txt_price_1"), "6500 Tokens");
  // One token short of the advanced tier: told, nothing sent.
  Character::account_tokens = 6499;
  click(at(screen, "buyPassMC.btn_buy_pass_1"));
  auto confirm = shell->feedback->confirmation;
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->txt()->text(),
            "Purchase Advanced Elite Pass for 6500 Tokens?\n\nUnlocks the Elite reward track + 200 Onigiri.");
  click(confirm->btn_confirm());
  settle(200);
  EXPECT_EQ(LAST_OF(shell->messages), "Not enough Tokens.");
  EXPECT_EQ(callCount("BattlePass.buyPass"), 0);
  // The normal tier within the balance; the server's balance is the one kept.
  Character::account_tokens = 1200;
  click(at(screen, "buyPassMC.btn_buy_pass_0"));
  click(shell->feedback->confirmation->btn_confirm());
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(LAST_OF(shell->messages), "Battle Pass purchased!");
  EXPECT_FALSE(shown(screen, "buyPassMC"));
  EXPECT_EQ(Character::account_tokens.get(), 400);
  EXPECT_EQ(claimButtons(screen),
            (std::vector<std::string> { "0_2", "0_3", "0_4", "1_0", "1_1", "1_2", "1_3", "1_4" }));
}

TEST_F(BattlePassTest, LevelsAreBoughtByTheSteppersCountWhateverItsTextsSay) {
  auto screen = openDrawn();
  ASSERT_TRUE(screen);
  click(at(screen, "btn_buy_level"));
  EXPECT_EQ(text(screen->art(), "buyLevelMC.buy_total"), "1");
  EXPECT_EQ(text(screen->art(), "buyLevelMC.txt_token"), "50");
  click(at(screen, "buyLevelMC.btn_next_10"));
  click(at(screen, "buyLevelMC.btn_prev"));
  EXPECT_EQ(text(screen->art(), "buyLevelMC.buy_total"), "10");
  EXPECT_EQ(text(screen->art(), "buyLevelMC.txt_token"), "500");
  // Texts changed behind the stepper's back decide nothing.
  std::dynamic_pointer_cast<platform::display::TextField>(at(screen, "buyLevelMC.buy_total"))->setText("1");
  std::dynamic_pointer_cast<platform::display::TextField>(at(screen, "buyLevelMC.txt_token"))->setText("0");
  ASSERT_TRUE(press(screen, "buyLevelMC.btn_buy"));
  EXPECT_EQ(LAST_OF(shell->messages), "Bought 10 BP Levels for 500 Tokens!");
  EXPECT_EQ(Character::account_tokens.get(), 700);
  EXPECT_EQ(text(screen->art(), "bt_level"), "Lv.22");
  EXPECT_FALSE(shown(screen, "buyLevelMC"));
  EXPECT_EQ(text(screen->art(), "buyLevelMC.buy_total"), "1");
  // More than the balance holds: told, nothing sent.
  click(at(screen, "btn_buy_level"));
  for (int i = 0; i < 2; ++i) click(at(screen, "buyLevelMC.btn_next_10"));
  EXPECT_EQ(screen->levelsToBuy(), 21);
  click(at(screen, "buyLevelMC.btn_buy"));
  EXPECT_EQ(LAST_OF(shell->messages), "Not enough Tokens.");
  EXPECT_EQ(callCount("BattlePass.buyLevel"), 1);
}

TEST_F(BattlePassTest, TheSeasonCountdownFallsAMinuteAMinute) {
  auto screen = openDrawn();  // one day, one hour, one minute and one second left
  ASSERT_TRUE(screen);
  auto dhm = [&] {
    return text(screen->art(), "daysTxt") + " " + text(screen->art(), "hoursTxt") + " " +
           text(screen->art(), "minutesTxt");
  };
  EXPECT_EQ(dhm(), "1 1 1");
  runtime.advance(BattlePassNew::TICK_MS - 1);
  EXPECT_EQ(dhm(), "1 1 1");
  runtime.advance(1);
  EXPECT_EQ(dhm(), "1 1 0");
  // A later state does not start the countdown again.
  click(at(screen, "btn_buy_level"));
  ASSERT_TRUE(press(screen, "buyLevelMC.btn_buy"));
  EXPECT_EQ(dhm(), "1 1 0");
  runtime.advance(BattlePassNew::TICK_MS);
  EXPECT_EQ(dhm(), "1 0 59");
}

TEST_F(BattlePassTest, FailuresAndUnusableStatesChangeNothing) {
  // The opening fails: the message, no claim, the steppers idle, the level purchase still sent with the popup's values.
  hostile(Value::array({ rule(PASS_GET, "reply", { { "status", 0 } }) }));
  auto screen = open();
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(LAST_OF(shell->messages), "Error loading Battle Pass");
  EXPECT_TRUE(claimButtons(screen).empty());
  ASSERT_TRUE(screen->claimAllButton() == nullptr || !screen->claimAllButton()->visible());
  click(at(screen, "btn_buy_level"));
  click(at(screen, "buyLevelMC.btn_next"));
  EXPECT_EQ(screen->levelsToBuy(), 1);
  ASSERT_TRUE(press(screen, "buyLevelMC.btn_buy"));
  EXPECT_EQ(callCount("BattlePass.buyLevel"), 1);
  screen->destroy();

  // Figures that do not stand: told, nothing taken.
  struct Bad {
    const char* what;
    Value reply;
  } bad[] = {
    { "a level that is no number", state({ { "battle_pass_level", "x42" } }) },
    { "a negative balance", state({ { "tokens", -5 } }) },
    { "a track too long", state({ { "free_rewards", Value(std::vector<std::string>(1001, "gold_1")) } }) },
  };
  const int32_t balance = Character::account_tokens.get();
  for (const Bad& b : bad) {
    shell->messages.clear();
    hostile(Value::array({ rule(PASS_GET, "reply", b.reply) }));
    auto refused = open();
    ASSERT_TRUE(waitForReply()) << b.what;
    EXPECT_TRUE(refused->state().is_null()) << b.what;
    ASSERT_FALSE(shell->messages.empty()) << b.what;
    EXPECT_NE(shell->messages.back().find("could not be used"), std::string::npos) << b.what;
    EXPECT_EQ(Character::account_tokens.get(), balance) << b.what;
    refused->destroy();
  }

  // A refused claim keeps what was shown.
  hostile(Value::array({ rule("BattlePass.claimReward", "reply", { { "status", 2 } }) }));
  auto drawn = openDrawn();
  ASSERT_TRUE(press(drawn, "btn_claim_0_2"));
  EXPECT_EQ(LAST_OF(shell->messages), "Claim failed");
  EXPECT_EQ(claimButtons(drawn), (std::vector<std::string> { "0_2", "0_3", "0_4" }));
  EXPECT_EQ(rewardPopup(), nullptr);
}

TEST_F(BattlePassTest, ClosingEndsTheCountdownAndALateReplyChangesNothing) {
  hostile(Value::array({ rule(PASS_GET, "hold") }));
  auto screen = open();
  ASSERT_TRUE(received(PASS_GET, 1));
  // The loading cover lies over the close button while the state is on its way, and the screen takes no Escape: it
  // can only be ended by the shell then.
  ASSERT_TRUE(overlayUp());
  EXPECT_TRUE(clickOnStageMissing(*at(screen, "btn_close")));
  EXPECT_FALSE(screen->destroyed()) << "the click went to the cover";
  screen->destroy();
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(release(PASS_GET), 1);
  settle(300);
  EXPECT_TRUE(screen->state().is_null());
  EXPECT_EQ(rewardPopup(), nullptr);
  EXPECT_EQ(text(screen->art(), "bt_level"), "Lv.0");
  runtime.advance(BattlePassNew::TICK_MS * 2);
  EXPECT_EQ(text(screen->art(), "daysTxt"), "0");
}

}  // namespace
}  // namespace dw::test
