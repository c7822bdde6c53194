// Frame dispatch through a display tree of 10 000 objects: one stage tick advances the playing clips and sends
// "enterFrame" to every object that listens.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/Timeline.h"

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
    auto timeline = std::make_shared<Timeline>();
    timeline->frames.resize(10);
    timeline->states.resize(1);
    timeline->scenes.push_back({ "Scene 1", 0, 10, {} });
    for (int p = 0; p < 100; ++p) {
      auto panel = std::make_shared<Sprite>();
      stage->addChild(panel);
      add(*panel, listenEvery);
      for (int c = 0; c < 99; ++c) {
        std::shared_ptr<DisplayObject> child;
        if (clipEvery && objects % clipEvery == 0) {
          child = std::make_shared<MovieClip>(timeline, nullptr);
        } else {
          auto s = std::make_shared<Shape>();
          s->graphics().beginFill(0x336699);
          s->graphics().drawRect(0, 0, 10, 10);
          child = s;
        }
        child->setPosition(c * 3, p * 3);
        panel->addChild(child);
        add(*child, listenEvery);
      }
    }
  }
  void add(DisplayObject& o, int listenEvery) {
    if (listenEvery && objects % listenEvery == 0) o.addEventListener(Event::ENTER_FRAME, [this](Event&) { ++counter; });
    ++objects;
  }
};

void run(benchmark::State& state, int listenEvery, int clipEvery) {
  Tree tree(listenEvery, clipEvery);
  for (auto _ : state) {
    tree.stage->tick();
    benchmark::DoNotOptimize(tree.counter);
  }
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
