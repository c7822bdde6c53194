// What the skill test lab's feed costs battle code while no lab is open: a floating text's line for the lab, as the
// health manager, the effects engine and the enemies hand it over, and an enemy attack's trace and animation timer
// lines in a player's battle (their switches off), beside an empty call of the same shape.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "Combat/BattleVars.h"
#include "Combat/EnemyModel.h"
#include "tools/PositionLabLog.h"

namespace {

[[gnu::noinline]] void emptyFeed(std::string_view tag, std::string_view text) {
  benchmark::DoNotOptimize(tag.data());
  benchmark::DoNotOptimize(text.data());
}

// The caller's form in the battle: the line is built only while a lab is open.
[[gnu::noinline]] void closedFeed(int slot, std::string_view text) {
  if (dw::PositionLabLog::open()) dw::PositionLabLog::logEvent(dw::PositionLabLog::unitTag("enemy", slot), text);
}

void BM_EmptyCall(benchmark::State& state) {
  for (auto _ : state) emptyFeed("enemy0", "-120 HP");
}
BENCHMARK(BM_EmptyCall);

void BM_LogEventWithNoLab(benchmark::State& state) {
  dw::PositionLabLog::sink = nullptr;
  int slot = 0;
  for (auto _ : state) {
    closedFeed(slot, "-120 HP");
    slot = (slot + 1) & 3;
  }
}
BENCHMARK(BM_LogEventWithNoLab);

// The enemy's form at an attack's start, hit and finish: the trace's switch, the timer's switch, no lab.
[[gnu::noinline]] void closedEnemyLines(int slot, int frame) {
  if (dw::BattleVars::PVE_TURN_DEBUG && dw::PositionLabLog::open())
    dw::PositionLabLog::logEvent(dw::PositionLabLog::unitTag("enemy", slot),
                                 "attackHit frame=" + std::to_string(frame));
  if (dw::PositionLabLog::open() && dw::EnemyModel::animTimerDebug())
    dw::PositionLabLog::logEvent(dw::PositionLabLog::unitTag("enemy", slot), "timer");
}

void BM_EnemyLinesInAPlayersBattle(benchmark::State& state) {
  dw::PositionLabLog::sink = nullptr;
  dw::BattleVars::PVE_TURN_DEBUG = false;
  dw::EnemyModel::ANIM_TIMER_DEBUG.reset();  // taken from the player's debug-tools switch, off
  int slot = 0;
  for (auto _ : state) {
    closedEnemyLines(slot, 12);
    slot = (slot + 1) & 3;
  }
}
BENCHMARK(BM_EnemyLinesInAPlayersBattle);

}  // namespace
