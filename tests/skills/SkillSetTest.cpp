// The skill set screen against the local server: the owned skills by category and page, equipping, swapping and
// removing slots, the search, the presets (switching saves an edited one first, a refused save keeps the player on
// it, the prices of one more), closing (refused on an empty set, saved into the chosen preset), and icons of a
// replaced drawing that never fill the rows drawn since.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/Confirmation.h"
#include "skills/AutoBattlePanel.h"
#include "skills/UI_Skillset.h"
#include "support/ListReads.h"
#include "support/SkillScreensFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

class SkillSetTest : public SkillScreensTest {
 protected:
  // The equipped set, on the server and in the record, and a level that reaches every fire skill of Kaito's.
  void equip(const std::string& list) {
    ASSERT_EQ(call("CharacterService.equipSkillSet", Value::array({ 70001, Character::sessionkey, list }))["status"],
              Value(1));
    Character::character_skill_set = Character::character_equipped_skills = list;
    Character::character_lvl = "60";
  }
  std::shared_ptr<UI_Skillset> open() {
    shell->loadPanel(std::string(UI_Skillset::NAME));
    auto screen = top<UI_Skillset>();
    EXPECT_TRUE(screen);
    if (screen) { EXPECT_TRUE(screen->missingParts().empty()) << FIRST_OF(screen->missingParts()); }
    return screen;
  }
  // The screen opened, its presets in and its first icons drawn.
  std::shared_ptr<UI_Skillset> openSettled() {
    auto screen = open();
    if (!screen) return nullptr;
    EXPECT_TRUE(until([&] { return !screen->isLoading() && !overlayUp(); }));
    settle();
    return screen;
  }
  std::vector<std::string> shownRows(const UI_Skillset& s) {
    std::vector<std::string> out;
    for (int r = 0; r < UI_Skillset::ROWS; ++r)
      if (s.row(r)->visible()) out.push_back(s.rowSkill(r));
    return out;
  }
  // The presets the server holds for Kaito, as "id=skills".
  std::vector<std::string> serverPresets() {
    Value reply = call("CharacterService.getSkillSets", Value::array({ 70001, Character::sessionkey }));
    std::vector<std::string> out;
    for (const auto& p : reply["skillsets"]) out.push_back(platform::toString(p["skills"]));
    return out;
  }
  std::string serverSet() {
    Value data = call("SystemLogin.getCharacterData", Value::array({ 70001, Character::sessionkey }));
    return platform::toString(data["character_sets"]["skills"]);
  }
  void clickPart(UI_Skillset& s, const std::string& name) { click(s.part(name)); }
  void buyPreset(UI_Skillset& s, int expectedPrice) {
    clickPart(s, "btn_add_preset");
    std::shared_ptr<Confirmation> popup;
    for (const auto& child : s.children())
      if (auto c = std::dynamic_pointer_cast<Confirmation>(child)) popup = c;
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->txt()->text(),
              "Are you sure want to unlock new preset for " + std::to_string(expectedPrice) + " token?");
    click(popup->btn_confirm());
    ASSERT_TRUE(until([&] { return !overlayUp(); }));
  }
};

TEST_F(SkillSetTest, OwnedSkillsStandInTheirCategoriesAndAMissingMovieDropsItsSkill) {
  auto s = openSettled();
  ASSERT_TRUE(s);
  // Kaito's fire skills in the order of his owned list.
  EXPECT_EQ(s->currentElement(), "fire");
  EXPECT_EQ(shownRows(*s), (std::vector<std::string> { "skill_1", "skill_14", "skill_22" }));
  EXPECT_EQ(textOf(s->row(0), "txt_name"), "Iron Strike Barrage");
  // skill_1 is in Kaito's set: its row shows the label; skill_14 (level 49, Kaito is 42) neither button nor label;
  // skill_22 (level 45) neither.
  EXPECT_EQ(s->equippedSkill(), (std::vector<std::string> { "skill_1", "skill_2" }));
  EXPECT_FALSE(childOf(s->row(0), "btn_equip_skill")->visible());
  EXPECT_TRUE(childOf(s->row(0), "txt_equipped")->visible());
  EXPECT_FALSE(childOf(s->row(1), "btn_equip_skill")->visible());
  EXPECT_FALSE(childOf(s->row(1), "txt_equipped")->visible());
  EXPECT_EQ(s->part<TextField>("txt_page")->text(), "1/1");
  EXPECT_EQ(s->categoryList("clan"), (std::vector<std::string> { "skill_35" }));
  EXPECT_EQ(s->categoryList("shadowwar"), (std::vector<std::string> { "skill_17" }));
  EXPECT_EQ(s->categoryList("package"), (std::vector<std::string> { "skill_12", "skill_3" }))
      << "a skill stands in its type's list and in its category's";

  // Taijutsu: skill_4004 has no movie on the content host; it leaves the lists once its load failed.
  s->changeCategory(3);
  EXPECT_TRUE(s->isLoading());
  s->changeCategory(4);
  EXPECT_EQ(s->currentElement(), "taijutsu") << "tabs wait while a page loads";
  ASSERT_TRUE(until([&] { return !s->isLoading(); }));
  EXPECT_EQ(shownRows(*s), (std::vector<std::string> { "skill_2", "skill_7", "skill_9", "skill_12", "skill_25" }));
  EXPECT_EQ(std::count(s->categoryList("taijutsu").begin(), s->categoryList("taijutsu").end(), "skill_4004"), 0);
  EXPECT_EQ(s->tab(3)->currentFrame(), 3);
}

TEST_F(SkillSetTest, EquipSwapRemoveAndSearch) {
  equip("skill_1");
  auto s = openSettled();
  ASSERT_TRUE(s);
  // skill_1 is equipped: its row shows the label, not the button; skill_14 offers its button.
  auto equipButton = [&](int row) { return childOf(s->row(row), "btn_equip_skill"); };
  EXPECT_FALSE(equipButton(0)->visible());
  EXPECT_TRUE(childOf(s->row(0), "txt_equipped")->visible());
  EXPECT_TRUE(equipButton(1)->visible());

  click(equipButton(1));
  click(equipButton(2));
  EXPECT_EQ(s->equippedSkill(), (std::vector<std::string> { "skill_1", "skill_14", "skill_22" }));
  EXPECT_EQ(textOf(s->row(1), "txt_equipped"), "Equipped");
  EXPECT_EQ(s->selectedSkill(), "skill_22") << "the equip click also reaches the row: its card shows";
  EXPECT_TRUE(s->part("skillInfoMC")->visible());
  ASSERT_TRUE(until([&] { return !s->slotSkill(2).empty(); }));

  // Swaps: the same slot twice changes nothing; two slots trade places.
  click(s->slot(0));
  click(s->slot(0));
  EXPECT_EQ(ITEM_OF(s->equippedSkill(), 0), "skill_1");
  click(s->slot(0));
  click(s->slot(2));
  EXPECT_EQ(s->equippedSkill(), (std::vector<std::string> { "skill_22", "skill_14", "skill_1" }));
  ASSERT_TRUE(until([&] { return s->slotSkill(0) == "skill_22" && s->slotSkill(2) == "skill_1"; }));
  EXPECT_TRUE(s->slot(0)->filters().empty()) << "the picks lose their glow";

  // Removing slot 1 moves the later slots up; its row offers the button again.
  click(s->part("btn_close_slot1"));
  EXPECT_EQ(s->equippedSkill(), (std::vector<std::string> { "skill_22", "skill_1" }));
  ASSERT_TRUE(until([&] { return !s->isLoading(); }));
  EXPECT_TRUE(equipButton(1)->visible());
  click(s->part("btn_close_slot5"));
  EXPECT_EQ(s->equippedSkill().size(), 2u) << "an empty slot's close button does nothing";

  // Search by name ignores case; by description, names are not searched.
  struct Case {
    const char* query;
    bool description;
    std::vector<std::string> found;
  } cases[] = {
    { "IRON", false, { "skill_1", "skill_22" } },
    { "iron", false, { "skill_1", "skill_22" } },
    { "obsidian", false, { "skill_14" } },
    { "zzz", false, {} },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    s->part<TextField>("txt_search")->setText(c.query);
    click(s->part("btn_search"));
    EXPECT_EQ(s->selectedCategory(), c.found);
    ASSERT_TRUE(until([&] { return !s->isLoading(); }));
    EXPECT_EQ(shownRows(*s), c.found);
  }
  // "breaking ice" is in two descriptions and in no name.
  s->part<TextField>("txt_search")->setText("Breaking Ice");
  click(s->part("btn_search"));
  EXPECT_TRUE(s->selectedCategory().empty());
  click(s->part("btn_filter"));
  EXPECT_TRUE(s->isDescription());
  click(s->part("btn_search"));
  EXPECT_EQ(s->selectedCategory(), (std::vector<std::string> { "skill_1", "skill_14" }));
  s->part<TextField>("txt_search")->setText("iron");
  click(s->part("btn_search"));
  EXPECT_EQ(s->selectedCategory(), (std::vector<std::string> { "skill_1", "skill_22" })) << "descriptions name them";
  ASSERT_TRUE(until([&] { return !s->isLoading(); }));
  click(s->part("btn_clearSearch"));
  EXPECT_EQ(s->selectedCategory(), s->categoryList("fire"));
  EXPECT_EQ(s->part<TextField>("txt_search")->text(), "");
}

TEST_F(SkillSetTest, PagesOfTwelveAndJumps) {
  // Owned locally only: the paging is the screen's own.
  std::string owned;
  std::vector<std::string> taijutsu = SkillLibrary::getSkillIds("6");
  taijutsu.erase(std::remove_if(taijutsu.begin(), taijutsu.end(),
                                [](const std::string& id) { return platform::parseInt(id.substr(6)) > 60; }),
                 taijutsu.end());
  ASSERT_GE(taijutsu.size(), 5u);
  std::vector<std::string> list;
  for (int copy = 0; list.size() < 25; ++copy)
    for (const auto& id : taijutsu)
      if (list.size() < 25) list.push_back(id);
  for (const auto& id : list) owned += (owned.empty() ? "" : ",") + id;
  Character::character_skills = owned;
  Character::character_skill_set = "";
  auto s = openSettled();
  ASSERT_TRUE(s);
  s->changeCategory(3);
  ASSERT_TRUE(until([&] { return !s->isLoading(); }));
  EXPECT_EQ(s->totalPage(), 3);
  EXPECT_EQ(s->part<TextField>("txt_page")->text(), "1/3");
  for (const char* page : { "4", "0", "" }) {
    s->part<TextField>("txt_goToPage")->setText(page);
    click(s->part("btn_to_page"));
    EXPECT_EQ(s->currentPage(), 1) << "page '" << page << "' is ignored";
  }
  s->part<TextField>("txt_goToPage")->setText("3");
  click(s->part("btn_to_page"));
  ASSERT_TRUE(until([&] { return !s->isLoading(); }));
  EXPECT_EQ(shownRows(*s).size(), 1u);
  click(s->part("btn_next"));
  EXPECT_EQ(s->currentPage(), 3);
  click(s->part("btn_prev"));
  EXPECT_EQ(s->part<TextField>("txt_page")->text(), "2/3");
  ASSERT_TRUE(until([&] { return !s->isLoading(); }));
  EXPECT_EQ(shownRows(*s).size(), 12u);
}

TEST_F(SkillSetTest, PresetPricesAndSwitchesSaveAnEditedPresetFirst) {
  equip("skill_1,skill_14");
  auto s = openSettled();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->skillPreset().empty());
  EXPECT_FALSE(s->part("btn_save")->visible());
  EXPECT_FALSE(s->presetChosen());

  // The first preset is free, each later one 200 tokens for this premium account; a free account pays 600.
  buyPreset(*s, 0);
  EXPECT_EQ(LAST_OF(shell->messages), "Slot succesfully bought");
  EXPECT_EQ(Character::account_tokens.get(), 250);
  buyPreset(*s, 200);
  EXPECT_EQ(Character::account_tokens.get(), 50);
  Character::account_type = 0;
  EXPECT_EQ(s->presetPrice(), 600);
  Character::account_type = 1;
  EXPECT_EQ(s->skillPreset().size(), 2u);
  EXPECT_TRUE(s->part("btn_preset_2")->visible());
  EXPECT_FALSE(s->part("btn_preset_3")->visible());
  EXPECT_FALSE(s->presetChosen()) << "a bought preset is not selected";
  // One more is refused by the server (50 tokens left): its text shows as a notice, nothing changes.
  buyPreset(*s, 200);
  EXPECT_EQ(notices(), std::vector<std::string> { "Not enough tokens." });
  dismissNotices();
  EXPECT_EQ(s->skillPreset().size(), 2u);

  // Preset 1 chosen, edited, then preset 2: the edit is saved into preset 1 first.
  click(s->part("btn_preset_1"));
  EXPECT_TRUE(s->presetChosen());
  EXPECT_EQ(s->selectedPreset(), 1);
  EXPECT_TRUE(s->part("btn_save")->visible());
  ASSERT_TRUE(until([&] { return !s->isLoading(); }));
  click(childOf(s->row(2), "btn_equip_skill"));
  EXPECT_TRUE(s->presetDirty());
  click(s->part("btn_preset_2"));
  ASSERT_TRUE(until([&] { return !overlayUp() && s->selectedPreset() == 2; }));
  EXPECT_EQ(serverPresets(), (std::vector<std::string> { "skill_1,skill_14,skill_22", "skill_1,skill_14" }));
  EXPECT_EQ(s->equippedSkill(), (std::vector<std::string> { "skill_1", "skill_14" }));
  EXPECT_EQ(Character::character_skill_set, "skill_1,skill_14");

  // Preset 2 edited, then back to preset 1: preset 2 is saved first.
  ASSERT_TRUE(until([&] { return !s->isLoading(); }));
  click(s->part("btn_close_slot0"));
  click(s->part("btn_preset_1"));
  ASSERT_TRUE(until([&] { return !overlayUp() && s->selectedPreset() == 1; }));
  EXPECT_EQ(serverPresets(), (std::vector<std::string> { "skill_1,skill_14,skill_22", "skill_14" }));
  const std::vector<std::string> stored = { "skill_1", "skill_14", "skill_22" };
  EXPECT_EQ(s->equippedSkill(), stored);

  // Clicking the chosen preset after edits restores its stored list without a call.
  ASSERT_TRUE(until([&] { return !s->isLoading(); }));
  click(s->part("btn_close_slot0"));
  EXPECT_EQ(s->equippedSkill().size(), 2u);
  click(s->part("btn_preset_1"));
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(s->equippedSkill(), stored);
}

TEST_F(SkillSetTest, ARefusedSaveOnSwitchKeepsTheEditedPreset) {
  // The client believes Kaito owns skill_23; the server does not, and refuses a set with it.
  Character::character_skills += ",skill_23";
  equip("skill_1");
  auto s = openSettled();
  ASSERT_TRUE(s);
  buyPreset(*s, 0);
  buyPreset(*s, 200);
  click(s->part("btn_preset_1"));
  ASSERT_TRUE(until([&] { return !s->isLoading(); }));
  ASSERT_EQ(s->rowSkill(3), "skill_23");
  click(childOf(s->row(3), "btn_equip_skill"));
  ASSERT_EQ(s->equippedSkill(), (std::vector<std::string> { "skill_1", "skill_23" }));
  click(s->part("btn_preset_2"));
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  EXPECT_EQ(LAST_OF(shell->messages), "You do not own every skill of this set");
  EXPECT_EQ(s->selectedPreset(), 1) << "nothing is switched";
  EXPECT_EQ(s->equippedSkill(), (std::vector<std::string> { "skill_1", "skill_23" })) << "the edits stay";
  EXPECT_EQ(serverPresets(), (std::vector<std::string> { "skill_1", "skill_1" }));
}

TEST_F(SkillSetTest, ClosingIsRefusedOnAnEmptySetAndSavesIntoTheChosenPreset) {
  equip("skill_1");
  auto s = openSettled();
  ASSERT_TRUE(s);
  click(s->part("btn_clear"));
  EXPECT_TRUE(s->equippedSkill().empty());
  click(s->part("btn_close"));
  EXPECT_EQ(notices(), std::vector<std::string> { "Equipped skill cannot empty" });
  EXPECT_FALSE(overlayUp()) << "nothing is sent";
  EXPECT_FALSE(s->destroyed());
  dismissNotices();

  // Without a preset the plain set is sent.
  click(childOf(s->row(1), "btn_equip_skill"));
  click(s->part("btn_close"));
  ASSERT_TRUE(until([&] { return s->destroyed(); }));
  EXPECT_EQ(Character::character_skill_set, "skill_14");
  EXPECT_EQ(Character::character_equipped_skills, "skill_14");
  EXPECT_EQ(serverSet(), "skill_14");

  // With a preset chosen (the opening finds the one equal to the set), closing saves into it.
  s = openSettled();
  buyPreset(*s, 0);
  s->destroy();
  s = openSettled();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->presetChosen()) << "the preset equal to the set is chosen at opening";
  EXPECT_FALSE(s->part("btn_preset_1")->filters().empty()) << "and highlighted";
  click(childOf(s->row(2), "btn_equip_skill"));
  click(s->part("btn_close"));
  ASSERT_TRUE(until([&] { return s->destroyed(); }));
  EXPECT_EQ(serverPresets(), std::vector<std::string> { "skill_14,skill_22" });
  EXPECT_EQ(serverSet(), "skill_14,skill_22");
  EXPECT_EQ(Character::character_skill_set, "skill_14,skill_22");
}

TEST_F(SkillSetTest, ALateIconNeverFillsARowDrawnSince) {
  SkillIconCache::reset();
  auto s = open();
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->isLoading());
  // Before the fire icons arrive, a search redraws the rows with another list.
  s->part<TextField>("txt_search")->setText("obsidian");
  click(s->part("btn_search"));
  ASSERT_TRUE(until([&] { return !s->isLoading(); }));
  settle(500);
  EXPECT_EQ(shownRows(*s), std::vector<std::string> { "skill_14" });
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(childOf(childOf(s->row(0), "iconMC"), "iconHolder"));
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->numChildren(), 1) << "only the drawing's own icon";
  for (int r = 1; r < UI_Skillset::ROWS; ++r) {
    auto other = std::dynamic_pointer_cast<DisplayObjectContainer>(childOf(childOf(s->row(r), "iconMC"), "iconHolder"));
    EXPECT_EQ(other->numChildren(), 0) << "row " << r << " stays empty";
  }
  EXPECT_TRUE(SkillIconCache::has("skill_14"));
}

// The auto-battle button opens the settings of the set; saved, they are the preset in force for this set.
TEST_F(SkillSetTest, TheAutoBattleSettingsOfTheSetAreKeptAsThePresetInForce) {
  Character::localStore = store;
  equip("skill_1,skill_14,skill_22");
  auto s = openSettled();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->autoButton()->x(), UI_Skillset::AUTO_BUTTON_X);
  click(s->autoButton());
  // The shell keeps the controller it made as a Destroyable.
  auto controller = [&] {
    auto made = std::static_pointer_cast<Destroyable>(shell->extClassLoaded);
    return std::dynamic_pointer_cast<AutoBattlePanel>(made);
  };
  ASSERT_TRUE(until([&] { return controller() != nullptr; }));
  auto panel = controller();
  EXPECT_TRUE(panel->missingParts().empty());
  EXPECT_FALSE(s->destroyed()) << "the skill set stays open beneath";
  EXPECT_EQ(panel->order(), (std::vector<std::string> { "skill_1", "skill_14", "skill_22" }));
  auto slot = [&](int i) { return panel->part("skill_" + std::to_string(i)); };
  click(slot(0));
  click(slot(2));
  click(childOf(slot(1), "btn_toggle"));
  click(panel->part("btn_fallback"));
  panel->part<TextField>("txt_hp")->setText("140");
  click(panel->part("btn_save"));
  EXPECT_EQ(LAST_OF(shell->messages), AutoBattlePanel::SAVED);
  const Value& cfg = Character::auto_cfg;
  EXPECT_EQ(platform::toString(cfg["skills"]), "skill_1,skill_14,skill_22");
  EXPECT_EQ(cfg["order"], Value::array({ "skill_22", "skill_14", "skill_1" }));
  EXPECT_EQ(cfg["off"], Value::array({ "skill_14" }));
  EXPECT_EQ(cfg["fallback"], Value(2));
  EXPECT_EQ(cfg["hp"], Value(100)) << "a share is at most 100";
  click(panel->part("btn_close"));
  EXPECT_TRUE(panel->destroyed());

  // Another set has no preset; the first set's comes back with it.
  Character::character_skill_set = "skill_1";
  Character::syncAutoCfg();
  EXPECT_TRUE(Character::auto_cfg.is_null());
  Character::character_skill_set = "skill_1,skill_14,skill_22";
  EXPECT_EQ(AutoBattlePanel::storedPreset()["order"], Value::array({ "skill_22", "skill_14", "skill_1" }));
  Character::localStore = nullptr;
}

TEST_F(SkillSetTest, TheDetailCardsSkillPlaysInThePreviewPane) {
  Character::is_stickman = false;
  auto s = openSettled();
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->part("btn_preview")->visible()) << "no detail, no preview";
  ASSERT_EQ(s->rowSkill(0), "skill_1");
  click(s->row(0));
  expectPreviewPlays(s->preview(), s->part("btn_preview"));
  // A category change takes the card and its preview button away.
  s->changeCategory(4);
  EXPECT_FALSE(s->part("btn_preview")->visible());
}

}  // namespace
}  // namespace dw::test
