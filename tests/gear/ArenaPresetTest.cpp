// The defender preset list against the local server: the rows, the preset in use, switching to another preset and
// copying a preset into the record under edit (null pets included); closing keeps the record.
#include "support/ListReads.h"
#include "support/PresetFixture.h"

namespace dw::test {
namespace {

using platform::Value;

// Rows count from 0 and preset ids from 1, so using row 2 must make preset 3 the active one. The
// change is checked on the client's id, the label, both buttons and the server's own record.
TEST_F(PresetServerTest, TheListMarksThePresetInUseAndUseMovesTheMark) {
  openPresets();
  EXPECT_EQ(text("panelMC.titleTxt"), "Defender Preset Selection");
  const char* names[] = { "Ember Guard", "Tide Wall", "Stone Step", "Night Watch" };
  for (int i = 0; i < 4; ++i) EXPECT_EQ(text("panelMC.preset_" + std::to_string(i) + ".nameTxt"), names[i]);
  EXPECT_EQ(text("panelMC.currentPresetTxt"), "Current Preset: Ember Guard");
  EXPECT_EQ(PresetData::preset_id_used, 1);
  EXPECT_FALSE(row(0, "btn_use")->visible());
  EXPECT_TRUE(row(2, "btn_use")->visible());

  click(row(2, "btn_use"));
  // The mark moves with the server's answer, so nothing is read before it arrives.
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(PresetData::preset_id_used, 3);
  EXPECT_EQ(text("panelMC.currentPresetTxt"), "Current Preset: Stone Step");
  EXPECT_TRUE(row(0, "btn_use")->visible()) << "the use button moves to the preset used before";
  EXPECT_FALSE(row(2, "btn_use")->visible());
  EXPECT_EQ(platform::getInt(serverPresets(), "active"), 3);
  EXPECT_TRUE(errorScreens().empty());
}

TEST_F(PresetServerTest, EditCopiesThePresetIntoTheRecordWithNullPetsAsNone) {
  openPresets();
  // Each case holds a row, its preset id and the values expected in the record after the edit
  // click. A preset without a pet is expected as empty text, id 0 and no switch flags.
  struct Case {
    int row;
    int id;
    std::string hair, set, back, weapon, acc, skills, pet;
    int petId;
    std::string off;
  } cases[] = {
    { 0, 1, "hair_03_0", "set_01_0", "back_01", "wpn_05", "accessory_01", "skill_1,skill_2", "pet_1", 9001,
      "0,0,1,0,0,0" },
    { 1, 2, "hair_01_0", "set_01_0", "back_00", "wpn_01", "accessory_00", "skill_1", "", 0, "" },  // null fields
    { 2, 3, "hair_03_0", "set_01_0", "back_01", "wpn_02", "accessory_01", "", "", 0, "" },  // pet null
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // The record is static and outlives each edit. The planted text shows that the copy overwrites
    // the flags even when the preset has no pet, where they must end up empty.
    PresetData::preset_pet_skills_off = "stale";
    click(row(c.row, "btn_edit"));
    EXPECT_EQ(PresetData::preset_id_edit, c.id);
    EXPECT_EQ(PresetData::preset_hair, c.hair);
    EXPECT_EQ(PresetData::preset_set, c.set);
    EXPECT_EQ(PresetData::preset_back, c.back);
    EXPECT_EQ(PresetData::preset_wpn, c.weapon);
    EXPECT_EQ(PresetData::preset_acc, c.acc);
    EXPECT_EQ(PresetData::preset_hair_color, "3355443|0");
    // A missing second colour stays in the text as the word null.
    EXPECT_EQ(PresetData::preset_skin_color, "16764057|null");
    EXPECT_EQ(PresetData::preset_skill, c.skills);
    EXPECT_EQ(PresetData::preset_pet, c.pet);
    EXPECT_EQ(PresetData::preset_pet_id, c.petId);
    // Right after the copy the saved pet and the chosen pet are the same; they part only when
    // another pet is equipped and not yet saved.
    EXPECT_EQ(PresetData::preset_pet_saved_id, c.petId);
    EXPECT_EQ(PresetData::preset_pet_skills_off, c.off);
    EXPECT_TRUE(presets->tempWardrobeMC->visible()) << "the wardrobe's clip shows";
    EXPECT_FALSE(presets->skillMC->visible());
    EXPECT_FALSE(presets->petMC->visible());
    // The wardrobe is closed before the next pass clicks another row of the list.
    closeWardrobe();
  }
  // The name follows the last row edited, not the preset in use, which is still Ember Guard.
  EXPECT_EQ(PresetData::selected_preset_name, "Stone Step");
}

TEST_F(PresetServerTest, ARefusedUseKeepsThePresetInUseAndClosingKeepsTheRecord) {
  openPresets();
  // The server refuses a preset it does not have: the row's id is changed under the screen.
  ITEM_OF(PresetData::presetCallback["presets"], 3)["id"] = 99;
  click(row(3, "btn_use"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(LAST_OF(shell->messages), "This preset does not exist.");
  // The client keeps its old id until the server accepts, so a refusal needs no undoing and row 0
  // still hides its use button.
  EXPECT_EQ(PresetData::preset_id_used, 1);
  EXPECT_FALSE(row(0, "btn_use")->visible());

  click(row(0, "btn_edit"));
  closeWardrobe();
  click(presets->art()->getChildByPath("panelMC.btnClose"));
  EXPECT_TRUE(presets->destroyed());
  // The closed screen must also be released by the shell, not just destroyed.
  EXPECT_EQ(shell->extContent, nullptr);
  EXPECT_EQ(PresetData::preset_id_edit, 1) << "the record keeps its values for the next visit";
  EXPECT_EQ(PresetData::selected_preset_name, "Ember Guard");
}

}  // namespace
}  // namespace dw::test
