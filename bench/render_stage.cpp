// A full 1920 x 1080 stage of a few hundred clips (vector shapes, gradients, bitmaps, text, some filters), a tenth of
// them moving and turning every frame, the whole stage drawn every frame as the client does (unchanged leaves come
// from their kept rasters). Reported as frames per second ("fps") on one core. BM_PlainCairoAllTurning draws the
// all-turning scene with Cairo and Pango calls alone, every clip from its vectors, as the floor to compare with.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <string>
#include <vector>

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

// The stage and the clips list share ownership of the same sprites, so a clip moved through the
// list is the one the stage draws. What clip i shows depends on i % 4, so 300 clips give 75 of
// each kind.
struct Scene {
  std::shared_ptr<Stage> stage = Stage::create(nullptr);
  std::vector<std::shared_ptr<Sprite>> clips;

  explicit Scene(int count, bool withFilters) {
    auto icon = std::make_shared<BitmapData>(64, 64, true, 0);
    // Red grows by 4 per column and green by 4 per row, so x = 10, y = 20 gives 0xFF285080. The
    // largest value is 63 * 4 = 252, which stays inside its byte and never spills into the next
    // channel.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        icon->setPixel32(x, y, 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x80);
    for (int i = 0; i < count; ++i) {
      auto clip = std::make_shared<Sprite>();
      Graphics& g = clip->graphics();
      switch (i % 4) {
        case 0:
          g.lineStyle(2, 0xFFFFFF);
          // Gives each of these clips its own colour: for i = 4, 388 is added and 0x3366CC becomes
          // 0x336850, the blue byte carrying into green. The Cairo benchmark repeats this formula
          // and must change with it.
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
        case 2: clip->addChild(std::make_shared<Bitmap>(icon, true)); break;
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
      // The multipliers scatter the clips without random numbers, so each run draws the same
      // stage: i = 20 lands at (940, 420). With x at most 1799, a label 120 wide still ends by
      // 1919, inside the frame.
      clip->setPosition((i * 137) % 1800, (i * 71) % 1000);
      // With 300 clips this gives 12 glows, at 0, 25, 50 and so on up to 275, three on each kind
      // of clip.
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
    // The step must be above 0 or the loop never ends. With the default of 10, 30 of 300 clips
    // move; their indices are even, so those are rounded rectangles and bitmaps, while gradients
    // and labels stay still.
    for (size_t i = 0; i < clips.size(); i += step) {
      // The place is worked out from the frame number, not added to the last one, and frame 0
      // gives the constructor's x. Clip 10 starts at 1370, reaches 1799 at frame 143 and wraps to
      // 2 at frame 144.
      clips[i]->setX(double((int(i) * 137 + frame * 3) % 1800));
      clips[i]->setRotation(double(frame % 360));
    }
  }
};

void renderStage(benchmark::State& state, bool withFilters, size_t step = 10) {
  Scene scene(int(state.range(0)), withFilters);
  // The renderer and the target live outside the timed loop, so what is kept from one frame can
  // serve the next and their construction is not measured.
  Renderer renderer;
  BitmapData frame(1920, 1080, false, 0xFF000000);
  int n = 0;
  for (auto _ : state) {
    scene.animate(n++, step);
    renderer.renderStage(*scene.stage, frame);
    // Nothing reads the drawn pixels, so this keeps the compiler from treating the work as unused.
    benchmark::DoNotOptimize(frame.data());
  }
  // A rate counter is divided by the measured time: 300 iterations in 6 seconds show as 50.
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderStage(benchmark::State& state) { renderStage(state, false); }
void BM_RenderStageWithGlows(benchmark::State& state) { renderStage(state, true); }
// The worst case: every clip turns every frame, so nothing can be kept.
void BM_RenderStageAllTurning(benchmark::State& state) { renderStage(state, false, 1); }

// The same 300 clips, all turning, drawn by hand with Cairo: the paths, gradient, picture and text layouts are made
// once, as a program drawing straight to Cairo would keep them.
void BM_PlainCairoAllTurning(benchmark::State& state) {
  const int count = int(state.range(0));
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1920, 1080);
  cairo_t* cr = cairo_create(target);
  cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
  {
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(icon));
    // Cairo gives the stride in bytes, while px is indexed in 4-byte pixels. Rows may be padded,
    // so the index uses the stride and not the width.
    int stride = cairo_image_surface_get_stride(icon) / 4;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        px[y * stride + x] = 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x80;
    // Cairo must be told that the pixels were written behind its back before the surface is used
    // as a source.
    cairo_surface_mark_dirty(icon);
  }
  cairo_pattern_t* gradient = cairo_pattern_create_radial(40, 40, 0, 40, 40, 40);
  // The two stops are the Scene's gradient colours as fractions: 0x66 is 102, and 102 / 255 = 0.4;
  // 0x33 gives 0.2.
  cairo_pattern_add_color_stop_rgb(gradient, 0, 1, 0.4, 0);
  cairo_pattern_add_color_stop_rgb(gradient, 1, 0.2, 0, 0.4);
  // Indexed by clip number, so the drawing loop needs no mapping; the slots of clips that are not
  // labels stay null.
  std::vector<PangoLayout*> labels(size_t(count), nullptr);
  PangoFontDescription* font = pango_font_description_from_string("Arial 16px");
  for (int i = 3; i < count; i += 4) {
    labels[size_t(i)] = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(labels[size_t(i)], font);
    pango_layout_set_text(labels[size_t(i)], ("Clip " + std::to_string(i)).c_str(), -1);
  }
  auto roundRect = [cr](double w, double h, double r) {
    // The path is not part of what cairo_save keeps, and a label's cairo_move_to can leave a
    // current point behind. Without a new sub-path the first arc would be joined to it by a line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, w - r, r, r, -M_PI / 2, 0);
    cairo_arc(cr, w - r, h - r, r, 0, M_PI / 2);
    cairo_arc(cr, r, h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
  };
  int frame = 0;
  for (auto _ : state) {
    // SOURCE overwrites the last frame with black whatever was there; OVER must be set again
    // before the clips, so that their edges blend.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (int i = 0; i < count; ++i) {
      cairo_save(cr);
      // Moving before turning makes the clip turn about its own origin. The other order would
      // swing it round the corner of the stage.
      cairo_translate(cr, double((i * 137 + frame * 3) % 1800), double((i * 71) % 1000));
      cairo_rotate(cr, double(frame % 360) * M_PI / 180);
      switch (i % 4) {
        case 0: {
          uint32_t c = 0x3366CC + uint32_t(i) * 97;
          roundRect(90, 60, 8);
          cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
          // The path is kept for the outline; a plain cairo_fill would clear it and leave
          // cairo_stroke nothing to draw.
          cairo_fill_preserve(cr);
          cairo_set_source_rgb(cr, 1, 1, 1);
          cairo_set_line_width(cr, 2);
          cairo_stroke(cr);
          break;
        }
        case 1:
          cairo_arc(cr, 40, 40, 40, 0, 2 * M_PI);
          cairo_set_source(cr, gradient);
          cairo_fill(cr);
          break;
        case 2:
          cairo_set_source_surface(cr, icon, 0, 0);
          // The filter belongs to the source pattern, and cairo_set_source_surface makes a new one
          // each time, so it is set again here.
          cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
          cairo_paint(cr);
          break;
        case 3:
          cairo_set_source_rgb(cr, 1, 1, 1);
          cairo_move_to(cr, 2, 2);
          // The layouts are made once but drawn under a new rotation each frame, so each must be
          // fitted to the current transformation first.
          pango_cairo_update_layout(cr, labels[size_t(i)]);
          pango_cairo_show_layout(cr, labels[size_t(i)]);
          break;
      }
      cairo_restore(cr);
    }
    // Pending drawing must be finished before the pixels are reached directly.
    cairo_surface_flush(target);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
    ++frame;
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  for (PangoLayout* l : labels)
    if (l) g_object_unref(l);
  pango_font_description_free(font);
  cairo_pattern_destroy(gradient);
  cairo_surface_destroy(icon);
  cairo_destroy(cr);
  cairo_surface_destroy(target);
}

}  // namespace

BENCHMARK(BM_RenderStage)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderStageWithGlows)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderStageAllTurning)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCairoAllTurning)->Arg(300)->Unit(benchmark::kMillisecond);
