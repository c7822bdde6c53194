// The event's trial-skill picker as the player meets it: its input script (fixtures/scripts/trial-skills.txt) played
// headless against the local server through the application object, with a picture of each step
// (snapshots/trial-skills/); the set it saved is the one the record and the server hold.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedTrialSkills, APickedTrialSkillIsSavedWithTheSetFromTheVillage) {
  auto run = playRoad("trial-skills.txt", { "trial-skills.png", "trial-skills-equipped.png", "trial-skills-defense.png",
                                            "trial-skills-village.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::character_skill_set, "skill_1,skill_2,skill_40");
  EXPECT_EQ(Character::character_equipped_skills, "skill_1,skill_2,skill_40");
}

}  // namespace
}  // namespace dw::test
