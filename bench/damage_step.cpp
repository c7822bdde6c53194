// The damage step of one hit on the battle's hot path: a character with gear, talents and senjutsu striking a
// character with gear, talents and protective effects, through the damage pipeline and the incoming-damage stage.
// The level-row benchmarks show what one passive query pays for a deep copy of a talent row against reading it in
// place.
#include <benchmark/benchmark.h>

#include "Combat/DamageFixture.h"
#include "Storage/GearBuffs.h"
#include "Storage/SkillLevelTables.h"

namespace {

using namespace dw;
using namespace dw::test;
using platform::Value;

// The tables are reached through static calls, so their rows outlive one benchmark. Each benchmark
// loads them itself and can run alone under a filter. The library may call a benchmark function
// several times while it settles the iteration count, so the same rows are constructed repeatedly.
void loadTables() {
  WeaponBuffs::constructData(Value::parse(R"([
    {"id":"wpn_bench","effects":[{"effect":"damage_increase","calc_type":"number","amount":40},
                                 {"effect":"power_up_by_hp","calc_type":"percent","amount":2},
                                 {"effect":"attacker_critical_damage_bonus","calc_type":"percent","amount":10},
                                 {"effect":"increase_accuracy","amount":5}]}])"));
  // damage_reduce appears as a flat 100 and as 30 percent, so one accessory supplies both calc
  // types.
  AccessoryBuffs::constructData(Value::parse(R"([
    {"id":"acc_bench_a","effects":[{"effect":"damage_increase","calc_type":"percent","amount":12.5},
                                   {"effect":"element_skill_damage","amount":5}]},
    {"id":"acc_bench_d","effects":[{"effect":"damage_reduce","calc_type":"number","amount":100},
                                   {"effect":"damage_reduce","calc_type":"percent","amount":30},
                                   {"effect":"expose_defence","calc_type":"percent","amount":5}]}])"));
  // A row id joins skill and level with a colon, the same form the talents lists below use:
  // "skill_1102:5" there names the first row here. Changing a level in only one place breaks that
  // match.
  TalentSkillLevel::constructData(Value::parse(R"([
    {"id":"skill_1102:5","increase_damage":10,
     "passive_stats":[{"field":"damage","calc":"percent","amount":5},{"field":"hp_regen","calc":"number","amount":3}]},
    {"id":"skill_1120:5","agility_point":4,"increase_critical_damage":6},
    {"id":"skill_1055:5","increase_damage":3,
     "passive_stats":[{"field":"critical_damage","calc":"percent","amount":4}]},
    {"id":"skill_1290:5","passive_stats":[{"field":"damage_reduction","calc":"percent","amount":20},
                                          {"field":"damage_reduction","calc":"number","amount":15}]},
    {"id":"skill_1291:5","reduce_damage_taken":5,
     "effects":[{"effect":"cp_shield","duration":0,"amount":0,"amount_cp":1}]}])"));
  SenjutsuSkillLevel::constructData(Value::parse(R"([
    {"id":"skill_3001:3","increase_damage":6},
    {"id":"skill_3204:3","increase_damage":4,"increase_reactive":2}])"));
}

// Every id here needs its row in loadTables. Designated initializers must also keep the order in
// which Look declares its members.
const Look kAttacker { .fire = 7,
                       .wind = 15,
                       .lightning = 10,
                       .weapon = "wpn_bench",
                       .accessory = "acc_bench_a",
                       .talents = "skill_1102:5,skill_1120:5,skill_1055:5",
                       .senjutsu = "skill_3001:3,skill_3204:3" };
// Members not named here keep Look's defaults; this side names no weapon, senjutsu or element
// values.
const Look kDefender { .accessory = "acc_bench_d", .talents = "skill_1290:5,skill_1291:5" };

// The scene member is built before the constructor body runs, so the body can already write to it.
// Scene receives the addresses of the two constants above, which live as long as the program.
struct Fight {
  Scene scene { &kAttacker, &kDefender };
  Fight() {
    scene.b->attack_type = "skill";
    scene.b->skill_type = 1;
    scene.b->critical = true;
    give(*scene.attacker, "strengthen", "percent", 20, false);
    give(*scene.attacker, "weaken", "percent", 10, true);
    give(*scene.defender, "bleeding", "percent", 15, true);
    give(*scene.defender, "protection", "percent", 30, false);
    give(*scene.defender, "guard", "number", 25, false);
  }
};

// Loading and scene building stay outside the timed loop. One Fight serves all iterations, so
// anything a call changes in it carries into the next.
void BM_DamagePipeline(benchmark::State& state) {
  loadTables();
  Fight fight;
  auto& engine = *fight.scene.attacker->effects_manager;
  for (auto _ : state) benchmark::DoNotOptimize(engine.calculateDamage(1000, fight.scene.defender));
}
BENCHMARK(BM_DamagePipeline);

// The pipeline and the defender's incoming-damage stage, as every plain hit runs them.
void BM_DamageStep(benchmark::State& state) {
  loadTables();
  Fight fight;
  auto& attacker = *fight.scene.attacker->effects_manager;
  auto& defender = *fight.scene.defender->effects_manager;
  for (auto _ : state) {
    // The pipeline's result feeds the second stage, so this row minus BM_DamagePipeline
    // approximates the cost of the incoming-damage stage.
    const int32_t damage = attacker.calculateDamage(1000, fight.scene.defender);
    benchmark::DoNotOptimize(defender.checkReduceHealthEffects(fight.scene.defender, damage));
  }
}
BENCHMARK(BM_DamageStep);

void BM_TalentRowCopyPerQuery(benchmark::State& state) {
  loadTables();
  // Level 5 with "skill_1102" corresponds to the row "skill_1102:5", whose nested passive_stats
  // list makes the copy a deep one.
  const Field level { 5 };
  for (auto _ : state) benchmark::DoNotOptimize(TalentSkillLevel::getCopy("skill_1102", level));
}
BENCHMARK(BM_TalentRowCopyPerQuery);

void BM_TalentRowInPlace(benchmark::State& state) {
  loadTables();
  Fight fight;
  auto& engine = *fight.scene.attacker->effects_manager;
  // No level is passed here, unlike in the copying benchmark. Only the address is kept, so the row
  // is not copied by this line.
  for (auto _ : state) { benchmark::DoNotOptimize(&engine.talentLevel(fight.scene.attacker.get(), "skill_1102")); }
}
BENCHMARK(BM_TalentRowInPlace);

}  // namespace
