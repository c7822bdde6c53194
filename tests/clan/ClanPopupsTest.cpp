// The clan village's popups against the local server's clan service: a stamina restore paid with an onigiri and one
// paid with tokens (the server chooses), the maximum-stamina offer, the onigiri shop, a building upgrade and its
// refusal, and the prestige boost, each as the service received it.
#include <gtest/gtest.h>

#include "Storage/Character.h"
#include "clan/ClanStamina.h"
#include "clan/ClanUpgrade.h"
#include "platform/tween/Tweener.h"
#include "shell/Confirmation.h"
#include "support/ClanFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

class ClanPopups : public ClanServerTest {
 protected:
  // The base sets up first. Then this fixture's tweener becomes the shared one; it runs on the
  // test's runtime, so advancing that clock moves the popups' slides.
  void SetUp() override {
    ClanServerTest::SetUp();
    tweener.makeShared();
  }
  // The last call the service carried out.
  Value lastCall() {
    // With no calls yet the result is an empty Value, since LAST_OF needs at least one entry.
    const Value calls = clanCalls();
    return calls.empty() ? Value() : LAST_OF(calls);
  }
  // Every call of the path, oldest first.
  std::vector<Value> callsOf(const std::string& path) {
    // Keeps the whole record of a call, not just its body, so the tests can also read what the
    // service answered.
    std::vector<Value> out;
    for (const Value& call : clanCalls())
      if (platform::getString(call, "path") == path) out.push_back(call);
    return out;
  }
  platform::Tweener tweener { runtime };

  // Opens a new popup at each call. Tests that come back after a close must take the new pointer,
  // as the old one stays destroyed.
  std::shared_ptr<ClanStamina> openStamina(ClanVillage& village) {
    click(village.part("btn_staminaPanel"));
    return child<ClanStamina>(village);
  }
  // Confirms the confirmation shown and waits for the popup to close.
  void confirmAndWait(const std::shared_ptr<Confirmation>& confirmation, const std::shared_ptr<Screen>& popup) {
    // A failed assertion leaves this helper only, and the calling test goes on. The caller's
    // shared pointer keeps the popup readable after the village has let go of it, which the wait
    // for destroyed() relies on.
    ASSERT_TRUE(confirmation);
    click(confirmation->btn_confirm());
    ASSERT_TRUE(until([&] { return popup->destroyed() && !overlayUp(); }));
  }
};

TEST(ClanStaminaRules, RefillPriceAndRestoreQuestion) {
  // Without refill_token_cost the price falls back to 20; a value in the record replaces it, here
  // 35.
  EXPECT_EQ(ClanStamina::refillPrice(Value::object()), 20);
  EXPECT_EQ(ClanStamina::refillPrice(Value { { "refill_token_cost", 35 } }), 35);
  // Paying with a roll names one roll and leaves the price out. The two spaces after "with" are
  // part of the text and have to match.
  EXPECT_EQ(ClanStamina::restoreQuestion(true, 20), "Are you sure that you want to restore 50 Stamina with  1 Roll?");
  EXPECT_EQ(ClanStamina::restoreQuestion(false, 35),
            "Are you sure that you want to restore 50 Stamina with  35 Tokens?");
}

TEST_F(ClanPopups, ARestorePaidWithAnOnigiriSetsTheServersCount) {
  auto village = enterClanVillage("shinobu", "lanternhall");
  ASSERT_TRUE(village);
  auto popup = openStamina(*village);
  ASSERT_TRUE(popup);
  EXPECT_EQ(frame(*popup, "restoreType"), 1) << "the onigiri form, whatever the tokens";
  EXPECT_TRUE(popup->part("btn_restore")->visible());
  EXPECT_EQ(text(*popup, "txt_rolls"), "3");
  // These two fields show the maximum, not the stamina left: 100 now and 150 after the upgrade on
  // offer. The stamina itself is 40 at this point.
  EXPECT_EQ(text(*popup, "curr_stamina"), "100");
  EXPECT_EQ(text(*popup, "new_stamina"), "150");
  EXPECT_TRUE(popup->part("btn_upgrade")->visible());
  click(popup->part("btn_restore"));
  ASSERT_TRUE(popup->confirmation());
  EXPECT_EQ(popup->confirmation()->txt()->text(), ClanStamina::restoreQuestion(true, 20));
  confirmAndWait(popup->confirmation(), popup);

  const auto refills = callsOf("/clan/player/stamina/refill");
  ASSERT_EQ(refills.size(), 1u);
  // The answer carries the rolls left, 3 less 1, and that number becomes the material count.
  EXPECT_EQ(refills[0]["answer"], (Value { { "rolls", 2 } }));
  EXPECT_EQ(Character::getMaterialAmount("material_69"), 2);
  EXPECT_EQ(Character::account_tokens.get(), 6000) << "no tokens were spent";
  // 40 and the restored 50 make 90, below the maximum of 100. The village's text and the stored
  // clan record must both show it.
  EXPECT_EQ(text(*village, "txt_stamina"), "90 / 100");
  EXPECT_EQ(platform::getInt(Character::clan_char_data, "stamina"), 90);
  EXPECT_EQ(lastCall()["path"], "/clan/player/clan") << "the refresh follows the restore";
}

TEST_F(ClanPopups, ARestorePaidWithTokensAndNoUpgradeAtTheLimit) {
  auto village = enterClanVillage("kaede", "mossgate");
  ASSERT_TRUE(village);
  auto popup = openStamina(*village);
  ASSERT_TRUE(popup);
  // Frame 2 is the token form, for a player without onigiri.
  EXPECT_EQ(frame(*popup, "restoreType"), 2);
  EXPECT_TRUE(popup->part("btn_restore")->visible());
  EXPECT_FALSE(popup->part("btn_upgrade")->visible()) << "200 is the limit";
  // At the limit there is no next maximum, so the field stays empty and the upgrade is not
  // offered.
  EXPECT_EQ(text(*popup, "new_stamina"), "");
  click(popup->part("btn_restore"));
  EXPECT_EQ(popup->confirmation()->txt()->text(), ClanStamina::restoreQuestion(false, 20));
  confirmAndWait(popup->confirmation(), popup);

  const auto refills = callsOf("/clan/player/stamina/refill");
  ASSERT_EQ(refills.size(), 1u);
  // A refill paid with tokens is answered with a plain "ok" instead of an object with the rolls.
  // The two forms of answer tell the client which payment the server took.
  EXPECT_EQ(refills[0]["answer"], "ok");
  // The price of 20 comes off a balance of 800.
  EXPECT_EQ(Character::account_tokens.get(), 780);
  EXPECT_EQ(text(*village, "txt_stamina"), "50 / 200");

  // Too few tokens for a refill and no onigiri: no restore offer.
  Character::account_tokens = 19;
  popup = openStamina(*village);
  EXPECT_FALSE(popup->part("btn_restore")->visible());
  // Exactly the price in tokens pays a refill.
  click(popup->part("btn_close"));
  // Together with the 19 above this fixes the boundary: one token short hides the offer, and a
  // balance equal to the price shows it. The popup is closed and opened again so that the new
  // balance is read.
  Character::account_tokens = 20;
  popup = openStamina(*village);
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->part("btn_restore")->visible());
}

TEST_F(ClanPopups, TheMaximumUpgradeAndARefusalThatLeavesThePopupOpen) {
  auto village = enterClanVillage("shinobu", "lanternhall");
  ASSERT_TRUE(village);
  auto popup = openStamina(*village);
  click(popup->part("btn_upgrade"));
  ASSERT_TRUE(popup->confirmation());
  EXPECT_EQ(popup->confirmation()->txt()->text(),
            "Are you sure that you want to increase your max stamina for 50 with 500 Tokens?");
  confirmAndWait(popup->confirmation(), popup);
  EXPECT_EQ(callsOf("/clan/player/stamina/upgrade-max").size(), 1u);
  // The upgrade costs 500 of the 6000 tokens. It raises the maximum from 100 to 150 and leaves the
  // stamina at 40, so it does not refill anything.
  EXPECT_EQ(Character::account_tokens.get(), 5500);
  EXPECT_EQ(text(*village, "txt_stamina"), "40 / 150");

  spoil("/clan/player/stamina/upgrade-max", "reply", Value { { "errorMessage", "Try again tomorrow." } });
  popup = openStamina(*village);
  click(popup->part("btn_upgrade"));
  click(popup->confirmation()->btn_confirm());
  // Waits for the notice alone. By the time it is up, the confirmation and the loading cover must
  // already be gone, as the checks below run without another wait.
  ASSERT_TRUE(until([&] { return !notices().empty(); }));
  EXPECT_EQ(LAST_OF(notices()), "Try again tomorrow.");
  EXPECT_FALSE(popup->destroyed());
  // Unlike the join requests, a refusal here closes the confirmation and keeps just the popup
  // below it, so another try begins with the upgrade button.
  EXPECT_FALSE(popup->confirmation());
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(Character::account_tokens.get(), 5500);
}

TEST_F(ClanPopups, TheOnigiriShopSellsAPackageForTheRepliesPrice) {
  auto village = enterClanVillage("shinobu", "lanternhall");
  ASSERT_TRUE(village);
  auto popup = openStamina(*village);
  click(popup->part("btn_BuyOnigiri"));
  // The shop is a child of the stamina popup, not of the village, which is how its close can
  // redraw the count beneath it.
  auto shop = child<OnigiriPackages>(*popup);
  ASSERT_TRUE(shop);
  EXPECT_EQ(text(*shop, "info_mc.tokenTxt"), "6000");
  EXPECT_EQ(text(*shop, "info_mc.onigiriTxt"), "3");
  click(shop->part("convertBtn"));
  EXPECT_EQ(readNotices(), (std::vector<std::string> { std::string(OnigiriPackages::CHOOSE_FIRST) }));
  EXPECT_FALSE(shop->confirmation());

  click(shop->part("p2"));
  // The clips are named from p1 but the choice counts from 0, so p2 is package 1. The same number
  // ends the path of the purchase.
  EXPECT_EQ(shop->selected(), 1);
  EXPECT_EQ(frame(*shop, "p2.highlight"), 2);
  EXPECT_EQ(frame(*shop, "p1.highlight"), 1);
  click(shop->part("convertBtn"));
  ASSERT_TRUE(shop->confirmation());
  EXPECT_EQ(shop->confirmation()->txt()->text(), "Are you sure that you want to buy 200 Onigiri For 1900 Token");
  // The server asks another price than the table's: its own is taken.
  spoil("/clan/player/buy-onigiri/1", "reply", Value { { "qty", 200 }, { "price", 1850 } });
  click(shop->confirmation()->btn_confirm());
  ASSERT_TRUE(waitForReply());
  // 6000 less the reply's 1850 is 4150; the 1900 from the question would have left 4100. The
  // quantity comes on top of the 3 onigiri already held.
  EXPECT_EQ(Character::account_tokens.get(), 4150);
  EXPECT_EQ(Character::getMaterialAmount("material_69"), 203);
  EXPECT_EQ(LAST_OF(shell->messages), "You have bought 200 Onigiri");
  EXPECT_EQ(text(*shop, "info_mc.tokenTxt"), "4150");

  click(shop->part("p1"));
  click(shop->part("convertBtn"));
  click(shop->confirmation()->btn_confirm());
  ASSERT_TRUE(waitForReply());
  // The first package is bought with nothing spoiled, so price and quantity are the server's own:
  // 4150 less 975 leaves 3175, and 203 and 100 make 303.
  const auto bought = callsOf("/clan/player/buy-onigiri/0");
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(bought[0]["answer"], (Value { { "qty", 100 }, { "price", 975 } }));
  EXPECT_EQ(Character::account_tokens.get(), 3175);
  EXPECT_EQ(Character::getMaterialAmount("material_69"), 303);
  EXPECT_FALSE(shop->destroyed()) << "the shop stays open for another purchase";

  click(shop->part("btnClose"));
  EXPECT_TRUE(shop->destroyed());
  EXPECT_EQ(text(*popup, "txt_rolls"), "303") << "the stamina popup's count is redrawn";
}

TEST_F(ClanPopups, AnUpgradeRaisesTheBuildingAndARefusalChangesNothing) {
  auto village = enterClanVillage("shinobu", "lanternhall");
  ASSERT_TRUE(village);
  click(village->part("btn_clanTemple"));
  auto upgrade = child<ClanUpgrade>(*village);
  ASSERT_TRUE(upgrade);
  EXPECT_EQ(upgrade->upgrading_name, "clan_temple");
  // Frames count from 1 and levels from 0: the temple at level 0 shows frame 1 with frame 2 as the
  // next. After the upgrade the village shows frame 2 while the record says level 1.
  EXPECT_EQ(frame(*upgrade, "mc"), 1);
  EXPECT_EQ(frame(*upgrade, "nmc"), 2);
  EXPECT_EQ(text(*upgrade, "price"), "1000000");
  // Price type 1 is paid in clan gold and 2 in clan tokens, as the hot spring below shows.
  EXPECT_EQ(frame(*upgrade, "price_type"), 1);
  EXPECT_EQ(text(*upgrade, "curr_desc"), "No boosts");
  EXPECT_EQ(text(*upgrade, "next_desc"), "+30% maximum CP");
  click(upgrade->part("btn_upgrade"));
  ASSERT_TRUE(until([&] { return upgrade->destroyed(); }));
  EXPECT_EQ(callsOf("/clan/upgrade-building/clan_temple").size(), 1u);
  EXPECT_EQ(frame(*village, "btn_clanTemple"), 2);
  // The upgrade takes its 1000000 from the clan's gold, which stood at 2400000.
  EXPECT_EQ(text(*village, "txt_clan_gold"), "1400000");
  EXPECT_EQ(platform::getInt(Character::clan_data, "temple"), 1);

  // The hot spring from level 2 costs tokens; the clan has 5200 of them, then 1200: the ramen shop's third level is
  // refused and leaves both the popup and the village as they were.
  click(village->part("btn_clanHotSpring"));
  upgrade = child<ClanUpgrade>(*village);
  EXPECT_EQ(text(*upgrade, "price"), "4000");
  EXPECT_EQ(frame(*upgrade, "price_type"), 2);
  click(upgrade->part("btn_upgrade"));
  ASSERT_TRUE(until([&] { return upgrade->destroyed(); }));
  // This first ramen upgrade goes through and leaves the 1200 tokens untouched. It brings the shop
  // to level 2, frame 3, so that the next press asks for the third level.
  click(village->part("btn_clanRamen"));
  upgrade = child<ClanUpgrade>(*village);
  click(upgrade->part("btn_upgrade"));
  ASSERT_TRUE(until([&] { return upgrade->destroyed(); }));
  click(village->part("btn_clanRamen"));
  upgrade = child<ClanUpgrade>(*village);
  click(upgrade->part("btn_upgrade"));
  ASSERT_TRUE(until([&] { return !notices().empty(); }));
  EXPECT_EQ(LAST_OF(notices()), "The clan does not have enough tokens.");
  EXPECT_FALSE(upgrade->destroyed());
  EXPECT_EQ(frame(*village, "btn_clanRamen"), 3);
  EXPECT_EQ(text(*village, "txt_clan_tokens"), "1200");
  // The refusal is the service's own, with nothing spoiled. The last call is read because the
  // successful ramen upgrade used the same path.
  EXPECT_EQ(LAST_OF(callsOf("/clan/upgrade-building/clan_ramen"))["answer"],
            (Value { { "errorMessage", "The clan does not have enough tokens." } }));
}

TEST_F(ClanPopups, ABoostIsConfirmedSentOnceAndSetsTheServersBalanceAlsoAfterTheClose) {
  auto village = enterClanVillage("shinobu", "lanternhall");
  ASSERT_TRUE(village);
  click(village->part("btn_prestigeBooster"));
  auto booster = child<ClanPrestigeBooster>(*village);
  ASSERT_TRUE(booster);
  EXPECT_TRUE(booster->sliding());
  EXPECT_LT(booster->part("prestigeBoosterMC")->x(), 0);
  // The panel starts left of the stage and needs its slide finished before the button is pressed.
  // Half a second must bring it exactly to 600.
  runtime.advance(500);
  EXPECT_FALSE(booster->sliding());
  EXPECT_DOUBLE_EQ(booster->part("prestigeBoosterMC")->x(), 600);

  // Each boost spends tokens: it is asked first, No sends nothing, and while one is under way a press sends none.
  click(booster->part("prestigeBoosterMC.btn_boost"));
  ASSERT_TRUE(booster->confirmation());
  EXPECT_EQ(booster->confirmation()->txt()->text(), "Buy a prestige boost? The tokens are spent at once.");
  // Declining must send nothing. This is proved further down, where the service has counted one
  // boost after both questions.
  click(booster->confirmation()->btn_close());
  EXPECT_FALSE(booster->confirmation());
  click(booster->part("prestigeBoosterMC.btn_boost"));
  ASSERT_TRUE(booster->confirmation());
  click(booster->confirmation()->btn_confirm());
  // Pressed right after the confirmation with no wait, so the answer cannot have arrived yet and
  // the boost is still under way.
  click(booster->part("prestigeBoosterMC.btn_boost"));
  EXPECT_FALSE(booster->confirmation()) << "no second question while the first boost is under way";
  // One boost costs 300: 6000 becomes 5700 here, and the second one below brings it to 5400.
  ASSERT_TRUE(until([&] { return Character::account_tokens.get() == 5700; }));
  EXPECT_EQ(callsOf("/clan/player/boost-prestige").size(), 1u);
  EXPECT_TRUE(village->part("prestigeBoosterEnd")->visible());
  EXPECT_EQ(text(*village, "prestigeBoosterEnd.daysTxt"), "1");
  EXPECT_EQ(LAST_OF(shell->messages), "Your prestige is boosted for the next 24 hours.");

  // Pressed, then closed before the answer: the balance and the boost still follow the server.
  click(booster->part("prestigeBoosterMC.btn_boost"));
  click(booster->confirmation()->btn_confirm());
  // Closed before the answer is in, so the reply has to reach the balance and the village without
  // the popup. The wait below therefore watches the balance.
  click(booster->part("prestigeBoosterMC.btn_close"));
  EXPECT_TRUE(booster->destroyed());
  ASSERT_TRUE(until([&] { return Character::account_tokens.get() == 5400; }));
  // The second boost adds its day to the first instead of starting over: 2 * 86400 = 172800
  // seconds, which the village shows as 2 days.
  EXPECT_DOUBLE_EQ(platform::toNumber(village->char_data["prestige_boost"]), 2 * 86400);
  EXPECT_EQ(text(*village, "prestigeBoosterEnd.daysTxt"), "2");
}

}  // namespace
}  // namespace dw::test
