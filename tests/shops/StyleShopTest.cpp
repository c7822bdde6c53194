// The style shop against the local server: the catalogue's records, pages and price labels, the preview-only
// hairs, the checks of "BUY" in their order, purchases that the server keeps, its refusals, the gender change that
// lands on the character select, stick-figure mode and a reply after the shop closed.
#include <gtest/gtest.h>

#include "Managers/OutfitManager.h"
#include "Storage/GameData.h"
#include "account/CharacterSelect.h"
#include "platform/display/TextField.h"
#include "shell/Confirmation.h"
#include "shops/StyleShop.h"
#include "support/AccountShopsFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

TEST(StyleShopRules, OwnershipComparesWholeEntriesOfTheListOfTheKind) {
  Character::character_hairs = "hair_01_0:1,hair_13_0";
  Character::character_sets = "set_02_0:3";
  struct Case {
    const char* kind;
    const char* id;
    bool owned;
  } cases[] = {
    { "hair", "hair_01_0", true }, { "hair", "hair_13_0", true },    { "hair", "hair_1", false },
    { "hair", "hair_01", false },  { "hair", "hair_01_0:1", false }, { "set", "set_02_0", true },
    { "set", "set_02", false },    { "set", "hair_01_0", false },    { "hair", "set_02_0", false },
  };
  for (const Case& c : cases) EXPECT_EQ(StyleShop::owns(c.kind, c.id), c.owned) << c.kind << " " << c.id;
  Character::character_hairs = "";
  EXPECT_FALSE(StyleShop::owns("hair", "hair_01_0")) << "an unset list owns nothing";
  Character::reset();
}

class StyleShopTest : public AccountShopsTest {
 protected:
  StyleShopTest() : AccountShopsTest("dw_style_shop_test") {}

  std::shared_ptr<StyleShop> controller() const { return AccountShopsTest::controller<StyleShop>(); }
  // Opens the shop as the scroll menus do; waits for it and for its preview-only hairs when it asks.
  std::shared_ptr<StyleShop> open(size_t hairsExpected = 0) {
    shell->loadExternalSwfPanel("StyleShop", "StyleShop");
    EXPECT_TRUE(until([&] { return controller() && controller()->open(); }));
    auto shop = controller();
    if (shop && hairsExpected) {
      EXPECT_TRUE(until([&] { return shop->hairArray().size() == hairsExpected; }));
    }
    return shop;
  }
  // The catalogues are built again for every test: a setting changed here is gone with them.
  void useShopSetting(Value setting) {
    if (!saved) saved = std::make_shared<Value>(*GameData::get("shop"));
    *GameData::get("shop") = std::move(setting);
  }
  std::shared_ptr<DisplayObject> at(const std::shared_ptr<StyleShop>& shop, const std::string& path) const {
    return shop->art()->getChildByPath(path);
  }
  std::string text(const std::shared_ptr<StyleShop>& shop, const std::string& path) const {
    auto field = std::dynamic_pointer_cast<TextField>(at(shop, path));
    return field ? field->text() : "<none>";
  }
  std::string slotPath(int n) const { return "displayMc_" + std::to_string(n); }
  // The slot showing the id on the current page, 0 for none.
  int slotOf(const std::shared_ptr<StyleShop>& shop, const std::string& id) const {
    for (int n = 1; n <= StyleShop::SLOTS; ++n)
      if (shop->slotId(n) == id) return n;
    return 0;
  }
  void pick(const std::shared_ptr<StyleShop>& shop, const std::string& id) {
    const int n = slotOf(shop, id);
    ASSERT_GT(n, 0) << id;
    click(at(shop, slotPath(n)));
  }
  std::shared_ptr<Confirmation> confirmation() const {
    auto popup = std::dynamic_pointer_cast<Confirmation>(shell->confirmation);
    return popup && popup->parent() ? popup : nullptr;
  }

  std::shared_ptr<Value> saved;
};

TEST_F(StyleShopTest, TheCatalogueRecordPagesAndPriceLabels) {
  enterVillage();
  struct Case {
    const char* name;
    Value setting;
    std::string shopType;
    size_t hairs, sets;
    std::string pageText;
  } cases[] = {
    { "no style record",
      { { "normal", { { "hairs", { "hair_02_%s", "hair_04_%s" } }, { "sets", "set_02_%s" } } } },
      "normal",
      2,
      0,
      "1/1" },
    { "neither record", { { "weapons", { "wpn_1" } } }, "normal", 0, 0, "1/1" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useShopSetting(c.setting);
    auto shop = open();
    ASSERT_TRUE(shop);
    // The preview-only hairs of the server join the list; only the catalogue's count here.
    EXPECT_EQ(shop->shopType(), c.shopType);
    EXPECT_EQ(shop->setArray().size(), c.sets) << "a set list that is not a list is empty";
    EXPECT_GE(shop->hairArray().size(), c.hairs);
    ASSERT_TRUE(until([&] { return !shop->previewOnly().empty(); }));
    EXPECT_EQ(shop->hairArray().size(), c.hairs + shop->previewOnly().size());
    click(at(shop, "btnColorskin"));
    EXPECT_EQ(text(shop, "pageTxt"), c.pageText);
    for (int n = 1; n <= StyleShop::SLOTS; ++n)
      EXPECT_EQ(at(shop, slotPath(n))->visible(), static_cast<size_t>(n) <= c.sets) << n;
    shop->closePanel();
  }
  *GameData::get("shop") = *saved;

  // The game data's style record: thirteen hairs and four sets, with the server's preview-only hairs of the
  // character's gender appended (hair_14_0, hair_15_0), those of the other gender and one already listed dropped.
  auto shop = open(15);
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->shopType(), "style");
  EXPECT_EQ(shop->setArray(), (std::vector<std::string> { "set_01_0", "set_02_0", "set_03_0", "set_04_0" }));
  EXPECT_EQ(LAST_OF(shop->hairArray()), "hair_15_0");
  EXPECT_EQ(std::set<std::string>(shop->previewOnly().begin(), shop->previewOnly().end()),
            (std::set<std::string> { "hair_14_0", "hair_15_0" }));
  EXPECT_EQ(text(shop, "pageTxt"), "1/2");
  EXPECT_EQ(text(shop, "lbl_hairShop"), "Style Shop");
  EXPECT_EQ(text(shop, "txt_npc"), "Pick a new look, ninja.");
  EXPECT_EQ(text(shop, "getBtn.txt"), "BUY");
  EXPECT_EQ(text(shop, "getMoreBtn.txt"), "GET MORE");
  EXPECT_EQ(text(shop, "equipBtn.txt"), "Change Gender");
  EXPECT_FALSE(at(shop, "convertBtn")->visible());
  EXPECT_EQ(text(shop, "goldTxt"), Character::character_gold.get());
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(shop->art())->currentFrame(), StyleShop::VIEW_FRAME);
  EXPECT_DOUBLE_EQ(shop->art()->scaleX(), 2);
  EXPECT_TRUE(shop->body()) << "the body borrowed from the item preview";

  // Owned hairs read "Owned"; a gold price reads "<price> G" without the currency icon, a token price bare with it.
  struct Label {
    const char* id;
    std::string own, price;
    bool icon;
  } labels[] = {
    { "hair_01_0", "Owned", "", false },
    { "hair_03_0", "Owned", "", false },
    { "hair_02_0", "", "22000 G", false },
    { "hair_06_0", "", "100", true },
  };
  for (const Label& l : labels) {
    SCOPED_TRACE(l.id);
    const int n = slotOf(shop, l.id);
    ASSERT_GT(n, 0);
    EXPECT_EQ(text(shop, slotPath(n) + ".ownTxt"), l.own);
    EXPECT_EQ(at(shop, slotPath(n) + ".priceMc")->visible(), l.own.empty());
    if (!l.own.empty()) continue;
    EXPECT_EQ(text(shop, slotPath(n) + ".priceMc.tokenTxt"), l.price);
    for (const auto& part :
         std::static_pointer_cast<DisplayObjectContainer>(at(shop, slotPath(n) + ".priceMc"))->children())
      if (!std::dynamic_pointer_cast<TextField>(part)) { EXPECT_EQ(part->visible(), l.icon); }
  }

  // Page 2 holds the last three hairs; forward on the last page and back on the first do nothing.
  click(at(shop, "prevPageBtn"));
  EXPECT_EQ(shop->currentPage(), 1);
  click(at(shop, "nextPageBtn"));
  EXPECT_EQ(text(shop, "pageTxt"), "2/2");
  EXPECT_EQ(shop->slotId(1), "hair_13_0");
  EXPECT_EQ(shop->slotId(3), "hair_15_0");
  EXPECT_TRUE(at(shop, slotPath(3))->visible());
  EXPECT_FALSE(at(shop, slotPath(4))->visible());
  click(at(shop, "nextPageBtn"));
  EXPECT_EQ(shop->currentPage(), 2);
  // The set tab: page 1 again, one page.
  click(at(shop, "btnColorskin"));
  EXPECT_EQ(text(shop, "pageTxt"), "1/1");
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at(shop, "btnColorskin"))->currentLabel(), "select");
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at(shop, "btnHair"))->currentLabel(), "unselect");
  // Preview-only hairs that come while the set tab is shown change nothing in sight.
  shop->onPreviewResponse(Value { { "status", 1 }, { "hairs", { "hair_16_0", "hair_17_1" } } });
  EXPECT_EQ(text(shop, "pageTxt"), "1/1");
  EXPECT_EQ(LAST_OF(shop->hairArray()), "hair_16_0");
  click(at(shop, "btnHair"));
  click(at(shop, "nextPageBtn"));
  EXPECT_EQ(shop->slotId(4), "hair_16_0") << "shown once the hair tab is";
}

TEST_F(StyleShopTest, BuyChecksInOrderPurchasesTheServerKeepsAndItsRefusals) {
  enterVillage();
  auto shop = open(15);
  ASSERT_TRUE(shop);
  // 1. no selection
  click(at(shop, "getBtn"));
  EXPECT_EQ(lastMessage(), "Select an item first.");
  // 2. a preview-only hair, which previews all the same
  click(at(shop, "nextPageBtn"));
  pick(shop, "hair_14_0");
  EXPECT_EQ(text(shop, "txt_npc"), "hair_14_0") << "a hair the catalogue lacks has its default row";
  click(at(shop, "getBtn"));
  EXPECT_EQ(lastMessage(), "Admin preview only - not for sale.");
  // 3. owned: also after the set tab was opened, whose list is not the one of the selected hair
  click(at(shop, "prevPageBtn"));
  pick(shop, "hair_01_0");
  click(at(shop, "btnColorskin"));
  click(at(shop, "getBtn"));
  EXPECT_EQ(lastMessage(), "You already own this item.");
  EXPECT_FALSE(confirmation());
  EXPECT_EQ(shop->selectedId(), "hair_01_0") << "the selection survives the tab change";

  // A gold purchase: confirmation, the server's answer, the price off the local gold, "Owned".
  click(at(shop, "btnHair"));
  pick(shop, "hair_02_0");
  const std::string name = shop->selectedItem()->item_name.toString();
  EXPECT_EQ(text(shop, "txt_npc"), name);
  click(at(shop, "getBtn"));
  ASSERT_TRUE(confirmation());
  EXPECT_EQ(confirmation()->txt()->text(), "Buy " + name + " for 22000 gold?");
  const double gold = platform::parseNumber(Character::character_gold.get());
  click(confirmation()->btn_confirm());
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(lastMessage(), name + " successfully bought!");
  EXPECT_EQ(Character::character_gold.get(), platform::numberToString(gold - 22000));
  EXPECT_EQ(text(shop, "goldTxt"), platform::numberToString(gold - 22000));
  EXPECT_TRUE(StyleShop::owns("hair", "hair_02_0"));
  EXPECT_EQ(text(shop, slotPath(slotOf(shop, "hair_02_0")) + ".ownTxt"), "Owned");

  // A token set: the tokens go down by its price.
  click(at(shop, "btnColorskin"));
  pick(shop, "set_02_0");
  click(at(shop, "getBtn"));
  ASSERT_TRUE(confirmation());
  EXPECT_EQ(confirmation()->txt()->text(), "Buy " + shop->selectedItem()->item_name.toString() + " for 200 tokens?");
  const int32_t tokens = Character::account_tokens.get();
  click(confirmation()->btn_confirm());
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(Character::account_tokens.get(), tokens - 200);
  EXPECT_EQ(Character::character_sets.find("set_02_0:1") != std::string::npos, true);

  // The server keeps both for the next character load.
  const Value data = send("SystemLogin.getCharacterData", Value::array({ Character::char_id, Character::sessionkey }));
  EXPECT_NE(platform::getString(data["character_inventory"], "char_hairs").find("hair_02_0"), std::string::npos);
  EXPECT_NE(platform::getString(data["character_inventory"], "char_sets").find("set_02_0:1"), std::string::npos);

  // The server has 50 tokens left: set_04 (250) is refused with its reason, and nothing changes.
  pick(shop, "set_04_0");
  click(at(shop, "getBtn"));
  ASSERT_TRUE(confirmation());
  click(confirmation()->btn_confirm());
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(lastMessage(), "You don't have enough tokens.");
  EXPECT_EQ(Character::account_tokens.get(), tokens - 200);
  EXPECT_FALSE(StyleShop::owns("set", "set_04_0"));
  EXPECT_TRUE(errorScreens().empty());

  // Cancelling sends nothing.
  click(at(shop, "getBtn"));
  ASSERT_TRUE(confirmation());
  click(confirmation()->btn_close());
  EXPECT_FALSE(overlayUp());
}

TEST_F(StyleShopTest, AGenderChangeLandsOnTheCharacterSelect) {
  enterVillage();
  auto shop = open(15);
  ASSERT_TRUE(shop);
  click(at(shop, "equipBtn"));
  ASSERT_TRUE(confirmation());
  EXPECT_EQ(confirmation()->txt()->text(), "Change your character to female for 100 tokens?");
  click(confirmation()->btn_confirm());
  ASSERT_TRUE(until([&] { return screen<CharacterSelect>() && screen<CharacterSelect>()->occupied() > 0; }));
  EXPECT_TRUE(shop->destroyed());
  EXPECT_FALSE(shop->open());
  std::vector<std::string> notices;
  feedback_test::collectNotices(*shell, notices);
  EXPECT_EQ(notices, std::vector<std::string> { "Gender changed!" });
  EXPECT_EQ(platform::toInt(ITEM_OF(Character::character_genders, 0)), 1)
      << "the select's reload brings the new gender";
  EXPECT_EQ(Character::account_tokens.get(), 150) << "and the tokens the server has left";
}

TEST_F(StyleShopTest, StickFigureModeAndAReplyAfterClosing) {
  enterVillage();
  auto shop = open(15);
  ASSERT_TRUE(shop);
  Character::is_stickman = true;
  const auto outfit = shop->outfit();
  pick(shop, "hair_04_0");
  EXPECT_EQ(text(shop, "txt_npc"), shop->selectedItem()->item_name.toString());
  EXPECT_EQ(shop->outfit(), outfit) << "no preview is drawn";
  Character::is_stickman = false;
  pick(shop, "hair_05_0");
  EXPECT_NE(shop->outfit(), outfit);

  // Closed with Escape while the purchase is on its way: the reply takes the overlay down, and nothing else.
  click(at(shop, "getBtn"));
  ASSERT_TRUE(confirmation());
  const std::string gold = Character::character_gold.get();
  click(confirmation()->btn_confirm());
  ASSERT_TRUE(overlayUp());
  platform::display::KeyboardEvent escape(std::string(platform::display::KeyboardEvent::KEY_DOWN), 27);
  shell->stage()->dispatchEvent(escape);
  EXPECT_TRUE(shop->destroyed());
  EXPECT_TRUE(shell->HUD->visible());
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(Character::character_gold.get(), gold);
  EXPECT_FALSE(StyleShop::owns("hair", "hair_05_0"));
}

}  // namespace
}  // namespace dw::test
