// The Fortune Festival as the player meets it (fixtures/scripts/fortune-festival.txt through the application object
// against the local server): from the event menu, the hub's training, spending track, lucky draw, slot screen and
// boss battle, each as the server received it.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

using platform::Value;

TEST(ScriptedFortuneFestival, TheHubsTrainingSpendingDrawSlotsAndBossBattle) {
  auto run = playRoad(
      "fortune-festival.txt",
      { "fortune-hub.png", "fortune-training.png", "fortune-spending.png", "fortune-draw.png", "fortune-draw-prize.png",
        "fortune-slots.png", "fortune-slots-won.png", "fortune-slots-help.png", "fortune-boss.png",
        "fortune-milestones.png", "fortune-battle.png", "fortune-won.png", "village-after-fortune.png" });
  ASSERT_TRUE(run);
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  std::map<std::string, std::vector<Value>> byName;
  for (const Value& c : (*calls)["result"]) byName[c["call"].get<std::string>()].push_back(c);
  ASSERT_EQ(byName["FortuneFestivalEvent.buySkill"].size(), 1u);
  EXPECT_EQ(byName["FortuneFestivalEvent.buySkill"][0]["answer"]["skill"], "skill_9");
  ASSERT_EQ(byName["FortuneFestivalEvent.claimSpendingRewards"].size(), 1u);
  EXPECT_EQ(byName["FortuneFestivalEvent.claimSpendingRewards"][0]["args"][2], 100) << "the tier's requirement";
  EXPECT_EQ(byName["FortuneFestivalEvent.claimSpendingRewards"][0]["answer"]["status"], 1);
  ASSERT_EQ(byName["FortuneFestivalEvent.getGachaRewards"].size(), 1u);
  EXPECT_EQ(byName["FortuneFestivalEvent.getGachaRewards"][0]["answer"]["status"], 1);
  ASSERT_EQ(byName["FortuneFestivalEvent.spinSlot"].size(), 1u);
  EXPECT_EQ(byName["FortuneFestivalEvent.spinSlot"][0]["answer"]["wins"][0]["symbol"], 4);
  ASSERT_EQ(byName["FortuneFestivalEvent.startBattle"].size(), 1u);
  EXPECT_EQ(byName["FortuneFestivalEvent.startBattle"][0]["answer"]["status"], 1) << "the kit's digest held";
  ASSERT_EQ(byName["FortuneFestivalEvent.finishBattle"].size(), 1u);
  EXPECT_EQ(byName["FortuneFestivalEvent.finishBattle"][0]["answer"]["status"], 1);
  EXPECT_GT(Character::hasSkill("skill_9"), 0);
  EXPECT_FALSE(Character::is_fortune_event);
}

}  // namespace
}  // namespace dw::test
