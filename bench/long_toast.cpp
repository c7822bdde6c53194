// A toast of a hostile text (a PvP flash of N letters, one word): the toast made, its text filled in and laid out as
// its frame does. The toast shows a bounded text, so the cost stays the same however long the text it is given
// (1 000 or 1 000 000 letters): well within a 25 ms frame. Counter: the lines the toast's field shows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/display/TextField.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "shell/Messages.h"

namespace {

void BM_ToastOfALongText(benchmark::State& state) {
  // The toast of this build's art library, as the client shows it.
  static const bool art = [] {
    auto library = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/library.dwm");
    if (library) platform::movie::ClassSpace::applicationSpace()->addMovie(library.movie);
    return static_cast<bool>(library);
  }();
  if (!art) return state.SkipWithError("the art library did not load");
  const std::string text(static_cast<size_t>(state.range(0)), 'a');
  int lines = 0;
  for (auto _ : state) {
    auto toast = std::make_shared<dw::Messages>(text);
    toast->showMessageNow();
    auto field = toast->art() ? toast->art()->getChild<platform::display::TextField>("msgTxt") : nullptr;
    lines = field ? field->numLines() : 0;
    toast->destroy();
  }
  if (lines == 0) return state.SkipWithError("the toast laid nothing out");
  state.counters["lines"] = lines;
}
BENCHMARK(BM_ToastOfALongText)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
