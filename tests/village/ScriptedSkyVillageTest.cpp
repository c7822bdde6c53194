// The second village map, the tower and the daily lucky spin as the player meets them (fixtures/scripts/sky-village.txt
// through the application object against the local server): the tower's floor fought and won, its finish call as the
// server received it (the floor, the character and the battle code in its digest input), the tower open again on the next
// floor, and the day's spin taken.
#include <gtest/gtest.h>

#include "../road/RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

using platform::Value;

TEST(ScriptedSkyVillage, TheMapsTowerIsClimbedAFloorAndTheDaysSpinIsTaken) {
  auto run = playRoad("sky-village.txt", { "sky-village.png", "sky-village-gate.png", "tower.png", "tower-rules.png",
                                           "tower-frontier.png", "tower-battle.png", "tower-won.png", "tower-again.png",
                                           "lucky-spin.png", "lucky-spin-turning.png", "lucky-spin-prize.png",
                                           "lucky-spin-done.png", "village-after-sky-village.png" });
  ASSERT_TRUE(run);
  auto finishes = replyTo(*run, "DevServer.finishCalls", nullptr);
  ASSERT_TRUE(finishes);
  const Value* tower = nullptr;
  for (const Value& call : (*finishes)["result"])
    if (call["call"] == Value("KojimaTower.finishBattle")) tower = &call;
  ASSERT_TRUE(tower) << "the won floor was reported";
  EXPECT_EQ((*tower)["digestOk"], Value(true));
  EXPECT_EQ(platform::toInt((*tower)["named"]["floor"]), 3);
  // The floor and the character id, both numbers, add up before the code joins them (the held join of the digest).
  EXPECT_EQ(platform::toString((*tower)["digestInput"]), "73104" + platform::toString((*tower)["named"]["code"]));
  EXPECT_EQ((*tower)["answer"]["status"], Value(1));
  auto climb = replyTo(*run, "KojimaTower.getData", Value::array({ Character::char_id, Character::sessionkey }));
  ASSERT_TRUE(climb);
  EXPECT_EQ((*climb)["completed_floor"], Value(3));
  auto day = replyTo(*run, "DailyRoulette.getData", Value::array({ Character::char_id, Character::sessionkey }));
  ASSERT_TRUE(day);
  EXPECT_EQ((*day)["can_spin"], Value(0));
}

}  // namespace
}  // namespace dw::test
