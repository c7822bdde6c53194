// A battle frame's drawing cost at 1920 x 1080 on one core, beside the same frame drawn in plain Cairo. The battle is
// the one players fight (tests/support/PlayedBattle.h); every frame of it is drawn twice, as the window draws every
// frame: by the client's renderer and by a plain walk of the same display tree that replays each shape's vectors,
// bitmaps and texts with Cairo and Pango calls and keeps nothing but the text layouts and the bitmaps' surfaces, as a
// program drawing straight to Cairo would. The frames that show a jutsu being cast with floating texts over the units
// are the ones timed (BM_BattleFrame: renderer_ms and cairo_ms per frame, goal renderer_x_cairo at most 1). The action
// bar of our character is as the battle has it: hidden while a jutsu is cast (the battle hides it as soon as a unit
// acts and shows it again at our character's next turn, by hand or by the auto-battle picker alike). The two draws
// alternate in order from frame to frame. The renderer keeps its picture in its target, as the window's is kept:
// drawn_share is the part of the target it drew again per frame, drawn_areas in how many areas.
//
// The plain walk draws alpha, transforms, scroll rectangles, solid, gradient and bitmap fills, strokes, bitmaps and
// single-format texts; it leaves out masks, filters and colour transforms, so it is a floor, not a second renderer.
//
// BM_IdleVillageFrame: the client program (headless, against the local server) plays its way into the village and
// closes the popups there; then, for five seconds of its frames, nothing moves but the HUD's server clock (a tick a
// second). Every frame is drawn by a renderer of its own into one 1920 x 1080 target, as the window's frames are:
// first_frame_ms is the first (the whole stage), warm_up_frame_ms the mean of the others of the first two seconds
// (the first clock ticks make the kept rasters of what lies under the clock), idle_frame_ms the mean of the frames
// of the last three seconds (of which one in forty draws the clock again), drawn_share the part of the target they
// drew.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/RealStart.h"
#include "com/utils/PM_PRNG.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Runtime.h"
#include "support/PlayedBattle.h"

namespace {

using namespace dw;
using namespace platform::display;

constexpr int WIDTH = 1920, HEIGHT = 1080;

class PlainCairo {
 public:
  PlainCairo()
      : m_target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WIDTH, HEIGHT)), m_cr(cairo_create(m_target)) {}
  ~PlainCairo() {
    for (auto& [object, text] : m_texts) g_object_unref(text.layout);
    for (auto& [data, picture] : m_pictures) cairo_surface_destroy(picture.surface);
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_target);
  }

  void frame(const Stage& stage) {
    cairo_t* cr = m_cr;
    const uint32_t color = stage.color();
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_save(cr);
    cairo_scale(cr, WIDTH / stage.stageWidth(), HEIGHT / stage.stageHeight());
    for (const auto& child : stage.children()) draw(*child, 1);
    cairo_restore(cr);
    cairo_surface_flush(m_target);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(m_target));
  }

  // A Cairo context that failed once draws nothing ever after: the frames after it would be timed drawing nothing.
  cairo_status_t status() const { return cairo_status(m_cr); }

 private:
  struct Text {
    PangoLayout* layout;
    std::string shown;
    std::shared_ptr<const DisplayObject> keep;  // so that no other field takes its address
  };
  struct Picture {
    cairo_surface_t* surface;
    std::shared_ptr<const BitmapData> keep;
  };

  static void setColor(cairo_t* cr, uint32_t color, double alpha) {
    cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                          alpha);
  }

  cairo_surface_t* surfaceOf(const std::shared_ptr<const BitmapData>& data) {
    auto it = m_pictures.find(data.get());
    if (it == m_pictures.end()) {
      auto* pixels = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(data->data()));
      cairo_surface_t* s = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, data->width(),
                                                               data->height(), data->stride());
      it = m_pictures.emplace(data.get(), Picture { s, data }).first;
    }
    cairo_surface_mark_dirty(it->second.surface);
    return it->second.surface;
  }

  void draw(const DisplayObject& object, double alpha) {
    if (!object.visible() || object.isMask()) return;
    const double a = alpha * object.alpha();
    if (a <= 0) return;
    // A flattened object (scale 0) shows nothing, and Cairo would refuse its transform and every call after it.
    const Matrix m = object.matrix();
    const double det = m.a * m.d - m.b * m.c;
    if (!(det != 0 && std::isfinite(det) && std::isfinite(m.tx) && std::isfinite(m.ty))) return;
    cairo_t* cr = m_cr;
    cairo_save(cr);
    const cairo_matrix_t cm { m.a, m.b, m.c, m.d, m.tx, m.ty };
    cairo_transform(cr, &cm);
    if (const auto& r = object.scrollRect()) {
      cairo_rectangle(cr, 0, 0, r->width, r->height);
      cairo_clip(cr);
      cairo_translate(cr, -r->x, -r->y);
    }
    if (const auto* shape = dynamic_cast<const Shape*>(&object)) {
      replay(shape->graphics(), a);
    } else if (const auto* bitmap = dynamic_cast<const Bitmap*>(&object)) {
      if (bitmap->bitmapData()) {
        cairo_set_source_surface(cr, surfaceOf(bitmap->bitmapData()), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr),
                                 bitmap->smoothing() ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
        cairo_paint_with_alpha(cr, a);
      }
    } else if (const auto* field = dynamic_cast<const TextField*>(&object)) {
      text(*field, a);
    } else if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object)) {
      if (const auto* sprite = dynamic_cast<const Sprite*>(container))
        if (const Graphics* g = sprite->graphicsIfAny()) replay(*g, a);
      for (const auto& child : container->children()) draw(*child, a);
    }
    cairo_restore(cr);
  }

  void text(const TextField& field, double alpha) {
    auto it = m_texts.find(&field);
    if (it == m_texts.end()) {
      PangoLayout* layout = pango_cairo_create_layout(m_cr);
      const TextFormat& format = field.defaultTextFormat();
      std::string family = format.font.value_or("Sans");
      if (!family.empty() && family[0] == '_') family = "Sans";
      PangoFontDescription* font = pango_font_description_new();
      pango_font_description_set_family(font, family.c_str());
      pango_font_description_set_absolute_size(font, format.size.value_or(12) * PANGO_SCALE);
      if (format.bold.value_or(false)) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
      pango_layout_set_font_description(layout, font);
      pango_font_description_free(font);
      if (field.wordWrap()) pango_layout_set_width(layout, static_cast<int>(field.boxWidth() * PANGO_SCALE));
      it = m_texts.emplace(&field, Text { layout, {}, field.shared_from_this() }).first;
    }
    Text& t = it->second;
    const std::string shown = field.displayText();
    if (shown != t.shown) {
      pango_layout_set_text(t.layout, shown.c_str(), static_cast<int>(shown.size()));
      t.shown = shown;
    }
    setColor(m_cr, field.defaultTextFormat().color.value_or(0), alpha);
    cairo_move_to(m_cr, 2, 2);
    pango_cairo_update_layout(m_cr, t.layout);
    pango_cairo_show_layout(m_cr, t.layout);
  }

  // Sets the fill's source; false when it draws nothing.
  bool fillSource(const FillStyle& fill, double alpha, cairo_pattern_t** made) {
    cairo_t* cr = m_cr;
    switch (fill.kind) {
      case FillStyle::Kind::Solid: setColor(cr, fill.color, fill.alpha * alpha); return true;
      case FillStyle::Kind::Gradient: {
        const GradientStyle& g = fill.gradient;
        cairo_pattern_t* p = g.type == GradientStyle::Type::Radial ? cairo_pattern_create_radial(0, 0, 0, 0, 0, 819.2)
                                                                   : cairo_pattern_create_linear(-819.2, 0, 819.2, 0);
        for (size_t i = 0; i < g.colors.size(); ++i) {
          const uint32_t c = g.colors[i];
          cairo_pattern_add_color_stop_rgba(p, i < g.ratios.size() ? g.ratios[i] / 255 : 0, ((c >> 16) & 0xFF) / 255.0,
                                            ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                            (i < g.alphas.size() ? g.alphas[i] : 1) * alpha);
        }
        cairo_matrix_t gm { g.matrix.a, g.matrix.b, g.matrix.c, g.matrix.d, g.matrix.tx, g.matrix.ty };
        cairo_matrix_invert(&gm);
        cairo_pattern_set_matrix(p, &gm);
        cairo_set_source(cr, p);
        *made = p;
        return true;
      }
      case FillStyle::Kind::Bitmap: {
        if (!fill.bitmap) return false;
        cairo_pattern_t* p = cairo_pattern_create_for_surface(surfaceOf(fill.bitmap));
        cairo_matrix_t bm { fill.bitmapMatrix.a, fill.bitmapMatrix.b,  fill.bitmapMatrix.c,
                            fill.bitmapMatrix.d, fill.bitmapMatrix.tx, fill.bitmapMatrix.ty };
        cairo_matrix_invert(&bm);
        cairo_pattern_set_matrix(p, &bm);
        cairo_pattern_set_extend(p, fill.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(p, fill.smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
        cairo_set_source(cr, p);
        *made = p;
        return alpha > 0;
      }
    }
    return false;
  }

  // Each fill's path is filled (even-odd) when the next fill begins or the fill ends, and stroked with the line style
  // in force.
  void replay(const Graphics& g, double alpha) {
    cairo_t* cr = m_cr;
    int fill = -1, line = -1;
    auto finish = [&] {
      if (fill >= 0 && fill < static_cast<int>(g.fills().size())) {
        cairo_pattern_t* made = nullptr;
        if (fillSource(g.fills()[static_cast<size_t>(fill)], alpha, &made)) {
          cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
          cairo_fill_preserve(cr);
        }
        if (made) cairo_pattern_destroy(made);
      }
      if (line >= 0 && line < static_cast<int>(g.lines().size())) {
        const LineStyle& l = g.lines()[static_cast<size_t>(line)];
        if (l.thickness >= 0) {
          setColor(cr, l.color, l.alpha * alpha);
          cairo_set_line_width(cr, std::max(l.thickness, 1.0));
          cairo_stroke_preserve(cr);
        }
      }
      cairo_new_path(cr);
    };
    for (const GraphicsCommand& c : g.commands()) {
      switch (c.op) {
        case GraphicsCommand::Op::BeginFill:
          finish();
          fill = c.style;
          break;
        case GraphicsCommand::Op::EndFill:
          finish();
          fill = -1;
          break;
        case GraphicsCommand::Op::LineStyle: line = c.style; break;
        case GraphicsCommand::Op::MoveTo: cairo_move_to(cr, c.v[0], c.v[1]); break;
        case GraphicsCommand::Op::LineTo: cairo_line_to(cr, c.v[0], c.v[1]); break;
        case GraphicsCommand::Op::CurveTo: {
          double x0 = 0, y0 = 0;
          if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x0, &y0);
          cairo_curve_to(cr, x0 + 2.0 / 3 * (c.v[0] - x0), y0 + 2.0 / 3 * (c.v[1] - y0),
                         c.v[2] + 2.0 / 3 * (c.v[0] - c.v[2]), c.v[3] + 2.0 / 3 * (c.v[1] - c.v[3]), c.v[2], c.v[3]);
          break;
        }
        case GraphicsCommand::Op::CubicTo: cairo_curve_to(cr, c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]); break;
        case GraphicsCommand::Op::Rect: cairo_rectangle(cr, c.v[0], c.v[1], c.v[2], c.v[3]); break;
        case GraphicsCommand::Op::RoundRect: {
          const double x = c.v[0], y = c.v[1], w = c.v[2], h = c.v[3];
          const double r = std::min({ c.v[4] / 2, (c.v[5] > 0 ? c.v[5] : c.v[4]) / 2, w / 2, h / 2 });
          cairo_new_sub_path(cr);
          cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
          cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
          cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
          cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
          cairo_close_path(cr);
          break;
        }
        case GraphicsCommand::Op::Ellipse: {
          if (c.v[2] <= 0 || c.v[3] <= 0) break;
          cairo_save(cr);
          cairo_translate(cr, c.v[0] + c.v[2] / 2, c.v[1] + c.v[3] / 2);
          cairo_scale(cr, c.v[2] / 2, c.v[3] / 2);
          cairo_new_sub_path(cr);
          cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
          cairo_restore(cr);
          break;
        }
      }
    }
    finish();
  }

  cairo_surface_t* m_target;
  cairo_t* m_cr;
  std::unordered_map<const DisplayObject*, Text> m_texts;
  std::unordered_map<const BitmapData*, Picture> m_pictures;
};

// A jutsu's clip stands in a unit's skill layer.
bool midCast(Battle& battle) {
  for (const char* team : { "player", "enemy" })
    for (int slot = 0; slot < 3; ++slot) {
      auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(battle.getObjectHolder(team, slot));
      if (!holder) continue;
      auto layer = holder->getChild<DisplayObjectContainer>("skillMc");
      if (layer && layer->visible() && layer->numChildren() > 0) return true;
    }
  return false;
}

// The rising texts stand on the battle's text layer, each a clip with its text `txt`.
int floatingTexts(Battle& battle) {
  int n = 0;
  for (const auto& child : battle.textLayer()->children())
    if (auto clip = std::dynamic_pointer_cast<DisplayObjectContainer>(child))
      if (clip->visible() && clip->getChild<TextField>("txt")) ++n;
  return n;
}

// The smoke run of the test suite (DW_FRAME_SMOKE_FRAMES set) times that many frames and draws none after them: the
// battle plays on to its end undrawn, so that the run shows the benchmark measures without drawing a whole battle
// twice a frame, which a loaded machine cannot do within the suite's time.
int64_t framesToTime() {
  const char* asked = std::getenv("DW_FRAME_SMOKE_FRAMES");
  const int64_t n = asked ? std::atoll(asked) : 0;
  return n > 0 ? n : std::numeric_limits<int64_t>::max();
}

// barStays: from the first frame drawn on, the action bar is shown (else it stays as the battle has it).
void battleFrames(benchmark::State& state, bool barStays) {
  test::PlayedBattle battle;
  PM_PRNG seeded(20270101);
  BattleRollSource rolls(seeded);
  platform::Renderer renderer;
  PlainCairo plain;
  BitmapData target(WIDTH, HEIGHT, false, 0xFF000000);
  std::chrono::nanoseconds rendered { 0 }, cairo { 0 };
  int64_t frames = 0, texts = 0;
  double drawnPixels = 0, drawnAreas = 0;
  const int64_t timedAtMost = framesToTime();
  for (auto _ : state) {
    test::PlayedBattle::Hooks hooks;
    hooks.afterStep = [&](Battle& screen) {
      if (frames >= timedAtMost) return;
      const int shownTexts = midCast(screen) ? floatingTexts(screen) : 0;
      if (shownTexts == 0) {
        // Not one of the frames measured, but drawn all the same, as the window draws every frame: the next frame
        // measured is drawn over the one just before it.
        renderer.renderStage(*battle.stage, target);
        plain.frame(*battle.stage);
        return;
      }
      if (barStays) {
        auto own = battle.character("player", 0);
        if (auto bar = own && own->actions_manager ? own->actions_manager->action_bar : nullptr) bar->setVisible(true);
      }
      auto timeRenderer = [&] {
        const auto start = std::chrono::steady_clock::now();
        renderer.renderStage(*battle.stage, target);
        benchmark::DoNotOptimize(target.data());
        rendered += std::chrono::steady_clock::now() - start;
        drawnPixels += renderer.lastFrame().pixels;
        drawnAreas += renderer.lastFrame().areas;
      };
      auto timeCairo = [&] {
        const auto start = std::chrono::steady_clock::now();
        plain.frame(*battle.stage);
        cairo += std::chrono::steady_clock::now() - start;
      };
      if (frames % 2) {
        timeRenderer();
        timeCairo();
      } else {
        timeCairo();
        timeRenderer();
      }
      ++frames;
      texts += shownTexts;
    };
    const test::PlayedBattle::Result r = battle.playOne(hooks);
    if (!r.loaded || !r.ended) {
      state.SkipWithError(r.loaded ? "the battle did not finish" : "the battle's units did not load");
      break;
    }
    if (plain.status() != CAIRO_STATUS_SUCCESS) {
      const std::string failed =
          std::string("the plain walk's Cairo context failed: ") + cairo_status_to_string(plain.status());
      state.SkipWithError(failed.c_str());
      return;
    }
  }
  if (state.error_occurred()) return;
  // No frame of the battle showed a jutsu with texts over the units: the figures would be of nothing.
  if (!frames) return state.SkipWithError("no frame showed a jutsu being cast with floating texts");
  const double rendererMs = std::chrono::duration<double, std::milli>(rendered).count() / static_cast<double>(frames);
  const double cairoMs = std::chrono::duration<double, std::milli>(cairo).count() / static_cast<double>(frames);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["texts_per_frame"] = static_cast<double>(texts) / static_cast<double>(frames);
  state.counters["renderer_ms"] = rendererMs;
  state.counters["cairo_ms"] = cairoMs;
  state.counters["renderer_x_cairo"] = cairoMs > 0 ? rendererMs / cairoMs : 0;
  // How much of the target the renderer drew again per frame, and in how many areas.
  state.counters["drawn_share"] = drawnPixels / (double(WIDTH) * HEIGHT * static_cast<double>(frames));
  state.counters["drawn_areas"] = drawnAreas / static_cast<double>(frames);
}
void BM_BattleFrame(benchmark::State& state) { battleFrames(state, false); }
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The same battle with our character's action bar shown from the first frame drawn on, over the jutsu being cast:
// more of the screen for both walks to draw, and for the renderer a part that stays as it is from frame to frame.
// The battle plays the same (frames and texts_per_frame say so).
void BM_BattleFrameBarStaysShown(benchmark::State& state) { battleFrames(state, true); }
BENCHMARK(BM_BattleFrameBarStaysShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Into the village as tests/road's village script goes, the login gift, the promotion banner and the news board
// closed.
constexpr const char* INTO_THE_VILLAGE =
    "wait screen Managers.LoginManager\nclick ui_login.btn_login\nwait part ui_continue.txt_user\n"
    "click ui_continue.txt_user\ntype kaito\nclick ui_continue.txt_pass\ntype shadowleaf\n"
    "click ui_continue.btn_login\nwait screen Panels.CharacterSelect\nwait text slot_0.txt_name Kaito\n"
    "click btn_play\nwait screen Panels.Village\nwait screen Panels.HUD\nwait part rewardMC.iconMC0.icon\n"
    "wait screen Panels.GetPromotion\nwait screen Panels.News\nclick btn_close\nwait 300\nclick btn_close\n"
    "wait 300\nclick btn_close\nwait 1000\n";

void BM_IdleVillageFrame(benchmark::State& state) {
  platform::Log::setSink([](platform::Log::Level, std::string_view) {});
  for (auto _ : state) {
    test::RealStart start;
    if (!start.serverUp()) {
      state.SkipWithError(start.serverError().c_str());
      break;
    }
    app::Application app(start.options(start.script("idle-village.txt", INTO_THE_VILLAGE)));
    if (app.run() != 0) {
      state.SkipWithError(app.script() ? app.script()->error().c_str() : "the road did not run");
      break;
    }
    // The script has ended; the client's own frames go on as they would with nobody at the keyboard.
    platform::Runtime& runtime = app.runtime();
    platform::Renderer renderer;
    BitmapData target(WIDTH, HEIGHT, false, 0xFF000000);
    std::chrono::nanoseconds idle { 0 }, first { 0 }, warm { 0 };
    double drawnPixels = 0;
    int64_t frames = 0, warmFrames = 0, lastFrame = runtime.frameCount();
    const auto measured = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    const auto end = measured + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
      runtime.waitForEvents(std::max<int64_t>(1, runtime.msUntilNextEvent()));
      runtime.step();
      if (runtime.frameCount() == lastFrame) continue;
      lastFrame = runtime.frameCount();
      const bool warming = std::chrono::steady_clock::now() < measured;
      const auto t0 = std::chrono::steady_clock::now();
      renderer.renderStage(app.stage(), target);
      benchmark::DoNotOptimize(target.data());
      const auto took = std::chrono::steady_clock::now() - t0;
      if (frames + warmFrames == 0) {
        first = took;
        ++warmFrames;
      } else if (warming) {
        warm += took;
        ++warmFrames;
      } else {
        idle += took;
        drawnPixels += renderer.lastFrame().pixels;
        ++frames;
      }
    }
    if (frames < 2 || warmFrames < 2) {
      state.SkipWithError("the village drew no frames");
      break;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["first_frame_ms"] = std::chrono::duration<double, std::milli>(first).count();
    state.counters["warm_up_frame_ms"] =
        std::chrono::duration<double, std::milli>(warm).count() / static_cast<double>(warmFrames - 1);
    state.counters["idle_frame_ms"] =
        std::chrono::duration<double, std::milli>(idle).count() / static_cast<double>(frames);
    state.counters["drawn_share"] = drawnPixels / (double(WIDTH) * HEIGHT * static_cast<double>(frames));
  }
  platform::Log::setSink({});
}
BENCHMARK(BM_IdleVillageFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
