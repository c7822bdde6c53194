// The preset wardrobe against the local server: what Save sends and in which order (as the server keeps it), Use,
// a refused save, the off flags of the pet kept or cleared by a save, the worn-first order of the lists, paging and
// search, preview and equip on the body, and a page load that another one overtakes.
#include "support/PresetFixture.h"

#include "Storage/Library.h"
#include "shell/ErrorManager.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

// Plays the preset wardrobe against the local server and compares three places: the static
// PresetData, the clips on the screen and the record the server keeps. openPresets() comes first,
// editRow() then opens a wardrobe for a row, and clicks change PresetData at once while the
// server's copy changes only with a save. After a click that sends something, waitForReply() must
// run before the result is read. The WardrobeLists tests need no server, as they call the static
// sorting and tooltip functions directly.
class WardrobeTest : public PresetServerTest {
 protected:
  // Sets the text without any key events; the tests then press the button that acts on it.
  void edit(const std::shared_ptr<Wardrobe>& w, const std::string& path, const std::string& text) {
    auto field = std::dynamic_pointer_cast<TextField>(at(*w, path));
    ASSERT_TRUE(field) << path;
    field->setText(text);
  }
  // Click and settle in one, for actions whose loading should be finished. Tests that wait for a
  // reply, or want to catch a load halfway, click without it.
  void press(const std::shared_ptr<Wardrobe>& w, const std::string& path) {
    click(at(*w, path));
    settle(w);
  }
  // The cell showing the id, -1 when none does.
  static int cellOf(const Wardrobe& w, const std::string& id) {
    for (int i = 0; i < Wardrobe::PAGE_SIZE; ++i)
      if (w.cellId(i) == id) return i;
    return -1;
  }
  // The parts in a holder of the body.
  static size_t holderCount(const Wardrobe& w, const std::string& holder) {
    auto h = std::dynamic_pointer_cast<DisplayObjectContainer>(w.body()->getChildByPath(holder));
    return h ? static_cast<size_t>(h->numChildren()) : 0;
  }
};

TEST_F(WardrobeTest, SaveSendsEveryFieldInItsPlaceAndCloseSavesBeforeClosing) {
  openPresets();
  auto w = editRow(0);
  ASSERT_TRUE(w);
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(at(*w, "txt_title"))->text(), "Kaito's Wardrobe");
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(at(*w, "txt_presetName"))->text(), "Ember Guard");
  press(w, "mcWeapon");
  ASSERT_FALSE(shown(*w).empty()) << w->selectedCategory.size() << " " << w->tabIndicator << " " << w->itemIndex;
  EXPECT_EQ(FIRST_OF(shown(*w)), "wpn_05") << "the preset's weapon stands first";
  // The cell is looked up because sorting the worn item to the front shifts the others.
  const int other = cellOf(*w, "wpn_02");
  ASSERT_GE(other, 0);
  press(w, "item_" + std::to_string(other) + ".btn_equip");
  // Equipping writes to PresetData straight away, before anything is sent.
  EXPECT_EQ(PresetData::preset_wpn, "wpn_02");
  EXPECT_EQ(FIRST_OF(shown(*w)), "wpn_02") << "the equipped weapon moves to the front";
  EXPECT_TRUE(at(*w, "item_0.txt_equipped")->visible());
  EXPECT_FALSE(at(*w, "item_0.btn_equip")->visible());
  // Set directly, without the skill page. The order is part of the value: the server must hold
  // skill_2 before skill_1 after the save.
  PresetData::preset_skill = "skill_2,skill_1";  // as the skill page leaves it
  edit(w, "txt_presetName", "Ember Wall");

  click(at(*w, "btn_save"));
  ASSERT_TRUE(waitForReply());
  EXPECT_FALSE(w->destroyed()) << "Save leaves the wardrobe open";
  EXPECT_EQ(PresetData::selected_preset_name, "Ember Wall");
  // The save is followed by a fresh fetch of the preset list. The row's name can be read only when
  // the overlay is down again, and the limit keeps a fetch that never ends from hanging the test.
  ASSERT_TRUE(runtime.runUntil([&] { return !overlayUp(); }, 5000));
  EXPECT_EQ(text("panelMC.preset_0.nameTxt"), "Ember Wall") << "the preset screen fetched its list again";
  // Rows count from 0 and the server's presets from 1: row 0 is preset 1, and row 1 is preset 2 in
  // the test below.
  const Value saved = serverPreset(1);
  struct Field {
    // Only the name, the weapon and the skills were changed. The other fields must come back with
    // their earlier values, so a value sent in the wrong place shows up under its key.
    const char* key;
    std::string value;
  } fields[] = { { "name", "Ember Wall" },      { "weapon", "wpn_02" },         { "clothing", "set_01_0" },
                 { "hair", "hair_03_0" },       { "back_item", "back_01" },     { "accessory", "accessory_01" },
                 { "hair_color", "3355443|0" }, { "skills", "skill_2,skill_1" } };
  for (const Field& f : fields) EXPECT_EQ(platform::getString(saved, f.key), f.value) << f.key;
  EXPECT_EQ(platform::getInt(saved["pet"], "pet_id"), 9001);

  // Close sends a save of its own, so the wardrobe is still waiting for a reply here and is
  // destroyed only when that has succeeded.
  click(at(*w, "btn_close"));
  ASSERT_TRUE(waitForReply());
  EXPECT_TRUE(w->destroyed()) << "Close saves, then closes";
  EXPECT_FALSE(presets->tempWardrobeMC->visible());
  EXPECT_TRUE(errorScreens().empty());
}

TEST_F(WardrobeTest, UseHidesItsButtonAndARefusedSaveKeepsTheWardrobeAndTheRecord) {
  openPresets();
  auto inUse = editRow(0);
  ASSERT_TRUE(inUse);
  EXPECT_FALSE(at(*inUse, "btn_use")->visible()) << "the preset in use has no use button";
  // The first wardrobe is closed before another row is opened.
  closeWardrobe();

  auto w = editRow(1);
  ASSERT_TRUE(w);
  ASSERT_TRUE(at(*w, "btn_use")->visible());
  click(at(*w, "btn_use"));
  ASSERT_TRUE(waitForReply());
  EXPECT_FALSE(at(*w, "btn_use")->visible());
  EXPECT_EQ(PresetData::preset_id_used, 2);
  ASSERT_TRUE(runtime.runUntil([&] { return !overlayUp(); }, 5000));
  EXPECT_EQ(text("panelMC.currentPresetTxt"), "Current Preset: Tide Wall");
  EXPECT_EQ(platform::getInt(serverPresets(), "active"), 2);

  // A name the server refuses: the message, the wardrobe open, the record as before.
  edit(w, "txt_presetName", "");
  // A passed save stores the preset's pet id here, as the pet test shows with 9002. The odd value
  // 77 therefore survives only if the refused save left the record alone.
  PresetData::preset_pet_saved_id = 77;  // would be overwritten by a save that passed
  click(at(*w, "btn_close"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(LAST_OF(shell->messages), "This preset name cannot be used.");
  EXPECT_FALSE(w->destroyed());
  EXPECT_EQ(PresetData::selected_preset_name, "Tide Wall");
  EXPECT_EQ(PresetData::preset_pet_saved_id, 77);
  EXPECT_EQ(PresetData::preset_id_used, 2);

  // The skill page's clip shows only with the page built on it.
  click(at(*w, "btn_skill"));
  // The expected result follows the registry, so the test holds whether the page is built in or
  // not: the clip and the page must agree.
  const bool built = LoadoutPageRegistry::instance().has("SkillInventory");
  EXPECT_EQ(w->skill_inventoryMC != nullptr, built);
  EXPECT_EQ(presets->skillMC->visible(), built);
}

TEST_F(WardrobeTest, ASaveClearsThePetsOffFlagsOnlyWhenThePetChanged) {
  openPresets();
  auto w = editRow(0);
  ASSERT_TRUE(w);
  ASSERT_EQ(PresetData::preset_pet_skills_off, "0,0,1,0,0,0");
  // The first save changes no pet, so the third switch stays off both in PresetData and on the
  // server.
  click(at(*w, "btn_save"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(PresetData::preset_pet_skills_off, "0,0,1,0,0,0") << "the same pet keeps its switches";
  EXPECT_EQ(platform::getString(serverPreset(1)["pet"], "skills_off"), "0,0,1,0,0,0");

  // Another pet from the pet page: chosen at once, switchable only after the save.
  auto page = openPets(w);
  ASSERT_TRUE(page);
  click(page->art()->getChildByPath("slot_1"));
  settle(page);
  ASSERT_EQ(platform::getInt(page->selectedPet(), "pet_id"), 9002);
  click(page->art()->getChildByPath("btn_equip"));
  EXPECT_EQ(PresetData::preset_pet_id, 9002);
  EXPECT_EQ(PresetData::preset_pet, "pet_2");
  // The chosen id is now 9002 while the saved id stays 9001. The two differ until a save passes,
  // which then brings the saved id up to 9002 and empties the off flags.
  EXPECT_EQ(PresetData::preset_pet_saved_id, 9001);
  // The pet page covers the wardrobe's save button: the player closes the page first.
  click(page->art()->getChildByPath("btn_close"));
  EXPECT_FALSE(page->isOpen());
  click(at(*w, "btn_save"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(PresetData::preset_pet_skills_off, "");
  EXPECT_EQ(PresetData::preset_pet_saved_id, 9002);
  const Value pet = serverPreset(1)["pet"];
  EXPECT_EQ(platform::getInt(pet, "pet_id"), 9002);
  EXPECT_EQ(platform::getString(pet, "pet_swf"), "pet_2");
  EXPECT_EQ(platform::getString(pet, "skills_off"), "");
}

TEST(WardrobeLists, StartWithTheWornItemUnlessThePresetWearsNoBackItemOrAccessory) {
  // sortItems() takes the worn items from PresetData, not as arguments. Moving back_2:1 to the
  // front leaves the others in order. If either the back item or the accessory is the empty one,
  // ending in _00, neither of those two lists is reordered; the weapon list still is.
  struct Case {
    std::string back, acc;
    std::vector<std::string> in, out;
  } cases[] = {
    { "back_2", "accessory_1", {}, {} },
    { "back_2", "accessory_1", { "back_1:1" }, { "back_1:1" } },
    { "back_2", "accessory_1", { "back_1:1", "back_2:1", "back_3:2" }, { "back_2:1", "back_1:1", "back_3:2" } },
    { "back_00", "accessory_1", { "back_1:1", "back_2:1" }, { "back_1:1", "back_2:1" } },
    { "back_2", "accessory_00", { "back_1:1", "back_2:1" }, { "back_1:1", "back_2:1" } },
    { "back_00", "accessory_1", { "accessory_2:1", "accessory_1:1" }, { "accessory_2:1", "accessory_1:1" } },
    { "back_00", "accessory_1", { "wpn_1:1", "wpn_9:1" }, { "wpn_9:1", "wpn_1:1" } },  // the weapon is worn
    { "back_2", "accessory_1", { "hair_4_0", "hair_7_0" }, { "hair_4_0", "hair_7_0" } },  // none worn
  };
  for (const Case& c : cases) {
    PresetData::preset_back = c.back;
    PresetData::preset_acc = c.acc;
    // The worn weapon, set and hair are the same for every row. The hair row stays as it is
    // because hair_1_0 is not in it.
    PresetData::preset_wpn = "wpn_9";
    PresetData::preset_set = "set_1_0";
    PresetData::preset_hair = "hair_1_0";
    EXPECT_EQ(Wardrobe::sortItems(c.in), c.out) << c.back << " " << c.acc << " " << c.in.size();
  }
  // Several worn: the last of them leads.
  PresetData::preset_back = "back_2";
  PresetData::preset_acc = "accessory_1";
  // Only the last match moves. The weapon is worn too but stays behind x_1; moving each match in
  // turn would give hair_1_0, wpn_9:1, x_1.
  EXPECT_EQ(Wardrobe::sortItems({ "x_1", "wpn_9:1", "hair_1_0" }),
            (std::vector<std::string> { "hair_1_0", "x_1", "wpn_9:1" }));
  // These tests have no fixture class, so the shared values are cleared here to keep them from
  // reaching later tests.
  PresetData::reset();
}

TEST(WardrobeLists, TheTooltipNamesTheKindAndGivesAWeaponItsDamage) {
  ItemRecord row;
  row.item_name = "Ember Blade";
  row.item_level = 12;
  // The damage is set for every kind, so its absence from the other texts comes from the kind and
  // not from a zero.
  row.item_damage = 40;
  row.item_description = "Warm.";
  struct Case {
    std::string kind, text;
  } cases[] = {
    { "wpn", "Ember Blade<br>(Weapon)<br><br>Level 12<br><font color=\"#ff0000\">Damage: 40</font><br><br>Warm." },
    { "back", "Ember Blade<br>(Back Item)<br><br>Level 12<br><br>Warm." },
    { "set", "Ember Blade<br>(Clothes)<br><br>Level 12<br><br>Warm." },
    { "hair", "Ember Blade<br>(Hairstyle)<br><br>Level 12<br><br>Warm." },
    { "accessory", "Ember Blade<br>(Accessories)<br><br>Level 12<br><br>Warm." },
  };
  for (const Case& c : cases) EXPECT_EQ(Wardrobe::itemTooltipText(row, c.kind), c.text) << c.kind;
}

TEST_F(WardrobeTest, PagingSearchPreviewAndEquipOnTheBody) {
  // Ten entries for nine cells make two pages. The same id with another count is an entry of its
  // own. wpn_05:3 moves to the front as the last match, the rest keep their order, and wpn_04:2 is
  // left alone on page 2.
  Character::character_weapons =
      "wpn_01:1,wpn_02:1,wpn_03:1,wpn_04:1,wpn_05:1,wpn_01:2,wpn_02:2,wpn_03:2,wpn_04:2,"
      "wpn_05:3";
  openPresets();
  auto w = editRow(0);
  ASSERT_TRUE(w);
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(at(*w, "txt_page"))->text(), "1/1");
  press(w, "mcWeapon");
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(at(*w, "txt_page"))->text(), "1/2");
  // The last entry of the worn weapon leads, with its count.
  EXPECT_EQ(FIRST_OF(shown(*w)), "wpn_05");
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(at(*w, "item_0.amtTxt"))->text(), "x3");
  EXPECT_EQ(w->currentPage, 1);
  press(w, "btn_prev");
  EXPECT_EQ(w->currentPage, 1) << "no page before the first";
  press(w, "btn_next");
  EXPECT_EQ(w->currentPage, 2);
  EXPECT_EQ(shown(*w), (std::vector<std::string> { "wpn_04" }));
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(at(*w, "item_0.amtTxt"))->text(), "x2");
  press(w, "btn_next");
  EXPECT_EQ(w->currentPage, 2) << "no page after the last";
  // Zero, an empty field and a number past the last page are all ignored, and the page stays at 2.
  for (const char* page : { "0", "", "3" }) {
    edit(w, "txt_goToPage", page);
    press(w, "btn_to_page");
    EXPECT_EQ(w->currentPage, 2) << "go to \"" << page << "\"";
  }
  edit(w, "txt_goToPage", "1");
  press(w, "btn_to_page");
  EXPECT_EQ(w->currentPage, 1);

  // A search runs over the whole owned list; equipping drops it and shows the full list, the new item first.
  const std::string name = Library::getItemInfo("wpn_02")->item_name.toString();
  ASSERT_FALSE(name.empty());
  edit(w, "txt_search", name);
  press(w, "btn_search");
  const auto found = shown(*w);
  ASSERT_FALSE(found.empty());
  // The weapon is owned in two entries, so more than one cell may show it; each of them must be
  // that weapon.
  for (const auto& id : found) EXPECT_EQ(id, "wpn_02");
  const size_t weaponsBefore = holderCount(*w, "weapon");
  press(w, "item_0.clickmask");
  EXPECT_EQ(PresetData::preset_wpn, "wpn_05") << "a preview changes nothing in the preset";
  // A preview takes the place of the weapon on the body and does not pile up beside it. The lower
  // bound of 1 covers a holder that was empty before.
  EXPECT_EQ(holderCount(*w, "weapon"), std::max<size_t>(weaponsBefore, 1));
  press(w, "item_0.btn_equip");
  EXPECT_EQ(PresetData::preset_wpn, "wpn_02");
  EXPECT_EQ(w->totalPage, 2) << "the full list is back";
  EXPECT_EQ(FIRST_OF(shown(*w)), "wpn_02");
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(at(*w, "txt_search"))->text(), name) << "its text stays";

  edit(w, "txt_search", "no such blade");
  press(w, "btn_search");
  EXPECT_TRUE(shown(*w).empty());
  press(w, "btn_clearSearch");
  // Nine of the ten entries fill the first page once the search is gone.
  EXPECT_EQ(shown(*w).size(), 9u);
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(at(*w, "txt_search"))->text(), "");
}

TEST_F(WardrobeTest, AnItemAboveTheLevelIsLockedAndAPageOvertakenLoadsNothingOfTheOldOne) {
  // Set before the wardrobe opens, so that the locks of its cells are worked out for level 1.
  Character::character_lvl = "1";
  openPresets();
  auto w = editRow(0);
  ASSERT_TRUE(w);
  press(w, "mcWeapon");
  bool lockedSeen = false;
  for (int i = 0; i < Wardrobe::PAGE_SIZE; ++i) {
    const std::string id = w->cellId(i);
    // Empty cells and items the player may already wear say nothing about the lock.
    if (id.empty() || Library::getItemInfo(id)->item_level.toInt() <= 1) continue;
    lockedSeen = true;
    const std::string cell = "item_" + std::to_string(i);
    EXPECT_FALSE(at(*w, cell + ".btn_equip")->visible()) << id;
    EXPECT_TRUE(at(*w, cell + ".lockMc")->visible()) << id;
  }
  // Without this the loop could skip every cell and the test would pass with nothing checked.
  EXPECT_TRUE(lockedSeen) << "the fixture weapons include one above level 1";

  // The set tab starts loading; a search starts the list over before any set movie has arrived.
  click(at(*w, "mcSet"));
  ASSERT_TRUE(w->isLoading);
  edit(w, "txt_search", "zzz-nothing");
  click(at(*w, "btn_search"));
  settle(w);
  // The extra time after settling lets a late set movie arrive, so the empty page is not just a
  // matter of looking too early.
  runtime.advance(200);
  EXPECT_TRUE(shown(*w).empty()) << "a set movie that was on its way lands in no cell";
}

}  // namespace
}  // namespace dw::test
