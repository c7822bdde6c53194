// A full 1920 x 1080 stage of a few hundred clips (vector shapes, gradients, bitmaps, text, some filters), a tenth of
// them moving and turning every frame, the whole stage drawn every frame as the client does (unchanged leaves come
// from their kept rasters). Reported as frames per second ("fps") on one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/render/Filters.h"
#include "platform/render/Renderer.h"

using namespace platform;
using namespace platform::display;

namespace {

struct Scene {
  std::shared_ptr<Stage> stage = Stage::create(nullptr);
  std::vector<std::shared_ptr<Sprite>> clips;

  explicit Scene(int count, bool withFilters) {
    auto icon = std::make_shared<BitmapData>(64, 64, true, 0);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) icon->setPixel32(x, y, 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x80);
    for (int i = 0; i < count; ++i) {
      auto clip = std::make_shared<Sprite>();
      Graphics& g = clip->graphics();
      switch (i % 4) {
        case 0:
          g.lineStyle(2, 0xFFFFFF);
          g.beginFill(0x3366CC + uint32_t(i) * 97);
          g.drawRoundRect(0, 0, 90, 60, 16);
          break;
        case 1: {
          GradientStyle grad;
          grad.colors = { 0xFF6600, 0x330066 };
          grad.alphas = { 1, 1 };
          grad.ratios = { 0, 255 };
          grad.matrix = GradientStyle::box(80, 80);
          g.beginGradientFill(grad);
          g.drawCircle(40, 40, 40);
          break;
        }
        case 2:
          clip->addChild(std::make_shared<Bitmap>(icon, true));
          break;
        case 3: {
          auto t = std::make_shared<TextField>();
          TextFormat f;
          f.font = "Arial";
          f.size = 16;
          f.color = 0xFFFFFF;
          t->setDefaultTextFormat(f);
          t->setWidth(120);
          t->setHeight(24);
          t->setText("Clip " + std::to_string(i));
          clip->addChild(t);
          break;
        }
      }
      clip->setPosition((i * 137) % 1800, (i * 71) % 1000);
      if (withFilters && i % 25 == 0) {
        GlowFilter glow;
        glow.color = 0;
        glow.blurX = glow.blurY = 4;
        clip->setFilters({ glow });
      }
      stage->addChild(clip);
      clips.push_back(clip);
    }
  }

  // One frame of animation: every `step`-th clip moves and turns.
  void animate(int frame, size_t step) {
    for (size_t i = 0; i < clips.size(); i += step) {
      clips[i]->setX(double((int(i) * 137 + frame * 3) % 1800));
      clips[i]->setRotation(double(frame % 360));
    }
  }
};

void renderStage(benchmark::State& state, bool withFilters, size_t step = 10) {
  Scene scene(int(state.range(0)), withFilters);
  Renderer renderer;
  BitmapData frame(1920, 1080, false, 0xFF000000);
  int n = 0;
  for (auto _ : state) {
    scene.animate(n++, step);
    renderer.renderStage(*scene.stage, frame);
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderStage(benchmark::State& state) { renderStage(state, false); }
void BM_RenderStageWithGlows(benchmark::State& state) { renderStage(state, true); }
// The worst case: every clip turns every frame, so nothing can be kept.
void BM_RenderStageAllTurning(benchmark::State& state) { renderStage(state, false, 1); }

}  // namespace

BENCHMARK(BM_RenderStage)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderStageWithGlows)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderStageAllTurning)->Arg(300)->Unit(benchmark::kMillisecond);
