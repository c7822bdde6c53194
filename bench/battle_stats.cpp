// The battle stat figures on the turn order's hot path: a character's agility, asked whenever the agility bar needs
// it, and the one-figure request behind it.
#include <benchmark/benchmark.h>

#include "Managers/BattleStatUnit.h"
#include "Managers/ChanceModifier.h"
#include "Managers/StatManager.h"
#include "Storage/GearBuffs.h"
#include "Storage/SetBuffs.h"
#include "Storage/SkillLevelTables.h"

namespace {

using dw::StatFigure;
using dw::StatManager;
using platform::Value;

// A geared character in the game's catalogues: five talents (two reading HP), two senjutsu skills with passives,
// nine gear rows and a set of three pieces.
void buildCatalogues() {
  // The benchmark library may call a benchmark function several times while it settles on an
  // iteration count, and three benchmarks here start with this call. The flag makes every call
  // after the first return at once, so the tables are constructed once per process.
  static bool built = false;
  if (built) return;
  built = true;
  dw::WeaponBuffs::constructData(Value::parse(R"([{"id":"wpn_1","effects":[
      {"effect":"agility_increase","amount":5,"calc_type":"percent"},
      {"effect":"max_hp_increase","amount":10,"calc_type":"percent"},{"effect":"damage_increase","amount":8},
      {"effect":"critical_increase","amount":3,"calc_type":"number"}]}])"));
  dw::BackItemBuffs::constructData(Value::parse(R"([{"id":"back_1","effects":[
      {"effect":"increase_agility","amount":4,"calc_type":"number"},
      {"effect":"dodge_increase","amount":2,"calc_type":"number"},{"effect":"max_cp_increase","amount":5}]}])"));
  dw::AccessoryBuffs::constructData(Value::parse(R"([{"id":"acc_1","effects":[
      {"effect":"agility_decrease","amount":1,"calc_type":"number"},{"effect":"block_damage","amount":5}]}])"));
  // The three members correspond to the weapon, back item and clothing in GEAR; the clothing entry
  // has %s where GEAR's set_1_0 has 0. Changing an id here without changing GEAR would break that
  // match.
  dw::SetBuffs::constructData(Value::parse(R"({"sets":[{"setId":"s1",
      "members":{"weapon":["wpn_1"],"back_item":["back_1"],"cloth":["set_1_%s"]},
      "tiers":{"2":[{"effect":"agility_increase","amount":3,"calc_type":"percent"}],
               "3":[{"effect":"max_hp_increase","amount":2,"calc_type":"percent"},
                    {"effect":"damage_reduce","amount":4}]}}]})"));
  // Each key is a skill id, a colon and a level, the same text as one entry of TALENTS. A row
  // whose key differs from its entry there, even in the level alone, no longer describes the
  // talent the benchmarks ask for.
  dw::TalentSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_1003:5","increase_max_hp":15,"increase_agility":6},
      {"id":"skill_1119:3","max_hp_count":500,"increase_agility":2},
      {"id":"skill_1006:4","increase_dodge":4},
      {"id":"skill_1010:2","increase_max_cp":8},
      {"id":"skill_1051:1","purify_chance_on":20,"passive_stats":[{"field":"agility","calc":"flat","amount":3},
          {"field":"max_hp","calc":"percent","amount":4}]}])"));
  dw::SenjutsuSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_3001:4","increase_max_hp":6,"passive_stats":[{"field":"agility","calc":"percent","amount":2}]},
      {"id":"skill_3002:2","increase_max_cp":5}])"));
}

// The first three ids name rows built above, while hair_1 has none. BenchUnit repeats these ids as
// literals, so edit both together or the benchmarks will measure different gear.
constexpr dw::WornGear GEAR = { "wpn_1", "back_1", "acc_1", "set_1_0", "hair_1" };

// Comma-separated id:level pairs. The request benchmarks and BenchUnit both read this constant, so
// they work from the same talents.
constexpr std::string_view TALENTS = "skill_1003:5,skill_1119:3,skill_1006:4,skill_1010:2,skill_1051:1";
constexpr std::string_view SENJUTSU = "skill_3001:4,skill_3002:2";

// The full request for agility of a geared character: four gear groups built, a nested HP figure for the HP-count
// talent, every stage.
void BM_AgilityRequest(benchmark::State& state) {
  buildCatalogues();
  dw::StatRequest r;
  r.level = 80;
  r.wind = 40;
  r.talents = TALENTS;
  r.senjutsu = SENJUTSU;
  double sum = 0;
  for (auto _ : state) {
    // Built inside the loop so that its cost is timed. The groups live for one iteration only,
    // which is why the pointer in the request is set again on each pass before the figure is asked
    // for.
    const dw::EffectGroups gear = dw::EffectGroups::build(dw::StatTables::game(), GEAR);
    r.gear = &gear;
    sum += StatManager::figure(StatFigure::agility, r);
  }
  benchmark::DoNotOptimize(sum);
  // Each pass adds the figure for the same inputs, so the mean is the agility itself.
  // BM_AgilityStages passes equal inputs, which makes its counter a cross-check on this one.
  state.counters["agility"] = sum / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AgilityRequest);

// The same request with the gear groups already built: the cost of the stages alone.
void BM_AgilityStages(benchmark::State& state) {
  buildCatalogues();
  // Declared outside the loop, so building stays untimed and the groups outlive every use of the
  // pointer stored in the request.
  const dw::EffectGroups gear = dw::EffectGroups::build(dw::StatTables::game(), GEAR);
  dw::StatRequest r;
  r.level = 80;
  r.wind = 40;
  r.talents = TALENTS;
  r.senjutsu = SENJUTSU;
  r.gear = &gear;
  for (auto _ : state) benchmark::DoNotOptimize(StatManager::figure(StatFigure::agility, r));
  // One more call after the timed loop, only to report the figure.
  state.counters["agility"] = StatManager::figure(StatFigure::agility, r);
}
BENCHMARK(BM_AgilityStages);

// Fixed answers for a combatant's effects: two buffs, one debuff, no disabled passives and zero HP
// and CP increases from talents and senjutsu. The records are members because callers receive
// pointers and a reference into them, so the object must outlive those and its arrays must not
// change meanwhile.
class BenchEffects : public dw::BattleStatEffects {
 public:
  Value buffs = Value::parse(R"([{"effect":"increase_agility","calc_type":"percent","amount":20},
                                 {"effect":"agility_increase","calc_type":"number","amount":5}])");
  Value debuffs = Value::parse(R"([{"effect":"slow","calc_type":"percent","amount":30}])");
  Value gear = Value::array();
  bool hadEffect(std::string_view) const override { return false; }
  bool arePassivesDisabled() const override { return false; }
  int32_t getIncreaseMaxHPByTalent(int32_t) override { return 0; }
  int32_t getIncreaseMaxHPBySenjutsu(int32_t) override { return 0; }
  int32_t getIncreaseMaxCPBySenjutsu(int32_t) override { return 0; }
  double getIncreaseMaxCPByTalent() override { return 0; }
  // Ignores the requested name and appends without clearing, so buffs and debuffs can be gathered
  // into one vector.
  void getActiveBuff(std::string_view, std::vector<const Value*>& out) const override {
    for (const Value& r : buffs) out.push_back(&r);
  }
  void getActiveDebuff(std::string_view, std::vector<const Value*>& out) const override {
    for (const Value& r : debuffs) out.push_back(&r);
  }
  int32_t checkForIncreasePurifyFromHPPercentage() const override { return 0; }
  double getGearAgilityFromMaxHp() override { return 1.5; }
  const Value& getAllCharacterSetEffects() override { return gear; }
};

class BenchUnit : public dw::BattleStatUnit {
 public:
  BenchEffects fx;
  // Level 80 here and wind 40 below repeat the values set in the request benchmarks; keep them
  // equal for the results to stay comparable.
  int32_t getLevel() const override { return 80; }
  int32_t getEarthAttributes() const override { return 0; }
  int32_t getWaterAttributes() const override { return 0; }
  int32_t getWindAttributes() const override { return 40; }
  int32_t getLightningAttributes() const override { return 0; }
  std::string_view getWeapon() const override { return "wpn_1"; }
  std::string_view getBackItem() const override { return "back_1"; }
  std::string_view getAccessory() const override { return "acc_1"; }
  std::string_view getClothing() const override { return "set_1_0"; }
  std::string_view getHair() const override { return "hair_1"; }
  std::string_view getTalentSkillsString() const override { return TALENTS; }
  std::string_view getSenjutsuSkillsString() const override { return SENJUTSU; }
  bool isActionsManagerLoaded() const override { return true; }
  const Value* characterClanData() const override { return nullptr; }
  // Inside this const method fx is const, but the interface returns a mutable pointer, through
  // which non-const getters can be called. Modifying fx through it is defined only when the unit
  // itself was not declared const, as in BM_BattleAgility.
  dw::BattleStatEffects* effects() const override { return const_cast<BenchEffects*>(&fx); }
  const dw::BattleStatHealth* health() const override { return nullptr; }
};

// A combatant's battle agility on the game's tables: the request, the agility from maximum HP, three active
// records through the chance rule.
void BM_BattleAgility(benchmark::State& state) {
  buildCatalogues();
  BenchUnit unit;
  for (auto _ : state) benchmark::DoNotOptimize(StatManager::getAgility(unit));
  state.counters["agility"] = StatManager::getAgility(unit);
}
BENCHMARK(BM_BattleAgility);

void BM_ModifyChance(benchmark::State& state) {
  // The catalogues are not built here, because the input comes wholly from these records. A const
  // object is enough, as both getters used below are const.
  const BenchEffects fx;
  std::vector<const Value*> records;
  // After both calls the vector holds three pointers in order: 20 percent, a flat 5, then the slow
  // of 30 percent. They point into fx, which therefore has to live until the loop ends.
  fx.getActiveBuff("agility", records);
  fx.getActiveDebuff("agility", records);
  // The literal 150 goes in on every pass, so no result feeds the next one.
  for (auto _ : state) benchmark::DoNotOptimize(dw::modifyChance(records, "ADD", 150));
}
BENCHMARK(BM_ModifyChance);

}  // namespace
