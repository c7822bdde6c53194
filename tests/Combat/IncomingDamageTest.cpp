/*
 * Checks how a hit is lowered, paid for in CP, thrown back, delayed or turned into healing before
 * and while it reaches the defender. The large table sends plain hits through reduceHealth and
 * compares net HP and CP with the values before the hit, so it covers the order of the stages as
 * well as their sums. The defer and gear tests call the effects manager step by step, because the
 * bank it keeps between hits and the values it returns matter there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Combat/HealthManager.h"
#include "DamageFixture.h"
#include "Storage/GearBuffs.h"
#include "Storage/SkillLevelTables.h"

namespace dw::test {
namespace {

using platform::Value;

// Run this before building a Scene whose look names one of these ids. The two rows of
// acc_absorb_two differ in chance, 30 and 70, so that one roll between them can tell them apart.
void loadIncomingDamageTables() {
  WeaponBuffs::constructData(Value::parse(R"([
    {"id":"wpn_shield_40","effects":[{"effect":"weapon_cp_shield","amount":40,"amount_cp":4}]},
    {"id":"wpn_shield_free","effects":[{"effect":"cp_shield_weapon","amount":40,"amount_cp":0}]}])"));
  AccessoryBuffs::constructData(Value::parse(R"([
    {"id":"acc_chakra_7","effects":[{"effect":"gear_cp_shield","amount":7,"amount_cp":1.5}]},
    {"id":"acc_absorb","effects":[{"effect":"absorb_damage_to_hp","calc_type":"percent","amount":20,"chance":100}]},
    {"id":"acc_absorb_two","effects":[{"effect":"absorb_damage_to_hp","calc_type":"number","amount":40,"chance":30},
                                      {"effect":"absorb_damage_to_hp","calc_type":"number","amount":70,"chance":70}]},
    {"id":"acc_to_cp","effects":[{"effect":"convert_damage_taken_cp","calc_type":"percent","amount":10,"chance":100}]},
    {"id":"acc_cost_hp","effects":[{"effect":"cp_consume_to_hp","calc_type":"number","amount":50},
                                   {"effect":"recover_hp_by_cp_cost","calc_type":"percent","amount":50}]}])"));
  TalentSkillLevel::constructData(Value::parse(R"([
    {"id":"skill_1295:1","effects":[{"effect":"cp_shield","duration":0,"amount":50,"amount_cp":2}]}])"));
}

// A plain hit ("-") of the attacker on the defender, through the defender's health manager.
struct Case {
  const char* what;
  // Null makes the defender an enemy without gear or talents.
  const Look* defender;
  std::function<void(Scene&)> setUp;
  int32_t hit;
  // This is the net change, so it is negative when the unit heals more than it loses.
  int32_t hpLoss;  // of the defender
  int32_t cpLoss;  // of the defender
  int32_t attackerHpLoss;
};

TEST(IncomingDamageTest, ReducersAndShieldsOnAPlainHit) {
  loadIncomingDamageTables();
  // At 2 CP for each point, 30 CP buys 15 of the 50 points this shield could absorb, so a hit of
  // 100 costs 85 HP. It scales down with the CP left.
  const Look snow { .talents = "skill_1295:1" };
  // Absorbs 7 of 100 at 1.5 CP each; the 10.5 is rounded up to 11.
  const Look chakra { .accessory = "acc_chakra_7" };
  // Does not scale down as the talent shield does: with 10 CP left it still absorbs all 40, and
  // the unit loses no more than the 10 it has.
  const Look weapon { .weapon = "wpn_shield_40" };
  // A price of 0 switches the shield off instead of making it free, so the full 100 lands.
  const Look freeWeapon { .weapon = "wpn_shield_free" };
  // Gives the buff as "percent" throughout. For cp_shield that makes no difference: its amount is
  // a divisor, and 101 costs 50 CP here just as it does below with "number".
  auto effect = [](const char* id, double amount) {
    return [=](Scene& s) { give(*s.defender, id, "percent", amount, false); };
  };
  // Absorption counts twice, as a heal and as less damage. At 30 a hit of 100 heals 30 and takes
  // 70, a net loss of 40; at 50 the two cancel out; at 100 the unit gains 100.
  const Case cases[] = {
    { "nothing in the way", nullptr, nullptr, 100, 100, 0, 0 },
    { "absorption 30: heals 30, takes 70", nullptr, effect("damage_absorption", 30), 100, 40, 0, 0 },
    { "liquidation armor 50", nullptr, effect("liquidation_armor", 50), 100, 0, 0, 0 },
    { "a torment spirit's hit passes everything", nullptr,
      [](Scene& s) {
        // The flag is global battle state, not a record on the unit, and it overrules all three
        // buffs given here, rage included.
        BattleVars::CAN_NOT_DODGE = true;
        give(*s.defender, "damage_absorption", "percent", 30, false);
        give(*s.defender, "cp_shield", "number", 2, false);
        give(*s.defender, "rage", "percent", 10, false);
      },
      100, 100, 0, 0 },
    { "serene mind throws the hit back", nullptr, effect("pet_serene_mind", 0), 100, 0, 0, 100 },
    { "absorption 100 ends the stage before serene mind", nullptr,
      [](Scene& s) {
        // Nothing of the hit is left after the absorption, so serene mind has nothing to throw
        // back and the attacker keeps its HP.
        give(*s.defender, "damage_absorption", "percent", 100, false);
        give(*s.defender, "pet_serene_mind", "percent", 0, false);
      },
      100, -100, 0, 0 },
    { "breakthrough 40", nullptr, effect("breakthrough", 40), 100, 60, 0, 40 },
    { "rage hurts the attacker and the unit still takes it", nullptr, effect("rage", 10), 100, 100, 0, 100 },
    { "venom spread 10: the attacker loses a tenth of its own maximum", nullptr,
      [](Scene& s) {
        // A tenth of the attacker's 2000 is 200. With the defender's maximum raised to 5000, using
        // the wrong unit would show as 500.
        give(*s.defender, "venom_spread", "percent", 10, false);
        s.defender->health_manager->max_hp = 5000;  // not the attacker's 2000
      },
      100, 100, 0, 200 },
    { "CP shield 2 on 101 costs 50 and takes all", nullptr, effect("cp_shield", 2), 101, 0, 50, 0 },
    { "CP shield 2 with 49 CP takes nothing", nullptr,
      [](Scene& s) {
        // This shield pays in full or not at all. 101 divided by 2 is cut to 50, and with 49 CP
        // the whole hit lands and no CP is spent.
        give(*s.defender, "cp_shield", "number", 2, false);
        s.defender->health_manager->current_cp = 49;
      },
      101, 101, 0, 0 },
    { "CP shield 2 with exactly the 50 CP it costs takes all", nullptr,
      [](Scene& s) {
        // The edge of the same rule: CP equal to the cost is enough.
        give(*s.defender, "cp_shield", "number", 2, false);
        s.defender->health_manager->current_cp = 50;
      },
      101, 0, 50, 0 },
    { "a CP shield with divisor 0 cannot pay", nullptr, effect("cp_shield", 0), 101, 101, 0, 0 },
    { "a CP shield with a negative divisor cannot pay", nullptr, effect("pet_cp_shield", -4), 100, 100, 0, 0 },
    { "pet CP shield 4 on 100 costs 25", nullptr, effect("pet_cp_shield", 4), 100, 0, 25, 0 },
    { "the purify shield without an amount divides by 2", nullptr, effect("cp_shield_and_increase_purify", 0), 100, 0,
      50, 0 },
    { "talent shield 50 at 2 CP each with 30 CP absorbs 15", &snow,
      [](Scene& s) { s.defender->health_manager->current_cp = 30; }, 100, 85, 30, 0 },
    { "talent shield off while passives are disabled", &snow,
      [](Scene& s) { give(*s.defender, "disable_passives", "number", 0, true); }, 100, 100, 0, 0 },
    { "gear shield 7 percent at 1.5 CP each costs 11", &chakra, nullptr, 100, 93, 11, 0 },
    { "weapon shield 40 with 10 CP: absorbs 40, charged 20", &weapon,
      [](Scene& s) { s.defender->health_manager->current_cp = 10; }, 100, 60, 10, 0 },
    { "a weapon shield with amount_cp 0 cannot pay", &freeWeapon, nullptr, 100, 100, 0, 0 },
    { "a weapon shield is off with the weapon's effects", &weapon,
      [](Scene& s) { give(*s.defender, "disable_weapon_effect", "number", 0, true); }, 100, 100, 0, 0 },
    { "a hit that reduces HP as damage skips the shields", nullptr,
      [](Scene& s) {
        // With this flag set, both the shield and the absorption are passed over, so HP falls by
        // the full 100 and CP stays.
        BattleVars::REDUCED_HP_AS_DAMAGE = true;
        give(*s.defender, "cp_shield", "number", 2, false);
        give(*s.defender, "damage_absorption", "percent", 30, false);
      },
      100, 100, 0, 0 },
  };
  for (const Case& c : cases) {
    Scene s(nullptr, c.defender);
    HealthManager& health = *s.defender->health_manager;
    // Set before the case's own setup, so that heals have room below the maximum and a case can
    // still change the unit.
    health.current_hp = 1000;
    if (c.setUp) c.setUp(s);
    // Read after the setup, because some cases change the defender's CP and the loss must count
    // from there.
    const int32_t hp = health.current_hp, cp = health.current_cp;
    health.reduceHealth(c.hit, "-");
    EXPECT_EQ(hp - health.current_hp, c.hpLoss) << c.what;
    EXPECT_EQ(cp - health.current_cp, c.cpLoss) << c.what;
    EXPECT_EQ(2000 - s.attacker->health_manager->current_hp, c.attackerHpLoss) << c.what;
  }
}

TEST(IncomingDamageTest, OnlyThePlainHitLabelIsReduced) {
  Scene s(nullptr, nullptr);
  give(*s.defender, "damage_absorption", "percent", 30, false);
  give(*s.defender, "rage", "percent", 10, false);
  // The label alone makes the difference: the full 100 is taken, nothing is healed, and rage does
  // not reach the attacker.
  s.defender->health_manager->reduceHealth(100, "Burn -");
  EXPECT_EQ(s.defender->health_manager->current_hp, 1900);
  EXPECT_EQ(s.attacker->health_manager->current_hp, 2000);
}

// The cap is 25 percent of 4000, so 1000 in total. The first 600 is banked whole, the 700 finds
// room for 400 and lets 300 through, and the last 500 passes untouched. The return value is the
// damage still to be taken.
TEST(IncomingDamageTest, DeferBanksUpToItsCapAndPaysOnceEnded) {
  Scene s(nullptr, nullptr);
  s.defender->fill(4000, 400);
  auto& engine = *s.defender->effects_manager;
  give(*s.defender, "defer", "percent", 25, false, 3);
  engine.deferred_heal_block = 2;
  EXPECT_EQ(engine.bankDeferredDamage(600), 0);
  EXPECT_EQ(engine.bankDeferredDamage(700), 300);
  EXPECT_EQ(engine.bankDeferredDamage(500), 500) << "the cap bounds the whole bank";
  // The text names the part that was banked, 400, not the hit of 700.
  EXPECT_NE(std::find(s.b->texts.begin(), s.b->texts.end(), "enemy0 Delayed 400"), s.b->texts.end());

  engine.checkDeferFinish();
  EXPECT_EQ(engine.deferred_damage, 1000) << "nothing falls due while the buff lasts";
  // Only the end of the buff makes the bank fall due. The next check takes the 1000 at once, from
  // 4000 to 3000, empties the bank and turns deferred_heal_block into an internal_injury of 2.
  engine.removeEffect("defer");
  engine.checkDeferFinish();
  EXPECT_EQ(s.defender->health_manager->current_hp, 3000);
  EXPECT_EQ(engine.deferred_damage, 0);
  ASSERT_TRUE(engine.hadEffect("internal_injury"));
  EXPECT_EQ(platform::getInt(*engine.getEffect("internal_injury"), "display_duration"), 2);

  // Nothing banked: no loss and no heal block.
  engine.removeEffect("internal_injury");
  // Set again with an empty bank: the check must still clear it, or it would linger for a later
  // bank.
  engine.deferred_heal_block = 2;
  engine.checkDeferFinish();
  EXPECT_EQ(s.defender->health_manager->current_hp, 3000);
  EXPECT_FALSE(engine.hadEffect("internal_injury"));
  EXPECT_EQ(engine.deferred_heal_block, 0);
}

TEST(IncomingDamageTest, DeferCaps) {
  struct Case {
    const char* calc;
    double amount;
    int32_t left;  // of a hit of 700 on a unit of max HP 4000
  } cases[] = {
    { "percent", 0, 700 }, { "number", 500, 200 }, { "flat", 500.9, 200 }, { "percent", 10, 300 }, { "", 10, 300 }
  };
  // A percentage is taken from the maximum of 4000, so 10 gives a cap of 400 and leaves 300 of
  // 700. "number" and "flat" use the amount itself, with 500.9 cut to 500. A cap of 0 banks
  // nothing.
  for (const auto& c : cases) {
    Scene s(nullptr, nullptr);
    s.defender->fill(4000, 400);
    give(*s.defender, "defer", c.calc, c.amount, false);
    EXPECT_EQ(s.defender->effects_manager->bankDeferredDamage(700), c.left) << c.calc << " " << c.amount;
  }
}

TEST(IncomingDamageTest, GearTurnsHitsAndCostsIntoHealthAndChakra) {
  loadIncomingDamageTables();
  {  // 20 percent of 300 is healed as 60, which the health manager halves; the damage goes on whole
    const Look look { .accessory = "acc_absorb" };
    Scene s(nullptr, &look);
    s.defender->health_manager->current_hp = 1000;
    EXPECT_EQ(s.defender->effects_manager->checkAbsorbDamage(s.defender, 300), 300);
    EXPECT_EQ(s.defender->health_manager->current_hp, 1030);
    // A negative hit comes back as 0 and must not be passed on.
    EXPECT_EQ(s.defender->effects_manager->checkAbsorbDamage(s.defender, -5), 0);
  }
  {  // one roll of 50 for both rows: only the row of chance 70 absorbs
    const Look look { .accessory = "acc_absorb_two" };
    Scene s(nullptr, &look);
    s.defender->health_manager->current_hp = 1000;
    // The flat 70 is halved like other absorbed damage, giving 35. Had both rows fired, the HP
    // would be 1055.
    FirstRoll roll(50);
    s.defender->effects_manager->checkAbsorbDamage(s.defender, 300);
    EXPECT_EQ(s.defender->health_manager->current_hp, 1035);
  }
  {  // damage to CP counts the hit before defer: a banked hit still gives CP
    const Look look { .accessory = "acc_to_cp" };
    Scene s(nullptr, &look);
    s.defender->health_manager->current_cp = 100;
    give(*s.defender, "defer", "number", 5000, false);
    auto& engine = *s.defender->effects_manager;
    // Must come before the banking: 10 percent of 500 gives 50 CP, while the 0 left after defer
    // would give none.
    engine.checkDamageToCP(s.defender, 500);
    EXPECT_EQ(engine.bankDeferredDamage(500), 0);
    EXPECT_EQ(s.defender->health_manager->current_cp, 150);
  }
  {  // a free cast still heals the flat 50; the percent row gives 0 of nothing
    const Look look { .accessory = "acc_cost_hp" };
    Scene s(&look, nullptr);
    HealthManager& health = *s.attacker->health_manager;
    health.current_hp = 1000;
    s.attacker->effects_manager->checkConsumeCPToHealth(health, 0);
    EXPECT_EQ(health.current_hp, 1050);
    // reduceCP sets off the same healing by itself, so no separate call is needed after paying for
    // a skill.
    health.reduceCP(100, "skill");
    EXPECT_EQ(health.current_hp, 1150) << "50 flat and 50 percent of the cost of 100";
  }
}

}  // namespace
}  // namespace dw::test
