// The movie loader on a large movie, beside the floor of parsing the same JSON text into a document tree.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/movie/Movie.h"

using platform::movie::Movie;

namespace {

// About 45 MB of JSON: 2000 shapes with drawing commands, 300 texts, and 200 clips of 200 frames whose frames place
// 12 named children, with labels, actions and moving children.
const std::string& largeMovie() {
  // Built on the first call and kept, since the library may call a benchmark function several
  // times while it settles the iteration count, and all three benchmarks read the same text.
  static const std::string json = [] {
    // Symbols are referred to by their index in this array: shapes take 0 to 1999, texts 2000 to
    // 2299, clips 2300 to 2499, and the root is 2500. Changing one of the loop counts shifts these
    // numbers.
    std::string s = R"({"format":"dwmovie","version":1,"frameRate":40,"root":2500,"symbols":[)";
    s.reserve(48u << 20);
    for (int i = 0; i < 2000; ++i) {
      s += R"({"type":"shape","draw":[["beginFill","#336699",1])";
      for (int k = 0; k < 40; ++k)
        s += R"(,["lineTo",)" + std::to_string(k * 3.25) + "," + std::to_string(k * 1.5 + i % 7) + "]";
      s += R"(,["drawRoundRect",0,0,80.5,30.25,8],["endFill"]]},)";
    }
    for (int i = 0; i < 300; ++i)
      s += R"({"type":"text","width":200,"height":30,"html":"<b>Title )" + std::to_string(i) +
           R"(</b> text","format":{"font":"_sans","size":20,"color":"#ffffff","align":"center"}},)";
    for (int i = 0; i < 200; ++i) {
      s += R"({"type":"clip","class":"Art.Clip)" + std::to_string(i) + R"(","frames":[)";
      for (int f = 0; f < 200; ++f) {
        if (f) s += ",";
        s += "{";
        // Labels part0 to part3 fall on frames 0, 50, 100 and 150; frames 49, 99, 149 and 199 each
        // jump back to part0.
        if (f % 50 == 0) s += R"("label":"part)" + std::to_string(f / 50) + R"(",)";
        if (f % 50 == 49) s += R"("actions":[{"op":"gotoAndPlay","label":"part0"}],)";
        s += R"("children":[)";
        for (int c = 0; c < 12; ++c) {
          if (c) s += ",";
          // The modulo keeps references on shapes and texts, so no clip nests another: clip 199,
          // child 11 gives 2399, which wraps to 99. Positions change with the frame: child 2 on
          // frame 4 sits at x 22, y 2.
          s += R"({"symbol":)" + std::to_string((i * 12 + c) % 2300) + R"(,"name":"part_)" + std::to_string(c) +
               R"(","x":)" + std::to_string(c * 10.5 + f * 0.25) + R"(,"y":)" + std::to_string(f * 0.5) +
               R"(,"rotation":)" + std::to_string(f % 360) + R"(,"alpha":0.75})";
        }
        s += "]}";
      }
      // The last clip leaves out its comma because the root clip's text starts with one.
      s += i + 1 < 200 ? "]}," : "]}";
    }
    s += R"(,{"type":"clip","frames":[{"children":[{"symbol":2000}]}]}]})";
    return s;
  }();
  return json;
}

void BM_MovieLoadPlain(benchmark::State& state) {
  const std::string& json = largeMovie();
  for (auto _ : state) {
    auto r = Movie::load(std::string_view(json));
    if (!r) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.movie);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
  state.counters["text_MB"] = static_cast<double>(json.size()) / 1e6;
}

void BM_MovieLoadCompressed(benchmark::State& state) {
  const std::string& json = largeMovie();
  // Packed once before the loop, so only unpacking and loading are timed.
  auto packed = Movie::pack(json, true);
  for (auto _ : state) {
    auto r = Movie::load(std::span<const uint8_t>(packed));
    if (!r) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.movie);
  }
  // Measured against the inflated text, as the plain load is.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
  state.counters["packed_MB"] = static_cast<double>(packed.size()) / 1e6;
}

// The tree is also destroyed inside the loop, so freeing it counts towards the time. The parser
// throws on malformed text, so the generated JSON has to stay valid.
void BM_NlohmannDomParseSameText(benchmark::State& state) {
  const std::string& json = largeMovie();
  for (auto _ : state) {
    auto doc = nlohmann::json::parse(json);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
}

}  // namespace

BENCHMARK(BM_MovieLoadPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovieLoadCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDomParseSameText)->Unit(benchmark::kMillisecond);
