// The design-contest shop against the local server (devserver/fixtures/packages.json `design_contest`: seven
// weapons, among them wpn_71 and wpn_74 of no gold price and wpn_4 of both prices, and three back items; rokuro /
// ticketbooth, whose account words name design-contest), opened from the HUD: the price rule, the pages and tabs, a
// gold purchase and a token purchase, a refused one, and the close back to the village.
#include <gtest/gtest.h>

#include "Storage/Library.h"
#include "platform/display/MovieClip.h"
#include "shops/ContestShop.h"
#include "support/PackagesFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;

// Gold is preferred when both prices exist, and a gold price of 0 counts as none. So 500 and 40
// give 500 Gold, 0 and 30 give 30 Token, and 0 and 0 fall through to 0 Token.
TEST(ContestShopRules, GoldWhenTheCatalogueHasAGoldPriceElseTokens) {
  // Replaces the catalogue with three items made for the rule. The catalogue is shared state, so
  // it is emptied again once the cases are done.
  Library::constructData(Value::array({
      { { "id", "wpn_901" }, { "name", "Both" }, { "price_gold", 500 }, { "price_tokens", 40 } },
      { { "id", "wpn_902" }, { "name", "Tokens" }, { "price_gold", 0 }, { "price_tokens", 30 } },
      { { "id", "wpn_903" }, { "name", "Free" }, { "price_gold", 0 }, { "price_tokens", 0 } },
  }));
  struct Case {
    const char* id;
    int64_t amount;
    bool gold;
    const char* question;
  };
  const Case cases[] = {
    { "wpn_901", 500, true, "Are you sure that you want to buy Both for 500 Gold" },
    { "wpn_902", 30, false, "Are you sure that you want to buy Tokens for 30 Token" },
    { "wpn_903", 0, false, "Are you sure that you want to buy Free for 0 Token" },
  };
  for (const Case& c : cases) {
    const auto price = ContestShop::priceOf(c.id);
    EXPECT_EQ(price.amount, c.amount) << c.id;
    EXPECT_EQ(price.gold, c.gold) << c.id;
    // The question is built from the catalogue's name and the price just computed, so amount and
    // currency in the text cannot differ from those of the price.
    EXPECT_EQ(ContestShop::confirmText(Library::getItemInfo(c.id)->item_name.toString(), price), c.question);
  }
  Library::constructData(Value::array());

  // The first list is the weapons, the second the back items. Reading is lenient: the number 7 is
  // skipped and its neighbours kept, and a value that is no list gives an empty one.
  const auto lists = ContestShop::readLists(
      { { "status", 1 }, { "wpn_items", Value::array({ "wpn_1", 7, "wpn_2" }) }, { "back_items", "none" } });
  EXPECT_EQ(lists.first, (std::vector<std::string> { "wpn_1", "wpn_2" }));
  EXPECT_TRUE(lists.second.empty());
}

class ContestShopTest : public PackageScreensTest {
 protected:
  ContestShopTest() : PackageScreensTest("dw_contest_shop_test") {}
  void SetUp() override {
    PackageScreensTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so without this check
    // the test would try to enter the game on a broken setup.
    if (HasFatalFailure()) return;
    enter("rokuro", "ticketbooth");
  }
  // Returns null when the HUD or its button is not there, so callers assert the result. The button
  // is checked before it is clicked, to tell an account without access from a shop that fails to
  // open.
  std::shared_ptr<ContestShop> open() {
    auto hud = std::dynamic_pointer_cast<Screen>(shell->HUD);
    EXPECT_TRUE(hud);
    if (!hud) return nullptr;
    auto button = hud->art()->getChildByPath("btn_ContestShop");
    EXPECT_TRUE(button && button->visible()) << "the account's words name design-contest";
    if (!button) return nullptr;
    clickHudButton("btn_ContestShop");
    // The controller can exist before its list is read, so the wait also asks for the page text. A
    // refused list writes that text too, which lets the same helper open the shop in the last
    // test.
    EXPECT_TRUE(
        until([&] { return controller<ContestShop>() && text(controller<ContestShop>(), "panelMC.txt_page") != ""; }));
    return controller<ContestShop>();
  }
  // The assertion ends this helper, not the test that called it: after a missing part the caller
  // goes on with its next line.
  void press(const std::shared_ptr<ContestShop>& s, const std::string& part) {
    auto target = at(s, "panelMC." + part);
    ASSERT_TRUE(target) << part;
    click(target);
  }
  // Collects the visible slots in rising order, so the result can be compared directly with a
  // written list.
  std::vector<int> slots(const std::shared_ptr<ContestShop>& s) {
    std::vector<int> out;
    for (int i = 0; i < ContestShop::SLOTS; ++i)
      if (shown(s, "panelMC.item_" + std::to_string(i))) out.push_back(i);
    return out;
  }
  // Gives 0 for a part that is missing or is no clip, which matches neither of the frames expected
  // of the tabs.
  int frameOf(const std::shared_ptr<ContestShop>& s, const std::string& part) {
    auto clip = std::dynamic_pointer_cast<MovieClip>(at(s, "panelMC." + part));
    return clip ? clip->currentFrame() : 0;
  }
  bool villageShown() {
    auto hud = std::dynamic_pointer_cast<Screen>(shell->HUD);
    return hud && hud->visible();
  }
  // Buys the slot's item through its confirmation and waits for the reply.
  void buy(const std::shared_ptr<ContestShop>& s, int slot, bool gold, const std::string& question) {
    // The slot is its place on the page now shown, not in the whole list. The gold flag has to
    // agree with the item's price, since the question is compared word for word.
    press(s, "item_" + std::to_string(slot) + (gold ? ".goldMC.goldBuy" : ".tokenMC.tokenBuy"));
    auto c = confirmation(s);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->txt()->text(), question);
    click(c->btn_confirm());
    ASSERT_TRUE(until([&] { return !s->buying(); }));
  }
};

TEST_F(ContestShopTest, SevenWeaponsMakeTwoPagesAndTheTabsStartAtPageOne) {
  auto s = open();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->missingParts().empty());
  EXPECT_FALSE(villageShown()) << "the village and the HUD are hidden";
  // The chosen tab stands on frame 3 and the other on frame 1; the shop opens on the weapons.
  EXPECT_EQ(frameOf(s, "mcWeapon"), 3);
  EXPECT_EQ(frameOf(s, "mcBackItem"), 1);
  struct Step {
    const char* button;  // "" for the opening
    std::string page;
    std::vector<int> slots;
  };
  // The steps run in order on one open shop, each starting where the last one left it. Five slots
  // to a page put seven weapons on two pages, the second with slots 0 and 1. Pressing back on the
  // first page or on at the last stays there, and changing tabs returns to page 1 even from page
  // 2.
  const Step steps[] = {
    { "", "1/2", { 0, 1, 2, 3, 4 } },     { "btn_prev", "1/2", { 0, 1, 2, 3, 4 } },
    { "btn_next", "2/2", { 0, 1 } },      { "btn_next", "2/2", { 0, 1 } },
    { "mcBackItem", "1/1", { 0, 1, 2 } }, { "mcWeapon", "1/2", { 0, 1, 2, 3, 4 } },
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.button);
    // The first step has no button to press and checks the page as it opened.
    if (*st.button) press(s, st.button);
    EXPECT_EQ(text(s, "panelMC.txt_page"), st.page);
    EXPECT_EQ(slots(s), st.slots);
  }
  EXPECT_EQ(frameOf(s, "mcBackItem"), 1);

  // The price rule on the page: wpn_71 has no gold price, wpn_4 both.
  EXPECT_TRUE(shown(s, "panelMC.item_0.tokenMC"));
  EXPECT_FALSE(shown(s, "panelMC.item_0.goldMC"));
  // The expected figure comes from the price rule, so a changed catalogue price does not break
  // this test.
  EXPECT_EQ(text(s, "panelMC.item_0.tokenMC.tokenTxt"), std::to_string(ContestShop::priceOf("wpn_71").amount));
  EXPECT_TRUE(shown(s, "panelMC.item_1.goldMC"));
  EXPECT_FALSE(shown(s, "panelMC.item_1.tokenMC"));
  EXPECT_EQ(text(s, "panelMC.item_1.itemName"), Library::getItemInfo("wpn_4")->item_name.toString());
  EXPECT_EQ(text(s, "panelMC.item_1.goldMC.goldBuy.txt"), "Buy");
  snapshot(s, "contest-shop");
}

TEST_F(ContestShopTest, AGoldAndATokenPurchaseTakeTheCataloguePrice) {
  auto s = open();
  ASSERT_TRUE(s);
  // Gold is stored as text and tokens as a number, hence the conversion. Both are noted before
  // buying, to show later that a purchase touches one currency and not the other.
  const int64_t gold = std::stoll(Character::character_gold.get());
  const int32_t tokens = Character::account_tokens.get();
  const auto wpn7 = ContestShop::priceOf("wpn_7");
  // Checked first because the purchase below presses the gold button, which an item priced in
  // tokens would not show.
  ASSERT_TRUE(wpn7.gold);
  // wpn_7 is the seventh weapon: five are on page 1, so it is in slot 1 of page 2.
  press(s, "btn_next");
  EXPECT_FALSE(shown(s, "panelMC.item_1.ownedTxt"));
  buy(s, 1, true,
      "Are you sure that you want to buy " + Library::getItemInfo("wpn_7")->item_name.toString() + " for " +
          std::to_string(wpn7.amount) + " Gold");
  // rfind with position 0 matches at the start alone, so this asks whether the message begins with
  // these words.
  EXPECT_EQ(lastMessage().rfind("You bought", 0), 0u) << "the reply's text";
  EXPECT_TRUE(Character::isItemOwned("wpn_7"));
  EXPECT_EQ(std::stoll(Character::character_gold.get()), gold - wpn7.amount);
  EXPECT_EQ(text(s, "panelMC.goldTxt"), std::to_string(gold - wpn7.amount));
  EXPECT_EQ(Character::account_tokens.get(), tokens);
  EXPECT_EQ(text(s, "panelMC.item_1.ownedTxt"), "Owned");
  EXPECT_EQ(s->page(), 2) << "the page is drawn again where it was";
  removeRewardPopups();

  // Back to page 1, where slot 0 holds wpn_71; a slot number means nothing without its page.
  press(s, "btn_prev");
  const auto wpn71 = ContestShop::priceOf("wpn_71");
  buy(s, 0, false,
      "Are you sure that you want to buy " + Library::getItemInfo("wpn_71")->item_name.toString() + " for " +
          std::to_string(wpn71.amount) + " Token");
  EXPECT_EQ(Character::account_tokens.get(), tokens - wpn71.amount);
  EXPECT_EQ(hudTokens(), std::to_string(tokens - wpn71.amount));
  EXPECT_TRUE(Character::isItemOwned("wpn_71"));
  removeRewardPopups();

  // A refused purchase adds and takes nothing; an owned item can be bought again.
  hostile({ { "target", std::string(ContestShop::BUY) },
            { "kind", "reply" },
            { "reply", { { "status", 2 }, { "result", "Sold out." } } } });
  // wpn_71 is already owned, yet its button still leads to the question and sends the request. The
  // prepared reply refuses it, so the balance shows the price taken once, not twice. The earlier
  // popups were removed, so a count of 0 proves that the refusal added none.
  buy(s, 0, false,
      "Are you sure that you want to buy " + Library::getItemInfo("wpn_71")->item_name.toString() + " for " +
          std::to_string(wpn71.amount) + " Token");
  EXPECT_EQ(lastMessage(), "Sold out.");
  EXPECT_EQ(Character::account_tokens.get(), tokens - wpn71.amount);
  EXPECT_EQ(rewardPopups(), 0u);

  press(s, "closeBtn");
  EXPECT_TRUE(until([&] { return s->destroyed(); }));
  EXPECT_TRUE(villageShown()) << "closing shows the village and the HUD again";
}

TEST_F(ContestShopTest, ARefusedListShowsAnEmptyPageThatStillCloses) {
  hostile({ { "target", std::string(ContestShop::GET) },
            { "kind", "reply" },
            { "reply", { { "status", 2 }, { "result", "No contest." } } } });
  auto s = open();
  ASSERT_TRUE(s);
  // The page number stays at 1 while the number of pages is 0, so an empty shop reads 1/0.
  EXPECT_EQ(text(s, "panelMC.txt_page"), "1/0");
  EXPECT_TRUE(slots(s).empty());
  press(s, "closeBtn");
  EXPECT_TRUE(until([&] { return s->destroyed(); }));
}

}  // namespace
}  // namespace dw::test
