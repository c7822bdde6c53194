// The per-unit effect engine on the battle's hot paths: every unit builds one (a blank copy of each catalogue entry),
// every turn start runs the tick and the countdown over the unit's records, and every landing effect goes through the
// refusal chain and a refresh in place.
#include <benchmark/benchmark.h>

#include <memory>

#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"

namespace {

using dw::EffectList;
using dw::EffectsManager;
using platform::Value;

class Unit : public dw::Combatant {
 public:
  double getAgility() override { return 10; }
  void getAttack() override {}
  void handleChaos() override {}
  int32_t getLevel() override { return 60; }
  bool isEnemy() const override { return true; }
  std::string getPlayerTeam() const override { return "enemy"; }
  int32_t getPlayerNumber() const override { return 0; }
};

std::shared_ptr<Unit> makeUnit() {
  auto unit = std::make_shared<Unit>();
  unit->health_manager = std::make_shared<dw::HealthManager>("enemy", 0);
  unit->effects_manager = std::make_shared<EffectsManager>("enemy", 0);
  unit->effects_manager->setModel(unit);
  auto& h = *unit->health_manager;
  h.max_hp = h.current_hp = 1 << 30;
  h.max_cp = h.current_cp = 1 << 30;
  return unit;
}

const Value kRecords[] = {
  { { "effect", "burn" }, { "duration", 3 }, { "amount", 1 }, { "calc_type", "number" } },
  { { "effect", "power_up" }, { "duration", 3 }, { "amount", 30 } },
  { { "effect", "regeneration" }, { "duration", 3 }, { "amount", 1 }, { "calc_type", "number" } },
  { { "effect", "rampage" }, { "duration", 3 }, { "amount", 5 } },
  { { "effect", "blind" }, { "duration", 3 }, { "amount", 10 } },
  { { "effect", "cp_burn" }, { "duration", 3 }, { "amount_cp", 1 }, { "calc_type", "number" } },
  { { "effect", "energize" }, { "duration", 3 }, { "amount", 5 } },
  { { "effect", "slow" }, { "duration", 3 }, { "amount", 5 } },
};

void apply(EffectsManager& engine, const Value& record) {
  Value copy = record;
  const std::string id = copy["effect"];
  if (id == "burn" || id == "blind" || id == "cp_burn" || id == "slow") {
    engine.addDebuff(copy);
  } else {
    engine.addBuff(copy);
  }
}

void BM_BuildEngine(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(std::make_shared<EffectsManager>("enemy", 0));
}
BENCHMARK(BM_BuildEngine);

// Eight records landing, then refreshed in place by a second application.
void BM_ApplyAndRefresh(benchmark::State& state) {
  auto unit = makeUnit();
  for (auto _ : state) {
    unit->effects_manager->editBuffs([](EffectList& buffs) { buffs.clear(); });
    unit->effects_manager->editDebuffs([](EffectList& debuffs) { debuffs.clear(); });
    for (const Value& record : kRecords) apply(*unit->effects_manager, record);
    for (const Value& record : kRecords) apply(*unit->effects_manager, record);
  }
  state.SetItemsProcessed(state.iterations() * std::size(kRecords) * 2);
}
BENCHMARK(BM_ApplyAndRefresh);

// One turn start over eight records: the tick, then the countdown (the records are laid anew each round).
void BM_TurnStart(benchmark::State& state) {
  auto unit = makeUnit();
  for (auto _ : state) {
    state.PauseTiming();
    unit->effects_manager->editBuffs([](EffectList& buffs) { buffs.clear(); });
    unit->effects_manager->editDebuffs([](EffectList& debuffs) { debuffs.clear(); });
    for (const Value& record : kRecords) apply(*unit->effects_manager, record);
    state.ResumeTiming();
    benchmark::DoNotOptimize(unit->effects_manager->showActiveEffects());
    unit->effects_manager->deductDurationOfEffects();
  }
}
BENCHMARK(BM_TurnStart);

}  // namespace
