// Whole PvE battles as players fight them (tests/support/PlayedBattle.h: the realistic game data, our geared
// character with talents, senjutsu and eight jutsu whose effects land, its pet and two recruits, against a boss with
// its gimmicks and two enemies), played by the auto-battle picker headless on the virtual clock without a renderer.
// Reported per battle: the game-thread time per action (goal: under 0.25 ms, 1 % of a 40 fps frame), the heap
// allocations per action after the first one (every malloc, calloc, realloc and operator new of the game thread,
// the C libraries' included; goal: none on the turn's steady path, and the benchmark fails past it), the actions
// played, the distinct effects that stood on the units, the jutsu our character cast and
// the share of battles in which a fallen unit of ours rose again. A battle that does not end within half an hour of
// virtual time fails the benchmark. The battle texts' layouts, which the renderer draws from, are reported apart
// (layouts_per_action, layout_cpu_ms_per_action) and are not in the two figures above, the first action's among them.
// Measured (Release, held to one core with taskset on a quiet machine, eighteen runs of one battle each in three sets,
// taken in turn with the build before the effect queries were written inline and the tweens, change marks, timeline
// frames and rising texts cost less): cpu_ms_per_action 0.252 before and 0.228 after (medians; goal under 0.25: met, by
// 15 of the 18 runs), layout_cpu_ms_per_action 0.07 for 13 layouts, allocs_per_action 0 (goal 0). Counted under
// callgrind (the steady path's counts go to a file of their own, ending before the battle's teardown), the game
// thread's instructions on a battle's steady path, outside the layouts and the harness's own looking, went from 47.6 M
// to 40.6 M. What is left is spread thin: the units' attack frame scripts (the hits' damage and effects, some 9 M), the
// texts' obstacles (7.7 M, most of it the enemies' idle bodies and the turn bar, measured again as they move) and the
// timelines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define DW_STEADY_PROFILE_START() CALLGRIND_ZERO_STATS
#define DW_STEADY_PROFILE_END() CALLGRIND_DUMP_STATS_AT("steady path")
#else
#define DW_STEADY_PROFILE_START() ((void)0)
#define DW_STEADY_PROFILE_END() ((void)0)
#endif

#include "com/utils/PM_PRNG.h"
#include "platform/render/PangoText.h"
// Every malloc, calloc and realloc of the game thread is counted, the C libraries' under the client included.
#define DW_COUNT_EVERY_MALLOC 1
#include "support/CountedAllocations.h"
#include "support/PlayedBattle.h"

namespace {

using namespace dw;

// The goals: game-thread processor time per action (reported against it), and no allocation on the turns' steady
// path, which the benchmark holds it to (it fails past it: the count is the same on every machine, the time is not).
constexpr double CPU_MS_PER_ACTION_GOAL = 0.25;

// The text measurer of the client, with its layouts counted apart. A battle text is laid out once, when it appears
// (to place it clear of the plates and the interface; the renderer draws from that layout), and the blocks of that
// layout are Pango's own: they are reported as layouts_per_action, and the steady path's count is the rest.
class LayoutsApart final : public platform::display::TextMeasurer {
 public:
  explicit LayoutsApart(std::shared_ptr<const platform::display::TextMeasurer> inner) : m_inner(std::move(inner)) {}
  platform::display::TextLayout layout(const std::string& text, const std::vector<platform::display::TextRun>& runs,
                                       double wrapWidth, bool wordWrap) const override {
    ++layouts;
    const bool counted = !bench::t_uncounted;
    bench::countThisThread(false);
    const auto before = threadCpu();
    platform::display::TextLayout out = m_inner->layout(text, runs, wrapWidth, wordWrap);
    cpu += threadCpu() - before;
    bench::countThisThread(counted);
    return out;
  }
  size_t charAt(const std::string& text, const std::vector<platform::display::TextRun>& runs,
                const platform::display::TextLine& line, double x) const override {
    return m_inner->charAt(text, runs, line, x);
  }
  mutable long layouts = 0;
  mutable std::chrono::nanoseconds cpu { 0 };  // the game thread's processor time in the layouts

  static std::chrono::nanoseconds threadCpu() {
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
  }

 private:
  std::shared_ptr<const platform::display::TextMeasurer> m_inner;
};

void BM_BattleAsPlayed(benchmark::State& state) {
  // The game thread's allocations only: the threads that fetch and decode the art beside it are not the turns'.
  bench::countOnlyThisThread();
  test::PlayedBattle battle;
  const auto measurer = std::make_shared<LayoutsApart>(platform::PangoTextMeasurer::installDefault());
  PM_PRNG seeded(20270101);
  BattleRollSource rolls(seeded);
  std::chrono::nanoseconds played { 0 }, playedCpu { 0 }, layoutCpu { 0 };
  int64_t actions = 0, steps = 0, steadyActions = 0, steadyAllocations = 0, steadyLayouts = 0, battles = 0, won = 0,
          virtualMs = 0;
  size_t effects = 0, casts = 0, revived = 0;
  // One battle first, uncounted: the pools of clips and blocks grow to what a battle holds at once, which the steady
  // path then reuses (a clip that first appears in a late turn would otherwise count its pool's growth there).
  {
    test::PlayedBattle::Hooks warm;
    warm.started = [&] { platform::display::TextMeasurer::setDefault(measurer); };
    if (!battle.playOne(warm).ended) return state.SkipWithError("the warm-up battle did not finish");
  }
  for (auto _ : state) {
    long secondAction = -1, end = -1, secondActionLayouts = 0, endLayouts = 0;
    std::chrono::nanoseconds startLayoutCpu { 0 }, endLayoutCpu { 0 };
    test::PlayedBattle::Hooks hooks;
    // Set when the timing begins, so that every layout of the timed turns is counted apart, the first action's
    // included: the battle's set-up makes a renderer, which installs the client's measurer again.
    hooks.started = [&] {
      platform::display::TextMeasurer::setDefault(measurer);
      startLayoutCpu = measurer->cpu;
    };
    hooks.onAction = [&](int64_t action, const Combatant&) {
      if (action != 2) return;
      secondAction = bench::allocations();
      secondActionLayouts = measurer->layouts;
      // Under callgrind, the counts from here on are the turns' steady path alone (a no-op otherwise).
      DW_STEADY_PROFILE_START();
      bench::startAllocationTrace();
    };
    // What the harness notes between the steps is not part of the turns, nor is the battle's teardown.
    hooks.looking = [](bool looking) { bench::countThisThread(!looking); };
    hooks.atEnd = [&] {
      // Under callgrind, the steady path's counts go to a file of their own, before the battle's teardown.
      DW_STEADY_PROFILE_END();
      end = bench::allocations();
      endLayouts = measurer->layouts;
      endLayoutCpu = measurer->cpu;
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
    // The texts' layouts are the renderer's share of the frames (it draws from them): reported apart.
    playedCpu += r.playedCpu - (endLayoutCpu - startLayoutCpu);
    layoutCpu += endLayoutCpu - startLayoutCpu;
    actions += r.actions;
    steps += r.steps;
    if (secondAction >= 0 && end >= secondAction) {
      steadyActions += r.actions - 1;
      steadyAllocations += end - secondAction;
      steadyLayouts += endLayouts - secondActionLayouts;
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
  state.counters["layout_cpu_ms_per_action"] =
      actions ? std::chrono::duration<double, std::milli>(layoutCpu).count() / static_cast<double>(actions) : 0;
  state.counters["layouts_per_action"] =
      steadyActions ? static_cast<double>(steadyLayouts) / static_cast<double>(steadyActions) : 0;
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
