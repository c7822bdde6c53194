// The chained offer stores against the local server (devserver/fixtures/chained_stores.json: the item store's draw
// of three offers, back_430 for 300 or 240 tokens first, ending in 90 061 s, a refresh for 50 tokens to a draw of
// two; the mysterious market's four skills ending in 3600 s). farid / lanternlight is a premium account and nadia /
// crescentmoon a free one, each with 2000 tokens. The chain rule, the price column, the countdown and the reading of
// a draw as tables; a premium purchase, the pending purchase, a refresh and the package list in the item store; the
// market's free account and its countdown down to 0; pictures.
#include <gtest/gtest.h>

#include "shell/Tolvenhart.h"
#include "shops/ChainedStore.h"
#include "support/CloseRewards.h"
#include "support/ListReads.h"
#include "support/PackagesFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using Looks = std::vector<std::pair<bool, bool>>;  // buyable, held

// Flattens the chain's result into plain pairs, so a whole case is compared with one EXPECT_EQ.
// The order inside a pair, buyable first and held second, must match the tables of expected values
// below.
Looks looks(const std::vector<bool>& held, bool market) {
  Looks out;
  for (const auto& l : ChainedStore::chain(held, market)) out.emplace_back(l.buyable, l.held);
  return out;
}

// Calls the static rules directly, with no screen, account or server, so a failure here points at
// the rule itself and not at the drawing.
TEST(ChainedStoreRules, TheChainThePriceColumnAndTheCountdown) {
  // An offer is buyable when it is the first or when the one before it was bought. The market
  // differs in what counts as held: owning a skill marks the earlier ones as held too. With {
  // false, false, true } all three are held, yet offers 1 and 2 are not buyable, because the flag
  // of their predecessor is still false.
  const std::tuple<const char*, std::vector<bool>, bool, Looks> chains[] = {
    { "three offers, none held",
      { false, false, false },
      false,
      { { true, false }, { false, false }, { false, false } } },
    { "after buying offer 0", { true, false, false }, false, { { true, true }, { true, false }, { false, false } } },
    { "offers 0 and 1 held", { true, true, false }, false, { { true, true }, { true, true }, { true, false } } },
    { "the market owning the last skill",
      { false, false, true },
      true,
      { { true, true }, { false, true }, { false, true } } },
    { "the market owning the first skill",
      { true, false, false },
      true,
      { { true, true }, { true, false }, { false, false } } },
  };
  for (const auto& [what, held, market, expected] : chains) EXPECT_EQ(looks(held, market), expected) << what;
  // The argument is the account type: 0 takes column 1, and both 1 and 99 take column 2. Columns
  // count from 1 like the buttons buyBtn_1 and buyBtn_2, so column 2 of the prices { 300, 240 } is
  // 240.
  const std::pair<int, int> columns[] = { { 0, 1 }, { 1, 2 }, { 99, 2 } };
  for (const auto& [account, column] : columns) EXPECT_EQ(ChainedStore::priceColumn(account), column) << account;
  using Parts = std::array<int64_t, 3>;
  // The parts are days, hours and minutes, with the seconds left over dropped. 90061 is 86400 +
  // 3600 + 60 + 1, hence 1, 1, 1; ten seconds less leaves 51 after the hour, so the minute falls
  // to 0. A negative time gives zeros and not negative parts.
  const std::pair<int64_t, Parts> times[] = {
    { 90061, { 1, 1, 1 } }, { 90051, { 1, 1, 0 } }, { 3600, { 0, 1, 0 } }, { 0, { 0, 0, 0 } }, { -5, { 0, 0, 0 } },
  };
  for (const auto& [t, parts] : times) EXPECT_EQ(ChainedStore::countdown(t), parts) << t;
  // The name depends on the number of offers and is the clip that the screen tests look up under
  // panelMC.panel, so renaming one here means changing those paths as well.
  EXPECT_EQ(ChainedStore::layoutFor(1), "leftone");
  EXPECT_EQ(ChainedStore::layoutFor(3), "threeboxupdateleft");
  EXPECT_EQ(ChainedStore::layoutFor(0), "");
}

TEST(ChainedStoreRules, ADrawIsReadWholeOrRefused) {
  // One good offer is used five times in the reply, one more than a draw can keep.
  const Value offer = { { "code", "back_430" }, { "prices", Value::array({ 300, 240 }) } };
  const Value reply = { { "status", 1 },        { "end_time", 90061 },
                        { "discounts", 20 },    { "refresh_cost", 50 },
                        { "refresh_count", 3 }, { "items", Value::array({ offer, offer, offer, offer, offer }) } };
  // The result tests as true when the reply was read and otherwise carries the reason for the
  // refusal, which is printed if the assertion fails.
  const auto read = ChainedStore::readDraw(reply);
  ASSERT_TRUE(read) << read.refusal();
  // A fifth offer is dropped and the draw still accepted; having too many is no ground for
  // refusal.
  EXPECT_EQ(read->offers.size(), 4u) << "four at the most";
  EXPECT_EQ(ITEM_OF(ITEM_OF(read->offers, 0).prices, 1), 240);
  EXPECT_EQ(read->endTime, 90061);
  // Copies the good reply and replaces just its items, so the offer is the one thing that can
  // cause a refusal. The copy keeps the shared reply intact for the cases that follow.
  const auto with = [&](Value item) {
    Value r = reply;
    r["items"] = Value::array({ std::move(item) });
    return r;
  };
  // The price pair must have both its figures, neither of them negative, and the offer needs its
  // code. One fault refuses the draw as a whole, so the store has no half-read offers to show.
  const std::pair<const char*, Value> refused[] = {
    { "one price", with({ { "code", "back_430" }, { "prices", Value::array({ 300 }) } }) },
    { "a negative price", with({ { "code", "back_430" }, { "prices", Value::array({ 300, -1 }) } }) },
    { "no code", with({ { "prices", Value::array({ 300, 240 }) } }) },
    { "a refresh cost that is no figure",
      [&] {
        // Here the offers stay good and a field of the draw itself is wrong: text where a number
        // is expected is refused, not read as 0.
        Value r = reply;
        r["refresh_cost"] = "fifty";
        return r;
      }() },
  };
  for (const auto& [what, r] : refused) EXPECT_FALSE(ChainedStore::readDraw(r)) << what;
}

class ChainedStoreTest : public PackageScreensTest {
 protected:
  ChainedStoreTest() : PackageScreensTest("dw_chained_store_test") {}
  // Returns the open store once its controller exists and the loading overlay is gone. A timeout
  // is recorded with EXPECT_TRUE, since a fatal assertion cannot be used in a function that
  // returns a value; callers must therefore check the pointer before using it.
  std::shared_ptr<ChainedStore> openFromHud(const std::string& button) {
    clickHudButton(button);
    EXPECT_TRUE(until([&] { return controller<ChainedStore>() && !overlayUp(); })) << button;
    return controller<ChainedStore>();
  }
  // The path is tied to the layout of three offers. It serves up to the refresh in the item store,
  // after which the draw of two is shown in another clip. The number counts from 0.
  static std::string offer(int n, const std::string& part) {
    return "panelMC.panel.threeboxupdateleft.Item_" + std::to_string(n) + "." + part;
  }
  // Reads the countdown as the player sees it, in the order days, hours, minutes. The fields hold
  // text, so the expected values are strings.
  std::vector<std::string> clock(const std::shared_ptr<ChainedStore>& s) {
    return { text(s, "panelMC.panel.leftdayTxt"), text(s, "panelMC.panel.lefthourTxt"),
             text(s, "panelMC.panel.leftminTxt") };
  }
};

// The steps build on one another and on one balance: 2000 tokens, 1760 after the purchase, 1710
// after the refresh. Moving or adding a purchase shifts the sums that follow.
TEST_F(ChainedStoreTest, APremiumPurchaseNamesAndTakesThePremiumPriceAndUnlocksTheNextOffer) {
  enter("farid", "lanternlight");
  auto s = openFromHud("btn_ItemStore");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name(), "ItemStore");
  EXPECT_TRUE(s->missingParts().empty());
  EXPECT_TRUE(shown(s, "panelMC.panel.threeboxupdateleft"));
  EXPECT_FALSE(shown(s, "panelMC.panel.fourboxupdateleft"));
  EXPECT_FALSE(shown(s, "panelMC.panel.notopen"));
  EXPECT_EQ(text(s, "panelMC.panel.emblemleftTxt"), "Emblem 20% OFF");
  EXPECT_EQ(text(s, "panelMC.panel.txt_refresh_count"), "Refresh x3");
  EXPECT_EQ(clock(s), (std::vector<std::string> { "1", "1", "1" }));
  // One step of the clock takes ten seconds off the countdown. That is enough to change the
  // display, because 90061 stands a single second above a full minute.
  runtime.advance(ChainedStore::STEP_MS);
  EXPECT_EQ(clock(s), (std::vector<std::string> { "1", "1", "0" })) << "90 051 seconds";
  // The second of the offer's two prices, the one for column 2.
  EXPECT_EQ(text(s, offer(0, "skill.price_2")), "240");
  // Premium: only the premium column, no emblem button; offer 1 waits for offer 0.
  EXPECT_FALSE(shown(s, offer(0, "skill.buyBtn_1")));
  EXPECT_TRUE(shown(s, offer(0, "skill.buyBtn_2")));
  EXPECT_FALSE(shown(s, offer(0, "skill.getEmblemBtn")));
  // The inner button is called buyBtn_1 in both columns; the outer clip, here buyBtn_2, is what
  // tells the columns apart.
  click(at(s, offer(1, "skill.buyBtn_2.buyBtn_1")));
  EXPECT_FALSE(confirmation(s)) << "a locked offer does nothing";
  click(at(s, offer(0, "skill.buyBtn_2.buyBtn_1")));
  auto popup = confirmation(s);
  ASSERT_TRUE(popup);
  // Looks for the end of the question alone, so the test does not depend on the item's name.
  EXPECT_NE(popup->txt()->text().find(" for 240 Tokens ?"), std::string::npos) << popup->txt()->text();
  click(popup->btn_confirm());
  // The purchase is pending as soon as the confirmation is pressed. The second press has to come
  // before the wait below, while the reply is still outstanding, or it would not test the lock.
  ASSERT_TRUE(s->buying());
  click(at(s, offer(0, "skill.buyBtn_2.buyBtn_1")));
  EXPECT_FALSE(confirmation(s)) << "one purchase at a time";
  ASSERT_TRUE(until([&] { return !s->buying(); }));
  // 2000 - 240 = 1760. The same figure is then read from the store's own field and from the HUD,
  // which have to follow the account's balance.
  EXPECT_EQ(Character::account_tokens.get(), 1760);
  EXPECT_EQ(text(s, "panelMC.panel.tokenTxt"), "1760");
  EXPECT_EQ(hudTokens(), "1760");
  // The purchase is recorded twice, in the store's own set and among the character's items. The
  // offer shows this by its tick, and its buy button disappears.
  EXPECT_TRUE(s->purchasedItems().count("back_430"));
  EXPECT_TRUE(Character::isItemOwned("back_430"));
  EXPECT_TRUE(shown(s, offer(0, "tick")));
  EXPECT_FALSE(shown(s, offer(0, "skill.buyBtn_2")));
  EXPECT_TRUE(closeRewards(*shell->loader())) << "the reward popup covers the store";
  click(at(s, offer(1, "skill.buyBtn_2.buyBtn_1")));
  ASSERT_TRUE(confirmation(s)) << "offer 1 is buyable now";
  // Closed without confirming, so no tokens are spent and the refresh below starts from 1760.
  click(confirmation(s)->btn_close());
  // The package list: four packages, the one bought owned.
  click(at(s, "panelMC.panel.btn_skill_list"));
  ASSERT_TRUE(until([&] { return shown(s, "panelMC.panel.listMC") && !overlayUp(); }));
  EXPECT_EQ(text(s, "panelMC.panel.listMC.txt_title"), "Item Store");
  // The total is 4 although the draw holds three offers: the list counts the store's packages, not
  // those on sale now. Its rows are numbered from 0, so skill_3 is the last one in use and skill_4
  // stays hidden.
  EXPECT_EQ(text(s, "panelMC.panel.listMC.txt_ownedSkillTotal"), "1 / 4 Items Owned");
  EXPECT_EQ(text(s, "panelMC.panel.listMC.txt_page"), "1/1");
  EXPECT_EQ(text(s, "panelMC.panel.listMC.skill_0.ownedTxt"), "Owned");
  EXPECT_FALSE(shown(s, "panelMC.panel.listMC.skill_4"));
  click(at(s, "panelMC.panel.listMC.btn_close"));
  EXPECT_FALSE(shown(s, "panelMC.panel.listMC"));
  removeRewardPopups();
  // The picture is taken once the art is no longer waiting for anything, so that it does not catch
  // the screen half filled.
  ASSERT_TRUE(until([&] { return !Tolvenhart::waitingFor(*s->art()); }));
  snapshot(s, "item_store");
  // A refresh: its price asked and taken, the next draw of two offers.
  click(at(s, "panelMC.panel.btn_refresh"));
  ASSERT_TRUE(confirmation(s));
  EXPECT_EQ(confirmation(s)->txt()->text(), "Are you sure that you want to refresh the items for 50 tokens?");
  click(confirmation(s)->btn_confirm());
  // loads() is 1 from the opening, and the refresh brings it to 2. Waiting for the count ensures
  // that the checks below read the new draw and not the old one.
  ASSERT_TRUE(until([&] { return s->loads() == 2 && !overlayUp(); }));
  EXPECT_EQ(lastMessage(), "Store refreshed");
  // 1760 - 50 = 1710: the refresh is paid from what the purchase left.
  EXPECT_EQ(Character::account_tokens.get(), 1710);
  EXPECT_TRUE(shown(s, "panelMC.panel.twoboxupdateleft"));
  EXPECT_FALSE(shown(s, "panelMC.panel.threeboxupdateleft"));
  // The new draw brings its own time, so the display is back at the values of 90 061 seconds.
  EXPECT_EQ(clock(s), (std::vector<std::string> { "1", "1", "1" }));
  runtime.advance(ChainedStore::STEP_MS);
  EXPECT_EQ(clock(s), (std::vector<std::string> { "1", "1", "0" })) << "one countdown after the refresh";
  click(at(s, "panelMC.panel.closeBtn"));
  EXPECT_TRUE(s->destroyed());
}

// The free account is the counterpart of the premium one: price column 1, and an emblem button
// beside it. The market shows its four skills in the layout of four boxes.
TEST_F(ChainedStoreTest, TheMarketsFreeAccountAndItsCountdownToZero) {
  enter("nadia", "crescentmoon");
  auto s = openFromHud("btn_LimitedStore");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name(), "LimitedStore");
  EXPECT_TRUE(shown(s, "panelMC.panel.fourboxupdateleft"));
  const std::string first = "panelMC.panel.fourboxupdateleft.Item_0.";
  EXPECT_TRUE(shown(s, first + "skill.buyBtn_1"));
  EXPECT_FALSE(shown(s, first + "skill.buyBtn_2"));
  EXPECT_TRUE(shown(s, first + "skill.getEmblemBtn"));
  EXPECT_EQ(text(s, first + "skill.getEmblemBtn.txt"), "GET EMBLEM");
  EXPECT_EQ(clock(s), (std::vector<std::string> { "0", "1", "0" }));
  EXPECT_EQ(s->loads(), 1);
  // Down to 0 on the screen: it stops there and asks for the next draw once.
  runtime.advance(3600 * 1000);
  EXPECT_EQ(*s->limitedstore_timestamp() <= 3600, true);
  // The first load came from opening the market, the second from the countdown running out.
  ASSERT_TRUE(until([&] { return s->loads() == 2 && !overlayUp(); }));
  // Two more hours outlast a further countdown of 3600 s, so the time stands at 0 again. This time
  // no load may follow, or an expired market would keep asking the server.
  runtime.advance(2 * 3600 * 1000);
  EXPECT_EQ(clock(s), (std::vector<std::string> { "0", "0", "0" }));
  EXPECT_EQ(s->limitedstore_timestamp(), 0);
  // The result is not checked: the call merely lets an overlay from a further load go away before
  // the loads are counted.
  until([&] { return !overlayUp(); });
  EXPECT_EQ(s->loads(), 2) << "once";
  // The market's chain: buying the first skill opens the second.
  click(at(s, first + "skill.buyBtn_1.buyBtn_1"));
  ASSERT_TRUE(confirmation(s));
  EXPECT_NE(confirmation(s)->txt()->text().find(" for 600 Tokens ?"), std::string::npos);
  click(confirmation(s)->btn_confirm());
  ASSERT_TRUE(until([&] { return !s->buying(); }));
  // 2000 - 600 = 1400, the price of column 1 that the question named.
  EXPECT_EQ(Character::account_tokens.get(), 1400);
  EXPECT_GT(Character::hasSkill("skill_316"), 0);
  EXPECT_TRUE(shown(s, first + "tick"));
  // The skill comes in a reward popup over the market, confirmed before the next offer is pressed.
  EXPECT_EQ(rewardPopups(), 1u);
  EXPECT_TRUE(closeRewards(*shell->loader()));
  click(at(s, "panelMC.panel.fourboxupdateleft.Item_1.skill.buyBtn_1.buyBtn_1"));
  EXPECT_TRUE(confirmation(s));
}

// A draw that starts at 0 differs from one that runs down to 0: it shows the closed notice and
// does not ask for another.
TEST_F(ChainedStoreTest, ADrawWithoutTimeShowsZerosAndLoadsNothing) {
  enter("nadia", "crescentmoon");
  // The prepared reply has to be in place before the store is opened, because the opening sends
  // the request. With status 1 and an empty list it is a valid draw, which is why the closed text
  // appears.
  hostile({ { "target", "ItemStore.getPackageData" },
            { "kind", "reply" },
            { "reply", { { "status", 1 }, { "end_time", 0 }, { "items", Value::array() } } } });
  auto s = openFromHud("btn_ItemStore");
  ASSERT_TRUE(s);
  EXPECT_EQ(clock(s), (std::vector<std::string> { "0", "0", "0" }));
  EXPECT_TRUE(shown(s, "panelMC.panel.notopen"));
  EXPECT_EQ(text(s, "panelMC.panel.noneTxt"), "Item Store is currently closed, please come back later.");
  // A minute of clock time gives a countdown the chance to run and to load; the count staying at 1
  // shows that neither led to a request.
  runtime.advance(60 * 1000);
  EXPECT_EQ(s->loads(), 1);
}

}  // namespace
}  // namespace dw::test
