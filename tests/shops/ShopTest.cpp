// The item shops against the local server: the price rule and the quantity steps, paging, tiles that fill one at a
// time and skip a movie that fails, purchases the server keeps and refuses, previews, the get-more buttons, and a
// picture of each of the five shops.
#include <gtest/gtest.h>

#include "Managers/OutfitManager.h"
#include "Storage/GameData.h"
#include "account/Recharge.h"
#include "platform/display/TextField.h"
#include "platform/render/Renderer.h"
#include "shell/ItemBuyConfirmation.h"
#include "shops/Shop.h"
#include "support/AccountShopsFixture.h"
#include "support/ListReads.h"
#include "support/Snapshot.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

// An item with just the id and the prices, for testing the price rule without shop data.
BaseShop::Item priced(std::vector<std::pair<std::string, double>> prices) {
  BaseShop::Item item;
  item.item_id = "wpn_1";
  item.prices = std::move(prices);
  return item;
}

// A shop takes its own currency and ignores the others, so a clan item priced in tokens and gold
// gets no button. The normal shop takes tokens before gold when both are given. Having the right
// price is not enough: the tile must also have the button.
TEST(ShopRules, ThePriceRuleGivesEachShopOneButtonOrNone) {
  // The rule asks this function whether the tile has a button of a given name. The second version
  // stands for a tile without the cooperative button.
  const auto all = [](std::string_view) { return true; };
  const auto noCoopButton = [](std::string_view name) { return name != "btn_buy_coop"; };
  struct Case {
    const char* shop;
    std::vector<std::pair<std::string, double>> prices;
    bool coopButton;
    const char* button;  // "" : no button
    const char* word;
    double price;
  } cases[] = {
    { "normal", { { "item_price_tokens", 120 }, { "item_price_gold", 5000 } }, true, "btn_buy_token", "token", 120 },
    { "normal", { { "item_price_gold", 5000 } }, true, "btn_buy_gold", "gold", 5000 },
    { "normal", { { "item_price_prestige", 10 } }, true, "", "", 0 },
    { "clan",
      { { "item_price_prestige", 200 }, { "item_price_tokens", 9 } },
      true,
      "btn_buy_prestige",
      "prestige",
      200 },
    { "clan", { { "item_price_tokens", 9 }, { "item_price_gold", 9 } }, true, "", "", 0 },
    { "crew", { { "item_price_merit", 30 } }, true, "btn_buy_merit", "merit", 30 },
    { "crew", { { "item_price_tokens", 30 } }, true, "", "", 0 },
    { "pvp", { { "item_price_pvp", 400 } }, true, "btn_buy_pvp", "pvp", 400 },
    { "pvp", { { "item_price_gold", 400 } }, true, "", "", 0 },
    { "coop", { { "item_price_coop", 5 } }, true, "btn_buy_coop", "cooperativetoken", 5 },
    { "coop", { { "item_price_coop", 5 } }, false, "", "", 0 },
    { "referral", { { "item_price_tokens", 5 } }, true, "", "", 0 },
    { "style", { { "item_price_tokens", 5 } }, true, "", "", 0 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shop) + " " + c.button);
    const auto rule = BaseShop::priceRule(c.shop, priced(c.prices), c.coopButton ? all : noCoopButton);
    // An empty button name marks a case where no rule may come back, so there is nothing further
    // to compare.
    if (!*c.button) {
      EXPECT_FALSE(rule);
      continue;
    }
    // ASSERT and not EXPECT, since the lines below read through the result.
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->button, c.button);
    EXPECT_EQ(rule->buyType, c.word);
    EXPECT_EQ(rule->price, c.price);
  }
}

// A step that would leave the range stops at its edge: 95 and ten more gives 100, and 10 less ten
// gives 1, not 0. An unknown button leaves the quantity as it is.
TEST(ShopRules, QuantityStepsStayWithinOneToAHundredAndASkillStaysAtOne) {
  struct Case {
    int from;
    const char* button;
    int to;
  } cases[] = {
    { 1, "btn_next_10", 11 }, { 11, "btn_next_10", 21 }, { 95, "btn_next_10", 100 }, { 100, "btn_next", 100 },
    { 99, "btn_next", 100 },  { 10, "btn_prev_10", 1 },  { 11, "btn_prev_10", 1 },   { 25, "btn_prev_10", 15 },
    { 1, "btn_prev", 1 },     { 2, "btn_prev", 1 },      { 7, "btn_other", 7 },
  };
  for (const Case& c : cases) EXPECT_EQ(BaseShop::stepQuantity(c.from, c.button, false), c.to) << c.from << c.button;
  // The last argument marks a skill, and then no button moves the quantity away from 1.
  for (const char* button : { "btn_next", "btn_next_10", "btn_prev", "btn_prev_10" })
    EXPECT_EQ(BaseShop::stepQuantity(1, button, true), 1) << button;
}

// The start of an id decides the folder its movie is loaded from, and ids without a folder of
// their own, such as weapons and hairs, fall under "items".
TEST(ShopRules, CurrencyWordsFoldersAndMovieIds) {
  const std::pair<const char*, const char*> words[] = {
    { "normal", "token" },          { "clan", "prestige" },          { "crew", "merit" }, { "pvp", "pvp" },
    { "coop", "cooperativetoken" }, { "referral", "referraltoken" }, { "style", "gold" }
  };
  for (const auto& [shop, word] : words) EXPECT_EQ(BaseShop::getCurrencyType(shop), word) << shop;
  const std::pair<const char*, const char*> folders[] = {
    { "material_3", "materials" }, { "essential_1", "essentials" }, { "item_1", "consumables" },
    { "skill_1", "skills" },       { "wpn_71", "items" },           { "hair_01_0", "items" }
  };
  for (const auto& [id, folder] : folders) EXPECT_EQ(BaseShop::getAssetPath(id), folder) << id;
  // The id becomes part of a path, so an empty one or one with a slash, a dot or a space is
  // refused before anything is loaded.
  for (const char* bad : { "", "../wpn_1", "wpn_1/x", "wpn 1", "wpn_1.dwm" })
    EXPECT_FALSE(BaseShop::movieIdOk(bad)) << bad;
  EXPECT_TRUE(BaseShop::movieIdOk("wpn_71"));
}

// Each item is a copy of the one before with more fields set, so the expected texts show which
// lines a kind adds. Only the material has an owned count, 7, taken from the player's record
// "material_1:7".
TEST(ShopRules, TooltipsByKindWithTheOwnedCountOfStock) {
  Character::character_materials = "material_1:7";
  BaseShop::Item stock;
  stock.item_id = "material_1";
  stock.item_name = "Shard";
  stock.item_level = "3";
  stock.item_description = "Glows.";
  EXPECT_EQ(BaseShop::tooltipText(stock, "material"),
            "Shard<br>(Material)<br><br>Level 3<br><font color=\"#00cc00\">Owned: 7</font><br><br>Glows.");
  BaseShop::Item blade = stock;
  blade.item_id = "wpn_1";
  blade.item_damage = "40";
  EXPECT_EQ(BaseShop::tooltipText(blade, "wpn"),
            "Shard<br>(Weapon)<br><br>Level 3<br><font color=\"#ff0000\">Damage: 40</font><br><br>Glows.");
  // Copied from the blade, so it keeps the damage of 40. The costs follow in a fixed order,
  // damage, CP, then cooldown.
  BaseShop::Item skill = blade;
  skill.skill_cp_cost = "12";
  skill.skill_cooldown = "2";
  EXPECT_EQ(BaseShop::tooltipText(skill, "skill"),
            "Shard<br>(Skill)<br><br>Level 3<br><font color=\"#ff0000\">Damage: 40</font><br><font "
            "color=\"#0000ff\">CP Cost: 12</font><br><font color=\"#ffcc00\">Cooldown: 2</font><br><br>Glows.");
  // A kind without a tooltip of its own gives an empty text, even when the item's fields are
  // filled.
  EXPECT_EQ(BaseShop::tooltipText(blade, "pet"), "");
  Character::reset();
}

// An underscore in the pack's name becomes a dot in the package id. For the membership, -1 days
// means no end and so nothing to renew, while 0 days is a membership that has run out and can be
// renewed. Type 0 is a free user whatever the days say.
TEST(TopUpRules, PackageIdsAndTheMembershipLine) {
  const std::pair<const char*, const char*> ids[] = { { "emblem", "id.tolvenhart.emblem" },
                                                      { "tokens_500", "id.tolvenhart.tokens.500" },
                                                      { "tokens_50000", "id.tolvenhart.tokens.50000" } };
  for (const auto& [pack, id] : ids) EXPECT_EQ(Recharge::packageId(pack), id);
  struct Case {
    int type, days;
    const char* text;
    bool renew;
  } cases[] = {
    { 0, 30, "Free User", true },       { 0, -1, "Free User", true }, { 1, 30, "30 Days Remaining", true },
    { 1, 0, "0 Days Remaining", true }, { 1, -1, "Premium", false },  { 99, 12, "12 Days Remaining", true },
    { 99, -1, "Premium", false },
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrialEmblem::statusText(c.type, c.days), c.text) << c.type << " " << c.days;
    EXPECT_EQ(TrialEmblem::renewable(c.type, c.days), c.renew) << c.type << " " << c.days;
  }
}

// Adds to the shared fixture the means to swap a shop's stock for one test and to read the tiles
// of the grid.
class ShopTest : public AccountShopsTest {
 protected:
  ShopTest() : AccountShopsTest("dw_shop_test") {}

  // Into the village with the account of 5000 tokens.
  void enterRich() { enter("sensei", "ninetails"); }

  // Waits for the grid to finish its first page, so tests can read the tiles at once. A test that
  // needs the loading state itself has to call loadPanel directly. The result can be null and must
  // be asserted by the caller.
  template <class T = Shop>
  std::shared_ptr<T> open(std::string_view name = Shop::NAME) {
    shell->loadPanel(std::string(name));
    auto shop = top<T>();
    EXPECT_TRUE(shop) << name;
    if (shop) {
      EXPECT_TRUE(until([&] { return !shop->isLoading(); }));
    }
    return shop;
  }
  // Replaces one shop's stock in the game data, which all tests share. It must run before the shop
  // is opened.
  void useShop(std::string_view key, Value record) {
    // The copy is taken on the first call only; a later call would save data that has already been
    // changed.
    if (!saved) saved = std::make_shared<Value>(*GameData::get("shop"));
    (*GameData::get("shop"))[std::string(key)] = std::move(record);
  }
  // The stock is put back before the base class takes the rest down, and only if a test changed
  // it.
  void TearDown() override {
    if (saved) *GameData::get("shop") = *saved;
    AccountShopsTest::TearDown();
  }
  // Two ids that have movies, in turn, so a list of any length can be loaded. With 0 the list is
  // empty.
  static Value weapons(int n) {
    Value list = Value::array();
    for (int i = 0; i < n; ++i) list.push_back(i % 2 ? "wpn_72" : "wpn_71");
    return Value { { "weapons", list } };
  }
  static std::shared_ptr<DisplayObjectContainer> tile(const std::shared_ptr<BaseShop>& shop, int n) {
    return std::dynamic_pointer_cast<DisplayObjectContainer>(shop->art()->getChildByName("item_" + std::to_string(n)));
  }
  static std::shared_ptr<DisplayObject> at(const std::shared_ptr<BaseShop>& shop, const std::string& path) {
    return shop->art()->getChildByPath(path);
  }
  static std::string text(const std::shared_ptr<DisplayObject>& object) {
    auto field = std::dynamic_pointer_cast<TextField>(object);
    return field ? field->text() : "<none>";
  }
  // The numbers of the tiles in view. Shops with fewer tiles than MAX_TILES simply lack the higher
  // ones, and those are passed over.
  static std::vector<int> shownTiles(const std::shared_ptr<BaseShop>& shop) {
    std::vector<int> out;
    for (int n = 0; n < BaseShop::MAX_TILES; ++n)
      if (auto t = tile(shop, n); t && t->visible()) out.push_back(n);
    return out;
  }
  // The names of the tile's buy buttons that are shown.
  static std::vector<std::string> buttons(const std::shared_ptr<BaseShop>& shop, int n) {
    std::vector<std::string> out;
    for (const auto& child : tile(shop, n)->children())
      if (child->name().rfind("btn_buy_", 0) == 0 && child->visible()) out.push_back(child->name());
    return out;
  }
  // Null when no confirmation is open, which tests use to see that it has closed.
  std::shared_ptr<ItemBuyConfirmation> confirmation() const { return screen<ItemBuyConfirmation>(); }

  // Stays null in tests that never call useShop.
  std::shared_ptr<Value> saved;
};

// The normal shop shows fifteen tiles a page and the crew shop ten: 16 ids make 15 and 1, and 25
// make 10, 10 and 5. An empty shop still counts as one page.
TEST_F(ShopTest, PagesOfFifteenAndOfTen) {
  enterRich();
  struct Case {
    const char* shop;
    int ids;
    std::vector<std::string> labels;  // the page label of each page in turn
    std::vector<int> lastPageTiles;
  } cases[] = {
    { "Panels.Shop", 0, { "1/1" }, {} },
    { "Panels.Shop", 15, { "1/1" }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 } },
    { "Panels.Shop", 16, { "1/2", "2/2" }, { 0 } },
    { "Panels.CrewShop", 25, { "1/3", "2/3", "3/3" }, { 0, 1, 2, 3, 4 } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shop) + " " + std::to_string(c.ids));
    useShop(std::string(c.shop) == "Panels.CrewShop" ? "crew" : "normal", weapons(c.ids));
    auto shop = open<BaseShop>(c.shop);
    ASSERT_TRUE(shop);
    for (size_t page = 0; page < c.labels.size(); ++page) {
      // The first page was loaded by opening the shop, so only the later ones need a step.
      if (page) {
        shop->changePage(true);
        ASSERT_TRUE(until([&] { return !shop->isLoading(); }));
      }
      EXPECT_EQ(text(at(shop, "txt_page")), c.labels[page]);
    }
    // Tiles the last page does not fill must be hidden, not left over from the page before.
    EXPECT_EQ(shownTiles(shop), c.lastPageTiles);
    // At the last page "next" moves nothing; at page 1 "prev" neither.
    shop->changePage(true);
    // Checked straight after the call: a refused step must not start a load at all.
    EXPECT_FALSE(shop->isLoading());
    EXPECT_EQ(text(at(shop, "txt_page")), LAST_OF(c.labels));
    // Goes back one page fewer than there are labels, which ends on page 1.
    for (size_t i = 1; i < c.labels.size(); ++i) {
      shop->changePage(false);
      ASSERT_TRUE(until([&] { return !shop->isLoading(); }));
    }
    shop->changePage(false);
    EXPECT_FALSE(shop->isLoading());
    EXPECT_EQ(text(at(shop, "txt_page")), FIRST_OF(c.labels));
    shop->closePanel();
  }
}

// A movie that cannot be loaded leaves its own tile empty, and the rest keep their places. Tile
// numbers therefore always match positions in the stock list.
TEST_F(ShopTest, TilesFillInOrderSkippingAMovieThatFailsWithTheirMarksAndButtons) {
  enterRich();
  auto shop = open();
  ASSERT_TRUE(shop);
  // wpn_71, wpn_72, wpn_79 (no movie), wpn_73, wpn_74 (premium), wpn_75 (no price).
  EXPECT_EQ(shownTiles(shop), (std::vector<int> { 0, 1, 3, 4, 5 }));
  // The item after the failed one stands at tile 3 and has not moved up into the gap at 2.
  EXPECT_EQ(shop->tileId(3), "wpn_73");
  EXPECT_EQ(text(at(shop, "item_0.lvlTxt")), "10");
  EXPECT_EQ(buttons(shop, 0), (std::vector<std::string> { "btn_buy_token" }));
  EXPECT_EQ(text(at(shop, "item_0.btn_buy_token.txt_price")), "120");
  EXPECT_EQ(buttons(shop, 1), (std::vector<std::string> { "btn_buy_gold" }));
  EXPECT_EQ(text(at(shop, "item_1.btn_buy_gold.txt_price")), "5000");
  EXPECT_EQ(buttons(shop, 3), (std::vector<std::string> { "btn_buy_token" })) << "tokens before gold";
  EXPECT_TRUE(at(shop, "item_4.emblemMC")->visible());
  EXPECT_FALSE(at(shop, "item_0.emblemMC")->visible());
  // An item without a price is shown all the same, but it cannot be bought.
  EXPECT_TRUE(buttons(shop, 5).empty());
  EXPECT_FALSE(at(shop, "item_0.amtTxt")->visible()) << "not owned yet";
  // The normal shop shows five tabs packed into the first five places, weapons selected.
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at(shop, "mcWeapon"))->currentFrame(), 3);
  EXPECT_FALSE(at(shop, "mcSkill")->visible());
  EXPECT_EQ(text(at(shop, "currencyType.txt")), "5000");
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at(shop, "currencyType"))->currentLabel(), "token");
  // Hovering a tile twice builds its tooltip once.
  platform::display::MouseEvent over { std::string(platform::display::MouseEvent::ROLL_OVER) };
  at(shop, "item_0.clickMask")->dispatchEvent(over);
  at(shop, "item_0.clickMask")->dispatchEvent(over);
  // The second hover must take the text kept from the first one.
  EXPECT_EQ(shop->tooltipBuilds(), 1);
  ASSERT_TRUE(shop->tooltipCache(0));
  EXPECT_NE(shop->tooltipCache(0)->find("Ember Fang<br>(Weapon)"), std::string::npos);
  shop->closePanel();
}

TEST_F(ShopTest, ATabClickWhileThePageLoadsIsIgnored) {
  enterRich();
  // Loaded directly because open would wait until the page is ready, and the click has to come
  // before that.
  shell->loadPanel("Panels.Shop");
  auto shop = top<Shop>();
  ASSERT_TRUE(shop);
  // If the page were ready already, the click below would be a normal tab change and the test
  // would show nothing.
  ASSERT_TRUE(shop->isLoading());
  click(at(shop, "mcBackItem"));
  EXPECT_EQ(shop->tabIndicator(), "weapon");
  // The pointer rests on the tab after the click: it shows its hover look, not the chosen one.
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at(shop, "mcBackItem"))->currentFrame(), 2);
  ASSERT_TRUE(until([&] { return !shop->isLoading(); }));
  // The same click is taken once the page is ready, so it was the loading that stopped the first
  // one.
  click(at(shop, "mcBackItem"));
  EXPECT_EQ(shop->tabIndicator(), "back");
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at(shop, "mcBackItem"))->currentFrame(), 3);
  shop->closePanel();
}

// Three at 120 make 360, and 5000 less 360 leaves 4640. The result is checked in the player's
// record, on the shop screen and in the call the server received.
TEST_F(ShopTest, ThreeBoughtAtOneHundredTwentyTokens) {
  enterRich();
  auto shop = open();
  ASSERT_TRUE(shop);
  click(at(shop, "item_0.btn_buy_token"));
  auto popup = confirmation();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->text("desctxt")->text(), "Confirm buying Ember Fang?");
  EXPECT_EQ(popup->text("txt_quality")->text(), "1");
  click(popup->part("btn_next"));
  click(popup->part("btn_next"));
  EXPECT_EQ(popup->text("txt_quality")->text(), "3");
  EXPECT_EQ(popup->text("txt_gold")->text(), "360");
  click(popup->part("btn_buy"));
  // Three things end the purchase: the confirmation closes, the grid loads anew and the overlay
  // goes. The tile's "Owned" mark below is read only after all of them.
  ASSERT_TRUE(until([&] { return !popup->parent() && !shop->isLoading() && !overlayUp(); }));
  EXPECT_EQ(lastMessage(), "3 Ember Fang succesfully bought!");
  EXPECT_EQ(Character::account_tokens.get(), 4640);
  EXPECT_EQ(text(at(shop, "currencyType.txt")), "4640");
  EXPECT_TRUE(Character::isItemOwned("wpn_71"));
  EXPECT_NE(Character::character_weapons.find("wpn_71:3"), std::string::npos) << Character::character_weapons;
  EXPECT_TRUE(at(shop, "item_0.amtTxt")->visible());
  EXPECT_EQ(text(at(shop, "item_0.amtTxt")), "Owned");
  const Value calls = send("DevServer.shopCalls");
  ASSERT_TRUE(calls["result"].is_array());
  // Three pieces go out as one call with a quantity of 3, not as three calls.
  ASSERT_EQ(calls["result"].size(), 1u);
  const Value& args = calls["result"][0];
  EXPECT_EQ(platform::toString(ITEM_OF(args, 0)), platform::toString(Character::char_id));
  EXPECT_EQ(platform::toString(ITEM_OF(args, 2)), "wpn_71");
  EXPECT_EQ(platform::toInt(ITEM_OF(args, 3)), 3);
  EXPECT_EQ(platform::toString(ITEM_OF(args, 4)), "normal");
  // The next confirmation opens at 1.
  click(at(shop, "item_0.btn_buy_token"));
  ASSERT_TRUE(confirmation());
  EXPECT_EQ(confirmation()->text("txt_quality")->text(), "1");
  shop->closePanel();
  EXPECT_FALSE(confirmation()) << "the confirmation goes with the shop";
}

// The server refuses, so the client must leave the balance and the record as they were. The popup
// stays open, and its quantity and price must agree with what the next click on buy would send.
TEST_F(ShopTest, ARefusedPurchaseKeepsTheBalanceAndShowsTheQuantityBuySends) {
  enterRich();
  auto shop = open();
  ASSERT_TRUE(shop);
  // 100 of the premium blade at 300 tokens: more than the 5000 tokens held.
  click(at(shop, "item_4.btn_buy_token"));
  auto popup = confirmation();
  ASSERT_TRUE(popup);
  // Ten steps from 1 reach 91 after nine and are then held at 100, which at 300 tokens each makes
  // 30000.
  for (int i = 0; i < 10; ++i) click(popup->part("btn_next_10"));
  EXPECT_EQ(popup->text("txt_gold")->text(), "30000");
  click(popup->part("btn_buy"));
  ASSERT_TRUE(until([&] { return !overlayUp() && !shell->messages.empty(); }));
  EXPECT_EQ(lastMessage(), "You don't have enough tokens.");
  EXPECT_EQ(Character::account_tokens.get(), 5000);
  EXPECT_FALSE(Character::isItemOwned("wpn_74"));
  ASSERT_TRUE(popup->parent()) << "the confirmation stays";
  // After the refusal the shop is back at 1, and the popup must follow with 1 and 300, or it would
  // show 100 while one is sent.
  EXPECT_EQ(shop->buyQuantity(), 1);
  EXPECT_EQ(popup->text("txt_quality")->text(), "1");
  EXPECT_EQ(popup->text("txt_gold")->text(), "300");
  click(popup->part("btn_close"));
  EXPECT_FALSE(popup->parent());
  shop->closePanel();
}

// A preview is loaded in the background, so the tab may have changed by the time it arrives. It
// must then not be put on the mannequin.
TEST_F(ShopTest, APreviewThatArrivesAfterATabSwitchIsDropped) {
  enterRich();
  auto shop = open();
  ASSERT_TRUE(shop);
  auto weapon = std::dynamic_pointer_cast<DisplayObjectContainer>(at(shop, "char_mc.weapon"));
  ASSERT_TRUE(weapon);
  ASSERT_TRUE(until([&] { return weapon->numChildren() > 0; })) << "the player's own weapon";
  // Kept as the object itself, so the checks below can tell the player's own weapon from any other
  // movie in the same place.
  const auto own = weapon->getChildAt(0);
  // The two clicks follow each other with no waiting between them, so the switch comes while the
  // preview is still on its way.
  click(at(shop, "item_0.clickMask"));
  click(at(shop, "mcBackItem"));
  ASSERT_TRUE(until([&] { return !shop->isLoading(); }));
  // Gives a late movie time to arrive, so the check below does not pass merely because it ran too
  // early.
  runtime.advance(200);
  ASSERT_EQ(weapon->numChildren(), 1);
  EXPECT_EQ(weapon->getChildAt(0), own);
  // On its own tab a preview goes on the mannequin, and "Clear" puts the player's own back.
  click(at(shop, "mcWeapon"));
  ASSERT_TRUE(until([&] { return !shop->isLoading(); }));
  click(at(shop, "item_0.clickMask"));
  // The count stays at 1 because the preview takes the place of the player's own weapon and is not
  // laid over it.
  ASSERT_TRUE(until([&] { return weapon->numChildren() == 1 && weapon->getChildAt(0) != own; }));
  click(at(shop, "btn_clear"));
  // Checked without waiting: the player's own weapon comes back in the same call, with no new
  // load.
  ASSERT_EQ(weapon->numChildren(), 1);
  EXPECT_EQ(weapon->getChildAt(0), own);
  shop->closePanel();
}

// Loaded movies add up from page to page, 15 at a time. At 45 the queue is kept, since page 4
// brings it to 60, and the next change finds it over the limit and empties it.
TEST_F(ShopTest, APageChangeEmptiesAQueueOfFiftyMovies) {
  enterRich();
  useShop("normal", weapons(60));
  auto shop = open();
  ASSERT_TRUE(shop);
  for (int page = 2; page <= 4; ++page) {
    shop->changePage(true);
    ASSERT_TRUE(until([&] { return !shop->isLoading(); }));
  }
  EXPECT_EQ(shop->queueLoaded(), 60u);
  shop->changePage(false);
  ASSERT_TRUE(until([&] { return !shop->isLoading(); }));
  // Going back to page 3 loads its movies again, so a count of 15 and not 75 shows that the queue
  // was emptied first.
  EXPECT_EQ(shop->queueLoaded(), 15u) << "emptied, then page 3";
  shop->closePanel();
}

// The same button behaves differently in two shops: the normal shop stays open beneath the top-up,
// while the clan shop closes.
TEST_F(ShopTest, GetMoreOpensTheTopUpOverTheNormalShopAndLeavesTheClanShop) {
  enterRich();
  auto shop = open();
  ASSERT_TRUE(shop);
  click(at(shop, "currencyType.getMore"));
  EXPECT_TRUE(top<Recharge>());
  EXPECT_TRUE(shop->parent()) << "the shop stays beneath";
  // Closed before the next click, so that the top-up found afterwards must be a new one.
  top<Recharge>()->destroy();
  click(at(shop, "buyGold"));
  EXPECT_TRUE(top<Recharge>());
  top<Recharge>()->destroy();
  shop->closePanel();
  auto clan = open<ClanShop>(ClanShop::NAME);
  ASSERT_TRUE(clan);
  click(at(clan, "currencyType.getMore"));
  EXPECT_TRUE(clan->destroyed());
  EXPECT_FALSE(clan->parent());
}

TEST_F(ShopTest, TheTopUpPacksTheBonusButtonAndTheMembershipPopup) {
  enterRich();
  shell->loadPanel(std::string(Recharge::NAME));
  // The local variable has the same name as the fixture's function and hides it from here on, so
  // the function is called through this.
  auto top = this->top<Recharge>();
  ASSERT_TRUE(top);
  EXPECT_TRUE(top->missingParts().empty());
  // Each pack's button carries its own package id, which must agree with the one packageId builds
  // from the name.
  for (std::string_view pack : Recharge::PACKS) {
    const Value* meta = top->part(pack)->property<Value>("metaData");
    ASSERT_TRUE(meta) << pack;
    EXPECT_EQ(platform::toString((*meta)["packageId"]), Recharge::packageId(pack));
  }
  // Forgets the pages opened so far, so the empty list below speaks for the bonus button alone.
  browser->clear();
  click(top->part("btn_BonusRecharge"));
  EXPECT_EQ(lastMessage(), "Coming Soon!");
  EXPECT_TRUE(browser->opened().empty());
  top->destroy();
  // A membership with no end: the popup must say "Premium" and offer no renewal.
  Character::account_type = 99;
  Character::emblem_duration = -1;
  shell->loadPanel(std::string(TrialEmblem::NAME));
  auto emblem = this->top<TrialEmblem>();
  ASSERT_TRUE(emblem);
  EXPECT_EQ(emblem->part<TextField>("txt_totalDay")->text(), "Premium");
  EXPECT_FALSE(emblem->part("btn_renew")->visible());
  click(emblem->part("btn_close"));
  EXPECT_TRUE(emblem->destroyed());
}

// Compares the real bounds on the stage, so parts that overlap are found whatever container they
// sit in.
TEST_F(ShopTest, TheTabsAndTheForgeStandApart) {
  enterRich();
  for (std::string_view name : { Shop::NAME, ClanShop::NAME }) {
    auto shop = open<BaseShop>(name);
    ASSERT_TRUE(shop) << name;
    std::vector<std::pair<std::string, platform::display::Rectangle>> shown;
    for (std::string_view tab : BaseShop::tabButton)
      if (auto t = at(shop, std::string(tab)); t && t->visible())
        shown.emplace_back(std::string(tab), t->getBounds(stage.get()));
    // With fewer than two tabs the loops below would compare nothing and the test would pass
    // without a check.
    ASSERT_GE(shown.size(), 2u) << name;
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(shown[i].second.intersects(shown[j].second))
            << name << ": " << shown[i].first << " touches " << shown[j].first;
    // Shops without the forge button, or with it hidden, skip this part.
    if (auto forge = at(shop, "btn_ClanItemUpgrade"); forge && forge->visible()) {
      auto close = at(shop, "btn_close");
      ASSERT_TRUE(close);
      auto b = forge->getBounds(stage.get());
      // Widened by 8 on the right, so the two buttons must have a gap between them and not merely
      // fail to overlap.
      b.width += 8;
      EXPECT_FALSE(b.intersects(close->getBounds(stage.get()))) << name << ": the forge presses on the close button";
    }
    shop->closePanel();
  }
}

// Each shop is drawn alone on the stage and compared with its stored picture, then closed so that
// it does not appear in the next one.
TEST_F(ShopTest, EachShopAsAPicture) {
  enterRich();
  platform::Renderer renderer;
  const std::pair<std::string_view, const char*> shops[] = {
    { Shop::NAME, "shop_normal" }, { ClanShop::NAME, "shop_clan" },        { CrewShop::NAME, "shop_crew" },
    { PvpShop::NAME, "shop_pvp" }, { CooperativeShop::NAME, "shop_coop" },
  };
  for (const auto& [name, picture] : shops) {
    SCOPED_TRACE(picture);
    auto shop = open<BaseShop>(name);
    ASSERT_TRUE(shop);
    // The mannequin's parts come from the content host apart from the grid's icons, later on a busy machine.
    ASSERT_TRUE(until([&] { return shop->mannequinDressed(); })) << "the mannequin never dressed";
    runtime.advance(300);
    // A copy of the list is walked because the loop removes children from the original.
    for (const auto& child : std::vector(shell->loader()->children()))
      if (child != shop) child->removeFromParent();
    expectMatchesSnapshot(renderer.renderStage(*stage), std::string("tests/shops/snapshots/") + picture + ".png");
    shop->closePanel();
  }
}

}  // namespace
}  // namespace dw::test
