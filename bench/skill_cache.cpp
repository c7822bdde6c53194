// The skill byte cache under a battle-long stream of skill movies: what one put costs when the cache must keep to
// its 64 MiB bound, and how much it holds while doing so (counters: the most bytes held, the emptyings per thousand
// skills). Skill movies are 64 KiB to 2 MiB, drawn from a pool of skills of which some come back often.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Storage/SkillByteCache.h"

namespace {

using dw::SkillByteCache;

constexpr uint64_t KiB = 1024, MiB = 1024 * KiB;

struct Skill {
  std::string address;
  std::string bytes;
};

// A fixed pool of skills of mixed sizes, each a file address as the loader keys them.
const std::vector<Skill>& pool(int count) {
  static std::vector<Skill> skills;
  if (static_cast<int>(skills.size()) != count) {
    skills.clear();
    for (int i = 0; i < count; ++i) {
      const uint64_t size = 64 * KiB + (static_cast<uint64_t>(i) * 2654435761u % 31) * 64 * KiB;
      skills.push_back({ "file:///storage/skills/skill_" + std::to_string(i) + ".dwm", std::string(size, 'x') });
    }
  }
  return skills;
}

void BM_SkillStream(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const auto& skills = pool(count);
  SkillByteCache cache;
  uint64_t most = 0, emptyings = 0, loads = 0;
  uint32_t draw = 1;
  for (auto _ : state) {
    // Half the loads ask for one of the first eight skills (a team's own), the rest for any of the pool.
    draw = draw * 1664525u + 1013904223u;
    const Skill& skill = skills[(draw >> 8) % 2 ? (draw >> 12) % 8 : (draw >> 12) % count];
    const uint64_t before = cache.size();
    auto bytes = cache.find(skill.address);
    if (!bytes) {
      bytes = cache.put(skill.address, skill.bytes);
      if (cache.size() < before) ++emptyings;
    }
    benchmark::DoNotOptimize(bytes);
    most = std::max(most, cache.size());
    ++loads;
  }
  state.counters["held_MiB_most"] = static_cast<double>(most) / MiB;
  state.counters["bound_MiB"] = static_cast<double>(cache.max()) / MiB;
  state.counters["emptyings_per_1000"] = loads ? 1000.0 * static_cast<double>(emptyings) / loads : 0;
}
BENCHMARK(BM_SkillStream)->Arg(32)->Arg(256)->Arg(2000);

}  // namespace
