// The start-up game-data load: sixteen files (realistic fixture set) inflated, parsed and built into every
// catalogue. Beside it, in the same run, the floor: inflating the same bytes with zlib into a buffer of the right
// size and parsing them with simdjson (a reused parser), the fastest JSON reader available. Each row is measured
// against its own floor: on one core (the whole process held to one CPU, the floor one file after another; target:
// at most 2) and on the decoder threads (the floor spread over as many threads; target: at most 1.2), so that a
// figure never compares threads with one core; BM_DecodeOnWorkers says its goal beside its figure.
//
// BM_DecodeOnWorkers is the load from the bytes on: the same work as the floor, on the client's own decoder, its
// workers and its in-order publishing. BM_StartupGameDataLoad is the whole load as a player meets it, downloads
// from the local server included; the floor downloads nothing, so its ratio also counts the network.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <zlib.h>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <thread>

#include "Storage/EnemyInfo.h"
#include "Storage/GameDataCatalogues.h"
#include "Storage/Library.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLibrary.h"
#include "Storage/StorageLoaderDecoder.h"
#include "account/SplashScreen.h"
#include "amf/amfConnect.h"
#include "com/net/Deployment.h"
#include "com/net/Network.h"
#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/zlib/Zlib.h"
#include "support/DevServer.h"
#include "tasks/StorageLoader.h"

namespace {

using namespace dw;

// Steps the runtime until done, as the client's loop does: a step, then a wait of at most 5 ms that ends as soon as
// a download's bytes arrive, a worker posts its result or a timer is due. False when a minute passes.
bool runUntilDone(platform::Runtime& runtime, const bool& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    runtime.step();
    if (!done) runtime.waitForEvents(5);
  }
  return true;
}

std::string realisticDir() { return std::string(DW_BINARY_DIR) + "/gamedata/realistic"; }

struct Packed {
  std::string name;
  std::string body;
  size_t inflated = 0;
};

// The files with their inflated sizes (the floor's buffers are of the right size), largest first. None, and the
// benchmark fails, when a file is missing or does not inflate: the floor would time less than the load reads.
std::vector<Packed> packedFiles(benchmark::State& state) {
  std::vector<Packed> out;
  for (const auto& name : GameDataCatalogues::fileNames()) {
    std::ifstream in(realisticDir() + "/" + name + ".bin", std::ios::binary);
    Packed file { name, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) };
    if (auto text = platform::zlib::inflate(platform::ByteView(file.body))) file.inflated = text->size();
    if (file.inflated == 0) {
      state.SkipWithError(("no realistic game data file " + name + ": build the dw_gamedata target").c_str());
      return {};
    }
    out.push_back(std::move(file));
  }
  std::sort(out.begin(), out.end(), [](const Packed& a, const Packed& b) { return a.inflated > b.inflated; });
  return out;
}

// zlib straight into a padded buffer of the right size, then simdjson.
void floorFile(const Packed& file, simdjson::dom::parser& parser) {
  simdjson::padded_string text(file.inflated);
  uLongf size = file.inflated;
  if (uncompress(reinterpret_cast<Bytef*>(text.data()), &size, reinterpret_cast<const Bytef*>(file.body.data()),
                 file.body.size()) != Z_OK)
    return;
  simdjson::dom::element doc;
  auto error = parser.parse(text).get(doc);
  benchmark::DoNotOptimize(error);
}

// The floor on the calling thread, in ms.
double floorOnce(const std::vector<Packed>& packed, simdjson::dom::parser& parser) {
  auto start = std::chrono::steady_clock::now();
  for (const auto& file : packed) floorFile(file, parser);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The floor spread over threads that each take the next file (largest first), in ms.
double floorThreaded(const std::vector<Packed>& packed, std::vector<simdjson::dom::parser>& parsers) {
  std::atomic<size_t> next { 0 };
  auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (auto& parser : parsers)
    threads.emplace_back([&] {
      for (size_t i; (i = next.fetch_add(1)) < packed.size();) floorFile(packed[i], parser);
    });
  for (auto& t : threads) t.join();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Holds the whole process to one CPU while it lives: every thread it has (the decoder's workers are kept from one
// row to the next) and the threads started from then on.
class OneCore {
 public:
  OneCore() {
    sched_getaffinity(0, sizeof m_was, &m_was);
    cpu_set_t one;
    CPU_ZERO(&one);
    int cpu = sched_getcpu();
    CPU_SET(cpu < 0 ? 0 : cpu, &one);
    everyThread(one);
  }
  ~OneCore() { everyThread(m_was); }

 private:
  static void everyThread(const cpu_set_t& set) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
      sched_setaffinity(std::stoi(task.path().filename().string()), sizeof set, &set);
  }
  cpu_set_t m_was;
};

// The middle of a row's figures (none: 0).
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// The medians of a row's loads and floors, and their ratio; with a goal, the label says whether the ratio is past it.
void report(benchmark::State& state, const std::vector<double>& loads, const std::vector<double>& floors,
            const std::string& label, double goal = 0) {
  if (state.error_occurred()) return;
  if (loads.empty() || floors.empty()) return state.SkipWithError("no load was timed");
  const double load = median(loads), floor = median(floors), ratio = floor > 0 ? load / floor : 0;
  state.counters["load_ms"] = load;
  state.counters["floor_ms"] = floor;
  state.counters["ratio_to_floor"] = ratio;
  if (goal <= 0) return state.SetLabel(label);
  char words[96];
  std::snprintf(words, sizeof words, "%s, goal ratio_to_floor at most %.1f%s", label.c_str(), goal,
                ratio > goal ? ": past it" : "");
  state.SetLabel(words);
}

// The processor time of the whole process so far, every thread's, in ms.
double processCpuMs() {
  rusage used {};
  getrusage(RUSAGE_SELF, &used);
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(used.ru_utime) + ms(used.ru_stime);
}

void BM_Floor_InflateAndSimdjson(benchmark::State& state) {
  auto packed = packedFiles(state);
  if (packed.empty()) return;
  simdjson::dom::parser parser;
  size_t inflated = 0;
  for (const auto& file : packed) inflated += file.inflated;
  for (auto _ : state) floorOnce(packed, parser);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * inflated));
}
BENCHMARK(BM_Floor_InflateAndSimdjson)->Unit(benchmark::kMillisecond);

// The decode-and-build stage alone, with the packed bytes already in memory (no download, no loop, no workers): each
// file inflated, parsed into its tape and built into its catalogue on the calling thread, in build order. Its floor
// is the inflate-and-simdjson floor on the same thread, so ratio_to_floor is what decoding and building cost over the
// fastest inflate and parse; decode_ms and build_ms split the stage. The whole-load rows below measure the client's
// real path; this one tells how much of a whole load is this stage. It runs held to one core, since a large
// catalogue builds in parts on threads of its own when the process has CPUs to spare.
void BM_DecodeAndBuild(benchmark::State& state) {
  OneCore pinned;
  auto packed = packedFiles(state);
  if (packed.empty()) return;
  std::vector<const Packed*> ordered;
  for (const auto& name : GameDataCatalogues::fileNames())
    for (const auto& file : packed)
      if (file.name == name) ordered.push_back(&file);
  simdjson::dom::parser parser;
  std::vector<double> decodes, builds, floors;
  for (auto _ : state) {
    state.PauseTiming();
    GameDataCatalogues::resetAll();
    std::vector<std::string> bodies;
    for (const Packed* file : ordered) bodies.push_back(file->body);
    state.ResumeTiming();
    double decode = 0, build = 0;
    for (size_t i = 0; i < ordered.size(); ++i) {
      auto a = std::chrono::steady_clock::now();
      DecodedFile file = decodeGameDataFile(std::move(bodies[i]), true, GameDataDecoder::MAX_TEXT_BYTES);
      auto b = std::chrono::steady_clock::now();
      if (!file.ok() || !GameDataCatalogues::construct(ordered[i]->name, TapeView(file.tape.get(), 0))) {
        state.SkipWithError(("cannot build " + ordered[i]->name + ": " + file.error).c_str());
        return;
      }
      file = DecodedFile();
      auto c = std::chrono::steady_clock::now();
      decode += std::chrono::duration<double, std::milli>(b - a).count();
      build += std::chrono::duration<double, std::milli>(c - b).count();
    }
    state.PauseTiming();
    decodes.push_back(decode);
    builds.push_back(build);
    floors.push_back(std::min(floorOnce(packed, parser), floorOnce(packed, parser)));
    state.ResumeTiming();
  }
  double decode = median(decodes), build = median(builds), floor = median(floors);
  state.counters["decode_ms"] = decode;
  state.counters["build_ms"] = build;
  state.counters["floor_ms"] = floor;
  state.counters["ratio_to_floor"] = floor > 0 ? (decode + build) / floor : 0;
}
BENCHMARK(BM_DecodeAndBuild)->Unit(benchmark::kMillisecond)->Iterations(10);

// The parse step alone, on the calling thread: the sixteen inflated texts (in padded buffers, as the decoder has
// them) read into tapes one after another, each tape handed back when it is done as a worker hands it back after
// its build. Its floor is simdjson alone on a reused parser over the same texts.
void BM_ParseToTape(benchmark::State& state) {
  std::vector<simdjson::padded_string> texts;
  const auto packed = packedFiles(state);
  if (packed.empty()) return;
  for (const auto& file : packed) {
    auto text = platform::zlib::inflate(platform::ByteView(file.body));
    if (!text) {
      state.SkipWithError(("cannot inflate " + file.name).c_str());
      return;
    }
    texts.emplace_back(reinterpret_cast<const char*>(text->data()), text->size());
  }
  simdjson::dom::parser parser;
  std::vector<double> loads, floors;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (const auto& text : texts) {
      auto parsed = DataTape::parse(std::string_view(text.data(), text.size()), true);
      if (!parsed.error.empty()) {
        state.SkipWithError(parsed.error.c_str());
        return;
      }
      DataTape::recycle(std::move(parsed.tape));
    }
    loads.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    auto floorStart = std::chrono::steady_clock::now();
    for (const auto& text : texts) {
      simdjson::dom::element doc;
      auto error = parser.parse(text).get(doc);
      benchmark::DoNotOptimize(error);
    }
    floors.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - floorStart).count());
    state.ResumeTiming();
  }
  report(state, loads, floors, "one thread");
}
BENCHMARK(BM_ParseToTape)->Unit(benchmark::kMillisecond)->Iterations(20);

// The build of the four largest catalogues from their parsed documents, on the calling thread: state.range(0) is
// the number of parts each is built in (1: one pass, as on one CPU). Counters: ms per file, medians.
void BM_BuildLargeCatalogues(benchmark::State& state) {
  const size_t parts = static_cast<size_t>(state.range(0));
  std::vector<std::pair<std::string, TapePtr>> docs;
  const auto packed = packedFiles(state);
  if (packed.empty()) return;
  for (const auto& file : packed) {
    if (file.name != "enemy" && file.name != "skills" && file.name != "library" && file.name != "skill-effect")
      continue;
    auto text = platform::zlib::inflate(platform::ByteView(file.body));
    auto parsed = DataTape::parse(text ? platform::toText(*text) : std::string());
    if (!parsed.error.empty()) {
      state.SkipWithError(("cannot parse " + file.name).c_str());
      return;
    }
    docs.emplace_back(file.name, std::move(parsed.tape));
  }
  if (docs.size() != 4) return state.SkipWithError("the four largest catalogues' files are not all there");
  std::map<std::string, std::vector<double>> times;
  auto timed = [&](const std::string& name, auto& table, TapeView doc) {
    auto start = std::chrono::steady_clock::now();
    table.construct(doc, parts);
    times[name].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  };
  struct Tables {
    Catalogue<EnemyRecord> enemies;
    Catalogue<SkillRecord> skills;
    Catalogue<ItemRecord> items;
    Catalogue<SkillBuffRow> effects;
  };
  std::optional<Tables> t;
  for (auto _ : state) {
    state.PauseTiming();  // the tables of the last round go outside the measure
    t.reset();
    t.emplace();
    state.ResumeTiming();
    for (const auto& [name, tape] : docs) {
      TapeView doc(tape.get(), 0);
      if (name == "enemy")
        timed(name, t->enemies, doc);
      else if (name == "skills")
        timed(name, t->skills, doc);
      else if (name == "library")
        timed(name, t->items, doc);
      else
        timed(name, t->effects, doc);
    }
  }
  for (auto& [name, list] : times) {
    std::sort(list.begin(), list.end());
    state.counters[name + "_ms"] = list[list.size() / 2];
  }
}
BENCHMARK(BM_BuildLargeCatalogues)->ArgName("parts")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same stage through the client's decoder, bytes in memory: every packed body handed to a GameDataDecoder at
// once (as the loader does when its downloads are in), each file inflated, parsed and built on a worker, and put in
// place on the game thread in build order. state.range(0): 1 on one core, 0 on the decoder threads; each against
// its own floor (one thread, or the floor spread over as many threads as the decoder has workers). Each round times
// two loads and two floors and keeps the better of each, so that both sides are sampled alike: on a machine with no
// CPU to spare one run in a few loses a CPU for milliseconds, and the better of two floors against a single load
// read as a threaded ratio of 1.22-1.41 in the same runs that gave 1.03-1.13 sampled alike.
void BM_DecodeOnWorkers(benchmark::State& state) {
  const bool oneCore = state.range(0) == 1;
  std::optional<OneCore> pinned;
  if (oneCore) pinned.emplace();
  auto clock = std::make_shared<platform::RealClock>();
  platform::Runtime runtime(clock);
  runtime.makeCurrent();
  auto packed = packedFiles(state);
  if (packed.empty()) return;
  const auto& names = GameDataCatalogues::fileNames();
  std::vector<const Packed*> ordered;
  for (const auto& name : names)
    for (const auto& file : packed)
      if (file.name == name) ordered.push_back(&file);
  const int workers = GameDataDecoder::defaultWorkers();
  simdjson::dom::parser parser;
  std::vector<simdjson::dom::parser> parsers(static_cast<size_t>(workers));
  // One load through a fresh decoder, the catalogues emptied first (outside the time), in ms; none when a file did
  // not build. cpuMs: the processor time it took, every thread's.
  double cpuMs = 0;
  auto loadOnce = [&]() -> std::optional<double> {
    GameDataCatalogues::resetAll();
    std::vector<std::string> bodies;
    for (const Packed* file : ordered) bodies.push_back(file->body);
    std::vector<std::optional<DecodedFile>> decoded(ordered.size());
    size_t next = 0;
    bool failed = false;
    const double cpuAtStart = processCpuMs();
    auto start = std::chrono::steady_clock::now();
    {
      GameDataDecoder decoder(runtime, workers);
      for (size_t i = 0; i < ordered.size(); ++i) {
        std::string name = ordered[i]->name;
        decoder.decode(
            i, std::move(bodies[i]), true, [&, i](DecodedFile file) { decoded[i] = std::move(file); },
            [name](TapeView doc) { return GameDataCatalogues::stage(name, doc); });
      }
      bool done = false;
      auto publish = [&] {
        while (next < decoded.size() && decoded[next]) {
          if (!decoded[next]->ok() || !decoded[next]->publish) {
            failed = true;
            done = true;
            return;
          }
          decoded[next]->publish();
          decoded[next].reset();
          ++next;
        }
        done = next == decoded.size();
      };
      auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      while (!done && std::chrono::steady_clock::now() < deadline) {
        runtime.step();
        publish();
        if (!done) runtime.waitForEvents(5);
      }
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    cpuMs = processCpuMs() - cpuAtStart;
    if (failed || !GameDataCatalogues::allConstructed()) return std::nullopt;
    return ms;
  };
  auto floorOnceHere = [&] {
    const double cpuAtStart = processCpuMs();
    const double ms = oneCore ? floorOnce(packed, parser) : floorThreaded(packed, parsers);
    cpuMs = processCpuMs() - cpuAtStart;
    return ms;
  };
  // Of two runs, the better one's time and its processor time.
  auto better = [&](auto& once, std::vector<double>& times, std::vector<double>& cpu) {
    std::optional<double> first = once();
    const double firstCpu = cpuMs;
    std::optional<double> second = once();
    if (!first || !second) return false;
    times.push_back(std::min(*first, *second));
    cpu.push_back(*first <= *second ? firstCpu : cpuMs);
    return true;
  };
  std::vector<double> loads, floors, loadCpu, floorCpu;
  for (auto _ : state) {
    if (!better(loadOnce, loads, loadCpu)) {
      state.SkipWithError("the files did not build");
      break;
    }
    better(floorOnceHere, floors, floorCpu);
  }
  // The processor time of a load and of a floor, every thread's: on a loaded machine, where the threads get only a
  // share of the CPUs they wait for, the threaded ratio follows theirs.
  state.counters["load_cpu_ms"] = median(loadCpu);
  state.counters["floor_cpu_ms"] = median(floorCpu);
  report(state, loads, floors, oneCore ? "one core" : std::to_string(workers) + " decoder threads",
         oneCore ? 2.0 : 1.2);
}
BENCHMARK(BM_DecodeOnWorkers)->ArgName("one_core")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

// state.range(0): 1 on one core, 0 on the decoder threads.
void BM_StartupGameDataLoad(benchmark::State& state) {
  const bool oneCore = state.range(0) == 1;
  platform::Log::setSink([](platform::Log::Level, std::string_view) {});
  test::DevServer::Options options;
  options.gameData = realisticDir();
  // The server starts before the client is held to its core: it stands in for a remote host, and a process it
  // forked would keep the client's one CPU and bill its own work to the client.
  test::DevServer server(options);
  if (!server.ok()) {
    state.SkipWithError(server.error().c_str());
    return;
  }
  std::optional<OneCore> pinned;
  if (oneCore) pinned.emplace();
  auto clock = std::make_shared<platform::RealClock>();
  platform::Runtime runtime(clock);
  runtime.makeCurrent();
  platform::HttpClient http(runtime);
  Network::use(&http);
  Deployment::setWebHost(server.httpUrl());

  auto packed = packedFiles(state);
  if (packed.empty()) {
    Network::use(nullptr);
    platform::Log::setSink({});
    return;
  }
  simdjson::dom::parser parser;
  std::vector<simdjson::dom::parser> parsers(static_cast<size_t>(GameDataDecoder::defaultWorkers()));
  // One whole load, from a fresh loader with the catalogues emptied (outside the time), in ms; none when it did not
  // complete.
  auto loadOnce = [&]() -> std::optional<double> {
    GameDataCatalogues::resetAll();
    StorageLoader::resetForTests();
    amfConnect::resetAll();
    auto splash = SplashScreen::create();
    auto loader = StorageLoader::create();
    bool done = false;
    loader->addEventListener(std::string(TaskEvent::COMPLETE), [&](platform::display::Event&) { done = true; });
    auto start = std::chrono::steady_clock::now();
    loader->start(splash);
    runUntilDone(runtime, done);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!done || !GameDataCatalogues::allConstructed()) return std::nullopt;
    return ms;
  };
  auto measure = [&] { return oneCore ? floorOnce(packed, parser) : floorThreaded(packed, parsers); };
  std::vector<double> loads, floors;
  // The better of two loads against the better of two floors, as BM_DecodeOnWorkers does.
  for (auto _ : state) {
    auto first = loadOnce(), second = loadOnce();
    if (!first || !second) {
      state.SkipWithError("the load did not complete");
      break;
    }
    loads.push_back(std::min(*first, *second));
    floors.push_back(std::min(measure(), measure()));
  }
  amfConnect::resetAll();
  Network::use(nullptr);
  platform::Log::setSink({});
  report(state, loads, floors, oneCore ? "one core" : std::to_string(parsers.size()) + " decoder threads");
}
BENCHMARK(BM_StartupGameDataLoad)->ArgName("one_core")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
