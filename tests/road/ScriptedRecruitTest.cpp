// The recruit screen as the player meets it (fixtures/scripts/recruit.txt through the application object against
// the local server): a teammate recruited for gold is charged to the record (the picture recruited.png shows the
// HUD's gold and counter) and fights beside the player in the next mission battle, where the script ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedRecruit, ATeammateRecruitedForGoldIsChargedCountedAndJoinsTheNextMissionBattle) {
  auto run = playRoad("recruit.txt", { "recruit.png", "recruit-page-2.png", "recruit-legends.png", "recruited.png",
                                       "recruit-battle.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::character_recruit_ids, std::vector<std::string> { "npc_1" });
  // The login gift's 215000 less Kenji's 5000.
  EXPECT_EQ(Character::character_gold.get(), "210000");
  // The script ends in the mission battle, with the teammate on the player's side beside the character.
  auto battle = BattleManager::getBattle();
  ASSERT_TRUE(battle);
  EXPECT_EQ(BattleManager::getPlayerTeam(), (std::vector<std::string> { "char_70001", "npc_1" }));
  EXPECT_TRUE(battle->getUnit("player", 1)) << "the recruit's unit stands in the battle";
}

}  // namespace
}  // namespace dw::test
