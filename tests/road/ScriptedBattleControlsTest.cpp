// The in-battle controls as the player meets them (fixtures/scripts/battle-controls.txt through the application
// object against the local server): digit keys, the bar's charge and run buttons and the auto-battle switch in the
// training grounds' test battle. The script itself waits for each control's answer (the cooldown a key's cast
// leaves, the switch's messages); the switch turned on and off again is kept in the client settings.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedBattleControls, KeysButtonsAndTheAutoBattleSwitchPlayTheTurnsAndTheSwitchIsKept) {
  auto run =
      playRoad("battle-controls.txt", { "controls-bar.png", "controls-key-1.png", "controls-cooldown.png",
                                        "controls-charge.png", "controls-auto-on.png", "controls-auto-off.png" });
  ASSERT_TRUE(run);
  EXPECT_FALSE(Character::auto_battle);
  const auto settings = run->app->document()->platformServices().store->named(Character::CLIENT_SETTINGS_STORE);
  ASSERT_TRUE(settings.has("auto_battle")) << "each click on the switch saves it";
  EXPECT_EQ(settings.get("auto_battle"), platform::Value(false));
}

}  // namespace
}  // namespace dw::test
