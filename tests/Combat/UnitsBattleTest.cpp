// A whole battle of the real units, headless on the virtual clock: our character with its pet and an ally NPC
// against an enemy player and an enemy, every side choosing its own actions, played to the end.
#include <gtest/gtest.h>

#include <map>

#include "support/ListReads.h"
#include "support/UnitsBattleFixture.h"

namespace dw::test {

using platform::Value;

class UnitsBattle : public UnitsBattleTest {};

TEST_F(UnitsBattle, CharacterPetAndNpcFightEnemiesToTheEnd) {
  PM_PRNG seeded(20261231);
  BattleRollSource rolls(seeded);
  records = { { OWN_ID, record(OWN_ID, 10) }, { 80002, record(80002, 3) } };
  records[OWN_ID]["pet_data"] = Value { { "pet_id", 5512 },
                                        { "pet_swf", "pet_kitsune" },
                                        { "pet_level", "1" },
                                        { "pet_name", "Kitsune" },
                                        { "pet_skills", "1" } };
  records.at(80002)["defense_setup"] = Value { { "order", Value::array({ "attack_01" }) } };
  // The enemy stands in for the enemy units: it strikes a random living unit of ours for 30.
  scripts["ene_1"].agility = 12;
  scripts["ene_1"].onAttack = [](FieldUnit& self) {
    BattleVars::getRandomEnemyTarget();
    auto b = BattleManager::getBattle();
    if (auto target = b->getUnit("player", BattleVars::ENEMY_TARGET); target && !self.isDead())
      target->health_manager->reduceHealth(30);
    BattleManager::startRun();
  };
  auto screen = openBattle("FRIENDLY", { "char_70001", "npc_1" }, { "char_80002", "ene_1" });
  ASSERT_TRUE(screen);
  std::map<std::string, int> turns;
  screen->onPlayerTurn = [this, &turns, weak = std::weak_ptr<Battle>(screen)](const std::shared_ptr<Combatant>& unit,
                                                                              std::string_view) {
    std::string who = std::string(attackerTypeOf(*unit)) + " " + unit->getPlayerTeam();
    if (unit->isPet()) who = "PET " + unit->getPlayerTeam();
    ++turns[who];
    // The player's own unit: the auto battle asks the computer's choice, as the action bar would.
    if (unit->isCharacter() && unit->getPlayerTeam() == "player" && unit->getPlayerNumber() == 0)
      if (auto b = weak.lock()) b->scheduleTimeout(0, [unit] { unit->getAttack(); });
  };
  BattleManager::startBattle();
  ASSERT_TRUE(waitFor(
      [&] { return screen->getUnit("player_pet", 0) && screen->getUnit("player", 1) && screen->getUnit("enemy", 1); }));
  auto own = character("player", 0);
  ASSERT_TRUE(own) << "our character is placed";
  auto pet = std::dynamic_pointer_cast<PetModel>(screen->getUnit("player_pet", 0));
  ASSERT_TRUE(pet) << "its pet stands in the pet holder";
  EXPECT_EQ(pet->getPlayerTeam(), "player");
  EXPECT_EQ(pet->health_manager->getMaxHP(), 100);
  auto npc = std::dynamic_pointer_cast<NpcModel>(screen->getUnit("player", 1));
  ASSERT_TRUE(npc);
  EXPECT_EQ(platform::getString(npc->health_manager->player_info, "npc_name"), "Ally");

  // The enemy stand-in lasts long enough to be seen acting.
  unit("ene_1")->health_manager->max_hp = unit("ene_1")->health_manager->current_hp = 400;
  EXPECT_TRUE(BattleVars::MATCH_RUNNING);
  EXPECT_FALSE(screen->destroyed());
  for (int i = 0; i < 600 && BattleVars::MATCH_RUNNING; ++i) runtime.advance(500);
  std::string story;
  for (const auto& line : journal.lines) story += line + "\n";
  for (const auto& [who, n] : turns) story += who + ": " + std::to_string(n) + " turns\n";
  for (const auto* side : { &screen->character_team_players, &screen->enemy_team_players })
    for (const auto& u : *side)
      if (u) story += u->player_identification + " hp " + std::to_string(u->health_manager->getCurrentHP()) + "\n";
  ASSERT_FALSE(linesStarting("won").empty() && linesStarting("lost").empty()) << "the battle ended\n" << story;
  for (const char* who : { "CHARACTER player", "NPC player", "PET player", "CHARACTER enemy", "ENEMY enemy" })
    EXPECT_GT(turns[who], 0) << who << " took turns";
  const bool won = !linesStarting("won").empty();
  auto side = won ? screen->enemy_team_players : screen->character_team_players;
  for (const auto& unit : side)
    if (unit && unit->isCharacter()) { EXPECT_TRUE(unit->isDead()) << "the losing side's characters are down"; }
}

}  // namespace dw::test
