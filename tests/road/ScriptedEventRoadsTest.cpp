// The seasonal events' actions played from the village to their effect (the input scripts named by each test,
// against the local server through the application object, a picture of each step in snapshots/<script>/): what
// the server took and gave, what the record, the HUD and the screens show after it, and no text covering another.
#include <gtest/gtest.h>

#include "HudOnRoad.h"
#include "RewardSlotsOnRoad.h"
#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

using platform::Value;

Value eventCallsNamed(RoadRun& run, const std::string& name) {
  Value out = Value::array();
  const auto calls = replyTo(run, "DevServer.eventCalls", nullptr);
  EXPECT_TRUE(calls) << "DevServer.eventCalls";
  if (calls)
    for (const Value& c : (*calls)["result"])
      if (c["call"] == name) out.push_back(c);
  return out;
}

TEST(ScriptedEventRoads, ASkillBoughtInTheSummerTrainingTakesThePlaceOfTheOneBeforeAndIsPaidOnce) {
  auto run = playRoad("summer-2025-training-buy.txt",
                      { "summer-buy-offer.png", "summer-buy-confirm.png", "summer-buy-bought.png",
                        "summer-buy-owned.png", "summer-buy-village.png" });
  ASSERT_TRUE(run);
  expectNoTextOverlaps(*run);
  const Value buys = eventCallsNamed(*run, "SummerEvent2025.buySkill");
  ASSERT_EQ(buys.size(), 1u);
  EXPECT_EQ(buys[0]["args"][2], 1) << "the second offer";
  EXPECT_EQ(buys[0]["answer"]["status"], 1);
  EXPECT_TRUE(Character::hasSkill("skill_6")) << "Tide Palm: Surge";
  EXPECT_FALSE(Character::hasSkill("skill_1")) << "the stronger form takes Tide Palm's place";
  EXPECT_EQ(Character::account_tokens.get(), 1000 - 700) << "the free price, taken once";
  expectHudFollowsRecord(*run);
}

}  // namespace
}  // namespace dw::test
