// The paid package showcases as the player meets them (fixtures/scripts/package-showcases.txt through the
// application object against the local server): both opened from the HUD, their sets, packages, gender and
// previews, and the buy button that opens the top-up page while the game changes nothing.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FigureOnRoad.h"
#include "HudOnRoad.h"
#include "RoadScript.h"
#include "Storage/Character.h"
#include "app/ScriptPlayer.h"

namespace dw::test {
namespace {

// What a figure's clothes draw on the stage: its body, arms and legs, not its head, weapon or back item.
std::optional<platform::display::Rectangle> clothesOnStage(const platform::display::DisplayObject* figure) {
  std::optional<platform::display::Rectangle> all;
  for (const char* part :
       { "upper_body", "lower_body", "left_upper_arm", "right_upper_arm", "left_lower_arm", "right_lower_arm",
         "left_upper_leg", "right_upper_leg", "left_lower_leg", "right_lower_leg" })
    if (auto drawn = drawnOnStage(figure, part)) all = all ? all->united(*drawn) : *drawn;
  return all;
}

TEST(ScriptedPackageShowcases, BothShowcasesFromTheHudAsPictures) {
  // The showcase's figure on each picture of the first showcase's packages and gender: its bare parts and what it
  // draws; what its hand holds on the second showcase's second weapon.
  std::map<std::string, std::vector<std::string>> bare;
  std::map<std::string, std::optional<platform::display::Rectangle>> drawn;
  std::optional<platform::display::Rectangle> held;
  auto run = playRoad("package-showcases.txt",
                      { "elemental-ars.png", "elemental-ars-set-3.png", "elemental-ars-lite.png",
                        "elemental-ars-male.png", "elemental-ars-pet.png", "taixiou-second-weapon.png",
                        "taixiou-basic-attack.png", "taixiou-mountain-hermit.png" },
                      [&](const std::string& picture, RoadRun& run) {
                        auto figure = app::ScriptPlayer::findPart(run.app->stage(), "panelMC.char_mc");
                        if (picture == "taixiou-second-weapon.png") held = drawnOnStage(figure.get(), "weapon");
                        if (picture == "taixiou-mountain-hermit.png") drawn[picture] = clothesOnStage(figure.get());
                        if (picture == "elemental-ars-pet.png" || picture.starts_with("taixiou")) return;
                        bare[picture] = bareParts(figure.get());
                        drawn[picture] = clothesOnStage(figure.get());
                      });
  ASSERT_TRUE(run);
  EXPECT_EQ(bare.size(), 4u);
  for (const auto& [picture, parts] : bare)
    EXPECT_EQ(parts, std::vector<std::string>()) << picture << ": the figure stands with a body";
  // Another set dresses the same build: the third set's clothes, and the Mountain Hermit's (the same set), are as
  // wide and as high as the first set's, within a tenth (a set drawn as a heap of boxes is twice as wide).
  ASSERT_TRUE(drawn["elemental-ars.png"]);
  const auto& first = *drawn["elemental-ars.png"];
  for (const char* picture : { "elemental-ars-set-3.png", "taixiou-mountain-hermit.png" }) {
    ASSERT_TRUE(drawn[picture]) << picture << ": the figure wears clothes";
    EXPECT_NEAR(drawn[picture]->width, first.width, first.width / 10)
        << picture << ": the set keeps the figure's width";
    EXPECT_NEAR(drawn[picture]->height, first.height, first.height / 10)
        << picture << ": the set keeps the figure's height";
  }
  EXPECT_TRUE(held) << "the twin blades' second weapon is in the figure's hand";
  EXPECT_EQ(Character::account_tokens.get(), 2000) << "nothing is bought in the game";
  expectHudFollowsRecord(*run);
}

}  // namespace
}  // namespace dw::test
