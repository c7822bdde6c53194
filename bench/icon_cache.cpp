// What an icon costs through the icon hub: a cache hit (the bitmap placed at once), a miss (the movie read from the
// content folder, decoded, its part placed and snapshotted), and the snapshot alone. Icons are the placeholder
// art's weapon icon items/wpn_1 in a 100 by 100 box.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Managers/SkillIconCache.h"
#include "Storage/Character.h"
#include "com/net/Network.h"
#include "net/AssetLoaders.h"
#include "platform/display/MovieClip.h"
#include "platform/movie/Movie.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "shell/Tolvenhart.h"

namespace {

using namespace dw;
using platform::display::MovieClip;

// Members are declared in the order they depend on each other: the runtime is built from the
// clock, and the client and loader made later use the runtime. Destruction runs in reverse, so
// neither outlives what it was built on.
struct World {
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  std::unique_ptr<platform::HttpClient> http;
  std::unique_ptr<platform::AssetLoader> assets;

  World() {
    runtime.makeCurrent();
    http = std::make_unique<platform::HttpClient>(runtime);
    Network::use(http.get());
    // Network::http() is read here, so Network::use must already have installed the client.
    assets = std::make_unique<platform::AssetLoader>(Network::http(), std::string(DW_BINARY_DIR) + "/content");
    AssetLoaders::use(assets.get());
    Character::play_items_animation = false;
    // The hub and the cache are static state that outlasts a World; resetting both keeps icons of
    // an earlier benchmark from turning a first load into a hit.
    Tolvenhart::reset();
    SkillIconCache::reset();
  }
  ~World() {
    Tolvenhart::reset();
    SkillIconCache::reset();
    // The globals hold raw pointers to members, so they are cleared here, before the members
    // themselves are destroyed.
    AssetLoaders::use(nullptr);
    Network::use(nullptr);
  }
  static std::shared_ptr<MovieClip> holder() {
    auto slot = std::make_shared<MovieClip>();
    auto inner = std::make_shared<MovieClip>();
    inner->setName("iconHolder");
    slot->addChild(inner);
    return slot;
  }
  // Runs the runtime until the holder has a child, giving up at the 5000 limit. An icon left from
  // an earlier load satisfies this at once, so callers timing a load must empty the holder first.
  bool placed(const std::shared_ptr<MovieClip>& slot) {
    auto inner = slot->getChild<MovieClip>("iconHolder");
    return runtime.runUntil([&] { return inner->numChildren() > 0; }, 5000);
  }
};

void BM_IconCacheHit(benchmark::State& state) {
  World world;
  auto slot = World::holder();
  Tolvenhart::loadIconSWF("items", "wpn_1", slot);
  // The first load fills the cache; checking the key as well as the holder ensures that the timed
  // loop measures hits.
  if (!world.placed(slot) || !SkillIconCache::has("items/wpn_1")) {
    state.SkipWithError("build the dw_content target: items/wpn_1 did not load");
    return;
  }
  for (auto _ : state) {
    // The runtime isn't run in this loop: a hit places its bitmap within the call.
    Tolvenhart::loadIconSWF("items", "wpn_1", slot);
    benchmark::DoNotOptimize(slot->getChild<MovieClip>("iconHolder")->getChildAt(0));
  }
}
BENCHMARK(BM_IconCacheHit);

void BM_IconCacheMiss(benchmark::State& state) {
  World world;
  auto slot = World::holder();
  for (auto _ : state) {
    state.PauseTiming();
    SkillIconCache::reset();
    // Without this, placed() would see the previous icon and return before the new load finished.
    slot->getChild<MovieClip>("iconHolder")->removeChildren();
    state.ResumeTiming();
    Tolvenhart::loadIconSWF("items", "wpn_1", slot);
    if (!world.placed(slot)) {
      state.SkipWithError("build the dw_content target: items/wpn_1 did not load");
      return;
    }
  }
}
BENCHMARK(BM_IconCacheMiss)->Unit(benchmark::kMicrosecond);

void BM_IconSnapshot(benchmark::State& state) {
  auto movie = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/items/wpn_1.dwm");
  if (!movie) {
    state.SkipWithError("build the dw_content target");
    return;
  }
  auto icon = movie.movie->makeRoot()->getChildByName("icon");
  int n = 0;
  for (auto _ : state) {
    // Clears at MAX - 1 entries, so the put below never brings the cache to MAX. The numbered keys
    // (snap_0, snap_1, ...) make each put a new entry.
    if (SkillIconCache::size() + 1 >= SkillIconCache::MAX) SkillIconCache::reset();
    SkillIconCache::put("items/snap_" + std::to_string(n++), icon.get());
  }
  SkillIconCache::reset();
}
BENCHMARK(BM_IconSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace
