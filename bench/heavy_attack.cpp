// A frame of a heavy boss attack as the battle draws it: the boss's movie (content/enemy/ene_570, the placeholder
// art) playing its listed attack "attack_04", three times over as the boss spans the enemy slots, on a full
// 1920 x 1080 stage, drawn every frame. BM_HeavyAttackFrame/0 draws it at the stage's usual quality, /1 at the low
// quality the battle holds for the attack's length. Reported as frames per second ("fps") on one core.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/movie/Movie.h"
#include "platform/render/Renderer.h"

using namespace platform;
using namespace platform::display;

namespace {

void BM_HeavyAttackFrame(benchmark::State& state) {
  auto loaded = movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/enemy/ene_570.dwm");
  if (!loaded) {
    state.SkipWithError(("no boss movie: " + loaded.error).c_str());
    return;
  }
  auto stage = Stage::create(nullptr);
  auto floor = std::make_shared<Sprite>();
  floor->graphics().beginFill(0x2a3a2a);
  floor->graphics().drawRect(0, 0, 1920, 1080);
  stage->addChild(floor);
  std::vector<std::shared_ptr<MovieClip>> bodies;
  for (int slot = 0; slot < 3; ++slot) {
    auto body = loaded.movie->makeRoot();
    body->setPosition(1200 + slot * 220, 520 + slot * 160);
    body->gotoAndPlay("attack_04");
    // Without its attack, the boss would stand idle: the frames timed would not be the heavy ones.
    if (body->currentLabel() != "attack_04") return state.SkipWithError("the boss movie has no attack_04");
    stage->addChild(body);
    bodies.push_back(body);
  }
  Renderer renderer;
  renderer.setQuality(state.range(0) ? "LOW" : "HIGH");
  BitmapData frame(1920, 1080, false, 0xFF000000);
  for (auto _ : state) {
    for (auto& body : bodies) {
      body->nextFrame();
      if (body->currentLabel() != "attack_04") body->gotoAndStop("attack_04");
    }
    renderer.renderStage(*stage, frame);
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_HeavyAttackFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
