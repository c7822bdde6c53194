// The triggers of talents, senjutsu and gear that answer the fight: reactions of a hit character, the once-a-battle
// low-CP debuff, Wolfram, weaken and freeze, and what an attacker takes back from the damage it dealt.
#include <gtest/gtest.h>

#include "Combat/HealthManager.h"
#include "DamageFixture.h"
#include "Storage/GearBuffs.h"
#include "Storage/SkillLevelTables.h"

namespace dw::test {
namespace {

using platform::Value;

// Fills the static talent, senjutsu and weapon tables with small rows made for these tests. A test
// picks rows by id through a Look, builds a Scene of attacker and defender from it, and then
// either calls one check of the effects manager or goes through reduceCP or reduceHealth.
class ReactionTriggers : public ::testing::Test {
 protected:
  void SetUp() override {
    // Many rows leave fields out on purpose to reach a default or a refusal: 1210 names no effect
    // and falls back to a stun, 1212 has no threshold, 1202 has an empty effect, 1221 has no
    // amount. Chances and amounts sit where a test can step on either side of them, so changing a
    // number here moves the expected values below.
    TalentSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_1201:1","on_hit_taken":{"effect":"bless","target":"self","amount":15}},
      {"id":"skill_1202:1","on_hit_taken":{"effect":"","chance":100}},
      {"id":"skill_1203:1","on_hit_taken":{"effect":"burn","skill_id":"own_key","duration":4,"calc_type":"number"}},
      {"id":"skill_1210:1","on_low_cp":{"threshold":300}},
      {"id":"skill_1211:1","on_low_cp":{"threshold":200,"effect":"fear","effect_name":"Fear","duration":2}},
      {"id":"skill_1212:1","on_low_cp":{"effect":"fear"}},
      {"id":"skill_1213:1","on_low_cp":{"threshold":0}},
      {"id":"skill_1220:1","effects":[{"effect":"chance_to_blind_and_numb","amount_cp":50,"amount":20,"duration":2}]},
      {"id":"skill_1221:1","effects":[{"effect":"chance_to_blind_and_numb","amount_cp":50}]},
      {"id":"skill_1107:1","chance":60,"damage_count":500,"reduce_damage_taken":25},
      {"id":"skill_1030:1","chance":40,"amount":20,"duration":2},
      {"id":"skill_1042:1","chance":40,"duration":3},
      {"id":"skill_1230:1","passive_stats":[{"field":"freeze_chance","calc":"number","amount":100},
                                            {"field":"freeze_duration","calc":"number","amount":1.6}]},
      {"id":"skill_1025:1","chance_to_recover":30,"amount_recover_hp":10},
      {"id":"skill_1015:1","chance_to_rebound":101,"amount_rebound":25},
      {"id":"skill_1015:2","chance_to_rebound":0,"amount_rebound":25},
      {"id":"skill_1240:1","restore_cp_prc":10},
      {"id":"skill_1241:1","passive_stats":[{"field":"lifesteal","calc":"percent","amount":10},
                                            {"field":"lifesteal","calc":"number","amount":4.5}]}])"));
    SenjutsuSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_3301:1","on_hit_taken":{"effect":"slow","amount":30}},
      {"id":"skill_3302:1","on_low_cp":{"threshold":300,"effect":"sleep"}}])"));
    // The rows of wpn_heal are ordered for the first-match rule: the first can never pass with a
    // chance of 0, the second heals 2.5 percent, and the third would give a flat 70 but must not
    // be reached.
    WeaponBuffs::constructData(Value::parse(R"([
      {"id":"wpn_feed","effects":[{"effect":"bloodfeed_attack","chance":30,"amount":20}]},
      {"id":"wpn_heal","effects":[{"effect":"recover_hp_when_attacked","chance":0,"amount":100},
                                  {"effect":"recover_hp_when_attacked","chance":100,"calc_type":"percent","amount":2.5},
                                  {"effect":"recover_hp_when_attacked","chance":100,"amount":70}]}])"));
  }
  // The tables are static, so rows left in place would still be there for later tests in the same
  // process.
  void TearDown() override {
    TalentSkillLevel::reset();
    SenjutsuSkillLevel::reset();
    WeaponBuffs::reset();
  }
};

// Keeps the order of the list, so comparing the result checks the order in which effects were
// added as well as their names.
std::vector<std::string> ids(const EffectList& list) {
  std::vector<std::string> out;
  for (const auto& record : list) out.push_back(platform::getString(*record, "effect"));
  return out;
}

// Gives the first match, or null if there is none. The pointer leads into a record of the list, so
// it is good while that record lives.
const Value* find(const EffectList& list, const std::string& id) {
  for (const auto& record : list)
    if (platform::getString(*record, "effect") == id) return record.get();
  return nullptr;
}

TEST_F(ReactionTriggers, TheScanGathersTalentsThenSenjutsuWithTheirSkillIds) {
  // blocker is an effect given to the defender before the scan; an empty text means none.
  struct Case {
    const char* what;
    Look look;
    bool enemy;
    const char* blocker;
    std::vector<std::string> skillIds;
  } cases[] = {
    { "talents in list order, then senjutsu; an own skill_id stays",
      { .talents = "skill_1203:1,skill_1201:1", .senjutsu = "skill_3301:1" },
      false,
      "",
      { "own_key", "skill_1201", "skill_3301" } },
    { "a row without the key adds nothing; a text without a comma is one entry",
      { .talents = "skill_1240:1", .senjutsu = "skill_3301:1" },
      false,
      "",
      { "skill_3301" } },
    { "passives switched off by disable_passive_talent",
      { .talents = "skill_1201:1" },
      false,
      "disable_passive_talent",
      {} },
    { "an enemy has none", {}, true, "", {} },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A null Look makes that side an enemy without a character record, which is how the last case
    // gets a unit with no talents.
    Scene s(&c.look, c.enemy ? nullptr : &c.look);
    if (*c.blocker) s.defender->give(c.blocker, 2, 0, true);
    const Value found = s.defender->effects_manager->getOnHitTakenTriggers(s.defender.get());
    // A trigger without its own skill_id is given the talent's id with the level cut off:
    // skill_1201:1 is listed as skill_1201.
    std::vector<std::string> skillIds;
    for (const Value& trigger : found) skillIds.push_back(platform::getString(trigger, "skill_id"));
    EXPECT_EQ(skillIds, c.skillIds);
  }
}

TEST_F(ReactionTriggers, AHitCharacterFiresItsOnHitTakenTriggers) {
  const Look attackerLook {};
  const Look defenderLook { .talents = "skill_1201:1,skill_1202:1,skill_1203:1", .senjutsu = "skill_3301:1" };
  Scene s(&attackerLook, &defenderLook);
  s.defender->effects_manager->checkPassiveEffectsAfterBeingHit(s.defender, s.attacker);

  const Value* bless = find(s.defender->effects_manager->buffs(), "bless");
  ASSERT_NE(bless, nullptr) << "target self: a buff on the hit character";
  EXPECT_EQ(platform::getInt(*bless, "amount"), 15);
  // The row for skill_1201 has no calc_type, so this is the default; the burn row below names
  // number and keeps it.
  EXPECT_EQ(platform::getString(*bless, "calc_type"), "percent");

  EXPECT_EQ(ids(s.attacker->effects_manager->debuffs()), (std::vector<std::string> { "burn", "slow" }))
      << "other targets: debuffs on the attacker, in scan order; the empty effect is skipped";
  const Value* burn = find(s.attacker->effects_manager->debuffs(), "burn");
  ASSERT_NE(burn, nullptr);
  EXPECT_EQ(platform::getInt(*burn, "duration"), 4);
  EXPECT_EQ(platform::getString(*burn, "calc_type"), "number");
}

TEST_F(ReactionTriggers, LowCpTriggersFireOnceEachBelowTheirThreshold) {
  const Look look { .talents = "skill_1210:1,skill_1211:1,skill_1212:1,skill_1213:1" };
  Scene s(&look, nullptr);
  // Two more opponents beside the scene's defender, to tell a hit on the whole side from a hit on
  // one target. The dead one stays in its slot with 0 HP.
  auto second = s.b->add(Kind::Enemy, "enemy", 1, "ene_2");
  auto dead = s.b->add(Kind::Enemy, "enemy", 2, "ene_3");
  second->fill(1000, 100);
  dead->fill(1000, 100);
  dead->health_manager->current_hp = 0;
  HealthManager& health = *s.attacker->health_manager;
  // Written directly, so setting the start value does not itself pass through reduceCP and fire a
  // trigger.
  health.current_cp = 400;
  auto stuns = [&](TestUnit& unit) { return unit.effects_manager->hadEffect("stun"); };

  // 400 - 100 leaves exactly 300, and the next call leaves 299: the CP has to be below the
  // threshold, not equal to it.
  health.reduceCP(100, "Drain -");
  EXPECT_FALSE(stuns(*s.defender)) << "at 300 exactly nothing fires";
  health.reduceCP(1, "Drain -");
  EXPECT_TRUE(stuns(*s.defender)) << "at 299 the threshold-300 trigger stuns";
  EXPECT_TRUE(stuns(*second)) << "every living opponent gets it";
  EXPECT_FALSE(stuns(*dead)) << "a dead opponent is skipped";
  EXPECT_EQ(platform::getString(*s.defender->effects_manager->getEffect("stun"), "effect_name"), "Stun");
  EXPECT_FALSE(s.defender->effects_manager->hadEffect("fear"));

  // The effects are cleared so that a second stun would be visible. 400 - 250 = 150 lies below
  // both 300 and 200, yet fear is the one that arrives, because skill_1210 was used up above.
  s.defender->effects_manager->clearAllEffect();
  health.current_cp = 400;
  health.reduceCP(250, "Drain -");
  EXPECT_FALSE(stuns(*s.defender)) << "the same trigger never fires twice in a battle";
  EXPECT_TRUE(s.defender->effects_manager->hadEffect("fear")) << "another talent's trigger still fires below 200";
  // Takes the CP from 150 to 0. Zero is not below a threshold of 0, so skill_1213 stays silent,
  // and lowCpFired lists the two that fired, without their level.
  health.reduceCP(150, "Drain -");
  EXPECT_EQ(s.attacker->effects_manager->lowCpFired,
            (std::set<std::string, std::less<>> { "skill_1210", "skill_1211" }))
      << "no threshold and a threshold of 0 never fire, even at 0 CP";
}

TEST_F(ReactionTriggers, LowCpTriggersOfSenjutsuAndTheirLimits) {
  struct Case {
    const char* what;
    Kind kind;
    const char* blocker;
    bool fires;
  } cases[] = {
    { "a senjutsu trigger of a character", Kind::Character, "", true },
    { "passives off", Kind::Character, "disable_passives", false },
    { "an NPC never", Kind::Npc, "", false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BattleScope b;
    auto unit = b->add(c.kind, "enemy", 0, "unit");
    // The same senjutsu goes to the NPC too, so in that case it is the kind of unit that stops the
    // trigger and not a missing skill.
    unit->record(recordOf({ .senjutsu = "skill_3302:1" }));
    unit->fill(1000, 400);
    auto opponent = b->add(Kind::Enemy, "player", 0, "foe");
    opponent->fill(1000, 100);
    if (*c.blocker) unit->give(c.blocker, 2, 0, true);
    // 400 - 350 = 50, far below the threshold of 300, so a case that does not fire is held back by
    // its kind or its blocker.
    unit->health_manager->reduceCP(350, "Drain -");
    EXPECT_EQ(opponent->effects_manager->hadEffect("sleep"), c.fires) << "an enemy-side unit hits the player side";
  }
}

TEST_F(ReactionTriggers, BlindAndNumbTalent) {
  // In this row amount_cp is the chance and amount the strength. A roll equal to the chance still
  // passes: 50 against 50 gives both effects, 51 gives none.
  struct Case {
    const char* talents;
    int32_t roll;
    std::vector<std::string> given;
  } cases[] = {
    { "skill_1220:1", 50, { "blind", "numb" } },
    { "skill_1220:1", 51, {} },
    { "skill_1221:1", 1, {} },  // no amount: nothing
    { "", 1, {} },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.talents) + " roll " + std::to_string(c.roll));
    const Look look { .talents = c.talents };
    Scene s(nullptr, &look);
    // Made after the scene, so the fixed roll is there for the check below and is not spent on the
    // set-up.
    FirstRoll roll(c.roll);
    s.defender->effects_manager->checkBlindAttackerPassive(s.defender, s.attacker);
    EXPECT_EQ(ids(s.attacker->effects_manager->debuffs()), c.given);
    if (!c.given.empty()) {
      const Value* blind = find(s.attacker->effects_manager->debuffs(), "blind");
      EXPECT_EQ(platform::getInt(*blind, "amount"), 20);
    }
  }
}

TEST_F(ReactionTriggers, WolframRaisesItsBuffAfterABigEnoughHit) {
  // Two limits with different edges: a roll of 60 against a chance of 60 passes, but the damage
  // has to be above 500, so 501 raises the buff and 500 does not.
  struct Case {
    int32_t roll, damage;
    bool buff;
  } cases[] = { { 60, 501, true }, { 61, 501, false }, { 60, 500, false } };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.roll) + " " + std::to_string(c.damage));
    const Look look { .talents = "skill_1107:1" };
    Scene s(nullptr, &look);
    FirstRoll roll(c.roll);
    s.defender->effects_manager->calculateChanceFromTalent_Wolfram(c.damage);
    ASSERT_EQ(s.defender->effects_manager->hadEffect("wolfram"), c.buff);
    // The strength of the buff is the row's reduce_damage_taken.
    if (c.buff) { EXPECT_EQ(platform::getInt(*s.defender->effects_manager->getEffect("wolfram"), "amount"), 25); }
  }
}

TEST_F(ReactionTriggers, WeakenAndFreezeOfTheAttacker) {
  // The two checks treat the edge differently. Weaken needs a chance above the roll, so 40 against
  // 40 fails and 39 passes; the talent freeze accepts 40 against 40. At 41 the passive freeze
  // chance of 100 takes over, and its duration of 1.6 is rounded to 2 turns.
  struct Case {
    const char* what;
    const char* talents;
    int32_t skillType, roll;
    bool weaken;
    int32_t frozenTurns;  // 0: not frozen
  } cases[] = {
    { "weaken needs the chance above the roll", "skill_1030:1", 1, 40, false, 0 },
    { "weaken below the chance", "skill_1030:1", 3, 39, true, 0 },
    { "water freeze by talent at the chance", "skill_1042:1,skill_1230:1", 5, 40, false, 3 },
    { "above it falls through to the passive chance", "skill_1042:1,skill_1230:1", 5, 41, false, 2 },
    { "a fire skill has no talent freeze", "skill_1042:1", 2, 1, false, 0 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Look look { .talents = c.talents };
    Scene s(&look, nullptr);
    s.b->skill_type = c.skillType;
    FirstRoll roll(c.roll);
    // The checks are called on the defender's manager, which receives the effect, while the
    // talents that decide it belong to the attacker.
    auto& engine = *s.defender->effects_manager;
    if (c.skillType == 1 || c.skillType == 3)
      engine.checkWeakenEnemy();
    else
      engine.checkFreezeEnemy();
    EXPECT_EQ(engine.hadEffect("weaken"), c.weaken);
    EXPECT_EQ(engine.hadEffect("frozen"), c.frozenTurns > 0);
    if (c.frozenTurns > 0) {
      EXPECT_EQ(platform::getInt(*engine.getEffect("frozen"), "duration"), c.frozenTurns);
      EXPECT_EQ(platform::getInt(*engine.getEffect("frozen"), "amount"), 80);
    }
  }
}

TEST_F(ReactionTriggers, TheAttackerHealsFromTheDamageItDealt) {
  // The damage is 500, so the talent's 10 percent is 50 and the gear's 20 percent is 100. At a
  // roll of 30 the talent fails, since its chance must be above the roll, but the gear still
  // passes with an equal chance. Lifesteal gives 50 + 4.5 = 54.5, healed as 55, even at a roll of
  // 100.
  struct Case {
    const char* what;
    Look look;
    const char* attackType;
    int32_t roll;
    int32_t healed;
  } cases[] = {
    { "talent and gear both at a roll of 29", { .weapon = "wpn_feed", .talents = "skill_1025:1" }, "weapon", 29, 150 },
    { "the talent needs the chance above the roll",
      { .weapon = "wpn_feed", .talents = "skill_1025:1" },
      "weapon",
      30,
      100 },
    { "the gear row only on weapon attacks", { .weapon = "wpn_feed", .talents = "skill_1025:1" }, "skill", 29, 50 },
    { "lifesteal: 10 percent plus 4.5 rounded", { .talents = "skill_1241:1" }, "skill", 100, 55 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s(&c.look, nullptr);
    s.b->attack_type = c.attackType;
    // Half of the full 2000, so the healing is not cut short by the maximum.
    s.attacker->health_manager->current_hp = 1000;
    FirstRoll roll(c.roll);
    s.defender->effects_manager->checkRecoverHPAfterHealthDeduct(500);
    EXPECT_EQ(s.attacker->health_manager->getCurrentHP(), 1000 + c.healed);
  }
}

TEST_F(ReactionTriggers, TheReboundTalentThrowsAShareOfTheHitBackAtTheAttacker) {
  // No roll is fixed in this test: the chances of 101 and 0 settle the outcome whatever is drawn.
  // A quarter of 400 is 100, taken from the attacker's full 2000.
  struct Case {
    const char* what;
    const char* talents;
    int32_t lost;
  } cases[] = {
    { "a chance above every roll throws back a quarter of 400", "skill_1015:1", 100 },
    { "a chance of 0 never does", "skill_1015:2", 0 },
    { "without the talent nothing comes back", "", 0 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Look hit { .talents = c.talents };
    Scene s(nullptr, &hit);
    s.defender->effects_manager->checkReboundAfterHPDeduct(400);
    EXPECT_EQ(s.attacker->health_manager->getCurrentHP(), 2000 - c.lost);
  }
}

TEST_F(ReactionTriggers, APlainHitRunsTheDealtDamageHooks) {
  const Look attacker { .talents = "skill_1240:1,skill_1241:1" };
  const Look defender { .weapon = "wpn_heal" };
  Scene s(&attacker, &defender);
  s.attacker->health_manager->current_hp = 1000;
  s.attacker->health_manager->current_cp = 100;
  // The earlier tests call one check at a time; this goes through reduceHealth, where the plain
  // label sets off the attacker's and the defender's hooks together. The defender ends at 2000 -
  // 600 + 50 = 1450; with the third gear row in place of the second it would be 1470.
  s.defender->health_manager->reduceHealth(600, "-");
  EXPECT_EQ(s.attacker->health_manager->getCurrentCP(), 160) << "10 percent of 600 as CP";
  EXPECT_EQ(s.attacker->health_manager->getCurrentHP(), 1000 + 60 + 5) << "lifesteal";
  EXPECT_EQ(s.defender->health_manager->getCurrentHP(), 2000 - 600 + 50)
      << "the first gear row that passes heals: 2.5 percent of 2000";

  // Had the hooks run for this label, 10 percent of 300 would have raised the CP from 160 to 190.
  s.defender->health_manager->reduceHealth(300, "Burn -");
  EXPECT_EQ(s.attacker->health_manager->getCurrentCP(), 160) << "other labels run no hooks";
}

}  // namespace
}  // namespace dw::test
