// The gear screen's figure side and its narrowing: preview, equip, take off and clear on the doll; the colour
// panels; saving on close with each kind of reply; the source filter, the search and the favourites.
#include "UI_GearFixture.h"
#include "gear/Warderobe.h"
#include "shell/ErrorManager.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Drives the gear screen through the clicks a player makes and reads the result in three places:
// the doll's parts, the Character record and the request waiting at the gateway. A test sets up
// art, catalogue and record first and then calls open(), because the page is built from what they
// hold at that moment.
class GearDollTest : public GearTest {
 protected:
  // Clicks a slot's surface (preview) or its equip button, by the id it shows.
  void onItem(const std::string& id, const char* control) {
    // An item's cell is its place in the shown list: with wpn_1 and wpn_2 on the page,
    // equip("wpn_2") clicks "item_1.btn_equip". Looking it up at each call keeps the tests right
    // after an equip has reordered the page. A failed ASSERT here leaves this helper, not the test
    // that called it.
    const auto ids = shownIds();
    auto it = std::find(ids.begin(), ids.end(), id);
    ASSERT_NE(it, ids.end()) << id << " is not on the page";
    click("item_" + std::to_string(it - ids.begin()) + "." + control);
  }
  void preview(const std::string& id) { onItem(id, "clickmask"); }
  void equip(const std::string& id) { onItem(id, "btn_equip"); }
  std::vector<std::string> toasts() {
    // The stage has to run past SHOW_FRAME before the text field of a message is read.
    for (int i = 0; i < Messages::SHOW_FRAME + 1; ++i) stage->tick();
    std::vector<std::string> out;
    // The loop walks a copy of the child list, since destroying a toast can change the loader's
    // own list. Destroying them also means that each message is reported once, so a later call
    // returns just the newer ones.
    for (const auto& child : std::vector(shell->loader()->children()))
      if (auto toast = std::dynamic_pointer_cast<Messages>(child)) {
        out.push_back(toast->art()->getChild<TextField>("msgTxt")->text());
        toast->destroy();
      }
    return out;
  }
  // Reads the colour back from the transform of the hook inside the holder's first child, so the
  // path must lead to a holder that is filled with art carrying that hook. A tint sits in the
  // offsets: 0, 255, 0 gives 0x00FF00. The untinted answer 0xFFFFFFFF lies outside the 24-bit
  // colours and cannot be mistaken for one.
  uint32_t tint(const std::string& path) const {
    auto h = std::dynamic_pointer_cast<DisplayObjectContainer>(gear->doll()->getChildByPath(path));
    auto part = std::dynamic_pointer_cast<DisplayObjectContainer>(h->getChildAt(0));
    auto* hook = OutfitManager::findNamedDescendant(
        part.get(), path.find("hair") != std::string::npos ? "hair_color_1" : "skin_color");
    const auto& t = hook->colorTransform();
    if (t.redMultiplier == 1) return 0xFFFFFFFF;  // untinted
    return static_cast<uint32_t>(t.redOffset) << 16 | static_cast<uint32_t>(t.greenOffset) << 8 |
           static_cast<uint32_t>(t.blueOffset);
  }
  Value sent() const { return ITEM_OF(gateway.last()->parametersValue(), 0); }
};

TEST_F(GearDollTest, TheDollWearsTheOutfitAndEquipsPreviewsAndClearsBackToIt) {
  open();
  EXPECT_EQ(dollShows("weapon"), "wpn_1");
  EXPECT_EQ(dollShows("back"), "back_1");
  EXPECT_EQ(dollShows("head.hair"), "hair_1_0");
  EXPECT_EQ(dollShows("upper_body"), "set_1_0");
  EXPECT_EQ(dollShows("head.face"), "face_1_0");

  // The third weapon needs both its art and its entry in the record, and the page has to be built
  // anew to list it.
  writeItem("wpn_3");
  Character::character_weapons = "wpn_1:1,wpn_2:1,wpn_3:1";
  gear->destroy();
  open();
  equip("wpn_2");
  EXPECT_EQ(Character::character_weapon, "wpn_2");
  EXPECT_EQ(gear->equippedItem, "wpn_2");
  EXPECT_EQ(FIRST_OF(shownIds()), "wpn_2") << "the new weapon moves first";
  EXPECT_TRUE(visible("item_0.txt_equipped"));
  EXPECT_FALSE(visible("item_0.btn_equip"));
  preview("wpn_3");
  EXPECT_EQ(dollShows("weapon"), "wpn_3");
  EXPECT_EQ(Character::character_weapon, "wpn_2") << "a preview changes nothing in the record";
  // Clearing dresses the doll from the record again, so it comes back to wpn_2, which was
  // equipped, and not to the wpn_1 the page opened with.
  click("btn_clear");
  EXPECT_EQ(dollShows("weapon"), "wpn_2");
  EXPECT_EQ(dollShows("back"), "back_1");
  EXPECT_EQ(dollShows("upper_body"), "set_1_0");

  // Accessories are worn but never drawn.
  tab("mcAccessory");
  preview("accessory_2");
  equip("accessory_2");
  EXPECT_EQ(Character::character_accessory, "accessory_2");
  EXPECT_EQ(dollShows("weapon"), "wpn_2");
  click("btn_unequip");
  // The slot is not left blank in the record: an id ending in _00 stands for nothing worn, here as
  // for the back item below.
  EXPECT_EQ(Character::character_accessory, "accessory_00");
  EXPECT_FALSE(visible("item_0.txt_equipped"));

  // Taking off the back item empties its holder, and clearing the preview does not bring it back.
  tab("mcBackItem");
  click("btn_unequip");
  EXPECT_EQ(Character::character_back_item, "back_00");
  EXPECT_EQ(dollShows("back"), "");
  click("btn_clear");
  EXPECT_EQ(dollShows("back"), "");
}

TEST_F(GearDollTest, AnItemAboveTheLevelPreviewsButOffersNoEquip) {
  // Level 60 is above the character's, which takes away the equip button; the preview goes through
  // the cell's clickmask and still works.
  catalogue({ { { "id", "wpn_2" }, { "level", 60 } } });
  open();
  EXPECT_FALSE(visible("item_1.btn_equip"));
  preview("wpn_2");
  EXPECT_EQ(dollShows("weapon"), "wpn_2");
  EXPECT_EQ(Character::character_weapon, "wpn_1");
}

TEST_F(GearDollTest, AnItemMissingFromTheCatalogueIsWornUnderItsOwnId) {
  Library::reset();
  // The library is loaded but has no entries, so equipping has nothing but the id from the
  // character's own list to go by.
  Library::constructData(Value::array());
  open();
  equip("wpn_2");
  EXPECT_EQ(Character::character_weapon, "wpn_2");
}

TEST_F(GearDollTest, EquippingAHairWithoutBackHairOrASetWithoutSkirtLeavesNoneToComeBack) {
  // The art flags have to be written before the page loads these items; each leaves out one
  // optional part.
  writeItem("hair_2_0", ItemArt { .backHair = false });
  writeItem("set_2_0", ItemArt { .skirt = false });
  open();
  // The starting outfit must show both parts, or finding them empty at the end would prove
  // nothing.
  ASSERT_EQ(dollShows("back_hair"), "hair_1_0");
  ASSERT_EQ(dollShows("skirt"), "set_1_0");
  tab("mcHairstyle");
  equip("hair_2_0");
  tab("mcSet");
  equip("set_2_0");
  EXPECT_EQ(dollShows("back_hair"), "");
  EXPECT_EQ(dollShows("skirt"), "");
  // The clear must not fall back on parts of the earlier outfit: hair_1_0 had back hair and
  // set_1_0 had a skirt.
  click("btn_clear");
  EXPECT_EQ(dollShows("head.hair"), "hair_2_0");
  EXPECT_EQ(dollShows("back_hair"), "");
  EXPECT_EQ(dollShows("skirt"), "");
  // The set is on the doll, so the empty skirt comes from its art and not from a set that failed
  // to load.
  EXPECT_EQ(dollShows("left_hand"), "set_2_0");
}

TEST_F(GearDollTest, EquippingFromTheFavouritesTabMarksItAndReordersTheWeaponTab) {
  // Favourites of two kinds: equipping the weapon must mark its own cell and leave the back item's
  // alone.
  Character::character_item_favorites = "wpn_2,back_2";
  open();
  tab("mcFavorite");
  EXPECT_EQ(shownIds(), (std::vector<std::string> { "wpn_2", "back_2" }));
  equip("wpn_2");
  EXPECT_TRUE(visible("item_0.txt_equipped"));
  EXPECT_FALSE(visible("item_1.txt_equipped"));
  // The page's list keeps the ":1" suffix of the record's entries, while the ids read from the
  // cells come without it.
  EXPECT_EQ(FIRST_OF(gear->weaponArray), "wpn_2:1");
  tab("mcWeapon");
  EXPECT_EQ(FIRST_OF(shownIds()), "wpn_2");
}

// The record holds each pair of colours as two decimal numbers around a bar, starting here from
// 100|200 for hair and 300|400 for skin. Painting one half must leave the other: FF0000 is
// 16711680, so the hair becomes 16711680|200.
TEST_F(GearDollTest, ColoursPaintTheirHalfAndKeepTheOther) {
  open();
  tab("mcColor");
  EXPECT_TRUE(visible("colorMC0"));
  EXPECT_TRUE(visible("colorMC1"));
  EXPECT_EQ(gear->tabIndicator, "weapon") << "the colour tab keeps the list tab";
  gear->colorChangeHandler1(*platform::ColorPicker::parseHex("FF0000"));
  EXPECT_EQ(Character::character_color_hair, "16711680|200");
  EXPECT_EQ(tint("head.hair"), 0xFF0000u);
  // The second hair colour is checked in the record alone, since tint() reads the hook of the
  // first.
  gear->colorChangeHandler2(0x0000FF);
  EXPECT_EQ(Character::character_color_hair, "16711680|255");
  gear->colorChangeHandler3(0x00FF00);
  EXPECT_EQ(Character::character_color_skin, "65280|400");
  EXPECT_EQ(tint("upper_body"), 0x00FF00u);
  // The two skin halves go to different places: the first tints the body, the second the face.
  // 0x000010 is 16 in the record.
  gear->colorChangeHandler4(0x000010);
  EXPECT_EQ(Character::character_color_skin, "65280|16");
  EXPECT_EQ(tint("head.face"), 0x000010u);
  // A reset writes the word null into both halves and takes the tint off, instead of going back to
  // the colours the page opened with.
  click("colorMC0.resetColor");
  EXPECT_EQ(Character::character_color_hair, "null|null");
  EXPECT_EQ(tint("head.hair"), 0xFFFFFFFFu);
  click("colorMC1.resetColor");
  EXPECT_EQ(Character::character_color_skin, "null|null");
  EXPECT_EQ(tint("upper_body"), 0xFFFFFFFFu);
  EXPECT_EQ(tint("head.face"), 0xFFFFFFFFu);
}

TEST_F(GearDollTest, AHairWithoutColourHooksRefusesColour) {
  writeItem("hair_1_0", ItemArt { .hairColour = false });
  open();
  tab("mcColor");
  gear->colorChangeHandler1(0xFF0000);
  // The refusal comes before the record is written: 100|200 stays as it was.
  EXPECT_EQ(Character::character_color_hair, "100|200");
  EXPECT_EQ(toasts(), std::vector<std::string> { std::string(UI_Gear::NO_HAIR_COLOR) });
}

// Status 1 closes the screen. A refusal with a result text shows it and keeps the screen open, be
// it status 2 or error 102. Error 500, which comes without a text, closes the screen and puts up
// the error screen.
TEST_F(GearDollTest, ClosingSendsTheOutfitAndTheReplyDecidesWhetherTheScreenStays) {
  struct Case {
    Value reply;
    bool stays;
    std::vector<std::string> toasts;
    bool errorScreen;
  } cases[] = {
    { { { "status", 1 } }, false, {}, false },
    { { { "status", 2 }, { "result", "Not now" } }, true, { "Not now" }, false },
    { { { "status", 0 }, { "error", 102 }, { "result", "Busy" } }, true, { "Busy" }, false },
    { { { "status", 0 }, { "error", 500 } }, false, {}, true },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    // The round before left back_00 in the record; the back item is put on again so that there is
    // something to take off.
    Character::character_back_item = "back_1";
    open();
    tab("mcBackItem");
    click("btn_unequip");
    click("btn_close");
    auto call = pending("CharacterService.equipSet");
    ASSERT_TRUE(call);
    // After the two leading values come weapon, back item, set, accessory, hair, hair colours and
    // skin colours. The back item already reads back_00, so the request carries the choice made on
    // the page.
    EXPECT_EQ(ITEM_OF(call->parametersValue(), 0), Value::array({ 70001, "session-1", "wpn_1", "back_00", "set_1_0",
                                                                  "accessory_1", "hair_1_0", "100|200", "300|400" }));
    gateway.reply(*call, c.reply);
    runtime.advance(20);
    EXPECT_EQ(gear->destroyed(), !c.stays);
    EXPECT_EQ(toasts(), c.toasts);
    EXPECT_EQ(std::dynamic_pointer_cast<ErrorManager>(shell->loaderMC) != nullptr, c.errorScreen);
    // An error screen left in place would count against the next round.
    shell->loaderMC = nullptr;
    EXPECT_EQ(Character::character_back_item, "back_00") << "the record keeps the choice";
    // The refused cases leave the screen standing, and it has to go before the next round opens
    // its own.
    if (!gear->destroyed()) gear->destroy();
    gear.reset();
  }
}

TEST_F(GearDollTest, TheSourceFilterKeepsTheItemsOfItsSource) {
  // wpn_3 gets a source of its own, so the filter has to tell sources apart and not merely drop
  // items without one.
  catalogue({ { { "id", "wpn_2" }, { "category", "shadowwar" } }, { { "id", "wpn_3" }, { "category", "clan" } } });
  Character::character_weapons = "wpn_1:1,wpn_2:1,wpn_3:1";
  open();
  click("sortMC.btn_sort");
  EXPECT_TRUE(visible("sortMC.sort_list"));
  EXPECT_EQ(text("sortMC.sort_list.sort_2.txt"), "Shadow War");
  click("sortMC.sort_list.sort_2");
  EXPECT_FALSE(visible("sortMC.sort_list"));
  EXPECT_EQ(shownIds(), std::vector<std::string> { "wpn_2" });
  EXPECT_EQ(text("sortMC.btn_sort.txt"), "Shadow War");
  // The same source again only closes the list; a source without items shows an empty page.
  click("sortMC.btn_sort");
  click("sortMC.sort_list.sort_2");
  EXPECT_FALSE(visible("sortMC.sort_list"));
  EXPECT_EQ(shownIds(), std::vector<std::string> { "wpn_2" });
  click("sortMC.btn_sort");
  click("sortMC.sort_list.sort_3");
  EXPECT_TRUE(shownIds().empty());
  // An empty list still counts as one page.
  EXPECT_EQ(text("txt_page"), "1/1");
  // A tab switch goes back to every item.
  tab("mcSet");
  tab("mcWeapon");
  // Sort 0 is the unfiltered list, labelled Default.
  EXPECT_EQ(gear->selectedSort, 0);
  EXPECT_EQ(text("sortMC.btn_sort.txt"), "Default");
  EXPECT_EQ(shownIds().size(), 3u);
}

TEST_F(GearDollTest, SearchFindsByNameOrDescriptionIgnoringCase) {
  // "Thunder" stands in the description of wpn_2 and in the name of wpn_3, so one word gives a
  // different item in each mode.
  catalogue({ { { "id", "wpn_2" }, { "name", "Storm Fang" }, { "description", "A blade of thunder." } },
              { { "id", "wpn_3" }, { "name", "Thunder Edge" }, { "description", "Old steel." } } });
  Character::character_weapons = "wpn_1:1,wpn_2:1,wpn_3:1";
  open();
  auto field = std::dynamic_pointer_cast<TextField>(at("txt_search"));
  struct Case {
    const char* text;
    bool description;
    std::vector<std::string> shown;
  } cases[] = {
    { "THUNDER", false, { "wpn_3" } },
    { "thunder", true, { "wpn_2" } },
    { "fang", true, {} },  // a word of the name only, in description mode
    { "nothing", false, {} },
  };
  for (const Case& c : cases) {
    // The filter button is a toggle and its state lasts from case to case, so it is clicked just
    // where the mode differs: before the second case and before the fourth.
    if (gear->isDescription != c.description) click("btn_filter");
    EXPECT_EQ(visible("btn_filter.filter_on"), c.description);
    field->setText(c.text);
    click("btn_search");
    EXPECT_EQ(shownIds(), c.shown) << c.text;
    EXPECT_EQ(text("txt_page"), "1/1");
  }
  // The last case found nothing, so the page is empty here; an empty search that restored the list
  // would show three items.
  field->setText("");
  click("btn_search");
  EXPECT_TRUE(shownIds().empty()) << "an empty search does nothing";
  click("btn_clearSearch");
  EXPECT_EQ(shownIds().size(), 3u);
}

TEST_F(GearDollTest, FavouritesAreAddedAndRemovedThroughTheServer) {
  open();
  EXPECT_TRUE(visible("item_1.btn_addFavorite"));
  EXPECT_FALSE(visible("item_1.btn_removeFavorite"));
  click("item_1.btn_addFavorite");
  auto call = pending("CharacterService.addItemFavorite");
  ASSERT_TRUE(call);
  EXPECT_EQ(ITEM_OF(call->parametersValue(), 0), Value::array({ 70001, "session-1", "wpn_2" }));
  // The favourites are taken from the list in the reply, so the record changes when the reply is
  // handled and not at the click.
  gateway.reply(*call, { { "status", 1 }, { "data", Value::array({ "wpn_2" }) } });
  settle();
  EXPECT_EQ(toasts(), std::vector<std::string> { "Item added to favorites" });
  EXPECT_EQ(Character::character_item_favorites, "wpn_2");
  EXPECT_EQ(gear->tabIndicator, "weapon");
  EXPECT_FALSE(visible("item_1.btn_addFavorite"));
  EXPECT_TRUE(visible("item_1.btn_removeFavorite"));

  // A refusal keeps the favourites; without a text it reads "Unknown Error".
  click("item_0.btn_addFavorite");
  gateway.reply(*pending("CharacterService.addItemFavorite"), { { "status", 0 } });
  settle();
  EXPECT_EQ(toasts(), std::vector<std::string> { "Unknown Error" });
  EXPECT_EQ(Character::character_item_favorites, "wpn_2");

  // The remove button works in the weapon tab too.
  click("item_1.btn_removeFavorite");
  call = pending("CharacterService.removeItemFavorite");
  ASSERT_TRUE(call);
  EXPECT_EQ(ITEM_OF(call->parametersValue(), 0), Value::array({ 70001, "session-1", "wpn_2" }));
  // Data that is not a list counts as no favourites: the removal is still reported as done and the
  // record becomes empty.
  gateway.reply(*call, { { "status", 1 }, { "data", "not a list" } });
  settle();
  EXPECT_EQ(toasts(), std::vector<std::string> { "Item removed from favorites" });
  EXPECT_EQ(Character::character_item_favorites, "");
  EXPECT_TRUE(visible("item_1.btn_addFavorite"));
}

TEST_F(GearDollTest, RemovingTheOnlyFavouriteOfTheLastPageGoesBackAPage) {
  // Eleven favourites at ten a page make two pages, the second holding wpn_11 alone. Once the
  // reply brings ten, page 2 no longer exists and the screen must step back to page 1.
  std::string favourites;
  for (int i = 1; i <= 11; ++i) {
    writeItem("wpn_" + std::to_string(i));
    favourites += (i > 1 ? "," : "") + std::string("wpn_") + std::to_string(i);
  }
  Character::character_item_favorites = favourites;
  open();
  tab("mcFavorite");
  click("btn_next");
  EXPECT_EQ(text("txt_page"), "2/2");
  click("item_0.btn_removeFavorite");
  Value rest = Value::array();
  for (int i = 1; i <= 10; ++i) rest.push_back("wpn_" + std::to_string(i));
  gateway.reply(*pending("CharacterService.removeItemFavorite"), { { "status", 1 }, { "data", rest } });
  settle();
  EXPECT_EQ(text("txt_page"), "1/1");
  EXPECT_EQ(shownIds().size(), 10u);
}

}  // namespace
}  // namespace dw::test

namespace dw::test {
namespace {

TEST_F(GearDollTest, TheAppearanceButtonOpensTheAppearanceScreenOverTheGearScreen) {
  // The appearance screen loads its movie from the test's own content folder, so the built one is
  // copied there before the button is clicked.
  std::filesystem::create_directories(folder.path() / "swfpanels");
  std::filesystem::copy_file(std::string(DW_BINARY_DIR) + "/content/swfpanels/Warderobe.dwm",
                             folder.path() / "swfpanels/Warderobe.dwm");
  open();
  click("btn_appearance");
  ASSERT_TRUE(runtime.runUntil([&] { return shell->extContent != nullptr; }, 5000));
  // The shell keeps the controller as an untyped pointer, which has to be cast back to Destroyable
  // first; the checked cast to the screen's class is possible from there.
  auto wardrobe = std::dynamic_pointer_cast<Warderobe>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
  ASSERT_TRUE(wardrobe);
  EXPECT_NE(wardrobe->part<TextField>("txt_info")->text().find("Hairstyle: Knot 1"), std::string::npos);
  EXPECT_FALSE(gear->destroyed());
  EXPECT_TRUE(dw::test::clickOnStage(*wardrobe->part("btn_close")));
  // Closing clears the shell's external screen, while the gear screen keeps its place in the
  // display tree.
  EXPECT_EQ(shell->extContent, nullptr);
  EXPECT_TRUE(gear->parent()) << "the gear screen stays beneath";
}

}  // namespace
}  // namespace dw::test
