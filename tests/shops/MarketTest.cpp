// The player market against the local server: the typed replies and their refusals, the calls as the server receives
// them, the price check, the equipped test, the bookkeeping after a listing, the category grid of the item
// selection and the browser, a listing created from the selection, the entry popup and the price chart.
#include <gtest/gtest.h>

#include "platform/display/TextField.h"
#include "platform/render/Renderer.h"
#include "shell/CooldownManager.h"
#include "shell/PriceGraph.h"
#include "shops/MarketConversion.h"
#include "shops/MarketListings.h"
#include "shops/MarketMain.h"
#include "shops/MarketPopup.h"
#include "shops/MarketSelectItem.h"
#include "shops/MyMarketListings.h"
#include "support/AccountShopsFixture.h"
#include "support/CloseRewards.h"
#include "support/ListReads.h"
#include "support/Snapshot.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::TextField;

// The fee is the percentage of the whole price, rounded up: 15 at 10 percent is 1.5 and becomes 2,
// and 101 is 10.1 and becomes 11. Both bounds are allowed prices, and 12.9 is cut to 12 before the
// fee is taken. A price out of range still reports its fee, while empty or unreadable text gives 0
// for both figures.
TEST(MarketRules, ThePriceCheckOfARangeOfTenToAHundredAtTenPercent) {
  // The rule's own "5" takes no part in the expected fees, which follow from the 10 handed to
  // checkPrice as its last argument.
  const market::PriceRule rule { 10, 100, "5" };
  struct Case {
    const char* typed;
    int64_t price, fee;
    bool allowed;
  } cases[] = {
    { "15", 15, 2, true },  { "100", 100, 10, true }, { "101", 101, 11, false }, { "9", 9, 1, false },
    { "abc", 0, 0, false }, { "12.9", 12, 2, true },  { "10", 10, 1, true },     { "", 0, 0, false },
  };
  for (const Case& c : cases) {
    const auto check = MarketMain::checkPrice(c.typed, rule, 10);
    EXPECT_EQ(check.price, c.price) << c.typed;
    EXPECT_EQ(check.fee, c.fee) << c.typed;
    EXPECT_EQ(check.allowed, c.allowed) << c.typed;
  }
}

// Skills are compared as whole entries of the comma-separated list. "skill_1" must match although
// "skill_14" begins with it, "skill_2" must not, and "skill_1," must not pass just because that
// text occurs in the list. The other kinds are compared with the one id worn in their slot.
TEST(MarketRules, TheEquippedTestByKindAndTheEquippedSkills) {
  Character::character_weapon = "wpn_2";
  Character::character_back_item = "back_01";
  Character::character_accessory = "accessory_1";
  Character::character_set = "set_01_0";
  Character::character_hair = "hair_01_0";
  Character::character_equipped_skills = "skill_1,skill_14";
  const std::pair<const char*, bool> cases[] = {
    { "wpn_2", true },    { "wpn_1", false },    { "back_01", true },   { "accessory_1", true },
    { "set_01_0", true }, { "set_01_1", false }, { "hair_01_0", true }, { "skill_14", true },
    { "skill_1", true },  { "skill_2", false },  { "skill_1,", false }, { "pet_1", false },
  };
  for (const auto& [id, equipped] : cases) EXPECT_EQ(MarketSelectItem::isItemEquipped(id), equipped) << id;
  // The Character fields are shared by the whole test program, so values left here would reach the
  // tests that run after this one.
  Character::reset();
}

// Listing takes one piece off a counted stack: "wpn_2:3" becomes "wpn_2:2", while "wpn_1:1" falls
// to nothing and its entry goes with its comma. Hairs and skills carry no count, so there the id
// itself is removed.
TEST(MarketRules, AListedItemLeavesTheRecordByItsKind) {
  Character::character_weapons = "wpn_1:1,wpn_2:3";
  Character::character_hairs = "hair_01_0,hair_03_0";
  Character::character_skills = "skill_1,skill_2";
  market::removeFromRecord("wpn_1");
  market::removeFromRecord("wpn_2");
  market::removeFromRecord("hair_03_0");
  market::removeFromRecord("skill_2");
  // The record holds no such pet here, and the checks below show that the call leaves the other
  // kinds alone.
  market::removeFromRecord("pet_1");
  EXPECT_EQ(Character::character_weapons, "wpn_2:2");
  EXPECT_FALSE(Character::isItemOwned("hair_03_0"));
  EXPECT_TRUE(Character::isItemOwned("hair_01_0"));
  EXPECT_EQ(Character::hasSkill("skill_2"), 0);
  EXPECT_EQ(Character::hasSkill("skill_1"), 1);
  Character::reset();
}

// One reply with every part in order, then replies with a single bad field each. A bad field
// refuses the whole reply, so a caller never has to deal with one that is half read.
TEST(MarketRules, AReplyIsReadWholeOrRefused) {
  const Value good = { { "status", 1 },
                       { "marketCoins", 700 },
                       { "totalListings", 1 },
                       { "maxListings", 4 },
                       { "tradableList", { { "WeaponList", { "wpn_1", "wpn_2" } } } },
                       { "tradableListData",
                         { { "wpn_1", { { "minimumPrice", 10 }, { "maximumPrice", 100 }, { "serviceFee", 5 } } } } },
                       { "extraData", false } };
  // The result tests false when the reply was refused, and refusal() then gives the reason. It
  // must be tested before it is dereferenced.
  const auto read = market::read(good);
  ASSERT_TRUE(read) << read.refusal();
  EXPECT_EQ(*read->marketCoins, 700);
  EXPECT_FALSE(read->transactionFeePercent) << "absent: the screen keeps its own";
  EXPECT_EQ(read->tradable("WeaponList"), (std::vector<std::string> { "wpn_1", "wpn_2" }));
  // A category the reply does not name reads as an empty list and is no ground for refusal.
  EXPECT_TRUE(read->tradable("SetList").empty());
  ASSERT_TRUE(read->rule("wpn_1"));
  EXPECT_EQ(read->rule("wpn_1")->maximumPrice, 100);
  EXPECT_FALSE(read->extra.present) << "extraData false";
  struct Bad {
    const char* what;
    Value reply;
  } bad[] = {
    { "coins that are no figure", { { "status", 1 }, { "marketCoins", "x" } } },
    { "negative coins", { { "status", 1 }, { "marketCoins", -5 } } },
    { "a fee above a hundred", { { "status", 1 }, { "transactionFeePercent", 250 } } },
    { "a listing without a price",
      { { "status", 1 }, { "marketListings", { { "WeaponList", { { { "transId", "a" } } } } } } } },
    { "a rule whose bound is no figure",
      { { "status", 1 },
        { "tradableListData", { { "wpn_1", { { "minimumPrice", "low" }, { "maximumPrice", 9 } } } } } } },
    { "tokens added below zero", { { "status", 1 }, { "extraData", { { "addTokens", -3 } } } } },
  };
  // Apart from the fault named in its text each reply has status 1, so the refusal cannot come
  // from the status.
  for (const Bad& b : bad) EXPECT_FALSE(market::read(b.reply)) << b.what;
}

// The last two figures of a listing are its price and its seconds left. "Newest" means most
// seconds left: 7200, 3600, 60. The prices 300, 5 and 40 are chosen because as text "300" would
// come before "40" and "40" before "5", which is wrong for "cheapest".
TEST(MarketRules, TheFourSortsCompareAsNumbers) {
  std::vector<market::Listing> listings = { { "a", "wpn_1", "x", 300, 60 },
                                            { "b", "wpn_2", "y", 5, 7200 },
                                            { "c", "wpn_3", "z", 40, 3600 } };
  const std::pair<const char*, std::vector<std::string>> cases[] = {
    { "newest", { "b", "c", "a" } },
    { "oldest", { "a", "c", "b" } },
    { "cheapest", { "b", "c", "a" } },
    { "expensive", { "a", "c", "b" } },
  };
  for (const auto& [sort, order] : cases) {
    // The sort works in place, so each case starts from the order the last one left. No two
    // listings share a price or a time, so that starting order cannot show in the result.
    MarketListings::sortListings(listings, sort);
    std::vector<std::string> got;
    for (const auto& l : listings) got.push_back(l.transId);
    EXPECT_EQ(got, order) << sort;
  }
}

// The second figure is the balance: 500 typed against 120 is held to 120. Fractions are cut, not
// rounded, so 7.9 gives 7, and empty, negative or unreadable text gives 0.
TEST(MarketRules, AConversionAmountIsHeldToTheBalanceAndCutToAWholeNumber) {
  const std::tuple<const char*, int64_t, int64_t> cases[] = {
    { "3", 100, 3 }, { "500", 120, 120 }, { "", 100, 0 }, { "-4", 100, 0 }, { "abc", 100, 0 }, { "7.9", 100, 7 },
  };
  for (const auto& [typed, cap, held] : cases) EXPECT_EQ(ConversionPopup::heldAmount(typed, cap), held) << typed;
}

// The helpers here reach a screen's parts by path in its art, and the tests compare what is drawn
// with the calls the server recorded.
class MarketTest : public AccountShopsTest {
 protected:
  MarketTest() : AccountShopsTest("dw_market_test") {}

  // The tests count on what this account starts with: 1000 market coins, 5000 tokens, four listing
  // places and an unlocked market.
  void enterRich() { enter("sensei", "ninetails"); }
  // Opens a panel and waits until the loading overlay is gone. The checks are EXPECT because an
  // ASSERT can only stand in a function returning void, so a failed opening comes back as null and
  // each caller has to assert the pointer itself.
  template <class T>
  std::shared_ptr<T> open(std::string_view name, const Value& argument = nullptr) {
    shell->loadPanel(std::string(name), false, argument);
    auto s = top<T>();
    EXPECT_TRUE(s) << name;
    if (s) {
      EXPECT_TRUE(until([&] { return !overlayUp(); }));
    }
    return s;
  }
  // The calls in the order they arrived, each one a pair of the method name and its argument list.
  // Asking for the list adds nothing to it, so two sizes can be compared to show that no call was
  // made.
  Value calls() { return send("DevServer.marketCalls")["result"]; }
  // Waits while both game time passes (the grid's timers) and the network and loads answer; false after ten seconds
  // of game time.
  bool settle(const std::function<bool()>& done) {
    // 400 steps of 25 ms make the ten seconds. The condition is tested before each step and once
    // more after the loop, so a success on the very last step still counts.
    for (int i = 0; i < 400 && !done(); ++i) {
      runtime.advance(25);
      runtime.runUntil(done, 25);
    }
    return done();
  }
  // Sets the reply the server gives to market calls in place of its own. It has to be set before
  // the screen opens, since the screen asks for its data while opening.
  void hostile(Value reply) {
    send("DevServer.hostile",
         Value::array({ Value::array(
             { { { "target", "MarketService.executeService" }, { "kind", "reply" }, { "reply", reply } } }) }));
  }
  static std::string text(const std::shared_ptr<Screen>& s, const std::string& path) {
    auto field = std::dynamic_pointer_cast<TextField>(s->art()->getChildByPath(path));
    return field ? field->text() : "<none>";
  }
  // The confirm button of the shared yes/no popup on the screen host.
  std::shared_ptr<DisplayObject> confirmButton() const {
    // A depth-first search through the display tree. It is held in a std::function because a
    // lambda cannot call itself by name.
    std::function<std::shared_ptr<DisplayObject>(const platform::display::DisplayObjectContainer&)> find =
        [&](const platform::display::DisplayObjectContainer& c) -> std::shared_ptr<DisplayObject> {
      for (const auto& child : c.children()) {
        // Only the button's own visibility is tested, not that of its parents. The first match in
        // child order wins, and without one the result is null, which tests use to wait for the
        // popup.
        if (child->name() == "btn_confirm" && child->visible()) return child;
        if (auto inner = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(child))
          if (auto found = find(*inner)) return found;
      }
      return nullptr;
    };
    return find(*shell);
  }
  static std::shared_ptr<DisplayObject> at(const std::shared_ptr<Screen>& s, const std::string& path) {
    return s->art()->getChildByPath(path);
  }
  // Replaces the whole text of the field, as if all of it had just been typed.
  static void typeInto(const std::shared_ptr<Screen>& s, const std::string& path, std::string_view typed) {
    auto field = std::dynamic_pointer_cast<TextField>(s->art()->getChildByPath(path));
    // This ends only the helper when the field is missing; the calling test carries on, marked as
    // failed.
    ASSERT_TRUE(field) << path;
    field->setText(typed);
    // The tests rely on the screen reacting to this event, so it is sent by hand after the text is
    // set.
    platform::display::Event change { std::string(platform::display::Event::CHANGE) };
    field->dispatchEvent(change);
  }
};

// Follows one sale from end to end: the empty sell screen, the choice of an item, the price
// limits, the listing, and the arguments the server received. Later steps depend on earlier ones,
// so their order matters.
TEST_F(MarketTest, TheSellScreenShowsTheServersFiguresAndPricesAnItemFromTheSelection) {
  enterRich();
  auto sell = open<MarketMain>(MarketMain::NAME);
  ASSERT_TRUE(sell);
  EXPECT_TRUE(sell->missingParts().empty());
  EXPECT_EQ(text(sell, "txt_listings"), "My Listings: 0/4");
  EXPECT_EQ(text(sell, "txt_market_coins"), "1000");
  EXPECT_FALSE(at(sell, "btn_publish_listing")->visible());
  EXPECT_FALSE(at(sell, "btn_upgrade_1")->visible()) << "a premium account";
  // Typing before a selection changes nothing.
  typeInto(sell, "txt_price_mc", "50");
  EXPECT_EQ(text(sell, "mcMarketItemPrices.txt_transaction_fee"), "0");
  // The selection: the owned tradable weapons, one of them worn.
  click(at(sell, "btn_MarketSelectItem"));
  auto pick = top<MarketSelectItem>();
  ASSERT_TRUE(pick);
  // The data comes over the network and the grid then fills on timers, so both must be waited for,
  // with game time running.
  ASSERT_TRUE(settle([&] { return pick->data() && !pick->isLoading(); }));
  EXPECT_EQ(pick->category(), "mcWeapon");
  EXPECT_EQ(pick->currItems(), (std::vector<std::string> { "wpn_1", "wpn_2", "wpn_01", "wpn_02", "wpn_05" }));
  EXPECT_EQ(text(pick, "txt_page"), "1/1");
  // The fourth entry is wpn_02. The refusal keeps the selection open, so the next click can still
  // choose another item.
  click(at(pick, "select3"));
  EXPECT_EQ(lastMessage(), "You can not trade equipped items !") << "wpn_02 is worn";
  EXPECT_FALSE(pick->destroyed());
  // An accepted choice closes the selection and hands the item to the sell screen beneath, which
  // is why the checks go back to that screen.
  click(at(pick, "select0"));
  EXPECT_TRUE(pick->destroyed());
  EXPECT_EQ(sell->selectedItemId(), "wpn_1");
  // The price starts at the item's minimum, here 10, so the item could be published at once, and
  // the fee of 1 below belongs to that price.
  EXPECT_EQ(text(sell, "txt_price_mc"), "10");
  EXPECT_EQ(text(sell, "mcMarketItemPrices.txt_maximum_price"), "100");
  EXPECT_EQ(text(sell, "mcMarketItemPrices.txt_service_fee"), "5");
  EXPECT_EQ(text(sell, "mcMarketItemPrices.txt_transaction_fee"), "1");
  EXPECT_TRUE(at(sell, "btn_publish_listing")->visible());
  EXPECT_TRUE(at(sell, "infoMC")->visible());
  EXPECT_FALSE(at(sell, "skillInfoMC")->visible());
  // One above the maximum of 100 hides the publish button; a valid price brings it back.
  typeInto(sell, "txt_price_mc", "101");
  EXPECT_FALSE(at(sell, "btn_publish_listing")->visible());
  typeInto(sell, "txt_price_mc", "55");
  // Ten percent of 55 is 5.5, rounded up to 6.
  EXPECT_EQ(text(sell, "mcMarketItemPrices.txt_transaction_fee"), "6");
  ASSERT_TRUE(at(sell, "btn_publish_listing")->visible());
  ASSERT_TRUE(Character::isItemOwned("wpn_1"));
  click(at(sell, "btn_publish_listing"));
  // The label is waited for along with the overlay, because the overlay may not be up yet in the
  // moment after the click.
  ASSERT_TRUE(until([&] { return !overlayUp() && text(sell, "txt_listings") == "My Listings: 1/4"; }));
  EXPECT_FALSE(Character::isItemOwned("wpn_1")) << "the only one is on the market";
  EXPECT_EQ(lastMessage(), "Your item is now on the Market.");
  const Value received = calls();
  ASSERT_TRUE(received.is_array());
  ASSERT_GE(received.size(), 3u);
  // The listing is the latest call, so it stands last. Its arguments hold the item id at index 2
  // and the price at index 3.
  const Value& listing = received[received.size() - 1];
  EXPECT_EQ(platform::toString(ITEM_OF(listing, 0)), "createListing");
  ASSERT_EQ(ITEM_OF(listing, 1).size(), 5u);
  EXPECT_EQ(platform::toString(ITEM_OF(ITEM_OF(listing, 1), 2)), "wpn_1");
  EXPECT_EQ(platform::toInt(ITEM_OF(ITEM_OF(listing, 1), 3)), 55);
  EXPECT_EQ(platform::toInt(ITEM_OF(ITEM_OF(listing, 1), 4)), 0);
  EXPECT_EQ(ITEM_OF(received[0], 1).size(), 2u) << "getData of the sell screen: two arguments";
  sell->destroy();
}

// A weapon is listed by its id alone, but a pet is one particular animal, so its own number goes
// along, joined by a bar: "pet_1|9001".
TEST_F(MarketTest, APetIsListedAsItsCatalogueIdAndItsNumber) {
  enterRich();
  auto sell = open<MarketMain>(MarketMain::NAME);
  ASSERT_TRUE(sell);
  click(at(sell, "btn_MarketSelectItem"));
  auto pick = top<MarketSelectItem>();
  ASSERT_TRUE(pick);
  ASSERT_TRUE(settle([&] { return pick->data() && !pick->isLoading(); }));
  click(at(pick, "mcPet"));
  // pet_1 twice (9001 and 9005) stands once, for the first; pet_2 and pet_3 once each.
  EXPECT_EQ(pick->currItems(), (std::vector<std::string> { "pet_1", "pet_2", "pet_3" }));
  // The grid shows one entry for both animals of the kind pet_1, and choosing it takes the number
  // of the first, 9001.
  click(at(pick, "select0"));
  ASSERT_TRUE(pick->destroyed());
  EXPECT_EQ(sell->selectedItemId(), "pet_1");
  EXPECT_EQ(sell->petId(), 9001);
  // The info panel shown for a weapon stays hidden for a pet.
  EXPECT_FALSE(at(sell, "infoMC")->visible());
  typeInto(sell, "txt_price_mc", "150");
  click(at(sell, "btn_publish_listing"));
  ASSERT_TRUE(until([&] { return !overlayUp() && text(sell, "txt_listings") == "My Listings: 1/4"; }));
  const Value received = calls();
  const Value& listing = received[received.size() - 1];
  EXPECT_EQ(platform::toString(ITEM_OF(ITEM_OF(listing, 1), 2)), "pet_1|9001");
  sell->destroy();
}

// The browser lists what can be traded and not what the player owns: eight weapons here against
// five in the selection of the same account.
TEST_F(MarketTest, TheGridsSearchPagesAndDimmedCategories) {
  enterRich();
  auto browser = open<MarketTradableItems>(MarketTradableItems::NAME);
  ASSERT_TRUE(browser);
  ASSERT_TRUE(settle([&] { return browser->data() && !browser->isLoading(); }));
  EXPECT_EQ(browser->category(), "mcWeapon");
  EXPECT_EQ(browser->currItems().size(), 8u);
  // The accessory list is empty: its button is dimmed and does nothing.
  click(at(browser, "mcAccessory"));
  EXPECT_EQ(browser->category(), "mcWeapon");
  // The search waits 200 ms after the last keystroke, then applies once.
  const int before = browser->fills();
  typeInto(browser, "txt_search", "e");
  typeInto(browser, "txt_search", "em");
  typeInto(browser, "txt_search", "ember");
  // 150 ms is short of the 200 ms wait, so none of the three keystrokes may have filled the grid
  // yet.
  runtime.advance(150);
  EXPECT_EQ(browser->fills(), before);
  ASSERT_TRUE(settle([&] { return browser->fills() > before; }));
  // Long enough for any timer left over from the first two keystrokes to run out. The count must
  // still have risen by one only.
  runtime.advance(400);
  EXPECT_EQ(browser->fills(), before + 1);
  EXPECT_EQ(browser->currItems(), std::vector<std::string> { "wpn_71" }) << "the name Ember Fang";
  // Upper case on purpose: the search ignores case, and it looks in the descriptions as well as in
  // the names.
  typeInto(browser, "txt_search", "SOLD IN THE SHOPS");
  ASSERT_TRUE(settle([&] { return browser->fills() > before + 1; }));
  EXPECT_EQ(browser->currItems(), (std::vector<std::string> { "wpn_71", "wpn_72", "wpn_73" })) << "the descriptions";
  // The page jump.
  typeInto(browser, "txt_goto_page", "5");
  EXPECT_EQ(lastMessage(), "Max page: 1");
  typeInto(browser, "txt_goto_page", "0");
  EXPECT_EQ(lastMessage(), "Min page: 1");
  browser->destroy();
}

// The panel is loaded directly, without waiting, because the popup of an unlocked account must be
// shown by the time loadPanel returns.
TEST_F(MarketTest, TheEntryPopupOpensAtOnceForAnUnlockedAccountAndLeadsToTheSellScreen) {
  enterRich();
  ASSERT_TRUE(Character::account_market_unlocked);
  const size_t before = calls().size();
  shell->loadPanel(std::string(MarketPopup::NAME));
  auto popup = top<MarketPopup>();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->shown());
  EXPECT_EQ(calls().size(), before) << "no call";
  // The popup gives way to the sell screen and does not stay beneath it.
  click(at(popup, "btn_TradeItem"));
  EXPECT_TRUE(popup->destroyed());
  EXPECT_TRUE(screen<MarketMain>());
}

// The same item is opened twice, first with prices and then with a refusal. The item's id comes
// from the panel's argument, so its icon does not depend on the price reply.
TEST_F(MarketTest, ThePriceChartDrawsTheServersPricesAndAFailedOneStillShowsTheIcon) {
  enterRich();
  hostile({ { "status", 1 },
            { "data", { 10, 20, 30 } },
            { "dateValues", { "d1", "d2", "d3" } },
            { "minPrice", 10 },
            { "midPrice", 20 },
            { "maxPrice", 40 } });
  auto chart = open<MarketCharts>(MarketCharts::NAME, Value("wpn_71"));
  ASSERT_TRUE(chart);
  ASSERT_TRUE(chart->graph());
  // The points are spread evenly over a width of 730, and the height of 210 spans the server's
  // minimum to its maximum, with y growing downwards. Price 20 between 10 and 40 lies at 210 * (40
  // - 20) / 30 = 140, and a price of 40 would lie at 0.
  const std::pair<double, double> points[] = { { 0, 210 }, { 365, 140 }, { 730, 70 } };
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(chart->graph()->samplePoint(i).x, points[i].first) << i;
    EXPECT_DOUBLE_EQ(chart->graph()->samplePoint(i).y, points[i].second) << i;
  }
  EXPECT_EQ(text(chart, "txt_max_price"), "40");
  // The icon loads apart from the prices, so the picture must not be taken before its holder has a
  // child.
  ASSERT_TRUE(until([&] {
    return std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(
               at(chart, "iconMc0.rewardIcon.iconHolder"))
               ->numChildren() > 0;
  }));
  runtime.advance(200);
  // The loop runs over a copy because removing a child changes the list it would be walking. Other
  // panels go so that the picture shows the chart alone.
  for (const auto& child : std::vector(shell->loader()->children()))
    if (child != chart) child->removeFromParent();
  platform::Renderer renderer;
  expectMatchesSnapshot(renderer.renderStage(*stage), "tests/shops/snapshots/market_chart.png");
  chart->destroy();
  // A status of 3 carries its message in "result". The screen shows that text and builds no graph.
  hostile({ { "status", 3 }, { "result", "No prices for this item." } });
  auto failed = open<MarketCharts>(MarketCharts::NAME, Value("wpn_71"));
  ASSERT_TRUE(failed);
  EXPECT_EQ(lastMessage(), "No prices for this item.");
  EXPECT_FALSE(failed->graph());
  ASSERT_TRUE(until([&] {
    return std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(
               at(failed, "iconMc0.rewardIcon.iconHolder"))
               ->numChildren() > 0;
  }));
  failed->destroy();
}

// The reward in this reply is well formed and only the coins are not. Since a reply is read whole
// or refused, the reward must not be granted either.
TEST_F(MarketTest, AReplyThatCannotBeReadChangesNothingAndSaysSo) {
  enterRich();
  hostile({ { "status", 1 }, { "marketCoins", "lots" }, { "extraData", { { "rewards", { "wpn_72" } } } } });
  auto sell = open<MarketMain>(MarketMain::NAME);
  ASSERT_TRUE(sell);
  EXPECT_NE(lastMessage().find("could not be used"), std::string::npos) << lastMessage();
  // The account holds 1000 coins, so a 0 here shows that the screen drew no balance.
  EXPECT_EQ(text(sell, "txt_market_coins"), "0") << "not drawn";
  EXPECT_FALSE(Character::isItemOwned("wpn_72")) << "no reward taken";
  sell->destroy();
}

// One second is taken off before the first drawing, and whole days are dropped from the hours.
// 90000 seconds become 89999, which is 1 day, 0 hours, 59 minutes and 59 seconds, hence "00H" and
// "59M". 3661 becomes 3660, which is 1 hour and 1 minute.
TEST_F(MarketTest, ARowsCountdownShowsTheHoursWithinTheDayAndTheMinutes) {
  const std::tuple<int32_t, const char*, const char*> cases[] = {
    { 3661, "01H", "01M" },
    { 90000, "00H", "59M" },
    { 61, "00H", "01M" },
  };
  for (const auto& [seconds, hours, minutes] : cases) {
    auto row = std::make_shared<platform::display::Sprite>();
    // The countdown writes into fields of exactly these names, so a bare sprite holding both can
    // stand in for a listing row.
    for (const char* name : { "hoursTxt", "minutesTxt" }) {
      auto f = std::make_shared<TextField>();
      f->setName(name);
      row->addChild(f);
    }
    CooldownManager countdown(row, seconds, { "H", "M" });
    EXPECT_EQ(row->getChild<TextField>("hoursTxt")->text(), hours) << seconds;
    EXPECT_EQ(row->getChild<TextField>("minutesTxt")->text(), minutes) << seconds;
    // Stopped by hand so that it does not go on running into the next case.
    countdown.stopCooldown();
  }
}

// wpn_71 costs 300, so the balance falls from 1000 to 700. That crosses the 800 of the skill, and
// its buy button must vanish although that listing itself has not changed.
TEST_F(MarketTest, AListingIsBoughtAndTheNewBalanceRedrawsEveryBuyButton) {
  enterRich();
  auto listings = open<MarketListings>(MarketListings::NAME);
  ASSERT_TRUE(listings);
  ASSERT_TRUE(settle([&] { return listings->data() && !listings->isLoading(); }));
  EXPECT_EQ(listings->category(), "mcWeapon");
  // Most seconds left first: wpn_72 (25 h), wpn_71 (1 h 1 m 1 s), wpn_73 (10 m).
  EXPECT_EQ(listings->currItems(), (std::vector<std::string> { "wpn_72", "wpn_71", "wpn_73" }));
  EXPECT_EQ(text(listings, "list0.txt_owner"), "<b>Bold</b> Trader") << "a seller's name is plain text";
  EXPECT_EQ(text(listings, "list1.hoursTxt"), "01H");
  EXPECT_EQ(text(listings, "list1.minutesTxt"), "01M");
  EXPECT_EQ(listings->countdowns(), 3u);
  // Two steps lead from the sort the screen opens with to "cheapest".
  listings->nextSort();
  listings->nextSort();
  EXPECT_EQ(listings->sortMethod(), "cheapest");
  EXPECT_EQ(listings->currItems(), (std::vector<std::string> { "wpn_72", "wpn_73", "wpn_71" }));
  EXPECT_EQ(listings->countdowns(), 3u) << "the old rows' countdowns stopped, the new ones run";
  // The skill of 800 is covered by the 1000 coins held.
  click(at(listings, "mcSkill"));
  EXPECT_TRUE(at(listings, "list0.btn_claim")->visible());
  click(at(listings, "mcWeapon"));
  // Under "cheapest" the third row is wpn_71; in the opening order it was the second. The row to
  // click depends on the sort being kept through the change of category.
  click(at(listings, "list2.btn_claim"));
  auto confirm = confirmButton();
  ASSERT_TRUE(confirm);
  click(confirm);
  // The balance changes only with the server's answer, so waiting for 700 also waits for the
  // purchase to be settled.
  ASSERT_TRUE(until([&] { return !overlayUp() && Character::account_market_coins == 700; }));
  EXPECT_TRUE(Character::isItemOwned("wpn_71")) << "the reward";
  EXPECT_EQ(text(listings, "txt_market_coins"), "700");
  EXPECT_EQ(listings->currItems(), (std::vector<std::string> { "wpn_72", "wpn_73" })) << "the sort stays";
  EXPECT_EQ(listings->sortMethod(), "cheapest");
  // The popup has to go before the next click on a category, which it would otherwise cover.
  EXPECT_TRUE(closeRewards(*shell->loader())) << "the reward popup covers the listings";
  click(at(listings, "mcSkill"));
  EXPECT_FALSE(at(listings, "list0.btn_claim")->visible()) << "800 is more than the 700 left";
  const Value received = calls();
  const Value& trade = received[received.size() - 1];
  EXPECT_EQ(platform::toString(ITEM_OF(trade, 0)), "tradeItem");
  // A purchase names the listing and not the item, since several sellers may offer the same item.
  EXPECT_EQ(platform::toString(ITEM_OF(ITEM_OF(trade, 1), 2)), "L-4001");
  EXPECT_EQ(ITEM_OF(ITEM_OF(received, 0), 1).size(), 4u) << "the listings' getData: four arguments";
  listings->destroy();
  // Destroying the screen must stop the countdowns of its rows as well.
  EXPECT_EQ(listings->countdowns(), 0u);
}

// The bought item comes only in the reply's `extraData.rewards`, read by the reward reader and by the market's own
// reader: it must reach the record once and the reward popup once.
TEST_F(MarketTest, ABoughtItemReachesTheRecordOnceAndOneRewardPopup) {
  enterRich();
  // The player must not own the blade beforehand, or the count of one checked below would prove
  // nothing.
  ASSERT_EQ(Character::character_weapons.find("wpn_71"), std::string::npos) << Character::character_weapons;
  auto listings = open<MarketListings>(MarketListings::NAME);
  ASSERT_TRUE(listings);
  ASSERT_TRUE(settle([&] { return listings->data() && !listings->isLoading(); }));
  // Ties the item to the row whose button is clicked below, in the order the screen opens with.
  ASSERT_EQ(ITEM_OF(listings->currItems(), 1), "wpn_71");
  const size_t popupsBefore = rewardPopups();
  click(at(listings, "list1.btn_claim"));
  ASSERT_TRUE(confirmButton());
  click(confirmButton());
  ASSERT_TRUE(until([&] { return !overlayUp() && Character::account_market_coins == 700; }));
  // Granted twice, the stack would read "wpn_71:2", which the next check rules out.
  EXPECT_NE(Character::character_weapons.find("wpn_71:1"), std::string::npos) << Character::character_weapons;
  EXPECT_EQ(Character::character_weapons.find("wpn_71:2"), std::string::npos) << Character::character_weapons;
  EXPECT_EQ(rewardPopups(), popupsBefore + 1);
  listings->destroy();
}

// The server sends more than the screens can show: six listings for four rows, and thirteen
// history entries for pages of twelve.
TEST_F(MarketTest, OwnListingsShowTheFirstFourAndTheHistoryTwelveAPage) {
  enterRich();
  Value trades = Value::array();
  for (int i = 0; i < 6; ++i)
    trades.push_back(
        { { "ownerName", "Hoshiro" }, { "itemPrice", 10 + i }, { "secondsLeft", 3600 }, { "itemId", "wpn_1" } });
  hostile({ { "status", 1 },
            { "marketCoins", 1000 },
            { "totalListings", 6 },
            { "maxListings", 4 },
            { "tradesData", trades } });
  auto own = open<MyMarketListings>(MyMarketListings::NAME);
  ASSERT_TRUE(own);
  // The label repeats the server's two figures as they are, even with the total above the maximum.
  EXPECT_EQ(text(own, "txt_listings"), "My Listings: 6/4");
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(at(own, "list" + std::to_string(i))->visible()) << i;
  // Only the four rows shown get a countdown, not all six listings.
  EXPECT_EQ(own->countdowns(), 4u);
  EXPECT_FALSE(at(own, "list0.btn_claim")->visible());
  own->destroy();
  Value entries = Value::array();
  for (int i = 1; i <= 13; ++i)
    entries.push_back({ { "ownerName", "Akane" },
                        { "itemPrice", "300" },
                        { "itemId", "wpn_1" },
                        { "transactionId", "T-" + std::to_string(i) },
                        { "transactionDate", "2026-12-30 10:00" } });
  hostile({ { "status", 1 }, { "marketHistory", entries } });
  auto history = open<MarketHistory>(MarketHistory::NAME);
  ASSERT_TRUE(history);
  EXPECT_EQ(text(history, "txt_page"), "1/2");
  EXPECT_EQ(text(history, "list0.txt_transaction_id"), "Transaction ID: T-1");
  EXPECT_EQ(text(history, "list0.txt_transaction_date"), "Transaction Date: 2026-12-30 10:00");
  EXPECT_TRUE(at(history, "list11")->visible());
  // The second page holds the thirteenth entry alone, so only the first row is visible.
  history->changePage(true);
  EXPECT_EQ(text(history, "txt_page"), "2/2");
  EXPECT_TRUE(at(history, "list0")->visible());
  EXPECT_FALSE(at(history, "list1")->visible());
  // There is no third page, so a further step forward leaves the label as it was.
  history->changePage(true);
  EXPECT_EQ(text(history, "txt_page"), "2/2");
  history->destroy();
  // The history's getData carries three arguments.
  shell->loadPanel(std::string(MarketHistory::NAME));
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  const Value received = calls();
  EXPECT_EQ(ITEM_OF(received[received.size() - 1], 1).size(), 3u);
}

// Balances carry over from one conversion to the next: 40 tokens give 20 coins (4960 and 1020),
// then 100 coins give 50 tokens (5010 and 920).
TEST_F(MarketTest, ConversionsEachWayAtHalfARateWithTheirRefusals) {
  enterRich();
  auto sell = open<MarketMain>(MarketMain::NAME);
  ASSERT_TRUE(sell);
  click(at(sell, "btn_MarketConversion"));
  auto tokens = top<MarketConversionTokenMcoin>();
  ASSERT_TRUE(tokens);
  // The rate is above zero only once the server has answered, and the amounts typed below need it.
  ASSERT_TRUE(until([&] { return tokens->rate() > 0; }));
  EXPECT_DOUBLE_EQ(tokens->rate(), 0.5);
  typeInto(tokens, "input_tokens", "40");
  EXPECT_EQ(text(tokens, "output_market_coins"), "20");
  click(at(tokens, "btn_convert"));
  ASSERT_TRUE(until([&] { return !overlayUp() && Character::account_market_coins == 1020; }));
  EXPECT_EQ(Character::account_tokens.get(), 4960);
  EXPECT_EQ(text(sell, "txt_market_coins"), "1020") << "the sell screen beneath";
  EXPECT_EQ(text(tokens, "input_tokens"), "0");
  // To the other direction: market coins to tokens.
  click(at(tokens, "btn_swap"));
  auto coins = top<MarketConversion>();
  ASSERT_TRUE(coins);
  ASSERT_TRUE(until([&] { return coins->rate() > 0; }));
  typeInto(coins, "input_market_coins", "5000");
  EXPECT_EQ(text(coins, "input_market_coins"), "1020") << "held to the balance";
  // Half of 3 is 1.5, and the result is cut to 1.
  typeInto(coins, "input_market_coins", "3");
  EXPECT_EQ(text(coins, "output_tokens"), "1");
  // Half of 1 is cut to 0. The amount itself is valid, so this refusal has its own message, apart
  // from the one for an empty field below.
  typeInto(coins, "input_market_coins", "1");
  click(at(coins, "btn_convert"));
  EXPECT_EQ(lastMessage(), "That amount converts to nothing.");
  typeInto(coins, "input_market_coins", "");
  click(at(coins, "btn_convert"));
  EXPECT_EQ(lastMessage(), "Market Coins convert amount should be positive !");
  typeInto(coins, "input_market_coins", "100");
  click(at(coins, "btn_convert"));
  ASSERT_TRUE(until([&] { return !overlayUp() && Character::account_market_coins == 920; }));
  EXPECT_EQ(Character::account_tokens.get(), 5010);
  coins->destroy();
  sell->destroy();
}

// The popup goes through three states: locked with an offer, unlocked, and refused by the server.
// The token balance is read at the start, so the price of 500 is checked as a difference.
TEST_F(MarketTest, AnUnlockOfferAcceptedOpensTheMarketAndAStatusThreeLeavesNoPopup) {
  enter("sage", "hermitpeak");
  ASSERT_FALSE(Character::account_market_unlocked);
  const int32_t tokens = Character::account_tokens.get();
  shell->loadPanel(std::string(MarketPopup::NAME));
  auto popup = top<MarketPopup>();
  ASSERT_TRUE(popup);
  // The panel exists already but stays hidden until the offer is accepted, so it is the yes/no
  // popup that the player sees first.
  EXPECT_FALSE(popup->visible());
  ASSERT_TRUE(until([&] { return confirmButton() != nullptr; }));
  click(confirmButton());
  ASSERT_TRUE(until([&] { return popup->shown(); }));
  EXPECT_TRUE(Character::account_market_unlocked);
  EXPECT_EQ(Character::account_tokens.get(), tokens - 500);
  // The new balance must also reach the HUD, which is a screen of its own.
  auto hud = std::dynamic_pointer_cast<Screen>(shell->HUD);
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->part<TextField>("txt_token")->text(), std::to_string(tokens - 500));
  popup->destroy();
  const size_t before = calls().size();
  shell->loadPanel(std::string(MarketPopup::NAME));
  ASSERT_TRUE(top<MarketPopup>() && top<MarketPopup>()->shown());
  EXPECT_EQ(calls().size(), before) << "a second opening sends nothing";
  top<MarketPopup>()->destroy();
  // Locked again on the client's side only, so that the next opening has to ask the server and
  // meets the reply set below.
  Character::account_market_unlocked = false;
  hostile({ { "status", 3 }, { "result", "The Market is closed for maintenance." } });
  shell->loadPanel(std::string(MarketPopup::NAME));
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  EXPECT_EQ(lastMessage(), "The Market is closed for maintenance.");
  EXPECT_FALSE(screen<MarketPopup>());
}

}  // namespace
}  // namespace dw::test
