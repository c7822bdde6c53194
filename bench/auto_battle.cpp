// Whole PvE battles as players fight them (tests/support/PlayedBattle.h: the realistic game data, our geared
// character with talents, senjutsu and eight jutsu whose effects land, its pet and two recruits, against a boss with
// its gimmicks and two enemies), played by the auto-battle picker headless on the virtual clock without a renderer.
// Reported per battle: the game-thread time per action (goal: under 0.25 ms, 1 % of a 40 fps frame), the heap
// allocations per action after the first one (every malloc, calloc, realloc and operator new of the game thread,
// the C libraries' included; goal: none on the turn's steady path, and the benchmark fails past it), the actions
// played, the distinct effects that stood on the units, the jutsu our character cast and
// the share of battles in which a fallen unit of ours rose again. A battle that does not end within half an hour of
// virtual time fails the benchmark. Measured (Release, held to one core with taskset, 15 shared CPUs at load 50,
// median of three runs): cpu_ms_per_action 0.22 (goal under 0.25), allocs_per_action 0 (goal 0).
#include <benchmark/benchmark.h>

#include <chrono>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define DW_STEADY_PROFILE_START() CALLGRIND_ZERO_STATS
#else
#define DW_STEADY_PROFILE_START() ((void)0)
#endif

#include "shell/PM_PRNG.h"
// Every malloc, calloc and realloc of the game thread is counted, the C libraries' under the client included.
#define DW_COUNT_EVERY_MALLOC 1
#include "support/CountedAllocations.h"
#include "support/PlayedBattle.h"

namespace {

using namespace dw;

// The goals: game-thread processor time per action (reported against it), and no allocation on the turns' steady
// path, which the benchmark holds it to (it fails past it: the count is the same on every machine, the time is not).
constexpr double CPU_MS_PER_ACTION_GOAL = 0.25;

void BM_BattleAsPlayed(benchmark::State& state) {
  // The game thread's allocations only: the threads that fetch and decode the art beside it are not the turns'.
  bench::countOnlyThisThread();
  test::PlayedBattle battle;
  PM_PRNG seeded(20270101);
  BattleRollSource rolls(seeded);
  std::chrono::nanoseconds played { 0 }, playedCpu { 0 };
  int64_t actions = 0, steps = 0, steadyActions = 0, steadyAllocations = 0, battles = 0, won = 0, virtualMs = 0;
  size_t effects = 0, casts = 0, revived = 0;
  for (auto _ : state) {
    long secondAction = -1, end = -1;
    test::PlayedBattle::Hooks hooks;
    hooks.onAction = [&](int64_t action, const Combatant&) {
      if (action != 2) return;
      secondAction = bench::allocations();
      // Under callgrind, the counts from here on are the turns' steady path alone (a no-op otherwise).
      DW_STEADY_PROFILE_START();
      bench::startAllocationTrace();
    };
    // What the harness notes between the steps is not part of the turns, nor is the battle's teardown.
    hooks.looking = [](bool looking) { bench::countThisThread(!looking); };
    hooks.atEnd = [&] {
      end = bench::allocations();
      bench::stopAllocationTrace();
    };
    const test::PlayedBattle::Result r = battle.playOne(hooks);
    if (!r.loaded) {
      state.SkipWithError("the battle's units did not load");
      break;
    }
    if (!r.ended) {
      state.SkipWithError("the battle did not finish");
      break;
    }
    played += r.played;
    playedCpu += r.playedCpu;
    actions += r.actions;
    steps += r.steps;
    if (secondAction >= 0 && end >= secondAction) {
      steadyActions += r.actions - 1;
      steadyAllocations += end - secondAction;
    }
    virtualMs += r.virtualMs;
    won += r.won;
    effects += r.effects.size();
    casts += r.casts.size();
    revived += r.revived;
    ++battles;
  }
  if (!battles) return;
  if (!actions && !state.error_occurred()) return state.SkipWithError("the battles played no action");
  const double ms = std::chrono::duration<double, std::milli>(played).count();
  const auto perBattle = [&](double total) { return total / static_cast<double>(battles); };
  state.counters["actions_per_battle"] = perBattle(static_cast<double>(actions));
  state.counters["ms_per_action"] = actions ? ms / static_cast<double>(actions) : 0;
  // The game thread's processor time per action: the same cost, without the waits a loaded machine adds.
  const double cpuMs = std::chrono::duration<double, std::milli>(playedCpu).count();
  state.counters["cpu_ms_per_action"] = actions ? cpuMs / static_cast<double>(actions) : 0;
  // The same time per 25 ms step: the frames' share (timelines and enter-frame listeners) of the action's cost.
  state.counters["us_per_step"] = steps ? 1000 * ms / static_cast<double>(steps) : 0;
  state.counters["allocs_per_action"] =
      steadyActions ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyActions) : 0;
  state.counters["virtual_s_per_battle"] = perBattle(static_cast<double>(virtualMs) / 1000);
  state.counters["effect_ids"] = perBattle(static_cast<double>(effects));
  state.counters["jutsu_cast"] = perBattle(static_cast<double>(casts));
  state.counters["revived_share"] = perBattle(static_cast<double>(revived));
  state.counters["won_share"] = perBattle(static_cast<double>(won));
  state.SetItemsProcessed(battles);  // items_per_second: whole battles, set-up and loading included
  if (actions && cpuMs / static_cast<double>(actions) >= CPU_MS_PER_ACTION_GOAL)
    state.SetLabel("cpu_ms_per_action past its goal of " + std::to_string(CPU_MS_PER_ACTION_GOAL));
  if (steadyAllocations > 0)
    state.SkipWithError((std::to_string(steadyAllocations) + " allocations on the turns' steady path (goal: none; " +
                         "DW_ALLOC_TRACE and bench/alloc-sites.py find them)")
                            .c_str());
}
BENCHMARK(BM_BattleAsPlayed)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
