// Opening a turn: skip-turn effects, the status words and what each makes of the turn, the purify roll, the
// per-action resets, the player's target and the hand-over to the player or to the unit.
#include "BattleFixture.h"

namespace dw::test {
namespace {

class TurnStart : public BattleTest {
 protected:
  // A battle screen with units placed straight into their holders and no agility bar.
  void field(const std::vector<std::tuple<std::string, int, UnitKind>>& placed) {
    battle = openBattle("MISSION", {}, {});
    for (const auto& [team, slot, kind] : placed) {
      auto unit = std::make_shared<FieldUnit>(kind, team, slot, team + std::to_string(slot));
      units.push_back(unit);
      battle->placeUnit(team, slot, unit, std::make_shared<platform::display::Sprite>());
      (team == "player" ? battle->character_team_players : battle->enemy_team_players).push_back(unit);
    }
  }
  std::shared_ptr<FieldUnit> at(const std::string& team, int slot) {
    return std::static_pointer_cast<FieldUnit>(battle->getUnit(team, slot));
  }
  std::shared_ptr<Battle> battle;
};

TEST_F(TurnStart, ASkipTurnEffectTakesWholeTurnsAndCountsItselfDown) {
  field({ { "player", 0, UnitKind::Character }, { "enemy", 0, UnitKind::Enemy } });
  auto enemy = at("enemy", 0);
  EffectRecord skip = makeEffectRecord({ { "effect", "skip_turn" }, { "duration", 2 }, { "chance", 100 },
                                         { "type", "Debuff" } });
  enemy->effects_manager->dataDebuff.push_back(skip);
  for (int turn = 1; turn <= 3; ++turn) {
    battle->setupViewForAmbush("enemy", 0);
    EXPECT_EQ(enemy->attacks, turn == 3 ? 1 : 0) << "turn " << turn;
    EXPECT_EQ(platform::getNumber(*skip, "duration"), turn == 1 ? 1 : 0) << "turn " << turn;
  }
}

TEST_F(TurnStart, TheStatusWordDecidesWhatTheTurnBecomes) {
  struct Case {
    const char* effect;
    UnitKind kind;
    int attacks, chaos, teases;
  } cases[] = {
    { "stun", UnitKind::Enemy, 0, 0, 0 },           { "sleep", UnitKind::Npc, 0, 0, 0 },
    { "chaos", UnitKind::Enemy, 0, 1, 0 },          { "barrier", UnitKind::Enemy, 0, 1, 0 },
    { "chaos", UnitKind::Character, 0, 1, 0 },      { "tease", UnitKind::Enemy, 0, 0, 0 },
    { "tease", UnitKind::Character, 0, 0, 1 },      { "restriction", UnitKind::Character, 1, 0, 0 },
    { "meridian_seal", UnitKind::Character, 1, 0, 0 }, { "restriction", UnitKind::Enemy, 0, 0, 0 },
    { "toxic_tooth", UnitKind::Enemy, 0, 0, 0 },    { "poison", UnitKind::Enemy, 1, 0, 0 },
    { "", UnitKind::Enemy, 1, 0, 0 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.effect) + (c.kind == UnitKind::Character ? " on a character" : ""));
    units.clear();
    field({ { "player", 0, UnitKind::Character }, { "enemy", 1, c.kind } });
    auto unit = at("enemy", 1);
    if (*c.effect)
      unit->effects_manager->dataDebuff.push_back(
          makeEffectRecord({ { "effect", c.effect }, { "duration", 2 }, { "type", "Debuff" } }));
    battle->setupViewForAmbush("enemy", 1);
    EXPECT_EQ(unit->attacks, c.attacks);
    EXPECT_EQ(unit->chaos, c.chaos);
    EXPECT_EQ(unit->teases, c.teases);
    battle->destroy();
  }
}

TEST_F(TurnStart, AUnitDeadAtItsTurnGivesItUp) {
  field({ { "player", 0, UnitKind::Character }, { "enemy", 0, UnitKind::Enemy } });
  at("enemy", 0)->die();
  battle->setupViewForAmbush("enemy", 0);
  EXPECT_EQ(at("enemy", 0)->attacks, 0);
}

TEST_F(TurnStart, ThePurifyRollTakesRemovableDebuffsAtTheTurnOpening) {
  struct Case {
    int purify;
    std::vector<std::string> left;
  } cases[] = { { 0, { "poison", "weaken_unpurify", "bleeding" } }, { 100, { "weaken_unpurify", "bleeding" } } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.purify);
    units.clear();
    field({ { "player", 0, UnitKind::Character }, { "enemy", 0, UnitKind::Enemy } });
    auto enemy = at("enemy", 0);
    enemy->purify = c.purify;
    for (const char* id : { "poison", "weaken_unpurify" })
      enemy->effects_manager->dataDebuff.push_back(
          makeEffectRecord({ { "effect", id }, { "duration", 3 }, { "type", "Debuff" } }));
    enemy->effects_manager->dataDebuff.push_back(makeEffectRecord(
        { { "effect", "bleeding" }, { "duration", 3 }, { "type", "Debuff" }, { "no_disperse", true } }));
    battle->setupViewForAmbush("enemy", 0);
    std::vector<std::string> left;
    for (const auto& record : enemy->effects_manager->dataDebuff) left.push_back(platform::getString(*record, "effect"));
    EXPECT_EQ(left, c.left);
    battle->destroy();
  }
}

TEST_F(TurnStart, ThePlayersTurnResetsTheActionAndAimsAtALivingEnemy) {
  field({ { "player", 0, UnitKind::Character }, { "enemy", 0, UnitKind::Enemy }, { "enemy", 1, UnitKind::Enemy } });
  at("enemy", 0)->die();
  BattleVars::PLAYER_TARGET = BattleVars::MASTER_PLAYER_TARGET = 0;
  BattleVars::SKILL_USED_ID = "skill_1";
  BattleVars::ATTACK_TYPE = "skill";
  BattleVars::IS_CRITICAL = BattleVars::IS_SELF_SKILL = true;
  BattleVars::ATTACKER_TYPE = "PET";
  battle->total_damage = 250;
  battle->part("actionBar1")->setVisible(true);
  std::vector<std::string> turns;
  battle->onPlayerTurn = [&](const std::shared_ptr<Combatant>& unit, std::string_view) {
    turns.push_back(unit->getPlayerTeam() + std::to_string(unit->getPlayerNumber()));
  };
  battle->setupViewForAmbush("player", 0);
  EXPECT_EQ(turns, (std::vector<std::string> { "player0" }));
  EXPECT_EQ(at("player", 0)->attacks, 0) << "the player chooses the action";
  EXPECT_EQ(BattleVars::PLAYER_TARGET, 1);
  EXPECT_EQ(BattleVars::MASTER_PLAYER_TARGET, 1);
  EXPECT_EQ(BattleVars::SKILL_USED_ID, "");
  EXPECT_EQ(BattleVars::ATTACK_TYPE, "");
  EXPECT_FALSE(BattleVars::IS_CRITICAL || BattleVars::IS_SELF_SKILL);
  EXPECT_EQ(BattleVars::ATTACKER_TYPE, "");
  EXPECT_EQ(battle->total_damage, 0);
  EXPECT_EQ(battle->attacker_model, at("player", 0));
  EXPECT_TRUE(battle->part("actionBar")->visible()) << "the lead's action bar";
  EXPECT_FALSE(battle->part("actionBar1")->visible());

  // An enemy's turn: not the player's; the unit chooses its own action.
  battle->setupViewForAmbush("enemy", 1);
  EXPECT_EQ(at("enemy", 1)->attacks, 1);
  EXPECT_EQ(BattleVars::ATTACKER_TYPE, "ENEMY");
  EXPECT_FALSE(battle->part("actionBar")->visible());
}

TEST_F(TurnStart, TeammatesArePlayedByThePlayerOnlyWhenControllable) {
  struct Case {
    bool controllable;
    UnitKind kind;
    bool players;
  } cases[] = { { false, UnitKind::Character, false }, { true, UnitKind::Character, true }, { true, UnitKind::Npc, false } };
  for (const Case& c : cases) {
    units.clear();
    field({ { "player", 0, UnitKind::Character }, { "player", 1, c.kind }, { "enemy", 0, UnitKind::Enemy } });
    Character::teammate_controllable = c.controllable;  // the shell decides it as it opens the battle screen
    battle->setupViewForAmbush("player", 1);
    EXPECT_EQ(at("player", 1)->attacks, c.players ? 0 : 1);
    EXPECT_EQ(battle->part("actionBar1")->visible(), c.players);
    battle->destroy();
  }
  Character::teammate_controllable = false;
}

}  // namespace
}  // namespace dw::test
