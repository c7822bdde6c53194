// The chat markup allow-list on a hostile history (a clan's, a crew's or the PvP news): N opening tags followed by N
// closing tags of a name never opened (N = 200 000 makes 1.4 MB), and the same nested tags all closed by one closing
// tag of the outermost. The filter's cost grows with the text, not with the square of the tags: 200 000 of each should
// take a few tens of milliseconds, ten times as many tags ten times as long. The second benchmark adds the field that
// shows the filtered text (its markup read and laid out), as the history screens do.
// Counters: the bytes read and written.
#include <benchmark/benchmark.h>

#include <string>

#include "com/utils/HtmlText.h"
#include "platform/display/TextField.h"

namespace {

std::string repeated(const char* piece, size_t times) {
  std::string out;
  for (size_t n = 0; n < times; ++n) out += piece;
  return out;
}

// Arg 0: strays never opened; arg 1: one closing tag of the outermost closes every nested one.
std::string hostileText(size_t tags, bool nestedThenClosed) {
  if (nestedThenClosed) return "<i>" + repeated("<b>", tags) + "x" + repeated("</i>", tags);
  return repeated("<b>", tags) + "x" + repeated("</i>", tags);
}

void BM_MarkupFilter(benchmark::State& state) {
  const std::string text = hostileText(static_cast<size_t>(state.range(0)), state.range(1) != 0);
  size_t written = 0;
  for (auto _ : state) {
    const std::string shown = dw::HtmlText::allowSimpleMarkup(text);
    written = shown.size();
    benchmark::DoNotOptimize(shown.data());
  }
  if (written == 0) return state.SkipWithError("the filter wrote nothing");
  state.counters["bytes_read"] = static_cast<double>(text.size());
  state.counters["bytes_written"] = static_cast<double>(written);
}
BENCHMARK(BM_MarkupFilter)
    ->Args({ 20000, 0 })
    ->Args({ 200000, 0 })
    ->Args({ 200000, 1 })
    ->Args({ 2000000, 0 })
    ->Unit(benchmark::kMillisecond);

void BM_MarkupFilterIntoField(benchmark::State& state) {
  const std::string text = hostileText(static_cast<size_t>(state.range(0)), state.range(1) != 0);
  platform::display::TextField field;
  field.setWidth(600);
  field.setHeight(400);
  field.setWordWrap(true);
  field.setMultiline(true);
  for (auto _ : state) {
    field.setHtmlText(dw::HtmlText::allowSimpleMarkup(text));
    benchmark::DoNotOptimize(field.numLines());
  }
  if (field.text() != "x") return state.SkipWithError("the field does not show the history's text");
  state.counters["bytes_read"] = static_cast<double>(text.size());
}
BENCHMARK(BM_MarkupFilterIntoField)->Args({ 200000, 0 })->Args({ 200000, 1 })->Unit(benchmark::kMillisecond);

}  // namespace
