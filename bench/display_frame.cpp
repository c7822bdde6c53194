// Frame dispatch through a display tree of 10 000 objects: one stage tick advances the playing clips and sends
// "enterFrame" to every object that listens.
#include <benchmark/benchmark.h>

#include <memory>

#include "PanelTree.h"
#include "platform/display/Stage.h"

using namespace platform::display;

namespace {

constexpr int OBJECTS = 10000;

// 100 panels of 99 children each (10 000 objects with the panels), every n-th object listening for "enterFrame",
// every m-th child a playing clip of 10 frames.
struct Tree {
  std::shared_ptr<Stage> stage = Stage::create(nullptr);
  long counter = 0;
  int objects = 0;

  Tree(int listenEvery, int clipEvery) {
    bench::buildPanels(
        *stage, 100, 99, [&](int) { return clipEvery && objects % clipEvery == 0; },
        [&](DisplayObject& o) { add(o, listenEvery); });
  }
  void add(DisplayObject& o, int listenEvery) {
    if (listenEvery && objects % listenEvery == 0)
      o.addEventListener(Event::ENTER_FRAME, [this](Event&) { ++counter; });
    ++objects;
  }
};

void run(benchmark::State& state, int listenEvery, int clipEvery) {
  Tree tree(listenEvery, clipEvery);
  for (auto _ : state) {
    tree.stage->tick();
    benchmark::DoNotOptimize(tree.counter);
  }
  // Listeners that never heard a frame: the ticks dispatched nothing.
  if (listenEvery && tree.counter == 0) return state.SkipWithError("no listener heard a frame");
  state.counters["objects"] = tree.objects;
  state.SetItemsProcessed(state.iterations() * tree.objects);
}

void BM_FrameAllListening(benchmark::State& state) { run(state, 1, 0); }
void BM_FrameAllListeningTenthPlaying(benchmark::State& state) { run(state, 1, 10); }
void BM_FrameTenthListening(benchmark::State& state) { run(state, 10, 0); }
void BM_FrameNoListeners(benchmark::State& state) { run(state, 0, 0); }

}  // namespace

BENCHMARK(BM_FrameAllListening)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameAllListeningTenthPlaying)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameTenthListening)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameNoListeners)->Unit(benchmark::kMicrosecond);
