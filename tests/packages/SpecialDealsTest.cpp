// The special deals against the local server (devserver/fixtures/special_deals.json: nine deals, the first of 100
// tokens with five items; nadia / crescentmoon with 2000 tokens, whose events name special-deals): the reading of
// the deals, the pages and the card's reward pane, a deal bought twice, a refusal, a failed load, and a picture.
#include <gtest/gtest.h>

#include "components/RewardScrollPane.h"
#include "packages/SpecialDeals.h"
#include "platform/widgets/ScrollPane.h"
#include "shell/Tolvenhart.h"
#include "support/CloseRewards.h"
#include "support/ListReads.h"
#include "support/PackagesFixture.h"

namespace dw::test {
namespace {

using platform::Value;

// Calls readDeals directly on hand-made replies, so no server, login or screen takes part. A
// usable reply gives a list, and an unusable one gives a result that tests false and carries its
// reason in refusal().
TEST(SpecialDealsRules, TheDealsAreReadWholeOrRefused) {
  const Value deal = { { "id", 101 },
                       { "name", "Starter Deal" },
                       { "end", "Ends in 2 days" },
                       { "price", 100 },
                       { "items", Value::array({ "wpn_71", "material_1:5" }) } };
  const auto read = SpecialDeals::readDeals({ { "status", 1 }, { "deals", Value::array({ deal, deal }) } });
  ASSERT_TRUE(read) << read.refusal();
  // The same record is sent twice and both are kept: a repeated id neither merges the entries nor
  // refuses the reply.
  ASSERT_EQ(read->size(), 2u);
  EXPECT_EQ(ITEM_OF(*read, 0).id, Value(101));
  // The ":5" stays part of the string, as reading does not split an item into id and amount.
  EXPECT_EQ(ITEM_OF(*read, 0).items, (std::vector<std::string> { "wpn_71", "material_1:5" }));
  EXPECT_EQ(SpecialDeals::confirmText(ITEM_OF(*read, 0)),
            "Are you sure that you want to buy Starter Deal for 100 tokens?");
  EXPECT_TRUE(SpecialDeals::readDeals({ { "status", 1 } })) << "no deals is an empty list";
  // Puts one changed field into a copy of the good deal and wraps it in a reply of status 1. The
  // original stays intact for the next case, and a refusal can come only from the changed field.
  const auto with = [&](const char* key, Value v) {
    Value d = deal;
    d[key] = std::move(v);
    return Value { { "status", 1 }, { "deals", Value::array({ d }) } };
  };
  const std::pair<const char*, Value> refused[] = {
    { "a price that is no figure", with("price", "cheap") },
    { "a negative price", with("price", -100) },
    { "an item that is no id", with("items", Value::array({ 5 })) },
    { "no id", with("id", Value()) },
    { "a deal that is no record", { { "status", 1 }, { "deals", Value::array({ "deal" }) } } },
    { "deals that are no list", { { "status", 1 }, { "deals", "all" } } },
  };
  for (const auto& [what, reply] : refused) EXPECT_FALSE(SpecialDeals::readDeals(reply)) << what;
}

// Enters the game as nadia before each test. The tests name a card by its place on the page now
// shown, not by its place in the whole list.
class SpecialDealsTest : public PackageScreensTest {
 protected:
  SpecialDealsTest() : PackageScreensTest("dw_special_deals_test") {}
  void SetUp() override {
    PackageScreensTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check
    // enter would run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    enter("nadia", "crescentmoon");
  }
  // Buys through the same clicks as a player and returns once the call is over. Success and
  // refusal both end here, so the caller checks the outcome. A failed ASSERT leaves only this
  // method, and the calling test goes on.
  void buy(const std::shared_ptr<SpecialDeals>& s, int card, const std::string& confirmText) {
    click(at(s, "panelMC.item_" + std::to_string(card) + ".buyBtn"));
    auto popup = confirmation(s);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->txt()->text(), confirmText);
    click(popup->btn_confirm());
    // The reply arrives later than the click, so tokens and messages may be read only after
    // buying() has fallen back to false.
    ASSERT_TRUE(until([&] { return !s->buying(); }));
  }
};

// One run on a single screen, where later steps build on earlier ones: the balance goes from 2000
// to 1900 to 1800, and the page must be back at 1 before buying.
TEST_F(SpecialDealsTest, NineDealsOnThreePagesAndADealBoughtTwice) {
  auto hud = std::dynamic_pointer_cast<Screen>(shell->HUD);
  ASSERT_TRUE(hud);
  ASSERT_TRUE(hud->art()->getChildByPath("btn_SpecialDeals")) << "the HUD's button, on its rail";
  auto s = openExternal<SpecialDeals>("SpecialDeals");
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->missingParts().empty());
  EXPECT_FALSE(shell->HUD->visible());
  EXPECT_EQ(s->deals().size(), 9u);
  // A page has four cards, so nine deals fill 4 + 4 + 1 places and give three pages.
  EXPECT_EQ(text(s, "panelMC.pageTxt"), "1/3");
  EXPECT_EQ(text(s, "panelMC.tokenMc.tokenTxt"), "2000");
  EXPECT_EQ(text(s, "panelMC.item_0.nameTxt"), "Starter Deal");
  EXPECT_EQ(text(s, "panelMC.item_0.endTxt"), "Ends in 2 days");
  EXPECT_EQ(text(s, "panelMC.item_0.buyBtn.txt"), "100");
  // Five items in a card: columns of two, 125 apart, the fifth alone atop the third; a viewport 365 wide.
  const RewardScrollPane* pane = s->pane(0);
  ASSERT_TRUE(pane);
  std::vector<std::pair<double, double>> places;
  for (const auto& icon : pane->icons()) places.emplace_back(icon->x(), icon->y());
  // Icon i lies at x = 125 * (i / 2) and y = 140 * (i % 2): icon 3 at 125, 140 and icon 4 at 250,
  // 0. The order of the list is checked as well as the places.
  EXPECT_EQ(places,
            (std::vector<std::pair<double, double>> { { 0, 0 }, { 0, 140 }, { 125, 0 }, { 125, 140 }, { 250, 0 } }));
  EXPECT_EQ(pane->getRewardPane()->paneWidth(), 365);
  EXPECT_EQ(pane->getRewardPane()->horizontalScrollPolicy(), platform::ScrollPane::Policy::Off);
  // On the first page the button must leave the page as it is, not step to 0 or wrap round to the
  // last.
  click(at(s, "panelMC.btnPrevPage"));
  EXPECT_EQ(s->currentPage(), 1);
  // Three clicks for two steps: 1 to 2, 2 to 3, and the third must stop at the last page.
  click(at(s, "panelMC.btnNextPage"));
  click(at(s, "panelMC.btnNextPage"));
  click(at(s, "panelMC.btnNextPage"));
  EXPECT_EQ(s->currentPage(), 3);
  EXPECT_EQ(text(s, "panelMC.pageTxt"), "3/3");
  // The ninth deal has index 8 = 2 * 4 + 0, so it takes card 0 and the other three cards must be
  // hidden rather than keep the deals of page 2.
  const std::vector<bool> cards = { shown(s, "panelMC.item_0"), shown(s, "panelMC.item_1"), shown(s, "panelMC.item_2"),
                                    shown(s, "panelMC.item_3") };
  EXPECT_EQ(cards, (std::vector<bool> { true, false, false, false }));
  EXPECT_EQ(text(s, "panelMC.item_0.nameTxt"), "Last Deal");
  click(at(s, "panelMC.btnPrevPage"));
  click(at(s, "panelMC.btnPrevPage"));
  EXPECT_EQ(s->currentPage(), 1);
  // The first deal, twice: each purchase is its own call and pays its own price.
  const size_t popups = rewardPopups();
  buy(s, 0, "Are you sure that you want to buy Starter Deal for 100 tokens?");
  EXPECT_EQ(lastMessage(), SpecialDeals::BOUGHT);
  // 2000 - 100 = 1900, and the account, the panel and the HUD must agree on it.
  EXPECT_EQ(Character::account_tokens.get(), 1900);
  EXPECT_EQ(text(s, "panelMC.tokenMc.tokenTxt"), "1900");
  EXPECT_EQ(hudTokens(), "1900");
  EXPECT_EQ(rewardPopups(), popups + 1);
  EXPECT_TRUE(Character::isItemOwned("hair_01_1")) << "the reply's ids in the character's gender";
  // The popup covers the deals: the player confirms it before buying again.
  EXPECT_TRUE(closeRewards(*shell->loader()));
  buy(s, 0, "Are you sure that you want to buy Starter Deal for 100 tokens?");
  EXPECT_EQ(Character::account_tokens.get(), 1800);
  // Closing the first popup brought the count back, so one more than at the start is right here,
  // not two.
  EXPECT_EQ(rewardPopups(), popups + 1) << "the second purchase's own popup";
  EXPECT_TRUE(closeRewards(*shell->loader()));
  EXPECT_EQ(text(s, "panelMC.item_0.nameTxt"), "Starter Deal") << "the deal stays on offer";
  // A refusal changes nothing.
  hostile({ { "target", std::string(SpecialDeals::BUY) },
            { "kind", "reply" },
            { "reply", { { "status", 2 }, { "result", "Sold out." } } } });
  // The price of 150 is within the 1800 tokens left, so it is the reply, not a lack of tokens,
  // that stops this purchase.
  buy(s, 1, "Are you sure that you want to buy Weapon Deal for 150 tokens?");
  EXPECT_EQ(lastMessage(), "Sold out.");
  EXPECT_EQ(Character::account_tokens.get(), 1800);
  EXPECT_EQ(rewardPopups(), popups) << "a refusal shows no popup";
  removeRewardPopups();
  // The picture is taken once nothing in the art is still awaited, so that it does not depend on
  // timing.
  ASSERT_TRUE(until([&] { return !Tolvenhart::waitingFor(*s->art()); }));
  snapshot(s, "special_deals");
  // Held before the click, because closing destroys the screen and the art's parent is checked
  // afterwards.
  auto art = s->art();
  click(at(s, "panelMC.closeBtn"));
  EXPECT_TRUE(s->destroyed());
  EXPECT_FALSE(art->parent()) << "the movie leaves the host";
  EXPECT_FALSE(controller<SpecialDeals>());
  EXPECT_TRUE(shell->HUD->visible());
}

// Covers a refusal with a text, one without a text, which falls back to "Unknown Error", and a
// call that fails outright.
TEST_F(SpecialDealsTest, ADealsReplyThatCannotBeUsedSaysSoAndCloses) {
  const std::pair<Value, std::string> cases[] = {
    { { { "target", std::string(SpecialDeals::GET) },
        { "kind", "reply" },
        { "reply", { { "status", 2 }, { "result", "No deals today." } } } },
      "No deals today." },
    { { { "target", std::string(SpecialDeals::GET) }, { "kind", "reply" }, { "reply", { { "status", 0 } } } },
      "Unknown Error" },
    { { { "target", std::string(SpecialDeals::GET) }, { "kind", "fault" } }, std::string(SpecialDeals::LOAD_FAILED) },
  };
  for (const auto& c : cases) {
    const Value& rule = c.first;
    const std::string& toast = c.second;
    SCOPED_TRACE(toast);
    // The rule must stand before the panel is opened, since opening it sends the request for the
    // deals.
    hostile(rule);
    shell->loadExternalSwfPanel("SpecialDeals", "SpecialDeals");
    ASSERT_TRUE(until([&] { return lastMessage() == toast; }));
    EXPECT_FALSE(overlayUp());
    EXPECT_FALSE(controller<SpecialDeals>()) << "the screen is closed";
    EXPECT_TRUE(shell->HUD->visible());
    // Emptied so that the next round waits for a message of its own.
    shell->messages.clear();
  }
}

}  // namespace
}  // namespace dw::test
