// The whole start-up game-data load, as the client does it: sixteen downloads from the local server (realistic
// fixture set), inflated, parsed and built into every catalogue. Beside it, in the same run, the floor: inflating the
// same bytes with zlib and parsing them with simdjson, the fastest JSON reader available. The load reports its
// ratio to the floor (target: at most 2).
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Panels/SplashScreen.h"
#include "Storage/GameDataCatalogues.h"
#include "Storage/StorageLoader.h"
#include "amf/amfConnect.h"
#include "net/Deployment.h"
#include "net/Network.h"
#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/zlib/Zlib.h"
#include "support/DevServer.h"

namespace {

using namespace dw;

// Steps the runtime until done, as the client's loop does: no pause while a timer is due; otherwise a pause of 1 ms
// for the network and the workers (the client's loop pauses up to 5 ms there). False when a minute passes.
bool runUntilDone(platform::Runtime& runtime, const bool& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    runtime.step();
    if (!done && runtime.msUntilNextEvent() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::string realisticDir() { return std::string(DW_BINARY_DIR) + "/gamedata/realistic"; }

std::vector<std::string> packedFiles() {
  std::vector<std::string> out;
  for (const auto& name : GameDataCatalogues::fileNames()) {
    std::ifstream in(realisticDir() + "/" + name + ".bin", std::ios::binary);
    out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

double floorOnce(const std::vector<std::string>& packed, simdjson::dom::parser& parser) {
  auto start = std::chrono::steady_clock::now();
  for (const auto& body : packed) {
    auto text = platform::zlib::inflate(platform::ByteView(body));
    if (!text) continue;
    simdjson::padded_string padded(reinterpret_cast<const char*>(text->data()), text->size());
    simdjson::dom::element doc;
    auto error = parser.parse(padded).get(doc);
    benchmark::DoNotOptimize(error);
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_Floor_InflateAndSimdjson(benchmark::State& state) {
  auto packed = packedFiles();
  simdjson::dom::parser parser;
  size_t inflated = 0;
  for (const auto& body : packed)
    if (auto text = platform::zlib::inflate(platform::ByteView(body))) inflated += text->size();
  for (auto _ : state) floorOnce(packed, parser);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * inflated));
}
BENCHMARK(BM_Floor_InflateAndSimdjson)->Unit(benchmark::kMillisecond);

void BM_StartupGameDataLoad(benchmark::State& state) {
  platform::Log::setSink([](platform::Log::Level, std::string_view) {});
  test::DevServer::Options options;
  options.gameData = realisticDir();
  test::DevServer server(options);
  if (!server.ok()) {
    state.SkipWithError(server.error().c_str());
    return;
  }
  auto clock = std::make_shared<platform::RealClock>();
  platform::Runtime runtime(clock);
  runtime.makeCurrent();
  platform::HttpClient http(runtime);
  Network::use(&http);
  Deployment::setWebHost(server.httpUrl());

  auto packed = packedFiles();
  simdjson::dom::parser parser;
  std::vector<double> loads, floors;
  for (auto _ : state) {
    state.PauseTiming();
    GameDataCatalogues::resetAll();
    StorageLoader::resetForTests();
    amfConnect::resetAll();
    auto splash = SplashScreen::create();
    auto loader = StorageLoader::create();
    bool done = false;
    loader->addEventListener(std::string(TaskEvent::COMPLETE), [&](platform::display::Event&) { done = true; });
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    loader->start(splash);
    runUntilDone(runtime, done);
    loads.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    if (!done || !GameDataCatalogues::allConstructed()) {
      state.SkipWithError("the load did not complete");
      break;
    }
    // The better of two: the first may pay for memory the allocator has to find again after the load.
    floors.push_back(std::min(floorOnce(packed, parser), floorOnce(packed, parser)));
    state.ResumeTiming();
  }
  amfConnect::resetAll();
  Network::use(nullptr);
  platform::Log::setSink({});
  if (loads.empty()) return;
  std::sort(loads.begin(), loads.end());
  std::sort(floors.begin(), floors.end());
  double load = loads[loads.size() / 2], floor = floors[floors.size() / 2];
  state.counters["load_ms"] = load;
  state.counters["floor_ms"] = floor;
  state.counters["ratio_to_floor"] = floor > 0 ? load / floor : 0;
}
BENCHMARK(BM_StartupGameDataLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
