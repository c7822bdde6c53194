// A custom mission as the player meets it (fixtures/scripts/custom-mission.txt through the application object
// against the local server): the board's grade C list holds the server's mission, whose dialogues and two battles
// play to the reward the server named, paid once, and the runner is gone once the player is back in the village.
#include <gtest/gtest.h>

#include <string_view>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedCustomMission, TheServersMissionPlaysItsDialoguesAndBothBattlesToItsRewardAndTheVillage) {
  auto run = playRoad("custom-mission.txt", { "custom-list.png", "custom-detail.png", "custom-first-line.png",
                                              "custom-battle-1.png", "custom-mid-line.png", "custom-battle-2.png",
                                              "custom-last-line.png", "custom-reward.png", "custom-village.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::mission_id, "cm_101");
  // Each battle started and finished with the server once.
  for (const char* call : { "CustomMission.getData", "CustomMission.startBattle", "CustomMission.finishBattle" }) {
    const auto count = replyTo(*run, "DevServer.callCount", platform::Value::array({ call }));
    ASSERT_TRUE(count) << call;
    EXPECT_EQ(platform::toInt((*count)["result"]), std::string_view(call) == "CustomMission.getData" ? 1 : 2) << call;
  }
  // The login gift's 215000 gold and Kaito's 42 TP, with the 80 gold and the 1 TP of the mission's reward, each
  // paid once.
  EXPECT_EQ(Character::character_gold.get(), "215080");
  EXPECT_EQ(Character::character_tp, "43");
  EXPECT_FALSE(run->app->document()->customMissionRunner) << "the run was cleaned up";
}

}  // namespace
}  // namespace dw::test
