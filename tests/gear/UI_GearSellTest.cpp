// Selling and using items on the gear screen: the quantity popup's two forms, the sale and use replies and what
// they change in the player record and on the page.
#include "gear/UI_GearFixture.h"
#include "shell/GetReward.h"
#include "shell/ItemBuyConfirmation.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Drives the gear screen through stage clicks and scripted replies, then checks the player record
// and the page against each other. A test fills the static Character strings before open(), picks
// a tab, presses a slot button and works the quantity popup. pending() then finds the request by
// service name, and the screen reacts only after gateway.reply() and settle(). Because Character
// and bulk_use_max are shared statics, each test sets the values it depends on.
class GearSellTest : public GearTest {
 protected:
  void SetUp() override {
    GearTest::SetUp();
    // material_1 can be both sold and used, so one item serves both popup forms. Its price of 7
    // makes a total easy to tell from a quantity: 3 pieces cost 21.
    catalogue({ Value { { "id", "material_1" }, { "sell_price", 7 }, { "usable", true } },
                Value { { "id", "item_1" }, { "usable", true } }, Value { { "id", "wpn_2" }, { "sell_price", 30 } } });
    for (int i = 3; i <= 12; ++i) writeItem("wpn_" + std::to_string(i));
  }
  // The slot's button of the item on the shown page.
  void pressOnSlot(const std::string& id, const char* button) {
    for (int i = 0; i < UI_Gear::PAGE_SIZE; ++i) {
      // Slots map to the list through the current page. With ten slots a page, slot 0 of page 2 is
      // entry 10, the eleventh. An item on another page is not found, so the test has to turn to
      // its page first.
      const int at = (gear->currentPage - 1) * UI_Gear::PAGE_SIZE + i;
      // The last page may be short; leaving the loop here ends in the failure below instead of
      // reading past the list.
      if (at >= static_cast<int>(gear->selectedCategory.size())) break;
      const std::string& entry = gear->selectedCategory[static_cast<size_t>(at)];
      // Entries are a bare id, as for hairs, or id:count. Matching with the colon keeps wpn_1 from
      // taking the entry wpn_11:1.
      if (entry == id || entry.rfind(id + ":", 0) == 0) {
        auto target = gear->slot(i)->getChildByName(button);
        // A fatal assertion leaves only this helper, not the calling test, so callers still check
        // the popup or the request before they use it.
        ASSERT_TRUE(target && target->visible()) << id << " " << button;
        EXPECT_TRUE(dw::test::clickOnStage(*target));
        settle();
        return;
      }
    }
    FAIL() << id << " is not on the page";
  }
  // Finds the part by its path in the popup's art, so the popup must be open. It runs the clock
  // only a little and does not settle, which the tests do themselves after a reply.
  void press(const std::string& part) {
    ASSERT_TRUE(gear->sellPanel()) << "no quantity popup";
    auto target = gear->sellPanel()->art()->getChildByPath(part);
    ASSERT_TRUE(target) << part;
    EXPECT_TRUE(dw::test::clickOnStage(*target));
    runtime.advance(20);
  }
  // The marker text keeps a closed popup or a missing field from passing as an empty text.
  std::string popupText(const std::string& part) const {
    auto t = gear->sellPanel() ? gear->sellPanel()->text(part) : nullptr;
    return t ? t->text() : "<none>";
  }
  // False also when the popup is closed or has no such part, so a negative check means something
  // only once the popup is known to be open.
  bool popupShows(const std::string& part) const {
    auto p = gear->sellPanel() ? gear->sellPanel()->art()->getChildByPath(part) : nullptr;
    return p && p->visible();
  }
  bool shown(const std::string& text) const { return feedback_test::showsMessage(*shell->loader(), *shell, text); }
  void turnSellModeOn() {
    click("btn_sell_mode");
    ASSERT_TRUE(gear->sellMode);
  }
  // The call's first parameter is itself the argument list. In it the item id stands at index 2
  // and the quantity at index 3.
  Value args(const std::shared_ptr<platform::amf::ScriptedGateway::Call>& call) const {
    return ITEM_OF(call->parametersValue(), 0);
  }
};

TEST_F(GearSellTest, TheQuantityButtonsStayWithinTheLimitOfEachForm) {
  struct Case {
    bool use;
    int owned, bulk;
    std::vector<std::string> presses;
    int quantity;
  };
  // The quantity starts at 1 and never drops below it. A sale is capped by the owned count and by
  // 100, a use by the owned count and the bulk limit. The sale rows keep a bulk limit of 1 and
  // still go past it, which shows that the limit does not bind sales.
  const Case cases[] = {
    { false, 3, 1, { "btn_next", "btn_next", "btn_next" }, 3 },
    { false, 3, 1, { "btn_next_10" }, 3 },
    { false, 250, 1, std::vector<std::string>(11, "btn_next_10"), 100 },
    { false, 250, 1,
      [] {
        // Nine steps lead from 1 to 91 and the tenth stops at 100, so one step back gives 90.
        // Without the cap it would be 101 and then 91.
        auto v = std::vector<std::string>(10, "btn_next_10");
        v.push_back("btn_prev_10");
        return v;
      }(),
      90 },
    { false, 250, 1, { "btn_next_10", "btn_next", "btn_next", "btn_next", "btn_next", "btn_prev_10" }, 5 },
    { false, 250, 1,
      [] {
        // Nine single steps reach 10; ten less would be 0, which is raised to 1.
        auto v = std::vector<std::string>(9, "btn_next");
        v.push_back("btn_prev_10");
        return v;
      }(),
      1 },
    { false, 250, 1, { "btn_prev", "btn_prev" }, 1 },
    { true, 25, 10, { "btn_next_10" }, 10 },
    { true, 25, 10, { "btn_next_10", "btn_next" }, 10 },
    { true, 25, 10, { "btn_next", "btn_next", "btn_prev_10" }, 1 },
    { true, 25, 10, { "btn_next_10", "btn_prev" }, 9 },
    { true, 4, 10, { "btn_next_10" }, 4 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.use ? "use" : "sell") << " owned " << c.owned << " after "
                                      << c.presses.size() << " presses");
    // The limit and the owned count are set before open() in every round, since the statics still
    // hold the values of the round before.
    Character::bulk_use_max = c.bulk;
    Character::character_materials = "material_1:" + std::to_string(c.owned);
    open();
    tab("mcMaterials");
    if (!c.use) turnSellModeOn();
    pressOnSlot("material_1", c.use ? "btn_use" : "btn_sell");
    ASSERT_TRUE(gear->sellPanel());
    EXPECT_EQ(popupText("txt_quality"), "1");
    for (const std::string& p : c.presses) press(p);
    // The number kept for the request and the number shown are checked separately, as one could
    // change without the other.
    EXPECT_EQ(gear->sellQuantity, c.quantity);
    EXPECT_EQ(popupText("txt_quality"), std::to_string(c.quantity));
    if (c.use) {
      EXPECT_FALSE(popupShows("txt_gold")) << "the use form shows no price";
      EXPECT_FALSE(popupShows("currencyIcon"));
      EXPECT_FALSE(popupShows("btn_sell"));
      EXPECT_EQ(popupText("desctxt"), "How many Shard do you want to use?");
    } else {
      EXPECT_EQ(popupText("txt_gold"), std::to_string(7 * c.quantity));
      EXPECT_EQ(popupText("desctxt"), "Confirm selling Shard?");
    }
    // Holding the popup here keeps it alive after the screen is gone, so its parent can still be
    // examined.
    auto popup = gear->sellPanel();
    gear->destroy();
    gear.reset();
    EXPECT_FALSE(popup->parent()) << "the popup goes with the screen";
  }
}

TEST_F(GearSellTest, ClosingThePopupChangesNothing) {
  Character::character_materials = "material_1:5";
  open();
  tab("mcMaterials");
  turnSellModeOn();
  pressOnSlot("material_1", "btn_sell");
  press("btn_next");
  press("btn_close");
  EXPECT_FALSE(gear->sellPanel());
  // The press on btn_next had raised it to 2; closing puts it back to 1 for the next popup.
  EXPECT_EQ(gear->sellQuantity, 1);
  EXPECT_EQ(Character::character_materials, "material_1:5");
  EXPECT_FALSE(pending("CharacterService.sellItem"));
}

TEST_F(GearSellTest, ASaleTakesTheItemsOffTheListAndSetsTheGold) {
  Character::character_gold = "100";
  // Eleven weapons fill one page of ten and leave wpn_11 alone on the second, so selling it
  // empties that page.
  Character::character_weapons =
      "wpn_1:1,wpn_2:1,wpn_3:1,wpn_4:1,wpn_5:1,wpn_6:1,wpn_7:1,wpn_8:1,wpn_9:1,wpn_10:1,"
      "wpn_11:1";
  open();
  turnSellModeOn();
  ASSERT_FALSE(visible("item_0.btn_equip")) << "sell mode shows no equip button";
  EXPECT_EQ(text("item_0.btn_sell.txt_price"), "0");
  click("btn_next");
  ASSERT_EQ(gear->currentPage, 2);
  pressOnSlot("wpn_11", "btn_sell");
  // The slot's btn_sell only opened the popup; the button of the same name inside the popup sends
  // the request.
  press("btn_sell");
  auto call = pending("CharacterService.sellItem");
  ASSERT_TRUE(call);
  EXPECT_EQ(args(call), Value::array({ 70001, "session-1", "wpn_11", 1 }));
  // The figure is the new balance, not the proceeds: 100 becomes 130, where adding would give 230.
  gateway.reply(*call, { { "status", 1 }, { "data", { { "character_gold", 130 } } } });
  settle();
  EXPECT_EQ(Character::character_gold.get(), "130");
  EXPECT_TRUE(shown("1 Blade 11 succesfully sold!"));
  EXPECT_EQ(Character::character_weapons.find("wpn_11"), std::string::npos);
  EXPECT_FALSE(gear->sellPanel());
  EXPECT_EQ(gear->currentPage, 1) << "the emptied last page gives way to the one before";
  EXPECT_EQ(text("txt_page"), "1/1");
  // Leaving the tab and coming back makes the screen show the weapon list anew, so a sold item
  // left behind in its source would turn up again.
  tab("mcSet");
  tab("mcWeapon");
  EXPECT_EQ(std::count(gear->selectedCategory.begin(), gear->selectedCategory.end(), "wpn_11:1"), 0);
  EXPECT_TRUE(gear->sellMode) << "sell mode lasts across tabs";

  // A hair has no count: it is sold as one and leaves its list whole.
  tab("mcHairstyle");
  pressOnSlot("hair_2_0", "btn_sell");
  press("btn_next_10");
  EXPECT_EQ(gear->sellQuantity, 1);
  press("btn_sell");
  gateway.reply(*pending("CharacterService.sellItem"), { { "status", 1 }, { "data", { { "character_gold", 140 } } } });
  settle();
  EXPECT_EQ(Character::character_hairs, "hair_1_0");
}

// A sale reply whose gold figure is no balance keeps nothing of it: the balance and the item stay, and the player
// is told why.
TEST_F(GearSellTest, ASaleReplyWithoutAGoldFigureKeepsTheBalance) {
  // The four shapes are a missing figure, a null, the word null as text and a negative number.
  for (const Value& data : { Value::object(), Value { { "character_gold", nullptr } },
                             Value { { "character_gold", "null" } }, Value { { "character_gold", -5 } } }) {
    SCOPED_TRACE(data.dump());
    Character::character_gold = "100";
    Character::character_materials = "material_1:50";
    open();
    tab("mcMaterials");
    turnSellModeOn();
    pressOnSlot("material_1", "btn_sell");
    press("btn_sell");
    gateway.reply(*pending("CharacterService.sellItem"), { { "status", 1 }, { "data", data } });
    settle();
    EXPECT_EQ(Character::character_gold.get(), "100") << "no \"null\" in the balance";
    EXPECT_EQ(Character::character_materials, "material_1:50");
    gear->destroy();
    gear.reset();
    // Clears what the round left in the loader, so that the next round starts without its
    // messages.
    shell->loader()->removeChildren();
  }
}

TEST_F(GearSellTest, ARefusedSaleKeepsTheListAndShowsTheQuantityTheNextPressSends) {
  Character::character_materials = "material_1:50";
  open();
  tab("mcMaterials");
  turnSellModeOn();
  pressOnSlot("material_1", "btn_sell");
  press("btn_next_10");
  press("btn_sell");
  gateway.reply(*pending("CharacterService.sellItem"), { { "status", 2 }, { "result", "Not today." } });
  settle();
  EXPECT_TRUE(shown("Not today."));
  ASSERT_TRUE(gear->sellPanel()) << "the popup stays open";
  // The quantity was 11 when the sale was refused. Both texts fall back to 1 piece and its price
  // of 7, in step with the quantity that the second press sends.
  EXPECT_EQ(popupText("txt_quality"), "1");
  EXPECT_EQ(popupText("txt_gold"), "7");
  EXPECT_EQ(Character::character_materials, "material_1:50");
  press("btn_sell");
  EXPECT_EQ(ITEM_OF(args(pending("CharacterService.sellItem")), 3), 1);
}

TEST_F(GearSellTest, AUseSpendsWhatTheServerSaysAndAddsTheRewards) {
  Character::bulk_use_max = 1;
  Character::character_consumables = "item_1:5";
  Character::character_materials = "material_1:25";
  Character::character_gold = "10";
  open();
  tab("mcItems");
  pressOnSlot("item_1", "btn_use");
  EXPECT_FALSE(gear->sellPanel()) << "with a bulk limit of 1 there is no popup";
  auto call = pending("CharacterService.useItem");
  ASSERT_TRUE(call);
  EXPECT_EQ(args(call), Value::array({ 70001, "session-1", "item_1", 1 }));
  // The reply's count wins over the one requested: 1 was asked, 4 are spent and 5 - 4 leaves 1.
  // Unlike a sale's balance, the reward is added, so 10 + 40 gives 50.
  gateway.reply(*call, { { "status", 1 }, { "result", "Tasty." }, { "rewards", "gold_40" }, { "used", 4 } });
  settle();
  EXPECT_EQ(Character::character_consumables, "item_1:1");
  EXPECT_EQ(Character::character_gold.get(), "50");
  EXPECT_TRUE(shown("Tasty."));
  // The reward popup lies over the gear: the player confirms it before going on.
  for (const auto& child : std::vector(shell->loader()->children())) {
    if (auto reward = std::dynamic_pointer_cast<GetReward>(child)) {
      EXPECT_TRUE(dw::test::clickOnStage(reward->part("btn_confirm")));
    }
  }

  // Without `used` one is spent, whatever was asked.
  Character::bulk_use_max = 10;
  tab("mcMaterials");
  pressOnSlot("material_1", "btn_use");
  press("btn_next_10");
  ASSERT_TRUE(popupShows("btn_confirm")) << "the use form confirms with the borrowed button";
  EXPECT_FALSE(popupShows("btn_buy"));
  press("btn_confirm");
  EXPECT_FALSE(gear->sellPanel());
  call = pending("CharacterService.useItem");
  ASSERT_TRUE(call);
  EXPECT_EQ(ITEM_OF(args(call), 3), 10);
  // Ten were asked for, but with no used count only one goes: 25 becomes 24. The empty reward list
  // comes as an array here, not as text.
  gateway.reply(*call, { { "status", 1 }, { "result", "Used." }, { "rewards", Value::array() } });
  settle();
  EXPECT_EQ(Character::character_materials, "material_1:24");

  // A refusal changes nothing.
  pressOnSlot("material_1", "btn_use");
  press("btn_confirm");
  gateway.reply(*pending("CharacterService.useItem"), { { "status", 2 }, { "result", "Too many." } });
  settle();
  EXPECT_TRUE(shown("Too many."));
  EXPECT_EQ(Character::character_materials, "material_1:24");
}

// The scroll is usable and two are owned, yet it follows neither ordinary way of using an item.
// Checking for both a popup and a request covers the two, whichever the bulk limit would choose.
TEST_F(GearSellTest, TheScrollOfWisdomOpensItsOwnScreenAndSendsNothing) {
  Library::mergeData(Value::array({ Value {
      { "id", "essential_10" }, { "type", "essential" }, { "name", "Scroll" }, { "level", 1 }, { "usable", true } } }));
  writeItem("essential_10");
  Character::character_essentials = "essential_10:2";
  open();
  tab("mcEssentials");
  pressOnSlot("essential_10", "btn_use");
  EXPECT_EQ(shell->extSwfPanel, "ScrollOfWisdom");
  EXPECT_FALSE(gear->sellPanel());
  EXPECT_FALSE(pending("CharacterService.useItem"));
}

}  // namespace
}  // namespace dw::test
