// The preset skill page as the player meets it (fixtures/scripts/preset-skills.txt) against the local server: from
// the village through the Shadow War home's menu into the preset screen, and from there through the wardrobe into
// the skill page, which equips a skill, previews it, opens the defence setup and closes, a picture of each. What the
// page wrote into the preset is then checked.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "gear/ArenaPreset.h"
#include "gear/PresetData.h"
#include "gear/SkillInventory.h"
#include "shell/ErrorManager.h"

namespace dw::test {
namespace {

bool anErrorScreen(RoadRun& run) {
  for (const auto& child : run.app->document()->loader()->children())
    if (std::dynamic_pointer_cast<ErrorManager>(child)) return true;
  return false;
}

TEST(ScriptedPresetSkills, TheScriptedRoadThroughTheSkillPagePreviewAndDefenceSetup) {
  auto run =
      playRoad("preset-skills.txt", { "preset-skills.png", "preset-skills-equipped.png", "preset-skills-preview.png",
                                      "preset-defense-setup.png", "preset-skills-closed.png" });
  ASSERT_TRUE(run);
  // The page wrote its list into the preset; the defence setup saved on the road is the preset's `ai`.
  EXPECT_EQ(PresetData::preset_skill, "skill_1,skill_2,skill_12");
  const platform::Value* edited = SkillInventory::editedPreset();
  ASSERT_TRUE(edited);
  EXPECT_EQ(platform::toString((*edited)["ai"]["skills"]), "skill_1,skill_2");
  auto presets = std::dynamic_pointer_cast<ArenaPreset>(
      std::static_pointer_cast<Destroyable>(run->app->document()->extClassLoaded));
  ASSERT_TRUE(presets) << "the preset screen is the host's external screen";
  EXPECT_FALSE(presets->skillMC->visible());
  EXPECT_FALSE(anErrorScreen(*run));
}

}  // namespace
}  // namespace dw::test
