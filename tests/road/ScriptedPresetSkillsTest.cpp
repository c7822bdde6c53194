// The preset skill page as the player meets it (fixtures/scripts/preset-skills.txt) against the local server: after
// a real login the preset screen opens as the Shadow War home's preset button opens it, and the script goes through
// the wardrobe into the skill page, equips a skill, previews it, opens the defence setup and closes the page, a
// picture of each. What the page wrote into the preset is then checked.
#include <fstream>
#include <iterator>

#include "PresetRoad.h"
#include "Storage/GameDataCatalogues.h"
#include "Storage/data/DataTape.h"
#include "features/SkillInventory.h"
#include "platform/zlib/Zlib.h"

namespace dw::test {
namespace {

class PresetSkillsRoadTest : public PresetRoadTest {
 protected:
  void SetUp() override {
    PresetRoadTest::SetUp();
    if (HasFatalFailure()) return;
    // The skill catalogue of the local server's game data, and Kaito's owned skills and first element.
    std::ifstream in(std::string(DW_BINARY_DIR) + "/gamedata/small/skills.bin", std::ios::binary);
    std::string packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto inflated = platform::zlib::inflate(platform::ByteView(packed));
    ASSERT_TRUE(inflated) << "build the dw_gamedata target";
    auto parsed = DataTape::parse(platform::toText(*inflated));
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    ASSERT_TRUE(GameDataCatalogues::construct("skills", TapeView(parsed.tape.get(), 0)));
    Character::character_skills = "skill_1,skill_14,skill_22,skill_2,skill_7,skill_9,skill_12,skill_25,skill_3";
    Character::character_element_1 = "2";
    Character::localStore = store;
  }
  void TearDown() override {
    Character::localStore = nullptr;
    GameDataCatalogues::resetAll();
    PresetRoadTest::TearDown();
  }
};

TEST_F(PresetSkillsRoadTest, TheScriptedRoadThroughTheSkillPagePreviewAndDefenceSetup) {
  openPresets();
  playScript("preset-skills.txt", { "preset-skills.png", "preset-skills-equipped.png", "preset-skills-preview.png",
                                    "preset-defense-setup.png", "preset-skills-closed.png" });
  if (HasFatalFailure()) return;
  // The page wrote its list into the preset; the defence setup saved on the road is the preset's `ai`.
  EXPECT_EQ(PresetData::preset_skill, "skill_1,skill_2,skill_12");
  const platform::Value* edited = SkillInventory::editedPreset();
  ASSERT_TRUE(edited);
  EXPECT_EQ(platform::toString((*edited)["ai"]["skills"]), "skill_1,skill_2");
  EXPECT_FALSE(presets->skillMC->visible());
  EXPECT_TRUE(errorScreens().empty());
}

}  // namespace
}  // namespace dw::test
