// The defender presets as the player meets them (fixtures/scripts/presets.txt) against the local server: after a
// real login the preset screen opens as the Shadow War home's preset button opens it, and the script clicks through
// the list, the wardrobe, a save and the pet page, a picture of each screen. What the road left is then checked on
// the server and in the record.
#include "PresetRoad.h"

namespace dw::test {
namespace {

TEST_F(PresetRoadTest, TheScriptedRoadThroughPresetsWardrobeAndPetPage) {
  openPresets();
  playScript("presets.txt", { "presets.png", "wardrobe.png", "wardrobe-weapons.png", "wardrobe-equipped.png",
                              "pet-page.png", "pet-skill-off.png", "pet-page-other.png", "presets-after-save.png" });
  if (HasFatalFailure()) return;
  // The weapon equipped on the road was saved; the skill switched off on the pet page reached the server at once.
  const platform::Value saved = serverPreset(1);
  EXPECT_EQ(platform::getString(saved, "weapon"), "wpn_01");
  EXPECT_EQ(platform::getString(saved["pet"], "skills_off"), "0,1,1,0,0,0");
  EXPECT_FALSE(presets->tempWardrobeMC->visible()) << "Close saved and closed the wardrobe";
  EXPECT_TRUE(errorScreens().empty());
}

}  // namespace
}  // namespace dw::test
