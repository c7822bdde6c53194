// The defender presets as the player meets them (fixtures/scripts/presets.txt) against the local server: from the
// village through the Shadow War home's menu into the preset screen, then the list, the wardrobe, a save and the pet
// page, a picture of each screen. What the road left is then checked on the server and in the record.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "gear/ArenaPreset.h"
#include "shell/ErrorManager.h"

namespace dw::test {
namespace {

bool presetsErrorScreen(RoadRun& run) {
  for (const auto& child : run.app->document()->loader()->children())
    if (std::dynamic_pointer_cast<ErrorManager>(child)) return true;
  return false;
}

TEST(ScriptedPresets, TheScriptedRoadThroughPresetsWardrobeAndPetPage) {
  auto run =
      playRoad("presets.txt", { "presets.png", "wardrobe.png", "wardrobe-weapons.png", "wardrobe-equipped.png",
                                "pet-page.png", "pet-skill-off.png", "pet-page-other.png", "presets-after-save.png" });
  ASSERT_TRUE(run);
  // The weapon equipped on the road was saved; the skill switched off on the pet page reached the server at once.
  const auto reply = replyTo(
      *run, "ShadowWar.executeService",
      platform::Value::array({ "getPresets", platform::Value::array({ Character::char_id, Character::sessionkey }) }));
  ASSERT_TRUE(reply);
  platform::Value saved;
  for (const platform::Value& p : (*reply)["presets"])
    if (platform::getInt(p, "id") == 1) saved = p;
  EXPECT_EQ(platform::getString(saved, "weapon"), "wpn_1") << "the weapon of the second cell, Kaito's own";
  EXPECT_EQ(platform::getString(saved["pet"], "skills_off"), "0,1,1,0,0,0");
  auto presets = std::dynamic_pointer_cast<ArenaPreset>(
      std::static_pointer_cast<Destroyable>(run->app->document()->extClassLoaded));
  ASSERT_TRUE(presets) << "the preset screen is the host's external screen";
  EXPECT_FALSE(presets->tempWardrobeMC->visible()) << "Close saved and closed the wardrobe";
  EXPECT_FALSE(presetsErrorScreen(*run));
}

}  // namespace
}  // namespace dw::test
