// The gear screen's inventory side: the equipped-first ordering, item kinds and folders, tooltip texts, tabs,
// pages and the go-to field, the slot states, the icon chain (busy tabs, superseded chains, no stale icon) and the
// items whose movies are missing.
#include "UI_GearFixture.h"
#include "components/ItemTooltip.h"

namespace dw::test {
namespace {

// The worn item is matched by id without its amount, but copies are dropped by the whole entry.
// With wpn_9 worn, wpn_9:2, wpn_3:1, wpn_9:2, wpn_9:1 becomes wpn_9:2, wpn_3:1, wpn_9:1: the
// second wpn_9:2 goes, and wpn_9:1 stays because its amount differs. Copies of an item that is not
// worn are kept, as the two wpn_3:1 entries show.
TEST(UI_GearRules, SortItemsPutsTheEquippedItemFirstAndDropsCopiesOfIt) {
  struct Case {
    const char* back;
    const char* accessory;
    std::vector<std::string> in, out;
  } cases[] = {
    { "back_2", "accessory_1", {}, {} },
    { "back_2", "accessory_1", { "wpn_1:1", "wpn_3:1" }, { "wpn_1:1", "wpn_3:1" } },  // nothing equipped: first
    { "back_2", "accessory_1", { "wpn_3:1", "wpn_9:2", "wpn_3:1" }, { "wpn_9:2", "wpn_3:1", "wpn_3:1" } },
    { "back_2", "accessory_1", { "wpn_9:2", "wpn_3:1", "wpn_9:2", "wpn_9:1" }, { "wpn_9:2", "wpn_3:1", "wpn_9:1" } },
    { "back_2", "accessory_1", { "set_2_0:1", "set_7_0:1" }, { "set_7_0:1", "set_2_0:1" } },  // "%s" is the gender
    { "back_2", "accessory_1", { "back_1:1", "back_2:1" }, { "back_2:1", "back_1:1" } },
    { "back_2", "accessory_1", { "accessory_2:1", "accessory_1:1" }, { "accessory_1:1", "accessory_2:1" } },
    // Nothing worn in one of the two slots keeps both lists as stored, the worn one included.
    { "back_2", "accessory_00", { "back_1:1", "back_2:1" }, { "back_1:1", "back_2:1" } },
    { "back_00", "accessory_1", { "accessory_2:1", "accessory_1:1" }, { "accessory_2:1", "accessory_1:1" } },
    { "back_00", "accessory_1", { "wpn_3:1", "wpn_9:2" }, { "wpn_9:2", "wpn_3:1" } },
    { "back_2", "accessory_1", { "hair_2_0", "hair_5_0", "hair_5_0" }, { "hair_5_0", "hair_2_0" } },
  };
  for (const Case& c : cases) {
    // The sort reads the worn items from the static record, so each case starts from a cleared one
    // and sets the five fields that matter.
    Character::reset();
    Character::character_weapon = "wpn_9";
    Character::character_hair = "hair_5_0";
    Character::character_set = "set_7_%s";
    Character::character_back_item = c.back;
    Character::character_accessory = c.accessory;
    EXPECT_EQ(UI_Gear::sortItems(c.in), c.out) << ::testing::PrintToString(c.in) << " " << c.back << " " << c.accessory;
  }
  // Leaves no worn items behind in the static record for the tests that follow.
  Character::reset();
}

// Two prefixes are renamed, wpn to weapon and item to consumable; the others in the table come
// back as they are, and an id without an underscore comes back whole. Folders exist for materials,
// essentials and consumables, and the rest, unknown kinds included, fall back to "items".
TEST(UI_GearRules, KindsFoldersSourcesAndColours) {
  struct Case {
    const char* id;
    const char* kind;
    const char* folder;
  } cases[] = {
    { "wpn_3", "weapon", "items" },
    { "set_2_1", "set", "items" },
    { "back_1", "back", "items" },
    { "accessory_4", "accessory", "items" },
    { "hair_3_0", "hair", "items" },
    { "material_7", "material", "materials" },
    { "essential_2", "essential", "essentials" },
    { "item_5", "consumable", "consumables" },
    { "pet_1", "pet", "items" },
    { "nothing", "nothing", "items" },
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UI_Gear::getItemTypeFromId(c.id), c.kind) << c.id;
    EXPECT_EQ(UI_Gear::getAssetPath(c.id), c.folder) << c.id;
  }
  // The key is the label in lower case with its space removed, so "Shadow War" becomes
  // "shadowwar".
  EXPECT_EQ(UI_Gear::sourceKey("Shadow War"), "shadowwar");
  EXPECT_EQ(UI_Gear::sourceKey("Leaderboard"), "leaderboard");
  EXPECT_EQ(UI_Gear::sortTooltip(0), "Showing all items");
  EXPECT_EQ(UI_Gear::sortTooltip(2), "Showing shadow war items");
  EXPECT_EQ(UI_Gear::sortTooltip(6), "Showing leaderboard items");
  // Colours are stored as decimal text: FF0000 is 255 * 65536 = 16711680.
  EXPECT_EQ(UI_Gear::colorText(*platform::ColorPicker::parseHex("FF0000")), "16711680");
}

// The record carries a damage of 40 in each case, yet the damage line belongs to weapons alone. An
// unknown kind such as "pet" gives an empty text and not a partial one.
TEST(UI_GearRules, TooltipTextsByKind) {
  ItemRecord record;
  record.item_name = "Blade";
  record.item_level = 12;
  record.item_damage = 40;
  record.item_description = "Sharp.";
  // Ends with the opening bracket, so each case goes on directly with the name of its kind.
  const std::string head = "Blade <font color=\"#aaaaaa\">[x_1]</font><br>(";
  struct Case {
    const char* prefix;
    std::string text;
  } cases[] = {
    { "wpn", head + "Weapon)<br><br>Level 12<br><font color=\"#ff0000\">Damage: 40</font><br><br>Sharp." },
    { "back", head + "Back Item)<br><br>Level 12<br><br>Sharp." },
    { "set", head + "Clothes)<br><br>Level 12<br><br>Sharp." },
    { "hair", head + "Hairstyle)<br><br>Level 12<br><br>Sharp." },
    { "accessory", head + "Accessories)<br><br>Level 12<br><br>Sharp." },
    { "material", head + "Material)<br><br>Level 12<br><br>Sharp." },
    { "essential", head + "Essentials)<br><br>Level 12<br><br>Sharp." },
    { "item", head + "Consumables)<br><br>Level 12<br><br>Sharp." },
    { "pet", "" },
  };
  for (const Case& c : cases) EXPECT_EQ(itemTooltipText(record, c.prefix, "x_1"), c.text) << c.prefix;
  // Without an id the grey bracketed part is left out together with the space before it.
  EXPECT_EQ(itemTooltipText(record, "back", ""), "Blade<br>(Back Item)<br><br>Level 12<br><br>Sharp.");
}

// Ten slots make a page and the count is rounded up: 11 items give two pages with 10 and 1 shown,
// and 25 give three with 10, 10 and 5. An empty list still reads "1/1". Each row has one more step
// than there are pages, so the last "next" is pressed on the last page and must change nothing.
TEST_F(GearTest, PagesFollowTheListLengthAndThePageButtonsStopAtTheEnds) {
  struct Case {
    int owned;
    std::vector<std::string> labels;  // after open, then after each "next"
    std::vector<int> shown;
  } cases[] = {
    { 0, { "1/1", "1/1" }, { 0, 0 } },
    { 10, { "1/1", "1/1" }, { 10, 10 } },
    { 11, { "1/2", "2/2", "2/2" }, { 10, 1, 1 } },
    { 25, { "1/3", "2/3", "3/3", "3/3" }, { 10, 10, 5, 5 } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owned);
    std::string list;
    for (int i = 1; i <= c.owned; ++i) {
      writeItem("wpn_" + std::to_string(i));
      list += (i > 1 ? "," : "") + std::string("wpn_") + std::to_string(i) + ":1";
    }
    Character::character_weapons = list;
    // The worn weapon is not in the list, so nothing is moved to the front and the second page of
    // 11 items holds wpn_11.
    Character::character_weapon = "wpn_99";
    // The screen of the previous case is destroyed here because open() overwrites the pointer, and
    // TearDown then reaches just the last one.
    if (gear) gear->destroy();
    open();
    for (size_t step = 0; step < c.labels.size(); ++step) {
      if (step > 0) click("btn_next");
      EXPECT_EQ(text("txt_page"), c.labels[step]) << "step " << step;
      EXPECT_EQ(static_cast<int>(shownIds().size()), c.shown[step]) << "step " << step;
    }
    if (c.owned == 11) { EXPECT_EQ(shownIds(), std::vector<std::string> { "wpn_11" }); }
    // Back to the first page, where "prev" does nothing.
    while (gear->currentPage > 1) click("btn_prev");
    // The loop above has already reached page 1, so this extra press must leave it there.
    click("btn_prev");
    EXPECT_EQ(gear->currentPage, 1);
  }
}

TEST_F(GearTest, GoToPageTakesDigitsOnlyAndIgnoresPagesOutOfRange) {
  std::string list;
  for (int i = 1; i <= 25; ++i) {
    writeItem("wpn_" + std::to_string(i));
    list += (i > 1 ? "," : "") + std::string("wpn_") + std::to_string(i) + ":1";
  }
  Character::character_weapons = list;
  open();
  auto field = std::dynamic_pointer_cast<TextField>(at("txt_goToPage"));
  EXPECT_EQ(field->restrict(), "0-9");
  // Twenty-five items make three pages, so empty text, 0 and 4 name no page, while 3 is the last
  // valid one. The checks after the loop expect that page, items 21 to 25.
  for (const char* typed : { "", "0", "4", "3" }) {
    field->setText(typed);
    click("btn_to_page");
  }
  EXPECT_EQ(text("txt_page"), "3/3");
  EXPECT_EQ(shownIds(), (std::vector<std::string> { "wpn_21", "wpn_22", "wpn_23", "wpn_24", "wpn_25" }));
}

TEST_F(GearTest, TabsAndPageButtonsWaitForTheChainButGoToPageSupersedesItWithoutStaleIcons) {
  std::string list;
  for (int i = 1; i <= 25; ++i) {
    writeItem("wpn_" + std::to_string(i));
    list += (i > 1 ? "," : "") + std::string("wpn_") + std::to_string(i) + ":1";
  }
  Character::character_weapons = list;
  // The panel is loaded without open(), whose settle() would wait for the icons. The clicks below
  // go straight to clickOnStage for the same reason: they must land while the first chain is still
  // running.
  gear = std::dynamic_pointer_cast<UI_Gear>(shell->loadPanel(std::string(UI_Gear::NAME), true));
  ASSERT_TRUE(gear->isLoading);
  EXPECT_TRUE(dw::test::clickOnStage(*at("mcSet")));
  EXPECT_TRUE(dw::test::clickOnStage(*at("btn_next")));
  // Both clicks reached their targets but were ignored: the tab is still the weapons and the page
  // is still the first.
  EXPECT_EQ(gear->tabIndicator, "weapon");
  EXPECT_EQ(gear->currentPage, 1);
  std::dynamic_pointer_cast<TextField>(at("txt_goToPage"))->setText("2");
  // Asks for page 2 while the icons of page 1 are still loading. Results of the first chain must
  // not reach the slots; a leftover beside the new icon would read "<stale>" in shownIds().
  EXPECT_TRUE(dw::test::clickOnStage(*at("btn_to_page")));
  settle();
  EXPECT_EQ(text("txt_page"), "2/3");
  std::vector<std::string> second;
  for (int i = 11; i <= 20; ++i) second.push_back("wpn_" + std::to_string(i));
  EXPECT_EQ(shownIds(), second);
  // The same tab button works once the chain is done, and the page count now follows the two owned
  // sets.
  tab("mcSet");
  EXPECT_EQ(shownIds(), (std::vector<std::string> { "set_1_0", "set_2_0" }));
  EXPECT_EQ(text("txt_page"), "1/1");
}

TEST_F(GearTest, SlotsShowLevelLockCountPremiumUseAndEquippedMarks) {
  // The character is level 20, so wpn_2 lies one level above the limit and wpn_3 exactly on it.
  // The rows change before open() because the slots are drawn from the catalogue.
  catalogue({ { { "id", "wpn_2" }, { "level", 21 } },
              { { "id", "wpn_3" }, { "level", 20 }, { "premium", true } },
              { { "id", "item_1" }, { "level", 50 }, { "usable", true } } });
  Character::character_weapons = "wpn_1:1,wpn_2:1,wpn_3:2";
  open();
  struct Case {
    int slot;
    bool equip, lock, equipped, emblem, amount;
    std::string amountText;
  } weapons[] = {
    { 0, false, false, true, false, true, "x1" },  // worn: marked, no equip button
    { 1, false, true, false, false, true, "x1" },  // above the character's level: locked
    { 2, true, false, false, true, true, "x2" },  // exactly at the level: equippable
  };
  // Takes the visible marks of one slot; the amount text is compared just when an amount is
  // expected, as hairs have none.
  auto check = [&](const Case& c) {
    const std::string s = "item_" + std::to_string(c.slot) + ".";
    SCOPED_TRACE(s + gear->tabIndicator);
    EXPECT_EQ(visible(s + "btn_equip"), c.equip);
    EXPECT_EQ(visible(s + "lockMc"), c.lock);
    EXPECT_EQ(visible(s + "txt_equipped"), c.equipped);
    EXPECT_EQ(visible(s + "emblemMC"), c.emblem);
    EXPECT_EQ(visible(s + "amtTxt"), c.amount);
    if (c.amount) { EXPECT_EQ(text(s + "amtTxt"), c.amountText); }
  };
  for (const Case& c : weapons) check(c);
  EXPECT_EQ(text("item_1.lvlTxt"), "21");

  tab("mcItems");  // a usable consumable above the level: the use button, never an equip button or favourites
  // The level of 50 locks the item against equipping, but the use button checked below is shown
  // all the same.
  check({ 0, false, true, false, false, true, "x3" });
  EXPECT_TRUE(visible("item_0.btn_use"));
  EXPECT_FALSE(visible("item_0.btn_addFavorite"));
  EXPECT_FALSE(visible("item_0.btn_removeFavorite"));
  tab("mcMaterials");
  check({ 0, false, false, false, false, true, "x5" });
  EXPECT_FALSE(visible("item_0.btn_use"));
  EXPECT_FALSE(visible("item_0.btn_addFavorite"));
  tab("mcHairstyle");  // bare ids: no amount
  check({ 0, false, false, true, false, false, "" });
  tab("mcEssentials");  // an empty owned list
  EXPECT_TRUE(shownIds().empty());
  EXPECT_EQ(text("txt_page"), "1/1");
  // The unequip button and the source control by tab.
  struct Controls {
    const char* tab;
    bool unequip, sort;
  } controls[] = { { "mcWeapon", false, true },   { "mcBackItem", true, true },    { "mcAccessory", true, true },
                   { "mcSet", false, true },      { "mcHairstyle", false, false }, { "mcMaterials", false, false },
                   { "mcFavorite", false, false } };
  // Unequip appears for back items and accessories, the two kinds for which the sorting cases use
  // a "nothing worn" id (back_00 and accessory_00). The source control appears on the four tabs of
  // weapons, back items, accessories and sets.
  for (const Controls& c : controls) {
    tab(c.tab);
    EXPECT_EQ(visible("btn_unequip"), c.unequip) << c.tab;
    EXPECT_EQ(visible("sortMC"), c.sort) << c.tab;
  }
}

TEST_F(GearTest, HoveringASlotShowsItsTooltip) {
  // The damage and description give the tooltip parts that a default row leaves at their plain
  // values.
  catalogue({ { { "id", "wpn_2" }, { "damage", 30 }, { "description", "Keen." } } });
  open();
  auto mask = at("item_1.clickmask");
  feedback_test::mouse(*mask, platform::display::MouseEvent::MOUSE_OVER);
  auto tip = ToolTip::getInstance();
  // The expected text comes from the same function the rules test checks literally, so this line
  // is about the slot passing on the right record, kind and id.
  EXPECT_EQ(tip->label(), itemTooltipText(*Library::getItemInfo("wpn_2"), "wpn", "wpn_2"));
  // Frame 2 is the hovered look of the slot and frame 1 the resting one.
  EXPECT_EQ(gear->slot(1)->currentFrame(), 2);
  feedback_test::mouse(*mask, platform::display::MouseEvent::MOUSE_OUT);
  EXPECT_EQ(gear->slot(1)->currentFrame(), 1);
}

TEST_F(GearTest, AMissingOrIconlessMovieDropsTheItemButAPassingFailureKeepsIt) {
  // Three kinds of failure sit between two good items: wpn_5 has no file, wpn_6 gets a movie
  // without an icon below, and wpn_7 cannot be read.
  Character::character_weapons = "wpn_1:1,wpn_5:1,wpn_2:1,wpn_6:1,wpn_7:1";
  writeItem("wpn_6", ItemArt { .icon = false });
  // A folder where the movie should be: the read fails, but the item is not known to be gone.
  std::filesystem::create_directories(folder.path() / "items/wpn_7.dwm");
  Character::character_item_favorites = "wpn_5,wpn_2";
  open();
  // wpn_5 and wpn_6 give up their slots and the rest close up, while wpn_7 keeps a slot drawn
  // without an icon, hence the empty id.
  EXPECT_EQ(shownIds(), (std::vector<std::string> { "wpn_1", "wpn_2", "" }));
  // The dropped items leave both the stored record and the screen's own array, so the two stay in
  // step; the order of the others is kept.
  EXPECT_EQ(Character::character_weapons, "wpn_1:1,wpn_2:1,wpn_7:1");
  EXPECT_EQ(gear->weaponArray, (std::vector<std::string> { "wpn_1:1", "wpn_2:1", "wpn_7:1" }));
  // In the favourites tab the item leaves the tab only.
  Character::character_weapons = "wpn_1:1,wpn_5:1";
  // wpn_5 was put back into the owned list just before, so the checks after this show that a
  // failure met in the favourites tab touches neither the owned list nor the stored favourites.
  tab("mcFavorite");
  EXPECT_EQ(shownIds(), (std::vector<std::string> { "wpn_2" }));
  EXPECT_EQ(Character::character_weapons, "wpn_1:1,wpn_5:1");
  EXPECT_EQ(Character::character_item_favorites, "wpn_5,wpn_2");
}

TEST_F(GearTest, DroppingTheLastItemsOfTheLastPageMovesBackAPage) {
  std::string list;
  for (int i = 1; i <= 12; ++i) {
    // Items 11 and 12 are owned but get no movie, and SetUp writes none for them either. They are
    // the whole second page.
    if (i <= 10) writeItem("wpn_" + std::to_string(i));
    list += (i > 1 ? "," : "") + std::string("wpn_") + std::to_string(i) + ":1";
  }
  Character::character_weapons = list;
  open();
  // Still two pages: the missing movies are found out when their page is shown, not when the
  // screen opens.
  EXPECT_EQ(text("txt_page"), "1/2");
  click("btn_next");
  // Both items of page 2 are dropped, which leaves 10 entries and so one page. The screen must
  // step back to it, or it would stand on a page that no longer exists.
  EXPECT_EQ(text("txt_page"), "1/1");
  EXPECT_EQ(shownIds().size(), 10u);
}

}  // namespace
}  // namespace dw::test
