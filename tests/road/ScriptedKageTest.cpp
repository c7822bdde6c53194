// The Path to Kage as the player meets it (fixtures/scripts/kage.txt through the application object against the
// local server): from the event menu, a Kage followed, an essence battle won and reported and the battle screen shown
// again, its fourteen missions claimed, the advanced skill bought and the complete tree shown again; the server holds
// the path as complete, the skill as owned and the battle's essences as paid.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedKage, AKageIsFollowedItsPathClaimedAndItsSkillBought) {
  auto run =
      playRoad("kage.txt", { "kage-menu.png", "kage-plan.png", "kage-follow.png", "kage-tree.png", "kage-battle.png",
                             "kage-battle-won.png", "kage-battle-again.png", "kage-claimed.png", "kage-package.png",
                             "kage-bought.png", "kage-tree-complete.png", "village-after-kage.png" });
  ASSERT_TRUE(run);
  expectNoTextOverlaps(*run);
  auto state =
      replyTo(*run, "KageEvent.getData", platform::Value::array({ Character::char_id, Character::sessionkey }));
  ASSERT_TRUE(state);
  EXPECT_EQ((*state)["kage"], platform::Value(0));
  EXPECT_EQ((*state)["completed"], platform::Value(true));
  EXPECT_EQ((*state)["owns_advanced"], platform::Value(true));
  // 40 of the first essence and the battle's two, less the thirteen the path took and the five the skill took.
  EXPECT_EQ((*state)["owned"][0], platform::Value(24));
  auto finishes = replyTo(*run, "DevServer.finishCalls", nullptr);
  ASSERT_TRUE(finishes);
  const platform::Value* won = nullptr;
  for (const platform::Value& call : (*finishes)["result"])
    if (call["call"] == platform::Value("KageEvent.finishBattle")) won = &call;
  ASSERT_TRUE(won) << "the won essence battle was reported";
  EXPECT_EQ((*won)["digestOk"], platform::Value(true));
  EXPECT_EQ((*won)["named"]["bossId"], platform::Value("ene_9101"));
  // Char id, enemy, code, damage and payload, joined as texts.
  const std::string code = platform::toString((*won)["named"]["code"]);
  EXPECT_EQ(platform::toString((*won)["digestInput"]).rfind("73201ene_9101" + code, 0), 0u);
  // The start the server accepted: the first Kage's only lineup, its stats text, the code the finish reported.
  auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const platform::Value* start = nullptr;
  for (const platform::Value& call : (*calls)["result"])
    if (call["call"] == platform::Value("KageEvent.startBattle")) start = &call;
  ASSERT_TRUE(start);
  EXPECT_EQ((*start)["answer"]["code"], platform::Value(code));
  EXPECT_EQ(platform::toString((*start)["digestInput"]).rfind("73201ene_9101id:ene_9101|hp:", 0), 0u);
  EXPECT_EQ(platform::toInt((*start)["args"][6]), 0);
  EXPECT_GT(Character::hasSkill("skill_4001"), 0);
}

}  // namespace
}  // namespace dw::test
