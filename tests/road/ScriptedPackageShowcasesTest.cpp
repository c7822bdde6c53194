// The paid package showcases as the player meets them (fixtures/scripts/package-showcases.txt through the
// application object against the local server): both opened from the HUD, their sets, packages, gender and
// previews, and the buy button that opens the top-up page while the game changes nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FigureOnRoad.h"
#include "HudOnRoad.h"
#include "RoadScript.h"
#include "Storage/Character.h"
#include "app/ScriptPlayer.h"

namespace dw::test {
namespace {

TEST(ScriptedPackageShowcases, BothShowcasesFromTheHudAsPictures) {
  // The showcase's figure on each picture of the first showcase's packages and gender.
  std::map<std::string, std::vector<std::string>> bare;
  auto run =
      playRoad("package-showcases.txt",
               { "elemental-ars.png", "elemental-ars-set-3.png", "elemental-ars-lite.png", "elemental-ars-male.png",
                 "elemental-ars-pet.png", "taixiou-second-weapon.png", "taixiou-basic-attack.png" },
               [&](const std::string& picture, RoadRun& run) {
                 if (picture == "elemental-ars-pet.png" || picture.starts_with("taixiou")) return;
                 bare[picture] = bareParts(app::ScriptPlayer::findPart(run.app->stage(), "panelMC.char_mc").get());
               });
  ASSERT_TRUE(run);
  EXPECT_EQ(bare.size(), 4u);
  for (const auto& [picture, parts] : bare)
    EXPECT_EQ(parts, std::vector<std::string>()) << picture << ": the figure stands with a body";
  EXPECT_EQ(Character::account_tokens.get(), 2000) << "nothing is bought in the game";
  expectHudFollowsRecord(*run);
}

}  // namespace
}  // namespace dw::test
