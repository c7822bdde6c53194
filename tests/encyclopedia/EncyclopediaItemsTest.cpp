// The encyclopedia's item browser on a catalogue of the test's own, with the placeholder item movies of the content
// folder (items/wpn_01 to wpn_06, back_01, hair_01_0, set_01_0 and set_02_0, and set_05_0 that holds its upper body only); ids numbered 90 and above have no movie.
#include "EncyclopediaFixture.h"

#include "Storage/Character.h"
#include "Storage/Library.h"
#include "encyclopedia/Encyclopedia_Items.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;

// Fills the static Library and Character state before a test and empties the Library afterwards,
// so a test starts from the same catalogue and the same worn items. Call openItems first: find,
// and through it press, write, textOf and mounted, goes through the items pointer without checking
// it.
class ItemBrowserTest : public EncyclopediaTest {
 protected:
  static Value item(const std::string& id, const std::string& name, const std::string& description = "",
                    bool hidden = false) {
    Value row = { { "id", id },     { "name", name },
                  { "level", 7 },   { "description", description },
                  { "damage", 12 }, { "premium", id == "wpn_02" } };
    if (hidden) row["catalog_hidden"] = true;
    return row;
  }
  void SetUp() override {
    EncyclopediaTest::SetUp();
    // The rows are out of order, wpn_03 before wpn_01 and material_3 before material_1, so number
    // order in a tab cannot come from the order of loading. hair_01_1 and set_01_1 end in the
    // other gender's digit and must stay out while the gender is 0.
    Value rows = Value::array({
        item("wpn_03", "Oak Staff", "A staff of old oak."),
        item("wpn_01", "Short Blade", "A steel edge."),
        item("wpn_02", "Long Blade", "Forged in the north."),
        item("wpn_04", "Ember Fan", "Burns oak."),
        item("wpn_05", "Hidden Edge", "Never shown.", true),
        item("back_01", "Scroll Case"),
        item("hair_01_0", "Spiky"),
        item("hair_01_1", "Braid"),
        item("set_01_0", "Night Robe"),
        item("set_02_0", "Patchwork"),
        item("set_05_0", "Torn Robe"),
        item("set_01_1", "Dawn Robe"),
        item("accessory_1", "Ring"),
        item("material_3", "Iron Ore"),
        item("item_9", "Potion"),
        item("material_1", "Copper"),
        item("item_2", "Scroll"),
        item("essential_4", "Spirit"),
    });
    // Adds eleven weapons, wpn_90 to wpn_100. With the four visible ones above that makes 15, a
    // full page of 12 and one of three. wpn_100 tells number order from text order: compared as
    // text it would come before wpn_90.
    for (int n = 90; n < 101; ++n) rows.push_back(item("wpn_" + std::to_string(n), "Spare " + std::to_string(n)));
    Library::reset();
    Library::constructData(rows);
    Character::character_gender = 0;
    Character::character_name = "Kaito";
    Character::character_weapon = "wpn_01";
    Character::character_back_item = "back_01";
    // The set, hair and face ids hold %s where the catalogue ids have the gender digit, as in
    // set_01_%s beside set_01_0 and set_01_1.
    Character::character_set = "set_01_%s";
    Character::character_hair = "hair_01_%s";
    Character::character_face = "face_01_%s";
    Character::character_color_hair = "null|null";
    Character::character_color_skin = "null|null";
  }
  // The panel goes first, before the catalogue is emptied and the base fixture cleans up. A test
  // may end without a panel or with one already destroyed, so both are checked.
  void TearDown() override {
    if (items && !items->destroyed()) items->destroy();
    items.reset();
    Library::reset();
    EncyclopediaTest::TearDown();
  }
  // GoogleTest's ASSERT macros need a function that returns void, so a failed load is only
  // recorded here and null is returned. The guard keeps the parts check from going through that
  // null.
  std::shared_ptr<Encyclopedia_Items> openItems() {
    items =
        std::dynamic_pointer_cast<Encyclopedia_Items>(shell->loadPanel(std::string(Encyclopedia_Items::NAME), true));
    EXPECT_TRUE(items);
    if (items) { EXPECT_TRUE(items->missingParts().empty()) << FIRST_OF(items->missingParts()); }
    return items;
  }
  platform::display::DisplayObjectPtr find(const std::string& path) const { return items->art()->getChildByPath(path); }
  void press(const std::string& path) { click(find(path)); }
  void write(const std::string& path, const std::string& value) {
    auto field = std::dynamic_pointer_cast<platform::display::TextField>(find(path));
    ASSERT_TRUE(field) << path;
    field->setText(value);
  }
  // A path without a text field yields a marker text, so a comparison fails with a readable value
  // in place of a crash.
  std::string textOf(const std::string& path) const {
    auto field = std::dynamic_pointer_cast<platform::display::TextField>(find(path));
    return field ? field->text() : "<none>";
  }
  bool settled() {
    return waitFor([&] { return items->pendingIcons() == 0 && !items->previewPending(); });
  }
  // Reads the cells of the page on show and skips the empty ones. shownList, by contrast, runs
  // over all pages: 15 weapons against 12 here on page 1.
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (int i = 0; i < Encyclopedia_Items::PAGE_SIZE; ++i)
      if (!items->cellId(i).empty()) out.push_back(items->cellId(i));
    return out;
  }
  size_t mounted(const std::string& mount) const {
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(find("panelMC.char_mc." + mount));
    return holder ? static_cast<size_t>(holder->numChildren()) : 0;
  }
  std::shared_ptr<Encyclopedia_Items> items;
};

TEST_F(ItemBrowserTest, EachTabListsItsKindInNumberOrderWithoutHiddenItemsAndOfTheCharactersGender) {
  struct Case {
    const char* tab;
    std::vector<std::string> ids;
  };
  // In the materials tab the item_ ids come before the material_ ids, each group in its own number
  // order, though the catalogue gives material_3 first.
  const std::vector<Case> cases = {
    { "mcHairstyle", { "hair_01_0" } },
    { "mcSet", { "set_01_0", "set_02_0", "set_05_0" } },
    { "mcBackItem", { "back_01" } },
    { "mcAccessory", { "accessory_1" } },
    { "mcMaterials", { "item_2", "item_9", "material_1", "material_3" } },
    { "mcEssentials", { "essential_4" } },
  };
  openItems();
  ASSERT_TRUE(settled());
  EXPECT_EQ(items->tabIndicator(), "weapon");
  EXPECT_EQ(ids(), (std::vector<std::string> { "wpn_01", "wpn_02", "wpn_03", "wpn_04", "wpn_90", "wpn_91", "wpn_92",
                                               "wpn_93", "wpn_94", "wpn_95", "wpn_96", "wpn_97" }));
  EXPECT_EQ(textOf("panelMC.txt_page"), "1/2");
  // Frame 3 is a tab's pressed look and frame 1 its resting one. The weapon tab was open at the
  // start, so its return to frame 1 shows that the old tab is released.
  for (const Case& c : cases) {
    press(std::string("panelMC.") + c.tab);
    EXPECT_EQ(items->shownList(), c.ids) << c.tab;
    EXPECT_EQ(
        std::dynamic_pointer_cast<platform::display::MovieClip>(find(std::string("panelMC.") + c.tab))->currentFrame(),
        3);
    EXPECT_EQ(std::dynamic_pointer_cast<platform::display::MovieClip>(find("panelMC.mcWeapon"))->currentFrame(), 1);
  }
  Character::character_gender = 1;
  // tabList is static and takes the gender as its second argument, so the other gender's list is
  // read without a redraw of the panel. Index 2 is the set tab, and set_01_1 is the one set whose
  // id ends in 1.
  EXPECT_EQ(Encyclopedia_Items::tabList(2, 1), (std::vector<std::string> { "set_01_1" }));
}

TEST_F(ItemBrowserTest, APageAsksForAllItsIconsAtOnceAndAnswersForAReplacedPageGoNowhere) {
  // No wait after opening: the test needs page 1's movies still outstanding when the page is
  // replaced.
  openItems();
  // Every cell of the page waits at once.
  EXPECT_EQ(items->pendingIcons(), 12);
  EXPECT_EQ(items->cellStatus(0), Encyclopedia_Items::LOADING);
  // Page 2 is drawn before page 1's movies answer.
  press("panelMC.btn_next");
  EXPECT_EQ(textOf("panelMC.txt_page"), "2/2");
  ASSERT_TRUE(settled());
  EXPECT_EQ(ids(), (std::vector<std::string> { "wpn_98", "wpn_99", "wpn_100" }));
  // wpn_98 to wpn_100 have no movie, while cells 0 to 2 of page 1 stood for wpn_01 to wpn_03,
  // which do. An icon found here could therefore only be a late answer for page 1, and the status
  // text must be the holder's single child.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(items->cellStatus(i), Encyclopedia_Items::NO_ARTWORK) << i;
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(
        find("panelMC.item_" + std::to_string(i) + ".iconMc.iconHolder"));
    ASSERT_EQ(holder->numChildren(), 1) << "no icon of page 1 reaches cell " << i;
    EXPECT_EQ(holder->getChildAt(0)->name(), "artStatus");
  }
  EXPECT_FALSE(find("panelMC.item_3")->visible());
  // Back on page 1 the movies answer: icons where a movie has one, the badge of a premium item, the level.
  press("panelMC.btn_prev");
  ASSERT_TRUE(settled());
  EXPECT_EQ(items->cellStatus(0), "");
  EXPECT_EQ(std::dynamic_pointer_cast<DisplayObjectContainer>(find("panelMC.item_0.iconMc.iconHolder"))
                ->getChildAt(0)
                ->name(),
            "icon");
  EXPECT_EQ(items->cellStatus(4), Encyclopedia_Items::NO_ARTWORK) << "wpn_90 has no movie";
  EXPECT_TRUE(find("panelMC.item_1.emblemMC")->visible());
  EXPECT_FALSE(find("panelMC.item_0.emblemMC")->visible());
  EXPECT_EQ(textOf("panelMC.item_0.lvlTxt"), "7");
  // Paging past either end and go-to values out of range change nothing.
  press("panelMC.btn_prev");
  // The first round also covers the press on the previous-page button just before, as the page
  // text must still read 1/2. With two pages, 0 lies below the range and 3 above it.
  for (const char* value : { "0", "3", "" }) {
    write("panelMC.txt_goToPage", value);
    press("panelMC.btn_to_page");
    EXPECT_EQ(textOf("panelMC.txt_page"), "1/2") << value;
  }
  write("panelMC.txt_goToPage", "2");
  press("panelMC.btn_to_page");
  EXPECT_EQ(textOf("panelMC.txt_page"), "2/2");
  EXPECT_EQ(textOf("panelMC.txt_goToPage"), "2");
}

TEST_F(ItemBrowserTest, SearchesMatchNamesOrDescriptionsOrTheExactIdAndNeverNarrowOneAnother) {
  struct Case {
    bool descriptions;
    const char* query;
    std::vector<std::string> ids;
  };
  // The cases run in this order on one panel. The search for oak follows BLADE, whose result lacks
  // wpn_03, so it succeeds only if a search starts from the tab's full list. The last query has to
  // find nothing, because the empty-field check below starts from that empty result.
  const std::vector<Case> cases = {
    { false, "BLADE", { "wpn_01", "wpn_02" } }, { false, "oak", { "wpn_03" } },
    { true, "oak", { "wpn_03", "wpn_04" } },    { true, "north", { "wpn_02" } },
    { false, "wpn_04", { "wpn_04" } },          { false, "Never", {} },
  };
  openItems();
  ASSERT_TRUE(settled());
  for (const Case& c : cases) {
    // The button flips the mode, so it is pressed only where the case needs the other one: before
    // the third case and again before the fifth.
    if (items->isDescription() != c.descriptions) press("panelMC.btn_filter");
    EXPECT_EQ(find("panelMC.btn_filter.filter_on")->visible(), c.descriptions);
    write("panelMC.txt_search", c.query);
    press("panelMC.btn_search");
    EXPECT_EQ(items->shownList(), c.ids) << c.query << (c.descriptions ? " in descriptions" : " in names");
    EXPECT_EQ(textOf("panelMC.txt_page"), "1/1");
  }
  // An empty field leaves the result on show; the clear shows the tab's list again and empties both fields.
  write("panelMC.txt_search", "");
  press("panelMC.btn_search");
  EXPECT_TRUE(items->shownList().empty());
  write("panelMC.txt_goToPage", "1");
  press("panelMC.btn_clearSearch");
  EXPECT_EQ(items->shownList().size(), 15u);
  EXPECT_EQ(textOf("panelMC.txt_search"), "");
  EXPECT_EQ(textOf("panelMC.txt_goToPage"), "");
  // Another tab shows its full list, the field keeps its text.
  write("panelMC.txt_search", "robe");
  press("panelMC.btn_search");
  press("panelMC.mcSet");
  // set_02_0 is named Patchwork and would be missing if the text in the field still filtered the
  // list.
  EXPECT_EQ(items->shownList(), (std::vector<std::string> { "set_01_0", "set_02_0", "set_05_0" }));
  EXPECT_EQ(textOf("panelMC.txt_search"), "robe");
}

TEST_F(ItemBrowserTest, TooltipsNameTheKindAndAWeaponsDamageAndAStaffViewerSeesTheId) {
  const Value row = {
    { "item_name", "Short Blade" }, { "item_level", 7 }, { "item_damage", 12 }, { "item_description", "A steel edge." }
  };
  struct Case {
    const char* id;
    const char* label;
  };
  const Case cases[] = {
    { "wpn_1", "Weapon" },           { "back_1", "Back Item" },        { "set_1_0", "Clothes" },
    { "hair_1_0", "Hairstyle" },     { "accessory_1", "Accessories" }, { "material_1", "Material" },
    { "essential_1", "Essentials" }, { "item_1", "Consumables" }
  };
  for (const Case& c : cases) {
    const std::string tip = Encyclopedia_Items::tooltipFor(c.id, row, false);
    const std::string damage =
        std::string(c.id).starts_with("wpn") ? "\n<font color=\"#ff0000\">Damage: 12</font>" : "";
    EXPECT_EQ(tip, "Short Blade\n(" + std::string(c.label) + ")\n\nLevel 7" + damage + "\n\nA steel edge.") << c.id;
  }
  EXPECT_EQ(Encyclopedia_Items::tooltipFor("pet_1", row, false), "");
  // The 45 characters are the name with its space (12), the opening font tag (22), the id in
  // brackets (8) and the first three of the closing tag.
  EXPECT_EQ(Encyclopedia_Items::tooltipFor("back_1", row, true).substr(0, 45),
            "Short Blade <font color=\"#aaaaaa\">[back_1]</f");

  // On the screen: the first hover builds the text and the cell shows its hovered frame.
  openItems();
  ASSERT_TRUE(settled());
  hover(find("panelMC.item_0.clickMask"), true);
  EXPECT_EQ(std::dynamic_pointer_cast<platform::display::MovieClip>(find("panelMC.item_0"))->currentFrame(), 2);
  // Name and kind stand directly one after the other only for a viewer without the staff id, which
  // would come between them.
  EXPECT_NE(items->cellTooltip(0).find("Short Blade\n(Weapon)"), std::string::npos);
  hover(find("panelMC.item_0.clickMask"), false);
  EXPECT_EQ(std::dynamic_pointer_cast<platform::display::MovieClip>(find("panelMC.item_0"))->currentFrame(), 1);
}

TEST_F(ItemBrowserTest, ATryOnOfEachKindDressesTheFigureAndLeavesTheCharacterAndTheServerAlone) {
  struct Case {
    const char* tab;
    int cell;
    const char* id;
    const char* mount;
  };
  const Case cases[] = {
    { "mcWeapon", 1, "wpn_02", "weapon" },
    { "mcBackItem", 0, "back_01", "back" },
    { "mcHairstyle", 0, "hair_01_0", "head.hair" },
    { "mcSet", 0, "set_01_0", "upper_body" },
  };
  openItems();
  ASSERT_TRUE(settled());
  const std::string before = Character::character_weapon + Character::character_back_item + Character::character_hair +
                             Character::character_set;
  // Counted after the panel has opened and settled, so calls made by the opening do not enter the
  // comparison.
  const size_t calls = gateway.calls().size();
  std::vector<std::string> tried;
  for (const Case& c : cases) {
    press(std::string("panelMC.") + c.tab);
    ASSERT_TRUE(settled());
    press("panelMC.item_" + std::to_string(c.cell) + ".clickMask");
    EXPECT_EQ(items->encyTagId(), c.id);
    ASSERT_TRUE(settled()) << c.id;
    EXPECT_TRUE(takeToasts(*shell).empty()) << c.id;
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(find(std::string("panelMC.char_mc.") + c.mount));
    ASSERT_TRUE(holder) << c.mount;
    // One child means that the tried piece took the place of what the figure wore; two would mean
    // it was laid over it.
    ASSERT_EQ(holder->numChildren(), 1) << c.id;
    tried.push_back(c.mount);
  }
  // The previews combine: the weapon stays on while the set is shown.
  for (const std::string& mount : tried) EXPECT_EQ(mounted(mount), 1u) << mount;
  EXPECT_EQ(Character::character_weapon + Character::character_back_item + Character::character_hair +
                Character::character_set,
            before);
  EXPECT_EQ(gateway.calls().size(), calls) << "a try-on sends nothing";
}

TEST_F(ItemBrowserTest, AnItemThatCannotBeTriedOnSaysSoAndLeavesTheFigureAsItWas) {
  struct Case {
    const char* tab;
    int cell;
    const char* mount;
    std::string_view message;
  };
  const Case cases[] = {
    { "mcWeapon", 4, "weapon", Encyclopedia_Items::NO_PREVIEW },  // wpn_90: no movie
    { "mcSet", 2, "upper_body", Encyclopedia_Items::NO_OUTFIT },  // set_05_0: an upper body only
  };
  openItems();
  ASSERT_TRUE(settled());
  for (const Case& c : cases) {
    press(std::string("panelMC.") + c.tab);
    ASSERT_TRUE(settled());
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(find(std::string("panelMC.char_mc.") + c.mount));
    ASSERT_TRUE(holder);
    // Keeps the very object at the mount, or null for an empty one. Comparing the pointer
    // afterwards also catches a part that was taken off and put back as a new copy.
    const auto own = holder->numChildren() > 0 ? holder->getChildAt(0) : nullptr;
    press("panelMC.item_" + std::to_string(c.cell) + ".clickMask");
    ASSERT_TRUE(settled());
    EXPECT_EQ(takeToasts(*shell), std::vector<std::string> { std::string(c.message) }) << c.tab;
    EXPECT_EQ(holder->numChildren() > 0 ? holder->getChildAt(0) : nullptr, own) << c.tab;
  }
  // Accessories are selected for the tagger but not tried on.
  press("panelMC.mcAccessory");
  press("panelMC.item_0.clickMask");
  EXPECT_EQ(items->encyTagId(), "accessory_1");
  EXPECT_FALSE(items->previewPending());
  EXPECT_TRUE(takeToasts(*shell).empty());
  // A redraw of the grid clears the selection and drops a pending try-on, whose answer then goes nowhere.
  press("panelMC.mcWeapon");
  ASSERT_TRUE(settled());
  // No wait between this click and the page change, or the try-on would be finished and there
  // would be nothing to drop.
  press("panelMC.item_0.clickMask");
  EXPECT_TRUE(items->previewPending());
  press("panelMC.btn_next");
  EXPECT_FALSE(items->previewPending());
  EXPECT_EQ(items->encyTagId(), "");
}

}  // namespace
}  // namespace dw::test
