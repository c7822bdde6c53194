// Opening a turn: skip-turn effects, the status words and what each makes of the turn, the purify roll, the
// per-action resets, the player's target and the hand-over to the player or to the unit.
#include "support/BattleFixture.h"

#include "platform/display/TextField.h"

namespace dw::test {
namespace {

// Opens single turns on a small battle and looks at what became of them. Each test places its
// units with field, gives them effects or settings, and starts a turn through setupViewForAmbush
// or calls one of the battle's handlers directly. The units count their attacks, chaos turns,
// teases and sensor turns, and these counts with the battle's shared variables tell which way the
// turn went.
class TurnStart : public BattleTest {
 protected:
  // A battle screen with units placed straight into their holders and no agility bar.
  void field(const std::vector<std::tuple<std::string, int, UnitKind>>& placed) {
    // Opened with both sides empty, so the units in the battle are just those placed below.
    battle = openBattle("MISSION", {}, {});
    for (const auto& [team, slot, kind] : placed) {
      auto unit = std::make_shared<FieldUnit>(kind, team, slot, team + std::to_string(slot));
      units.push_back(unit);
      battle->placeUnit(team, slot, unit, std::make_shared<platform::display::Sprite>());
      (team == "player" ? battle->character_team_players : battle->enemy_team_players).push_back(unit);
    }
    // Runs once after the loop, when the whole field stands, so linking sees both teams complete.
    battle->linkUnits();
  }
  // The cast isn't checked at run time. It holds because field puts nothing but FieldUnit objects
  // into the slots; ask only for a slot that was filled.
  std::shared_ptr<FieldUnit> at(const std::string& team, int slot) {
    return std::static_pointer_cast<FieldUnit>(battle->getUnit(team, slot));
  }
  std::shared_ptr<Battle> battle;
};

TEST_F(TurnStart, ASkipTurnEffectTakesWholeTurnsAndCountsItselfDown) {
  field({ { "player", 0, UnitKind::Character }, { "enemy", 0, UnitKind::Enemy } });
  auto enemy = at("enemy", 0);
  // The record is shared with the manager after the push, so the test can read the remaining
  // duration through its own handle.
  EffectRecord skip =
      makeEffectRecord({ { "effect", "skip_turn" }, { "duration", 2 }, { "chance", 100 }, { "type", "Debuff" } });
  enemy->effects_manager->pushDebuff(skip);
  for (int turn = 1; turn <= 3; ++turn) {
    battle->setupViewForAmbush("enemy", 0);
    // attacks is a running total. Duration 2 costs two turns, going to 1 and then 0, and the third
    // turn brings the first attack, with the duration staying at 0.
    EXPECT_EQ(enemy->attacks, turn == 3 ? 1 : 0) << "turn " << turn;
    EXPECT_EQ(platform::getNumber(*skip, "duration"), turn == 1 ? 1 : 0) << "turn " << turn;
  }
}

// Three zeros mean that the turn is lost. The same word can differ by kind of unit: tease costs an
// enemy its turn but gives a character a tease turn, and restriction stops an enemy but not a
// character. Barrier is played out as chaos, and poison leaves the attack alone.
TEST_F(TurnStart, TheStatusWordDecidesWhatTheTurnBecomes) {
  struct Case {
    const char* effect;
    UnitKind kind;
    int attacks, chaos, teases;
  } cases[] = {
    { "stun", UnitKind::Enemy, 0, 0, 0 },
    { "sleep", UnitKind::Npc, 0, 0, 0 },
    { "chaos", UnitKind::Enemy, 0, 1, 0 },
    { "barrier", UnitKind::Enemy, 0, 1, 0 },
    { "chaos", UnitKind::Character, 0, 1, 0 },
    { "tease", UnitKind::Enemy, 0, 0, 0 },
    { "tease", UnitKind::Character, 0, 0, 1 },
    { "restriction", UnitKind::Character, 1, 0, 0 },
    { "meridian_seal", UnitKind::Character, 1, 0, 0 },
    { "restriction", UnitKind::Enemy, 0, 0, 0 },
    { "toxic_tooth", UnitKind::Enemy, 0, 0, 0 },
    { "poison", UnitKind::Enemy, 1, 0, 0 },
    { "", UnitKind::Enemy, 1, 0, 0 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.effect) + (c.kind == UnitKind::Character ? " on a character" : ""));
    // Lets go of the previous case's units before field adds new ones to the same list.
    units.clear();
    field({ { "player", 0, UnitKind::Character }, { "enemy", 1, c.kind } });
    auto unit = at("enemy", 1);
    // As a hit lands it: through the effect engine, which marks the records that force a kind of turn.
    if (*c.effect)
      unit->effects_manager->addDebuff(
          platform::Value { { "effect", c.effect }, { "duration", 2 }, { "chance", 100 }, { "amount", 0 } }, unit);
    battle->setupViewForAmbush("enemy", 1);
    EXPECT_EQ(unit->attacks, c.attacks);
    EXPECT_EQ(unit->chaos, c.chaos);
    EXPECT_EQ(unit->teases, c.teases);
    battle->destroy();
  }
}

// A character whose defence set-up carries the sensor answers a lost or chaotic turn with its class skill, and
// then nothing else happens to that turn; the rule is the enemy side's, so the player's own character under the
// same words loses the turn or runs its chaos as any unit does. Other words never ask the sensor.
TEST_F(TurnStart, TheDefenceSensorAnswersTheEnemySidesLostTurnsOnly) {
  struct Case {
    const char* team;
    const char* effect;
    int sensorTurns, chaos, teases;
  } cases[] = {
    { "enemy", "stun", 1, 0, 0 },  { "enemy", "chaos", 1, 0, 0 }, { "enemy", "barrier", 1, 0, 0 },
    { "enemy", "tease", 0, 0, 1 }, { "player", "stun", 0, 0, 0 }, { "player", "chaos", 0, 1, 0 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.effect) + " on the " + c.team + " side");
    units.clear();
    // Both sides are characters, so the rows differ by side and word and not by kind of unit.
    field({ { "player", 0, UnitKind::Character }, { "enemy", 0, UnitKind::Character } });
    auto unit = at(c.team, 0);
    unit->defenseSensor = true;
    unit->effects_manager->addDebuff(
        platform::Value { { "effect", c.effect }, { "duration", 2 }, { "chance", 100 }, { "amount", 0 } }, unit);
    battle->setupViewForAmbush(c.team, 0);
    EXPECT_EQ(unit->sensorTurns, c.sensorTurns);
    EXPECT_EQ(unit->chaos, c.chaos);
    EXPECT_EQ(unit->teases, c.teases);
    // Holds in all six rows: a turn that went to the sensor, to chaos or to a tease, or was lost,
    // has no normal attack on top.
    EXPECT_EQ(unit->attacks, 0);
    battle->destroy();
  }
}

// The turn can still be opened for a unit that has died, so the opening itself has to notice it
// and start no attack.
TEST_F(TurnStart, AUnitDeadAtItsTurnGivesItUp) {
  field({ { "player", 0, UnitKind::Character }, { "enemy", 0, UnitKind::Enemy } });
  at("enemy", 0)->die();
  battle->setupViewForAmbush("enemy", 0);
  EXPECT_EQ(at("enemy", 0)->attacks, 0);
}

// Chances of 0 and 100 make the roll certain. Of three debuffs only poison can go: weaken_unpurify
// stays by its id, and bleeding by its no_disperse flag.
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
      enemy->effects_manager->pushDebuff(
          makeEffectRecord({ { "effect", id }, { "duration", 3 }, { "type", "Debuff" } }));
    enemy->effects_manager->pushDebuff(makeEffectRecord(
        { { "effect", "bleeding" }, { "duration", 3 }, { "type", "Debuff" }, { "no_disperse", true } }));
    battle->setupViewForAmbush("enemy", 0);
    std::vector<std::string> left;
    for (const auto& record : enemy->effects_manager->debuffs()) left.push_back(platform::getString(*record, "effect"));
    EXPECT_EQ(left, c.left);
    battle->destroy();
  }
}

// Leaves values of an earlier action in the shared variables, opens the player's turn and checks
// that they are gone. Without the reset a critical, a skill id or the damage total would carry
// over into the new action.
TEST_F(TurnStart, ThePlayersTurnResetsTheActionAndAimsAtALivingEnemy) {
  field({ { "player", 0, UnitKind::Character }, { "enemy", 0, UnitKind::Enemy }, { "enemy", 1, UnitKind::Enemy } });
  // The target index still points at slot 0, whose unit is now dead, so the opening has to move
  // both target variables to slot 1.
  at("enemy", 0)->die();
  BattleVars::PLAYER_TARGET = BattleVars::MASTER_PLAYER_TARGET = 0;
  BattleVars::SKILL_USED_ID = "skill_1";
  BattleVars::ATTACK_TYPE = "skill";
  BattleVars::IS_CRITICAL = BattleVars::IS_SELF_SKILL = true;
  BattleVars::ATTACKER_TYPE = "PET";
  battle->total_damage = 250;
  // Shown beforehand, so the later check proves that the opening hides a teammate's bar and
  // doesn't merely find it hidden.
  battle->part("actionBar1")->setVisible(true);
  std::vector<std::string> turns;
  // Captures the local list by reference, so the callback is valid only while this test's body
  // runs.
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
  // The opening writes this for an enemy but left it empty for the player's character, after
  // clearing the earlier PET.
  EXPECT_EQ(BattleVars::ATTACKER_TYPE, "ENEMY");
  EXPECT_FALSE(battle->part("actionBar")->visible());
}

// A teammate waits for the player only when the setting is on and the unit is a character. An Npc
// acts by itself even with the setting on.
TEST_F(TurnStart, TeammatesArePlayedByThePlayerOnlyWhenControllable) {
  struct Case {
    bool controllable;
    UnitKind kind;
    bool players;
  } cases[] = { { false, UnitKind::Character, false },
                { true, UnitKind::Character, true },
                { true, UnitKind::Npc, false } };
  for (const Case& c : cases) {
    units.clear();
    field({ { "player", 0, UnitKind::Character }, { "player", 1, c.kind }, { "enemy", 0, UnitKind::Enemy } });
    // Set after field and before the turn opens, so the turn sees this case's value.
    Character::teammate_controllable = c.controllable;  // the shell decides it as it opens the battle screen
    battle->setupViewForAmbush("player", 1);
    EXPECT_EQ(at("player", 1)->attacks, c.players ? 0 : 1);
    EXPECT_EQ(battle->part("actionBar1")->visible(), c.players);
    battle->destroy();
  }
  // The flag is static and would otherwise stay on for tests that run later.
  Character::teammate_controllable = false;
}

}  // namespace
}  // namespace dw::test

namespace dw::test {
namespace {

// Disperse removes power_up but not sage_mode; disperse_all takes both, and unyielding and
// no_disperse buffs survive either. The single form also removes debuffs, with fast_forward
// spared. A target with no effects still shows the effect's caption, one whose buffs all hold out
// shows Resisted, and a chance of 0 shows nothing.
TEST_F(TurnStart, DisperseRecordsThinTheTargetsBuffsByTheirRules) {
  struct Case {
    const char* record;  // JSON of the hit's effect record
    std::vector<std::string> buffs, debuffs;
    std::vector<std::string> buffsLeft, debuffsLeft;
    std::string caption;  // "" when none shows
  } cases[] = {
    { R"({"effect":"disperse"})",
      { "power_up", "sage_mode", "unyielding", "kept" },
      {},
      { "sage_mode", "unyielding", "kept" },
      {},
      "Disperse" },
    { R"({"effect":"disperse_all"})",
      { "power_up", "sage_mode", "unyielding", "kept" },
      {},
      { "unyielding", "kept" },
      {},
      "Disperse All" },
    { R"({"effect":"disperse"})", {}, {}, {}, {}, "Disperse" },
    { R"({"effect":"disperse"})", { "sage_mode" }, {}, { "sage_mode" }, {}, "Resisted" },
    { R"({"effect":"disperse","chance":0})", { "power_up" }, {}, { "power_up" }, {}, "" },
    { R"({"effect":"single_disperse_all"})",
      { "sage_mode" },
      { "poison" },
      { "sage_mode" },
      {},
      "Single Disperse All" },
    { R"({"effect":"single_disperse_all"})", {}, { "fast_forward" }, {}, { "fast_forward" }, "Single Disperse All" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    units.clear();
    field({ { "player", 0, UnitKind::Character }, { "enemy", 0, UnitKind::Enemy } });
    auto target = at("enemy", 0);
    auto& manager = *target->effects_manager;
    // The made-up id kept stands for a buff that is protected by its flag and not by its id.
    for (const std::string& id : c.buffs)
      manager.pushBuff(makeEffectRecord(
          { { "effect", id }, { "duration", 3 }, { "type", "Buff" }, { "no_disperse", id == "kept" } }));
    for (const std::string& id : c.debuffs)
      manager.pushDebuff(makeEffectRecord({ { "effect", id }, { "duration", 3 }, { "type", "Debuff" } }));
    // The result is false in each row, whether or not anything was removed, so it can't be used to
    // tell if the disperse worked.
    EXPECT_FALSE(battle->handleDisperse(platform::Value::array({ platform::Value::parse(c.record) }), target));
    auto ids = [](const EffectList& list) {
      std::vector<std::string> out;
      for (const auto& r : list) out.push_back(platform::getString(*r, "effect"));
      return out;
    };
    EXPECT_EQ(ids(manager.buffs()), c.buffsLeft);
    EXPECT_EQ(ids(manager.debuffs()), c.debuffsLeft);
    // The captions wait in the battle's queue of floating texts, over the target's holder.
    std::vector<std::string> captions;
    const auto holder = battle->getObjectHolder("enemy", 0);
    for (const auto& item : battle->floatingTexts().buff_overlay()) {
      EXPECT_EQ(item.x, holder->x() + FloatingTexts::OFFSET_X);
      captions.emplace_back(item.text);
    }
    // Compares the whole queue, so a second caption for the same hit fails as well.
    EXPECT_EQ(captions, c.caption.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.caption });
    battle->destroy();
  }
}

}  // namespace
}  // namespace dw::test

namespace dw::test {
namespace {

// The battle remembers its last target as defender_model, and handleBlockDamage decides whether
// that unit holds a parry. An acting character takes its ignore chance off the block chance, so
// 100 against 100 leaves 0 and no parry.
TEST_F(TurnStart, TheLastTargetRollsItsParryAtTheNextTurnStart) {
  struct Case {
    const char* what;
    int block, ignore;  // the target's block chance; the acting character's chance to ignore it
    bool actorIsCharacter;
    bool parried;
  } cases[] = {
    { "block 100", 100, 0, false, true },
    { "block 0 never parries", 0, 0, false, false },
    { "strictly above the roll", 100, 1, true, false },  // 99: parried unless the roll is 99 or 100
    { "a character ignores part of it", 100, 100, true, false },
  };
  // A fixed seed makes the rolls the same on each run. It is made once for all cases, so adding or
  // moving a case can shift the rolls of those after it.
  PM_PRNG seeded(2024);
  BattleRollSource source(seeded);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    units.clear();
    field({ { "player", 0, UnitKind::Character },
            { "enemy", 0, c.actorIsCharacter ? UnitKind::Character : UnitKind::Enemy } });
    auto target = at("player", 0);
    target->block = c.block;
    at("enemy", 0)->ignoreBlock = c.ignore;
    // Sets the last target and the acting unit by hand, in place of a played attack. Both must be
    // set before the call, which reads them for the two chances.
    battle->defender_model = target;
    battle->attacker_model = at("enemy", 0);
    battle->handleBlockDamage();
    if (c.block == 100 && c.ignore == 1) {
      // 99 against rolls of 1 to 100: over many turn starts it parries unless the roll is 99 or 100.
      int parries = 0;
      // With 98 of 100 rolls below 99, about 392 parries are expected. The lower bound leaves room
      // for chance, and the upper one demands at least one miss.
      for (int i = 0; i < 400; ++i) {
        battle->handleBlockDamage();
        // A bool adds 1 when the parry is armed after the call and 0 when it isn't.
        parries += target->IS_BLOCK_DAMAGE;
      }
      EXPECT_GT(parries, 360);
      EXPECT_LT(parries, 400);
    } else {
      EXPECT_EQ(target->IS_BLOCK_DAMAGE, c.parried);
    }
    // Another unit becomes the last target: the parry holder is disarmed.
    battle->defender_model = at("enemy", 0);
    // The earlier target may still be armed, as in the first case. The call has to clear its flag
    // when another unit takes its place, or it would keep a parry from an old hit.
    battle->handleBlockDamage();
    EXPECT_FALSE(target->IS_BLOCK_DAMAGE);
    battle->destroy();
  }
}

}  // namespace
}  // namespace dw::test
