// Building every game-data catalogue from the realistic fixture files, against the floor of inflating and parsing
// the same bytes, the memory the built catalogues hold against the inflated text, and the deep copies made on the
// battle's hot path.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <random>

#include "Storage/EnemyInfo.h"
#include "Storage/GameDataCatalogues.h"
#include "Storage/GearBuffs.h"
#include "Storage/Library.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillLibrary.h"
#include "gamedata/GameDataGenerator.h"
#include "platform/zlib/Zlib.h"

namespace {

using namespace dw;

// The inflated text of a file (empty when it does not inflate).
std::string inflateBytes(const std::string& packed) {
  auto text = platform::zlib::inflate(packed);
  return text ? platform::toText(*text) : std::string();
}

struct Files {
  std::vector<std::pair<std::string, std::string>> packed;  // name, compressed body
  size_t inflatedBytes = 0;
  std::string missing;  // the first file that is not there or does not inflate
};

const Files& files() {
  static const Files f = [] {
    Files out;
    for (const auto& name : GameDataCatalogues::fileNames()) {
      std::string body =
          fixtures::readGameDataFile(fixtures::gameDataDir(DW_BINARY_DIR, fixtures::GameDataSize::Realistic), name);
      const size_t inflated = inflateBytes(body).size();
      if (inflated == 0 && out.missing.empty()) out.missing = name;
      out.inflatedBytes += inflated;
      out.packed.emplace_back(name, std::move(body));
    }
    return out;
  }();
  return f;
}

// Without every file, a benchmark would time the reading of nothing: it fails instead.
bool haveFiles(benchmark::State& state) {
  if (files().packed.empty() || !files().missing.empty()) {
    const std::string error = "no realistic game data file " + files().missing + ": build the dw_gamedata target";
    state.SkipWithError(error.c_str());
    return false;
  }
  return true;
}

// Bytes in use: small blocks from the heap plus large blocks that the allocator maps on their own.
size_t heapInUse() {
  malloc_trim(0);
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Builds every catalogue the way the loader does: one file at a time, its text and parse released before the next.
void buildAll() {
  for (const auto& [name, body] : files().packed) {
    std::string text = inflateBytes(body);
    auto parsed = DataTape::parse(text);
    GameDataCatalogues::construct(name, parsed.tape ? TapeView(parsed.tape.get(), 0) : TapeView());
  }
}

void BM_InflateAndParseFloor(benchmark::State& state) {
  if (!haveFiles(state)) return;
  for (auto _ : state)
    for (const auto& [name, body] : files().packed) {
      std::string text = inflateBytes(body);
      auto parsed = DataTape::parse(text);
      benchmark::DoNotOptimize(parsed.tape);
    }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * files().inflatedBytes));
}
BENCHMARK(BM_InflateAndParseFloor)->Unit(benchmark::kMillisecond);

void BM_InflateAndParseNlohmann(benchmark::State& state) {
  if (!haveFiles(state)) return;
  for (auto _ : state)
    for (const auto& [name, body] : files().packed) {
      std::string text = inflateBytes(body);
      benchmark::DoNotOptimize(platform::Value::parse(text));
    }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * files().inflatedBytes));
}
BENCHMARK(BM_InflateAndParseNlohmann)->Unit(benchmark::kMillisecond);

void BM_BuildAllCatalogues(benchmark::State& state) {
  if (!haveFiles(state)) return;
  const size_t inflated = files().inflatedBytes;
  size_t held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GameDataCatalogues::resetAll();
    size_t before = heapInUse();
    state.ResumeTiming();
    buildAll();
    state.PauseTiming();
    held = heapInUse() - before;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * inflated));
  state.counters["inflated_MB"] = static_cast<double>(inflated) / 1e6;
  state.counters["catalogues_MB"] = static_cast<double>(held) / 1e6;
  state.counters["memory_x_text"] = static_cast<double>(held) / static_cast<double>(inflated);
  state.counters["counted_MB"] = static_cast<double>(GameDataCatalogues::bytes()) / 1e6;
}
BENCHMARK(BM_BuildAllCatalogues)->Unit(benchmark::kMillisecond);

// Each file's catalogue on its own: the heap it holds against its inflated text, to tell which layouts cost most.
void BM_CatalogueMemoryByFile(benchmark::State& state) {
  if (!haveFiles(state)) return;
  if (static_cast<size_t>(state.range(0)) >= files().packed.size())
    return state.SkipWithError("the game data has fewer files than the benchmark asks for");
  const auto& [name, body] = files().packed[static_cast<size_t>(state.range(0))];
  const size_t inflated = inflateBytes(body).size();
  size_t held = 0;
  for (auto _ : state) {
    GameDataCatalogues::resetAll();
    size_t before = heapInUse();
    std::string text = inflateBytes(body);
    auto parsed = DataTape::parse(text);
    GameDataCatalogues::construct(name, parsed.tape ? TapeView(parsed.tape.get(), 0) : TapeView());
    parsed.tape = TapePtr();
    std::string().swap(text);
    held = heapInUse() - before;
  }
  state.SetLabel(name);
  state.counters["inflated_MB"] = static_cast<double>(inflated) / 1e6;
  state.counters["catalogue_MB"] = static_cast<double>(held) / 1e6;
  state.counters["memory_x_text"] = static_cast<double>(held) / static_cast<double>(inflated);
}
BENCHMARK(BM_CatalogueMemoryByFile)->DenseRange(0, 15)->Unit(benchmark::kMillisecond)->Iterations(1);

// What holding every file as a JSON DOM would cost, for comparison.
void BM_MemoryOfJsonDom(benchmark::State& state) {
  if (!haveFiles(state)) return;
  size_t held = 0;
  for (auto _ : state) {
    size_t before = heapInUse();
    std::vector<platform::Value> docs;
    for (const auto& [name, body] : files().packed) docs.push_back(platform::Value::parse(inflateBytes(body)));
    held = heapInUse() - before;
    benchmark::DoNotOptimize(docs);
  }
  state.counters["dom_MB"] = static_cast<double>(held) / 1e6;
  state.counters["memory_x_text"] = static_cast<double>(held) / static_cast<double>(files().inflatedBytes);
}
BENCHMARK(BM_MemoryOfJsonDom)->Unit(benchmark::kMillisecond)->Iterations(1);

// Unbuilt catalogues have no ids to copy: the benchmark fails rather than time nothing.
template <class Fn>
void hotPath(benchmark::State& state, const std::vector<std::string>& ids, Fn&& copy) {
  if (ids.empty()) return state.SkipWithError("no ids: the catalogues did not build");
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(copy(ids[i]));
    if (++i == ids.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

std::vector<std::string> sample(std::vector<std::string> ids, size_t n) {
  std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
  ids.resize(std::min(n, ids.size()));
  return ids;
}

// The hot paths read built catalogues; without them every copy and lookup would find nothing.
bool ensureBuilt(benchmark::State& state) {
  if (!haveFiles(state)) return false;
  if (!GameDataCatalogues::allConstructed()) buildAll();
  if (GameDataCatalogues::allConstructed()) return true;
  state.SkipWithError("the catalogues did not build");
  return false;
}

// An enemy entering a battle: the scaled battle copy.
void BM_EnemyBattleCopy(benchmark::State& state) {
  if (!ensureBuilt(state)) return;
  const EnemyBattleContext context { 60, 25, state.range(0) != 0 };
  hotPath(state, sample(EnemyInfo::getEncyIds(), 256),
          [&](const std::string& id) { return EnemyInfo::getCopy(id, context); });
}
BENCHMARK(BM_EnemyBattleCopy)->Arg(0)->Arg(1);

// A skill cast: the skill's record and its effect rows.
void BM_SkillCastCopies(benchmark::State& state) {
  if (!ensureBuilt(state)) return;
  hotPath(state, sample(SkillLibrary::getAllIds("skill_"), 256),
          [](const std::string& id) { return std::make_pair(SkillLibrary::getCopy(id), SkillBuffs::getCopy(id)); });
}
BENCHMARK(BM_SkillCastCopies);

// Finding stored records by id (no copy): skills, enemies and items in turn, and an id that is not there.
void BM_RecordLookup(benchmark::State& state) {
  if (!ensureBuilt(state)) return;
  std::vector<std::string> ids;  // the catalogue's letter, then the id
  for (auto& id : sample(SkillLibrary::getAllIds("skill_"), 256)) ids.push_back("s" + id);
  for (auto& id : sample(EnemyInfo::getEncyIds(), 256)) ids.push_back("e" + id);
  for (auto& id : sample(Library::getEncyItemIds("wpn"), 256)) ids.push_back("i" + id);
  ids.push_back("sskill_missing");
  std::shuffle(ids.begin(), ids.end(), std::mt19937(11));
  hotPath(state, ids, [](const std::string& tagged) {
    std::string_view id = std::string_view(tagged).substr(1);
    if (tagged[0] == 's') return SkillLibrary::getSkillInfo(id) != nullptr;
    if (tagged[0] == 'e') return EnemyInfo::getEnemyStats(id) != nullptr;
    return Library::getItemInfo(id) != nullptr;
  });
}
BENCHMARK(BM_RecordLookup);

// A talent skill cast: its level row.
void BM_TalentLevelCopy(benchmark::State& state) {
  if (!ensureBuilt(state)) return;
  std::vector<std::string> ids;
  for (int t = 1; t <= 100; ++t) ids.push_back("skill_" + std::to_string(1000 + t));
  hotPath(state, ids, [](const std::string& id) { return TalentSkillLevel::getCopy(id, 5); });
}
BENCHMARK(BM_TalentLevelCopy);

}  // namespace
