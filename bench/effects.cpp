// The effect catalogue on the battle's hot paths: the engine looks an id's countdown type, list memberships and
// classification up for every record at every turn start, and makes one blank copy per catalogue entry for every unit it builds.
#include <benchmark/benchmark.h>

#include <string_view>

#include "Combat/Effects.h"

namespace {

using dw::Effects;

// A turn start's worth of ids: catalogue entries of both tables and ids known nowhere.
constexpr std::string_view kIds[] = { "burn", "strengthen",    "stun",         "pet_burn", "rampage",
                                      "heal", "meridian_seal", "inflict_burn", "reduceHP", "bleeding" };

void BM_CountdownType(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view id : kIds) benchmark::DoNotOptimize(Effects::getEffectDeductType(id));
  }
  state.SetItemsProcessed(state.iterations() * std::size(kIds));
}
BENCHMARK(BM_CountdownType);

void BM_ListMembership(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view id : kIds) {
      benchmark::DoNotOptimize(Effects::immediately_affected_effects().contains(id));
      benchmark::DoNotOptimize(Effects::dont_need_to_show().contains(id));
    }
  }
  state.SetItemsProcessed(state.iterations() * std::size(kIds) * 2);
}
BENCHMARK(BM_ListMembership);

// The questions the turn-start tick asks of every record.
void BM_TickQuestions(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view id : kIds) {
      benchmark::DoNotOptimize(Effects::doesEffectDecreaseHealth(id));
      benchmark::DoNotOptimize(Effects::doesEffectIncreaseCP(id));
      benchmark::DoNotOptimize(Effects::doesEffectSkipTurns(id));
    }
  }
  state.SetItemsProcessed(state.iterations() * std::size(kIds) * 3);
}
BENCHMARK(BM_TickQuestions);

// What building one unit's engine costs in blank copies (275 of them).
void BM_BlankCopiesOfOneUnit(benchmark::State& state) {
  for (auto _ : state) {
    for (const dw::EffectTable* table : { &Effects::all_buffs(), &Effects::all_debuffs() })
      for (const dw::EffectEntry& e : *table) benchmark::DoNotOptimize(Effects::copyEffect(e));
  }
  state.SetItemsProcessed(state.iterations() * 275);
}
BENCHMARK(BM_BlankCopiesOfOneUnit);

}  // namespace
