// What a push costs the tournament panel of the PvP lobby: the players view of a full 64-player tournament drawn
// again (64 player rows, each head placed again from the head cache, none built anew) and its bracket view. The
// panel redraws at most once a second; the goal is a redraw within a quarter of a 25 ms frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ShellBench.h"
#include "pvp/PvP.h"
#include "pvp/PvPSocket.h"
#include "pvp/TournamentPanel.h"
#include "support/TournamentFixture.h"

namespace {

using namespace dw;
using platform::Value;

struct Lobby : bench::ShellBench {
  std::shared_ptr<PvP> lobby;

  Lobby() {
    // No PvP server: the lobby stays disconnected, which the panel does not need for drawing.
    lobby = std::dynamic_pointer_cast<PvP>(shell->loadPanel(std::string(PvP::NAME), true));
  }
  ~Lobby() {
    if (lobby) lobby->destroy();
    PvPSocket::getInstance()->destroy();
  }
  TournamentPanel* ready() {
    if (!lobby) return nullptr;
    auto& panel = lobby->tournament();
    if (!runtime.runUntil([&] { return panel.artReady(); }, 10000)) return nullptr;
    // The lobby's statistics call has no server here: its loading screen goes as its reply would take it away, so
    // that the panel takes the clicks.
    shell->loading(false);
    return &panel;
  }
};

void redraws(benchmark::State& state, const Value& record, bool bracket) {
  Lobby world;
  TournamentPanel* panel = world.ready();
  if (!panel) return state.SkipWithError("the lobby or the panel's images did not load");
  panel->receive(record);
  panel->openHome();
  if (bracket) {
    const auto clicked = test::tournament::click(*panel, "tn_tab_bracket");
    if (!clicked) return state.SkipWithError(clicked.message());
  }
  if (panel->view() != (bracket ? "bracket" : "players")) return state.SkipWithError("the view did not open");
  const int built = panel->headsBuilt();
  for (auto _ : state) panel->redraw();
  state.counters["heads_built"] = panel->headsBuilt() - built;
  if (panel->headsBuilt() != built) state.SkipWithError("a redraw built heads anew");
}

void BM_TournamentPlayersRedraw64(benchmark::State& state) {
  redraws(state, test::tournament::record(64, 64, "open"), false);
}
BENCHMARK(BM_TournamentPlayersRedraw64)->Unit(benchmark::kMillisecond);

void BM_TournamentBracketRedraw64(benchmark::State& state) {
  redraws(state, test::tournament::record(64, 64, "running"), true);
}
BENCHMARK(BM_TournamentBracketRedraw64)->Unit(benchmark::kMillisecond);

}  // namespace
