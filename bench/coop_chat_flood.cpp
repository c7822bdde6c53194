// A frame of the co-op lobby's chat under a flood: the connection hands over N lines within one frame (each a text
// frame as the socket delivers it, through the connection's dispatch), and the frame that follows draws the chat.
// An iteration is that frame: the lines' arrival and the one draw. The goal is a frame that stays within a small part
// of 25 ms however many lines came (1 000, 10 000 or 100 000), the chat keeping and drawing its last lines only.
// Counters: the lines the chat keeps, the draws an iteration made (one) and the bytes of its field's text. The floor
// is the same frames read by the connection alone (an action no handler takes): what any line costs before a chat
// sees it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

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
    // No co-op server: the connection's dispatch takes what it is handed all the same.
    Character::pveHost = "127.0.0.1";
    Character::pvePort = "1";
    lobby = std::dynamic_pointer_cast<PVE_Menu>(shell->loadPanel(std::string(PVE_Menu::NAME), true));
  }
  ~Lobby() {
    if (lobby) lobby->destroy();
  }
};

// The text frames of a flood, made once: a coloured name and a numbered line each.
std::vector<std::string> floodFrames(size_t lines, const char* action = "globalMessage") {
  std::vector<std::string> frames;
  frames.reserve(lines);
  for (size_t n = 0; n < lines; ++n)
    frames.push_back(Value {
        { "action", action },
        { "message", "<font color=\"#ffcc00\">Player" + std::to_string(n % 7) + "</font>: line " + std::to_string(n) } }
                         .dump());
  return frames;
}

void BM_CoopChatFloodInOneFrame(benchmark::State& state) {
  Lobby world;
  if (!world.lobby || !world.lobby->network()) return state.SkipWithError("the lobby did not open");
  const std::vector<std::string> frames = floodFrames(static_cast<size_t>(state.range(0)));
  const auto network = world.lobby->network();
  const uint64_t drawsBefore = world.lobby->chat().draws();
  for (auto _ : state) {
    for (const std::string& frame : frames) network->onMessage(frame);
    world.runtime.advance(1000 / platform::Runtime::DEFAULT_FRAME_RATE);
  }
  const uint64_t draws = world.lobby->chat().draws() - drawsBefore;
  if (draws == 0 || world.lobby->chatLines().empty()) return state.SkipWithError("the flood drew nothing");
  state.counters["lines_kept"] = static_cast<double>(world.lobby->chatLines().size());
  state.counters["draws_per_frame"] = static_cast<double>(draws) / static_cast<double>(state.iterations());
  auto field = world.lobby->part<platform::display::TextField>("pvp_chat_outputMC");
  state.counters["field_bytes"] = field ? static_cast<double>(field->text().size()) : 0;
}
BENCHMARK(BM_CoopChatFloodInOneFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CoopFramesReadAloneFloor(benchmark::State& state) {
  Lobby world;
  if (!world.lobby || !world.lobby->network()) return state.SkipWithError("the lobby did not open");
  const std::vector<std::string> frames = floodFrames(static_cast<size_t>(state.range(0)), "noSuchAction");
  const auto network = world.lobby->network();
  size_t read = 0;
  for (auto _ : state) {
    for (const std::string& frame : frames) network->onMessage(frame);
    world.runtime.advance(1000 / platform::Runtime::DEFAULT_FRAME_RATE);
    read += frames.size();
  }
  if (read == 0) return state.SkipWithError("no frame was read");
  if (!world.lobby->chatLines().empty()) return state.SkipWithError("the floor's frames reached the chat");
}
BENCHMARK(BM_CoopFramesReadAloneFloor)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
