// What one more line costs the co-op lobby's chat after a flood: the chat already holds what the flood left (0, 3 000
// or 10 000 lines sent), and each iteration adds one line as the connection hands it over and lays the field out
// again (its scroll to the end). The goal is a line within a small part of a 25 ms frame, the same whatever the flood.
// Counters: the lines the chat keeps and the bytes of its field's text.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ShellBench.h"
#include "Storage/Character.h"
#include "coop/PVE_Menu.h"
#include "coop/PveNetwork.h"
#include "platform/display/TextField.h"

namespace {

using namespace dw;
using platform::Value;

struct Lobby : bench::ShellBench {
  std::shared_ptr<PVE_Menu> lobby;

  Lobby() {
    // No co-op server: the chat draws what it is handed all the same.
    Character::pveHost = "127.0.0.1";
    Character::pvePort = "1";
    lobby = std::dynamic_pointer_cast<PVE_Menu>(shell->loadPanel(std::string(PVE_Menu::NAME), true));
  }
  ~Lobby() {
    if (lobby) lobby->destroy();
  }
  void line(size_t n) {
    lobby->updateGlobalMessages({ { "action", "globalMessage" },
                                  { "message", "<font color=\"#ffcc00\">Player" + std::to_string(n % 7) +
                                                   "</font>: line " + std::to_string(n) } });
  }
};

void BM_CoopChatLineAfterAFlood(benchmark::State& state) {
  Lobby world;
  if (!world.lobby) return state.SkipWithError("the lobby did not open");
  const size_t flood = static_cast<size_t>(state.range(0));
  for (size_t n = 0; n < flood; ++n) world.line(n);
  size_t n = flood;
  for (auto _ : state) world.line(n++);
  // A chat that kept no line laid nothing out: the time would be of a refused message.
  if (world.lobby->chatLines().empty()) return state.SkipWithError("the chat kept no line");
  state.counters["lines_kept"] = static_cast<double>(world.lobby->chatLines().size());
  auto field = world.lobby->part<platform::display::TextField>("pvp_chat_outputMC");
  state.counters["field_bytes"] = field ? static_cast<double>(field->text().size()) : 0;
}
BENCHMARK(BM_CoopChatLineAfterAFlood)->Arg(0)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
