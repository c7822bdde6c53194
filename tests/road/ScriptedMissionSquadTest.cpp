// A mission battle with a recruited friend as the player meets it (fixtures/scripts/mission-squad.txt through the
// application object against the local server): the board's squad slots and the battle's fighters wear the
// outfits of their records (the pictures squad.png and squad-battle.png show them); the script itself waits for
// the board's dressed parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/CharacterModel.h"
#include "Managers/OutfitManager.h"
#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

// The clothing part in the unit's upper body slot, when the composer placed it there.
bool wearsItsSet(const std::shared_ptr<Combatant>& unit) {
  auto character = std::dynamic_pointer_cast<CharacterModel>(unit);
  if (!character || !character->body()) return false;
  auto slot = character->body()->getChild<platform::display::DisplayObjectContainer>("upper_body");
  if (!slot || slot->numChildren() == 0) return false;
  const auto& placed = OutfitManager::set_mc;
  return std::find(placed.begin(), placed.end(), slot->getChildAt(0)) != placed.end();
}

TEST(ScriptedMissionSquad, TheBoardsSquadAndTheBattlesFightersWearTheirOutfits) {
  auto run = playRoad("mission-squad.txt", { "squad.png", "squad-battle.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::character_recruit_ids, std::vector<std::string> { "char_80001" });
  auto battle = BattleManager::getBattle();
  ASSERT_TRUE(battle);
  EXPECT_EQ(BattleManager::getPlayerTeam(), (std::vector<std::string> { "char_70001", "char_80001" }));
  EXPECT_TRUE(wearsItsSet(battle->getUnit("player", 0))) << "Kaito";
  EXPECT_TRUE(wearsItsSet(battle->getUnit("player", 1))) << "Hana";
}

}  // namespace
}  // namespace dw::test
