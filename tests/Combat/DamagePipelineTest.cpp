/*
 * Checks how a raw damage figure becomes the damage of a hit, both stage by stage and end to end.
 * Raising terms come first, then the clan hall and the critical multiplier, and the defender's
 * cuts come last. The first two tests load gear and level rows into shared tables; a case then
 * builds a Scene, sets battle variables or effects on it and compares whole numbers. Combustion is
 * a static flag, so a new Scene per case, which resets the battle variables, keeps one case's
 * settings out of the next. The element rule is tested apart, by a direct call to its own method.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Combat/BattleVars.h"
#include "DamageFixture.h"
#include "Storage/GearBuffs.h"
#include "Storage/SkillLevelTables.h"

namespace dw::test {
namespace {

using platform::Value;

// Gear and level rows the cases below wear; ids are unique to this file.
void loadTables() {
  // The two HP rows differ only in reduce_type. With 1000 of 2000 HP left, the CURRENT row adds
  // 100 points and the MAX row 200, so a mix-up of the two shows in the sum.
  WeaponBuffs::constructData(Value::parse(R"([
    {"id":"wpn_dmg_40","effects":[{"effect":"damage_increase","calc_type":"number","amount":40}]},
    {"id":"wpn_dmg_hp","effects":[{"effect":"power_up_by_hp","calc_type":"percent","reduce_type":"CURRENT","amount":10},
                                  {"effect":"power_up_by_hp","calc_type":"percent","reduce_type":"MAX","amount":10}]}])"));
  // The fractions are deliberate: 12.5 raises by 12 and 20.7 counts as 20, so rounding up would
  // fail the cases that wear them. The text "lots" stands where a number is expected, beside a
  // good row that must still count.
  AccessoryBuffs::constructData(Value::parse(R"([
    {"id":"acc_dmg_125","effects":[{"effect":"damage_increase","calc_type":"percent","amount":12.5}]},
    {"id":"acc_guard","effects":[{"effect":"damage_reduce","calc_type":"number","amount":100},
                                 {"effect":"damage_reduce","calc_type":"percent","amount":30}]},
    {"id":"acc_cut_30","effects":[{"effect":"damage_reduce","calc_type":"percent","amount":30}]},
    {"id":"acc_expose","effects":[{"effect":"expose_defence","calc_type":"percent","amount":10}]},
    {"id":"acc_crit","effects":[{"effect":"attacker_critical_damage_bonus","calc_type":"percent","amount":20.7},
                                {"effect":"mortal","calc_type":"number","amount":7}]},
    {"id":"acc_bad","effects":[{"effect":"damage_increase","calc_type":"number","amount":"lots"},
                               {"effect":"damage_increase","calc_type":"percent","amount":10}]}])"));
  // The ids carry the level after the colon and match the entries of a Look's talents string
  // letter for letter.
  TalentSkillLevel::constructData(Value::parse(R"([
    {"id":"skill_1290:1","passive_stats":[{"field":"damage_reduction","calc":"percent","amount":50}]},
    {"id":"skill_1102:1","increase_damage":10},
    {"id":"skill_1291:1","increase_critical_damage":12}])"));
  // The same 10 percent as talent skill_1102, so a character with both shows whether the terms
  // compound (1210) or merely add up (1200).
  SenjutsuSkillLevel::constructData(Value::parse(R"([{"id":"skill_3001:1","increase_damage":10}])"));
}

// Follows one hit through the stages: 1000 is raised to 1885, the critical hit makes it 2978, and
// the cuts leave 503. The stages are asked one at a time before the whole hit, so a failure shows
// which of them moved.
TEST(DamagePipelineTest, WorkedExampleGivesFiveHundredAndThree) {
  loadTables();
  // Designated initializers must follow the order in which Look declares its fields; a field left
  // out keeps its default.
  const Look attackerLook {
    .fire = 7, .wind = 15, .lightning = 10, .weapon = "wpn_dmg_40", .accessory = "acc_dmg_125"
  };
  // Two passive percent cuts, 30 from gear and 50 from the talent, plus a flat cut of 100 from the
  // same accessory.
  const Look defenderLook { .accessory = "acc_guard", .talents = "skill_1290:1" };
  Scene s(&attackerLook, &defenderLook);
  s.b->attack_type = "skill";
  // Type 1 is a wind jutsu, which is what brings the 15 wind points into the raising terms.
  s.b->skill_type = 1;
  s.b->critical = true;
  // These three are active effects. They are absent from the passive lists checked below and show
  // up only in the results of increaseDamage and decreaseDamage.
  give(*s.attacker, "strengthen", "percent", 20, false);
  give(*s.defender, "bleeding", "percent", 15, true);
  give(*s.defender, "protection", "percent", 30, false);

  auto& engine = *s.attacker->effects_manager;
  const auto raising = engine.increaseDamageFromPassive_Buff(s.attacker.get());
  EXPECT_EQ(raising.additive, 40);
  // Passive terms in the order they apply: 7 fire points at 0.4 each, 15 wind points, then the
  // accessory. They are listed with their fractions and lose them only when applied, so 2.8 raises
  // by 2 and 12.5 by 12.
  const std::vector<double> listed { 2.8, 15, 12.5, 0, 0 };
  // Must stop the test on a mismatch, because the loop below indexes both vectors by the same
  // count.
  ASSERT_EQ(raising.multiplicative.size(), listed.size());
  for (size_t i = 0; i < listed.size(); ++i) EXPECT_NEAR(raising.multiplicative[i], listed[i], 1e-9) << i;
  // The flat 40 goes in before the percentages: 1040 x 1.02 x 1.15 x 1.12 for the passives, then x
  // 1.2 for strengthen and x 1.15 for bleeding, is about 1885.5, cut to 1885.
  EXPECT_EQ(engine.increaseDamage(1000, s.defender.get()), 1885);
  const auto cutting = engine.decreaseDamageFromPassive_Buff(s.defender.get());
  EXPECT_EQ(cutting.additive, 100);
  // The order matters to this comparison: gear comes before the talent. Protection is missing
  // because it is an active cut.
  EXPECT_EQ(cutting.multiplicative, (std::vector<double> { 30, 50 }));
  // The input is 1885 x 1.58, the critical multiplier with 10 lightning points. The flat 100
  // leaves 2878, the passive cuts of 30 and 50 together take 75 percent and leave 719.5, and
  // protection takes 30 percent of that, giving 503.
  EXPECT_EQ(engine.decreaseDamage(2978, s.defender.get()), 503);
  EXPECT_EQ(s.hit(1000), 503);
}

// One case per rule of a stage, each from a base of 1000 unless it says otherwise.
TEST(DamagePipelineTest, EveryStageByTable) {
  // Loaded here as well, so that this test also passes when it is run alone.
  loadTables();
  // A character without points or gear. Some rules ask whether the attacker is a character, which
  // a null look, meaning an enemy, would not satisfy.
  const Look plain {};
  struct Case {
    const char* what;
    const Look* attacker;  // null: an enemy
    const Look* defender;
    std::function<void(Scene&)> setUp;
    int32_t expected;
    int32_t base { 1000 };
  };
  // The cases hold pointers to these looks, so the looks must be named variables that live until
  // the loop has ended.
  const Look fire7 { .fire = 7 };
  const Look gear125 { .accessory = "acc_dmg_125" };
  const Look hpGear { .weapon = "wpn_dmg_hp" };
  const Look exposed { .accessory = "acc_expose" };
  const Look guarded { .accessory = "acc_cut_30", .talents = "skill_1290:1" };
  const Look lightning10 { .lightning = 10 };
  // On a critical hit the percentages join the base 50: 50 + 20 + 12 = 82 gives 1820, and the 7
  // points are added afterwards for 1827.
  const Look critGear { .accessory = "acc_crit", .talents = "skill_1291:1" };
  const Look hall1 { .trainingHall = 1 }, hall2 { .trainingHall = 2 }, hall4 { .trainingHall = 4 };
  const Look badField { .accessory = "acc_bad" };
  const Look talentAndSage { .talents = "skill_1102:1", .senjutsu = "skill_3001:1" };
  // Builds a set-up step for a jutsu of the given type. The inner lambda copies the type because
  // it runs after the outer call has returned.
  auto skill = [](int32_t type) {
    return [type](Scene& s) {
      s.b->attack_type = "skill";
      s.b->skill_type = type;
    };
  };
  // Percent terms compound rather than add up, and the expected figures depend on it: 2 then 7
  // percent on 1000 is 1091.4, so 1091, where a sum would give 1090.
  const Case cases[] = {
    // stage 1: passive raising terms
    { "nothing to say", nullptr, nullptr, nullptr, 1000 },
    { "an enemy under combustion gets only the 30 percent", nullptr, nullptr,
      [](Scene&) { BattleVars::IS_COMBUSTION = true; }, 1300 },
    { "7 fire points on a weapon attack: 2 percent", &fire7, nullptr, nullptr, 1020 },
    { "7 fire points on a fire jutsu: 2 then 7 percent", &fire7, nullptr, skill(2), 1091 },
    { "a 12.5 percent gear row raises by 12", &gear125, nullptr, nullptr, 1120 },
    { "power-up rows: 10 percent of current HP 1000, then of max HP 2000", &hpGear, nullptr,
      [](Scene& s) { s.attacker->health_manager->current_hp = 1000; }, 1300 },
    { "a field that is no number counts 0 and spares the other term", &badField, nullptr, nullptr, 1100 },
    { "talent and senjutsu: 10 then 10 percent", &talentAndSage, nullptr, nullptr, 1210 },
    { "disabled passives keep the senjutsu term only", &talentAndSage, nullptr,
      [](Scene& s) { give(*s.attacker, "disable_passives", "number", 0, true); }, 1100 },
    // stage 1: active raising terms
    { "attacker strengthen 20, defender bleeding 15", nullptr, nullptr,
      [](Scene& s) {
        // One effect sits on each side, yet both raise the same hit: 1000 x 1.2 x 1.15 = 1380.
        give(*s.attacker, "strengthen", "percent", 20, false);
        give(*s.defender, "bleeding", "percent", 15, true);
      },
      1380 },
    { "defender rage 25 percent", nullptr, nullptr, [](Scene& s) { give(*s.defender, "rage", "percent", 25, false); },
      1250 },
    { "defender rage of 50 points", nullptr, nullptr, [](Scene& s) { give(*s.defender, "rage", "number", 50, false); },
      1050 },
    { "a record of another calc type adds nothing", nullptr, nullptr,
      [](Scene& s) { give(*s.attacker, "strengthen", "", 50, false); }, 1000 },
    { "senjutsu strengthen: 50 percent of max SP 100 in points", nullptr, nullptr,
      [](Scene& s) { give(*s.attacker, "senjutsu_strengthen", "", 50, false); }, 1050 },
    { "extreme mode 40 on a taijutsu jutsu", nullptr, nullptr,
      [&](Scene& s) {
        skill(6)(s);
        // The calc type is "number" here and "percent" in the next case, yet both add 40 percent:
        // extreme mode reads its amount as a percentage either way.
        give(*s.attacker, "extreme_mode", "number", 40, false);
      },
      1400 },
    { "extreme mode 40 on skill 1003", nullptr, nullptr,
      [](Scene& s) {
        // This attack is no jutsu, so extreme mode has to recognise it by its skill id.
        s.b->attack_type = "talent";
        s.b->skill_id = "skill_1003";
        give(*s.attacker, "extreme_mode", "percent", 40, false);
      },
      1400 },
    { "extreme mode on a weapon attack: nothing", nullptr, nullptr,
      [](Scene& s) { give(*s.attacker, "extreme_mode", "percent", 40, false); }, 1000 },
    { "a character's lightning jutsu counts both lightning faints", &plain, nullptr,
      [&](Scene& s) {
        skill(3)(s);
        // Two faints of 10 percent compound: 1000 x 1.1 x 1.1 = 1210.
        give(*s.defender, "thunder_faint", "percent", 10, true);
        give(*s.defender, "lightning_faint", "percent", 10, true);
      },
      1210 },
    { "a wind jutsu counts neither", &plain, nullptr,
      [&](Scene& s) {
        skill(1)(s);
        give(*s.defender, "thunder_faint", "percent", 10, true);
        give(*s.defender, "lightning_faint", "percent", 10, true);
      },
      1000 },
    { "an enemy's jutsu counts no faint", nullptr, nullptr,
      [&](Scene& s) {
        // Same jutsu type and same faint as in the lightning case above; only the attacker
        // differs, being an enemy.
        skill(3)(s);
        give(*s.defender, "thunder_faint", "percent", 10, true);
      },
      1000 },
    { "a defender's own expose gear", nullptr, &exposed, nullptr, 1100 },
    { "chill raises by 80 and cuts by 80 whatever its amount", nullptr, nullptr,
      [](Scene& s) { give(*s.defender, "chill", "number", 5, true); }, 360 },
    // stage 2: the clan training hall, multiplier rounded to a whole number
    { "clan hall level 1: x1", &hall1, nullptr, [](Scene& s) { s.b->mode = "CLAN"; }, 1000 },
    { "clan hall level 2: x2", &hall2, nullptr, [](Scene& s) { s.b->mode = "CLAN"; }, 2000 },
    { "clan hall level 4: x2, not x2.2", &hall4, nullptr, [](Scene& s) { s.b->mode = "CLAN"; }, 2000 },
    { "clan hall outside a clan battle", &hall2, nullptr, nullptr, 1000 },
    // stage 3: the critical multiplier
    { "an enemy's critical hit: x1.5", nullptr, nullptr, [](Scene& s) { s.b->critical = true; }, 1500 },
    { "decrease critical damage 20", nullptr, nullptr,
      [](Scene& s) {
        // The reduction comes off the bonus, not off the finished damage: 50 - 20 leaves 30
        // percent, so 1300 and not 1200.
        s.b->critical = true;
        give(*s.attacker, "decrease_critical_damage", "number", 20, true);
      },
      1300 },
    { "10 lightning points: 58 percent", &lightning10, nullptr, [](Scene& s) { s.b->critical = true; }, 1580 },
    { "no critical: lightning adds nothing", &lightning10, nullptr, nullptr, 1000 },
    { "gear 20 percent and 7 points, talent 12 percent", &critGear, nullptr, [](Scene& s) { s.b->critical = true; },
      1827 },
    // stage 4: cutting terms
    { "protection of 50 points", nullptr, nullptr,
      [](Scene& s) { give(*s.defender, "protection", "number", 50, false); }, 950 },
    { "protection of 30 percent", nullptr, nullptr,
      [](Scene& s) { give(*s.defender, "protection", "percent", 30, false); }, 700 },
    { "protection as a debuff counts too", nullptr, nullptr,
      [](Scene& s) { give(*s.defender, "protection", "percent", 30, true); }, 700 },
    { "passive 30 and 50 percent cut once by 75", nullptr, &guarded, nullptr, 250 },
    { "petrify ends the hit", nullptr, nullptr, [](Scene& s) { give(*s.defender, "petrify", "number", 0, true); }, 0 },
    { "flat cuts beyond the damage give 0", nullptr, nullptr,
      [](Scene& s) { give(*s.defender, "protection", "number", 5000, false); }, 0 },
    { "active cuts keep their fraction: weaken 12.5", nullptr, nullptr,
      [](Scene& s) { give(*s.attacker, "weaken", "percent", 12.5, true); }, 875 },
    { "infection cuts by its amount_reduce", nullptr, nullptr,
      [](Scene& s) { (*give(*s.attacker, "infection", "", 0, true))["amount_reduce"] = 10; }, 900 },
    { "stealth cuts by its amount_protection", nullptr, nullptr,
      [](Scene& s) { (*give(*s.defender, "stealth", "percent", 0, false))["amount_protection"] = 20; }, 800 },
    { "plus protection with new_amount 100", nullptr, nullptr,
      [](Scene& s) { (*give(*s.defender, "plus_protection", "percent", 30, false))["new_amount"] = 100; }, 0 },
    { "plus protection without new_amount cuts nothing", nullptr, nullptr,
      [](Scene& s) { give(*s.defender, "plus_protection", "percent", 30, false); }, 1000 },
    { "future sentence with 2 turns left: no cut", nullptr, nullptr,
      [](Scene& s) {
        // With more than one turn left, this effect keeps the defender's protection from cutting
        // anything, so the full 1000 lands.
        give(*s.defender, "fast_forward", "number", 0, true, 2);
        give(*s.defender, "protection", "percent", 30, false);
      },
      1000 },
    { "future sentence with 1 turn left: cuts apply", nullptr, nullptr,
      [](Scene& s) {
        // The same pair of effects one turn later: the protection counts again and takes its 30
        // percent.
        give(*s.defender, "fast_forward", "number", 0, true, 1);
        give(*s.defender, "protection", "percent", 30, false);
      },
      700 },
  };
  // The Scene is built inside the loop so that its reset runs around each case. Otherwise the
  // combustion flag set by an early case would raise the cases after it by 30 percent.
  for (const Case& c : cases) {
    Scene s(c.attacker, c.defender);
    // Runs after the Scene has filled both units, so a set-up can lower current HP without being
    // overwritten. Calling an empty std::function would throw, hence the test.
    if (c.setUp) c.setUp(s);
    EXPECT_EQ(s.hit(c.base), c.expected) << c.what;
  }
}

// Some enemies halve or double the damage of certain skill types, chosen by their identification,
// and only against a character: type 6 on ene_2103 gives 500 from a character but stays 1001 from
// an enemy.
TEST(DamagePipelineTest, ElementRuleOfSomeEnemies) {
  const Look plain {};
  struct Case {
    int32_t type;
    const char* defender;
    bool character;
    int32_t expected;
  } cases[] = {
    { 6, "ene_2103", true, 500 },  { 6, "ene_2105", true, 2002 }, { 6, "ene_2106", true, 2002 },
    { 5, "ene_2102", true, 2002 }, { 5, "ene_2104", true, 2002 }, { 7, "ene_2102", true, 500 },
    { 7, "ene_2103", true, 1001 }, { 1, "ene_2102", true, 1001 }, { 6, "ene_2103", false, 1001 },
  };
  for (const auto& c : cases) {
    Scene s(c.character ? &plain : nullptr, nullptr);
    // Assigned after construction, since Scene gives its defender a fixed id of its own.
    s.defender->player_identification = c.defender;
    // The base is odd so that halving shows its rounding: 1001 / 2 is 500.5, cut to 500.
    EXPECT_EQ(s.attacker->effects_manager->addElementalDamage(1001, c.type, s.defender), c.expected)
        << c.type << " " << c.defender;
  }
}

}  // namespace
}  // namespace dw::test
