// The Path to Kage as the player meets it (fixtures/scripts/kage.txt through the application object against the
// local server): from the event menu, a Kage followed, its fourteen missions claimed, the advanced skill bought and
// the complete tree shown again; the server holds the path as complete and the skill as owned.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedKage, AKageIsFollowedItsPathClaimedAndItsSkillBought) {
  auto run = playRoad("kage.txt", { "kage-menu.png", "kage-plan.png", "kage-follow.png", "kage-tree.png",
                                    "kage-claimed.png", "kage-package.png", "kage-bought.png", "kage-tree-complete.png",
                                    "village-after-kage.png" });
  ASSERT_TRUE(run);
  expectNoTextOverlaps(*run);
  auto state = replyTo(*run, "KageEvent.getData", platform::Value::array({ Character::char_id, Character::sessionkey }));
  ASSERT_TRUE(state);
  EXPECT_EQ((*state)["kage"], platform::Value(0));
  EXPECT_EQ((*state)["completed"], platform::Value(true));
  EXPECT_EQ((*state)["owns_advanced"], platform::Value(true));
  // 40 of the first essence, less the thirteen the path took and the five the skill took.
  EXPECT_EQ((*state)["owned"][0], platform::Value(22));
  EXPECT_GT(Character::hasSkill("skill_4001"), 0);
}

}  // namespace
}  // namespace dw::test
