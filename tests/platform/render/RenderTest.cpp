// Small scenes drawn to bitmaps and compared with stored pictures. A missing picture is written by the test when
// DW_UPDATE_SNAPSHOTS=1 is set (then look at it and commit it); without that variable it fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>

#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/render/Filters.h"
#include "platform/render/FontMap.h"
#include "platform/render/PangoText.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"

using namespace platform;
using namespace platform::display;

namespace {

const std::filesystem::path SNAPSHOTS = std::filesystem::path(DW_SOURCE_DIR) / "tests/platform/render/snapshots";

// Renders the scene on a small stage and compares it with its stored picture.
void expectSnapshot(const std::string& name, const std::function<void(Stage&)>& build, int width = 200,
                    int height = 120) {
  Stage stage(nullptr);
  stage.setStageSize(width, height);
  stage.setColor(0xFFFFFF);
  build(stage);
  Renderer renderer;
  BitmapData out = renderer.renderStage(stage);
  auto path = SNAPSHOTS / (name + ".png");
  if (!std::filesystem::exists(path)) {
    const char* update = std::getenv("DW_UPDATE_SNAPSHOTS");
    if (update && std::string(update) == "1") {
      std::filesystem::create_directories(SNAPSHOTS);
      ASSERT_TRUE(writePng(out, path.string()));
      GTEST_SKIP() << "wrote " << path;
    }
    writePng(out, (std::filesystem::path(DW_BINARY_DIR) / (name + ".actual.png")).string());
    FAIL() << "no stored picture " << path << " (run with DW_UPDATE_SNAPSHOTS=1 to write it)";
  }
  std::string error;
  auto stored = readPng(path.string(), &error);
  ASSERT_TRUE(stored) << error;
  ImageDifference d = compareImages(out, *stored, 40);
  ASSERT_TRUE(d.sameSize);
  // Anti-aliasing and font versions move edge pixels a little; shapes and colours must stay.
  size_t pixels = size_t(width) * size_t(height);
  if (d.pixelsOver > pixels / 200 || d.meanChannel > 2.0) {
    writePng(out, (std::filesystem::path(DW_BINARY_DIR) / (name + ".actual.png")).string());
  }
  EXPECT_LE(d.pixelsOver, pixels / 200) << name;
  EXPECT_LE(d.meanChannel, 2.0) << name;
}

std::shared_ptr<Shape> rect(double x, double y, double w, double h, uint32_t color, double alpha = 1) {
  auto s = std::make_shared<Shape>();
  s->graphics().beginFill(color, alpha);
  s->graphics().drawRect(x, y, w, h);
  s->graphics().endFill();
  return s;
}

std::shared_ptr<Sprite> colourfulClip() {
  auto clip = std::make_shared<Sprite>();
  clip->addChild(rect(0, 0, 40, 40, 0xFF0000));
  clip->addChild(rect(20, 10, 40, 40, 0x00AA00, 0.8));
  auto circle = std::make_shared<Shape>();
  circle->graphics().beginFill(0x2255FF);
  circle->graphics().drawCircle(55, 30, 18);
  clip->addChild(circle);
  return clip;
}

}  // namespace

TEST(RenderSnapshot, VectorShapesFillsAndStrokes) {
  expectSnapshot("shapes", [](Stage& stage) {
    auto s = std::make_shared<Shape>();
    Graphics& g = s->graphics();
    g.lineStyle(3, 0x000000);
    g.beginFill(0xFFCC00);
    g.drawRect(10, 10, 50, 40);
    g.endFill();
    g.lineStyle(1, 0x0000FF, 0.6);
    g.beginFill(0x66CC66);
    g.drawRoundRect(70, 10, 60, 40, 20);
    g.endFill();
    g.lineStyle();
    g.beginFill(0xCC3333, 0.5);
    g.drawEllipse(140, 10, 50, 40);
    g.endFill();
    // A path with a quadratic curve, closed by the fill, and a hairline around it.
    g.lineStyle(0, 0x000000);
    g.beginFill(0x9933CC);
    g.moveTo(20, 110);
    g.curveTo(60, 50, 100, 110);
    g.lineTo(20, 110);
    g.endFill();
    g.lineStyle(4, 0x336699);
    g.moveTo(120, 70);
    g.lineTo(190, 110);
    stage.addChild(s);
    // A rotated, scaled square.
    auto r = rect(-10, -10, 20, 20, 0x00CCCC);
    r->setPosition(160, 80);
    r->setRotation(30);
    r->setScale(0.9);
    stage.addChild(r);
  });
}

TEST(RenderSnapshot, LinearAndRadialGradients) {
  expectSnapshot("gradients", [](Stage& stage) {
    auto s = std::make_shared<Shape>();
    GradientStyle linear;
    linear.type = GradientStyle::Type::Linear;
    linear.colors = { 0xFF0000, 0x0000FF };
    linear.alphas = { 1, 1 };
    linear.ratios = { 0, 255 };
    linear.matrix = GradientStyle::box(90, 100, 0, 5, 10);
    s->graphics().beginGradientFill(linear);
    s->graphics().drawRect(5, 10, 90, 100);
    s->graphics().endFill();
    GradientStyle radial;
    radial.type = GradientStyle::Type::Radial;
    radial.colors = { 0xFFFFFF, 0xFFAA00, 0x663300 };
    radial.alphas = { 1, 1, 0.2 };
    radial.ratios = { 0, 128, 255 };
    radial.matrix = GradientStyle::box(90, 90, 0, 105, 15);
    s->graphics().beginGradientFill(radial);
    s->graphics().drawCircle(150, 60, 45);
    s->graphics().endFill();
    stage.addChild(s);
  });
}

TEST(RenderSnapshot, TextWithSimpleHtml) {
  expectSnapshot(
      "text",
      [](Stage& stage) {
        auto field = std::make_shared<TextField>();
        field->setWidth(290);
        field->setHeight(110);
        field->setWordWrap(true);
        field->setMultiline(true);
        TextFormat f;
        f.font = "Arial";
        f.size = 14;
        field->setDefaultTextFormat(f);
        field->setHtmlText(
            "<b>Bold</b> <i>italic</i> <u>underlined</u><br><font color=\"#CC0000\" size=\"20\">Red and "
            "big</font> <font face=\"Verdana\">Verdana</font><br><font face=\"Franklin Gothic Demi\" "
            "size=\"18\" color=\"#0066CC\">Franklin Gothic Demi</font> <a href=\"https://localhost\">"
            "<u>a link</u></a> and a line long enough to wrap onto the next line");
        field->setPosition(5, 5);
        stage.addChild(field);
      },
      300, 120);
}

TEST(RenderSnapshot, MaskedClipShowsOnlyInsideItsMask) {
  expectSnapshot("masked", [](Stage& stage) {
    auto clip = std::make_shared<Sprite>();
    for (int i = 0; i < 10; ++i) clip->addChild(rect(i * 20, 0, 10, 120, i % 2 ? 0x3366CC : 0xCC6633));
    auto mask = std::make_shared<Shape>();
    mask->graphics().beginFill(0x000000);
    mask->graphics().drawCircle(100, 60, 50);
    stage.addChild(clip);
    stage.addChild(mask);
    clip->setMask(mask);
  });
}

// A picture with a mask beside it (an icon cut to its square), in a cell of a scrolled list: it shows where the list
// shows it, scrolled or not, drawn whole or from the kept picture frame after frame, and its mask still cuts it.
TEST(Render, AMaskedPictureInAScrolledParentShowsWhereTheParentShowsIt) {
  struct Case {
    const char* name;
    Rectangle scroll;
  };
  for (const Case& c : { Case { "at its origin", { 0, 0, 120, 80 } }, Case { "scrolled down", { 0, 30, 120, 80 } },
                         Case { "scrolled both ways", { 15, 30, 120, 80 } } }) {
    SCOPED_TRACE(c.name);
    Stage stage(nullptr);
    stage.setStageSize(200, 120);
    stage.setColor(0xFFFFFF);
    auto list = std::make_shared<Sprite>();
    list->setPosition(20, 10);
    list->setScrollRect(c.scroll);
    auto cell = std::make_shared<Sprite>();
    cell->setPosition(25, 40);
    auto box = std::make_shared<Sprite>();
    auto red = std::make_shared<BitmapData>(40, 40, true, 0xFFFF0000);
    auto picture = std::make_shared<Bitmap>(red, true);
    picture->setPosition(-10, 0);  // its left quarter lies outside the mask
    auto mask = rect(0, 0, 30, 40, 0x000000);
    box->addChild(picture);
    box->addChild(mask);
    picture->setMask(mask);
    cell->addChild(box);
    list->addChild(cell);
    stage.addChild(list);
    // The cell's middle and the picture's part that the mask cuts off, on the stage.
    const int x = int(20 + 25 + 15 - c.scroll.x), y = int(10 + 40 + 20 - c.scroll.y);
    const int cut = int(20 + 25 - 5 - c.scroll.x);
    Renderer whole;
    const BitmapData anew = whole.renderStage(stage);
    EXPECT_EQ(anew.getPixel32(x, y), 0xFFFF0000u) << "drawn whole";
    EXPECT_EQ(anew.getPixel32(cut, y), 0xFFFFFFFFu) << "drawn whole, outside the mask";
    Renderer kept;
    BitmapData target(200, 120, true, 0);
    for (int frame = 0; frame < 4; ++frame) {
      if (frame == 2) cell->setY(41);  // moved: drawn anew where it stands
      kept.renderStage(stage, target);
      const int dy = frame >= 2 ? 1 : 0;
      EXPECT_EQ(target.getPixel32(x, y + dy), 0xFFFF0000u) << "frame " << frame;
      EXPECT_EQ(target.getPixel32(cut, y + dy), 0xFFFFFFFFu) << "frame " << frame << ", outside the mask";
    }
  }
}

TEST(RenderSnapshot, GlowedAndDimmedClips) {
  expectSnapshot("filters", [](Stage& stage) {
    auto glowed = colourfulClip();
    glowed->setPosition(15, 15);
    glowed->setFilters({ GlowFilter { 0x000000, 1, 8, 8, 3 } });
    stage.addChild(glowed);
    auto dimmed = colourfulClip();
    dimmed->setPosition(115, 15);
    dimmed->setFilters({ ColorMatrixFilter { filters::saturationMatrix(0) } });
    stage.addChild(dimmed);
    auto shadowed = rect(0, 0, 50, 20, 0xFFCC00);
    shadowed->setPosition(15, 85);
    shadowed->setFilters({ DropShadowFilter { 5, 45, 0x000000, 0.7, 4, 4 } });
    stage.addChild(shadowed);
    auto blurred = rect(0, 0, 50, 20, 0x00AA66);
    blurred->setPosition(120, 85);
    blurred->setFilters({ BlurFilter { 6, 6, 2 } });
    stage.addChild(blurred);
  });
}

TEST(RenderSnapshot, BitmapsSmoothingAlphaAndColourTransforms) {
  expectSnapshot("bitmaps", [](Stage& stage) {
    auto checker = std::make_shared<BitmapData>(4, 4, true, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) checker->setPixel32(x, y, (x + y) % 2 ? 0xFF000000 : 0xFFFFCC00);
    auto sharp = std::make_shared<Bitmap>(checker, false);
    sharp->setPosition(5, 10);
    sharp->setScale(10);
    auto smooth = std::make_shared<Bitmap>(checker, true);
    smooth->setPosition(50, 10);
    smooth->setScale(10);
    auto tinted = std::make_shared<Bitmap>(checker, false);
    tinted->setPosition(95, 10);
    tinted->setScale(10);
    ColorTransform tint;
    tint.setColor(0x3366FF);
    tinted->setColorTransform(tint);
    auto faded = colourfulClip();
    faded->setPosition(135, 10);
    faded->setAlpha(0.4);
    stage.addChild(sharp);
    stage.addChild(smooth);
    stage.addChild(tinted);
    stage.addChild(faded);
    auto scrolled = colourfulClip();
    scrolled->setPosition(10, 70);
    scrolled->setScrollRect(Rectangle { 20, 10, 40, 30 });
    stage.addChild(scrolled);
  });
}

TEST(Render, DrawIntoATransparentBitmapWithATransformAndFindItsPixels) {
  Renderer renderer;
  auto clip = colourfulClip();  // 0..73 x 0..50 in its own space
  clip->setPosition(500, 500);  // its own transform does not count when drawn
  BitmapData bitmap(100, 100, true, 0);
  renderer.draw(bitmap, *clip, Matrix { 0.5, 0, 0, 0.5, 10, 20 });
  Rectangle pixels = opaqueBounds(bitmap);
  EXPECT_EQ(pixels, (Rectangle { 10, 20, 37, 25 }));
  EXPECT_EQ(bitmap.getPixel32(12, 22), 0xFFFF0000u);
  EXPECT_EQ(bitmap.getPixel32(5, 5), 0u);

  // With a colour transform: every drawn pixel takes the tint.
  BitmapData tinted(100, 100, true, 0);
  ColorTransform ct;
  ct.setColor(0x00FF00);
  renderer.draw(tinted, *clip, Matrix { 1, 0, 0, 1, 0, 0 }, ct);
  EXPECT_EQ(tinted.getPixel32(5, 5), 0xFF00FF00u);

  // The same through the game's entry point.
  BitmapData viaGame(100, 100, true, 0);
  drawIntoBitmap(viaGame, *clip, Matrix { 0.5, 0, 0, 0.5, 10, 20 });
  EXPECT_EQ(compareImages(viaGame, bitmap).maxChannel, 0);

  // A snapshot holds exactly the object's bounds, at the scale asked for.
  Point origin;
  BitmapData snap = renderer.snapshot(*clip, 2.0, &origin);
  EXPECT_EQ(origin, (Point { 500, 500 }));
  EXPECT_EQ(snap.width(), int(std::ceil(clip->width() * 2)));
  EXPECT_EQ(opaqueBounds(snap).x, 0);
  EXPECT_TRUE(opaqueBounds(BitmapData(8, 8, true, 0)).isEmpty());
}

TEST(Render, PangoGivesTextFieldsRealMetrics) {
  Renderer renderer;  // installs the Pango measurer
  auto field = std::make_shared<TextField>();
  TextFormat f;
  f.font = "Arial";
  f.size = 20;
  field->setDefaultTextFormat(f);
  field->setText("iiii");
  double narrow = field->textWidth();
  field->setText("WWWW");
  double wide = field->textWidth();
  EXPECT_GT(wide, narrow * 2);  // proportional glyphs, unlike the stand-in measurer
  EXPECT_NEAR(field->textHeight(), 23, 3);
  field->setWidth(60);
  field->setWordWrap(true);
  field->setText("one two three four");
  EXPECT_GE(field->numLines(), 2);

  // Characters under a point follow the real glyph widths: four wide letters, then narrow ones.
  field->setWordWrap(false);
  field->setWidth(400);
  field->setText("WWWWiiii");
  double wEnd = renderer.text().xAt("WWWWiiii", field->runs(), 0, 8, 4);
  EXPECT_EQ(field->getCharIndexAtPoint(TextField::GUTTER + wEnd * 0.9, 10), 3);
  EXPECT_EQ(field->getCharIndexAtPoint(TextField::GUTTER + wEnd + 1, 10), 4);
  EXPECT_EQ(field->getCharIndexAtPoint(390, 10), -1);
}

TEST(Render, RightAutoSizedTextGrowsLeftOfItsOrigin) {
  Stage stage(nullptr);
  stage.setStageSize(200, 30);
  stage.setColor(0xFFFFFF);
  auto field = std::make_shared<TextField>();
  field->setWidth(100);
  field->setAutoSize(TextField::AutoSize::Right);
  field->setText("right");
  field->setX(50);
  stage.addChild(field);
  Renderer renderer;
  Rectangle ink = renderer.renderStage(stage).getColorBoundsRect(0x00FFFFFF, 0x00FFFFFF, false);
  EXPECT_GT(ink.x, 100);  // ends at the box's right edge, x + 100
  EXPECT_LE(ink.right(), 151);
}

TEST(Filters, OuterEffectsSpreadAndInnerOnesStayInside) {
  auto square = [] {
    BitmapData b(40, 40, true, 0);
    b.fillRect({ 15, 15, 10, 10 }, 0xFFFF0000);
    return b;
  };
  struct Case {
    const char* what;
    Filter filter;
    Rectangle bounds;
    uint32_t centre;
  };
  const Case cases[] = {
    { "outer glow", GlowFilter { 0x00FF00, 1, 6, 6, 2, 1, false, false }, { 12, 12, 16, 16 }, 0xFFFF0000 },
    { "inner glow", GlowFilter { 0x00FF00, 1, 6, 6, 2, 1, true, false }, { 15, 15, 10, 10 }, 0xFFFF0000 },
    { "knocked-out glow", GlowFilter { 0x00FF00, 1, 6, 6, 2, 1, false, true }, { 12, 12, 16, 16 }, 0 },
    { "shadow", DropShadowFilter { 5, 45, 0, 1, 2, 2, 1, 1 }, { 15, 15, 15, 15 }, 0xFFFF0000 },
    { "blur", BlurFilter { 4, 4, 1 }, { 13, 13, 14, 14 }, 0xFFFF0000 },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BitmapData b = square();
    filters::apply(b, c.filter);
    EXPECT_EQ(opaqueBounds(b), c.bounds);
    EXPECT_EQ(b.getPixel32(20, 20), c.centre);
  }
  BitmapData grey(2, 1, true, 0);
  grey.setPixel32(0, 0, 0xFFFF0000);
  grey.setPixel32(1, 0, 0x80000080);
  filters::colorMatrix(grey, filters::saturationMatrix(0));
  EXPECT_NEAR(double((grey.getPixel32(0, 0) >> 16) & 0xFF), 79, 1.5);
  EXPECT_EQ(grey.getPixel32(1, 0) >> 24, 0x80u);
  EXPECT_EQ((grey.getPixel32(1, 0) >> 8) & 0xFF, grey.getPixel32(1, 0) & 0xFF);
}

TEST(FontMap, ArtFontsMapToInstalledLookAlikesAndTheTableIsASetting) {
  FontMap map = FontMap::defaults();
  EXPECT_EQ(map.resolve("Arial").family, "Liberation Sans");
  EXPECT_EQ(map.resolve("franklin gothic demi"), (FontFace { "DejaVu Sans", true, true }));
  EXPECT_EQ(map.resolve("Verdana").family, "DejaVu Sans");
  EXPECT_EQ(map.resolve("Nonexistent, _serif").family, "Liberation Serif");
  EXPECT_EQ(map.resolve("Wingdings").family, "Liberation Sans");
  EXPECT_EQ(map.merge(Value::parse(R"({"Arial":{"family":"DejaVu Serif","bold":true},"bad":{"family":3},"x":1})")), 1);
  EXPECT_EQ(map.resolve("ARIAL"), (FontFace { "DejaVu Serif", true, false }));
}

// The battle pickers mark the elements with CJK ideographs, which none of the Latin faces has: every art font name
// draws them through the glyph fallback, in its plain and bold weights, and none comes out as a box.
TEST(FontMap, EveryArtFontDrawsTheCjkElementMarksThroughTheGlyphFallback) {
  PangoTextMeasurer measurer;
  const std::string marks = "\u706b\u571f\u96f7\u6c34 Fire Earth";  // fire, earth, thunder, water
  for (const char* font :
       { "_sans", "Arial", "Verdana", "Tahoma", "Franklin Gothic Demi", "Times New Roman", "Courier New", "Wingdings" })
    for (bool bold : { false, true }) {
      display::TextStyle style;
      style.font = font;
      style.bold = bold;
      style.size = 24;
      EXPECT_EQ(measurer.missingGlyphs(marks, { { 0, marks.size(), style } }), 0) << font << (bold ? " bold" : "");
    }
  // A private-use character no font draws is counted, so the count can tell.
  display::TextStyle plain;
  EXPECT_EQ(measurer.missingGlyphs("\U0010fffd", { { 0, 4, plain } }), 1);
}

TEST(Render, KeptShapesFollowChangesOfTheirDrawingPositionAndColour) {
  Stage stage(nullptr);
  stage.setStageSize(100, 60);
  auto s = rect(0, 0, 20, 20, 0xFF0000);
  s->setPosition(10, 10);
  stage.addChild(s);
  // Text and filtered leaves are kept too.
  auto label = std::make_shared<TextField>();
  label->setText("kept");
  label->setPosition(40, 30);
  label->setFilters({ GlowFilter { 0xFFFF00, 1, 4, 4, 2 } });
  stage.addChild(label);
  auto glowed = rect(0, 0, 10, 10, 0x00FF00);
  glowed->setPosition(80, 40);
  glowed->setFilters({ GlowFilter { 0x000000, 1, 6, 6, 2 } });
  stage.addChild(glowed);
  Renderer renderer;
  BitmapData first = renderer.renderStage(stage);
  BitmapData again = renderer.renderStage(stage);  // drawn from the kept copies now
  EXPECT_EQ(compareImages(first, again).maxChannel, 0);
  again = renderer.renderStage(stage);
  EXPECT_EQ(compareImages(first, again).maxChannel, 0);
  label->setText("other");  // a changed text is drawn anew
  BitmapData changed = renderer.renderStage(stage);
  EXPECT_GT(compareImages(first, changed).pixelsOver, 0u);
  label->setText("kept");
  label->setFilters({ GlowFilter { 0x0000FF, 1, 4, 4, 2 } });  // so is a changed filter
  EXPECT_GT(compareImages(first, renderer.renderStage(stage)).pixelsOver, 0u);
  label->setFilters({ GlowFilter { 0xFFFF00, 1, 4, 4, 2 } });
  renderer.renderStage(stage);
  EXPECT_EQ(compareImages(first, renderer.renderStage(stage)).maxChannel, 0);
  stage.removeChild(label);
  stage.removeChild(glowed);

  s->setX(50);  // whole pixels: the copy moves
  BitmapData moved = renderer.renderStage(stage);
  EXPECT_EQ(moved.getPixel32(55, 15), 0xFFFF0000u);
  EXPECT_EQ(moved.getPixel32(15, 15), 0xFF666666u);
  moved = renderer.renderStage(stage);
  EXPECT_EQ(moved.getPixel32(55, 15), 0xFFFF0000u);

  s->graphics().clear();  // a new drawing is drawn anew
  s->graphics().beginFill(0x0000FF);
  s->graphics().drawRect(0, 0, 20, 20);
  for (int i = 0; i < 3; ++i) {
    BitmapData blue = renderer.renderStage(stage);
    EXPECT_EQ(blue.getPixel32(55, 15), 0xFF0000FFu);
  }
  ColorTransform tint;
  tint.setColor(0x00FF00);
  s->setColorTransform(tint);
  EXPECT_EQ(renderer.renderStage(stage).getPixel32(55, 15), 0xFF00FF00u);
}

// A backdrop opaque over the whole stage (a solid rectangle, or a gradient kept as a raster) leaves nothing of the
// stage's colour to show, and the colour is then not painted beneath it. Frames drawn one over another into the same
// bitmap, as a window's are, must still each look like the scene drawn from scratch once the backdrop no longer
// covers everything.
TEST(Render, TheStageColourShowsWhereAKeptBackdropNoLongerCovers) {
  struct Case {
    const char* what;
    std::function<void(Shape&)> change;
  };
  const Case cases[] = {
    { "unchanged", [](Shape&) {} },
    { "moved right by whole pixels", [](Shape& s) { s.setX(30); } },
    { "moved by a fraction", [](Shape& s) { s.setPosition(0.5, 0.25); } },
    { "half transparent", [](Shape& s) { s.setAlpha(0.5); } },
    { "hidden", [](Shape& s) { s.setVisible(false); } },
    { "tinted",
      [](Shape& s) {
        ColorTransform half;
        half.alphaMultiplier = 0.5;
        s.setColorTransform(half);
      } },
  };
  for (const bool gradient : { true, false })
    for (const Case& c : cases) {
      Stage stage(nullptr);
      stage.setStageSize(100, 60);
      auto backdrop = gradient ? std::make_shared<Shape>() : rect(0, 0, 100, 60, 0x2266CC);
      if (gradient) {
        GradientStyle sky;
        sky.type = GradientStyle::Type::Linear;
        sky.colors = { 0x2266CC, 0x000000 };
        sky.alphas = { 1, 1 };
        sky.ratios = { 0, 255 };
        sky.matrix = GradientStyle::box(100, 60, std::acos(0.0), 0, 0);  // top to bottom
        backdrop->graphics().beginGradientFill(sky);
        backdrop->graphics().drawRect(0, 0, 100, 60);
        backdrop->graphics().endFill();
      }
      stage.addChild(backdrop);
      stage.addChild(rect(40, 20, 20, 20, 0xFF0000, 0.5));
      Renderer renderer;
      BitmapData window(100, 60, false, 0xFF000000);
      for (int frame = 0; frame < 3; ++frame) renderer.renderStage(stage, window);  // the backdrop is kept and covers
      c.change(*backdrop);
      for (int frame = 0; frame < 2; ++frame) {
        renderer.renderStage(stage, window);
        Renderer fresh;
        const ImageDifference d = compareImages(window, fresh.renderStage(stage), 2);
        EXPECT_EQ(d.pixelsOver, 0u) << (gradient ? "gradient " : "solid ") << c.what << ", frame " << frame;
      }
    }
}

// A leaf that turns every frame comes from a raster at its own scale: each frame must look like the same scene drawn
// from scratch (a fresh renderer keeps nothing), also once its content, scale or mirroring changes while it turns.
TEST(Render, TurningLeavesFromTheirKeptRasterLookLikeDrawingThemAnew) {
  Stage stage(nullptr);
  stage.setStageSize(160, 120);
  auto holder = std::make_shared<Sprite>();
  stage.addChild(holder);
  auto clip = colourfulClip();
  auto label = std::make_shared<TextField>();
  label->setText("turning");
  label->setPosition(0, 44);
  clip->addChild(label);
  auto checker = std::make_shared<BitmapData>(6, 6, true, 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) checker->setPixel32(x, y, (x + y) % 2 ? 0xFF000000 : 0x80FFCC00);
  auto picture = std::make_shared<Bitmap>(checker, true);
  picture->setPosition(-20, -20);
  picture->setScale(3);
  clip->addChild(picture);
  clip->setPosition(80, 60);
  holder->addChild(clip);
  auto shape = std::dynamic_pointer_cast<Shape>(clip->getChildAt(0));
  Renderer kept;
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const Step steps[] = {
    { "turning", [] {} },
    { "a new drawing while turning",
      [&] {
        shape->graphics().clear();
        shape->graphics().beginFill(0x0000FF);
        shape->graphics().drawRect(0, 0, 40, 40);
      } },
    { "a new scale while turning",
      [&] {
        clip->setScaleX(1.5);
        clip->setScaleY(0.75);
      } },
    { "mirrored while turning", [&] { clip->setScaleX(-1); } },
    { "moved by a fraction of a pixel", [&] { clip->setPosition(80.4, 60.3); } },
    { "inside a scroll rectangle",
      [&] {
        holder->setScrollRect(Rectangle { 10, 5, 130, 100 });
      } },
  };
  int frame = 0;
  for (const auto& step : steps) {
    step.change();
    for (int i = 0; i < 4; ++i, ++frame) {
      clip->setRotation(frame * 13.0);
      BitmapData fromKept = kept.renderStage(stage);
      Renderer fresh;
      BitmapData anew = fresh.renderStage(stage);
      ImageDifference d = compareImages(fromKept, anew, 40);
      EXPECT_LE(d.pixelsOver, size_t(160 * 120 / 200)) << step.name << ", frame " << frame;
      EXPECT_LE(d.meanChannel, 2.0) << step.name << ", frame " << frame;
    }
  }
}

// The kept rasters are bounded by what they hold: a count that ran ahead of it would throw out every raster not drawn
// in the frame just ended, frame after frame, and make them again.
TEST(Render, KeptRastersOfObjectsGoneGiveBackAllTheyHeld) {
  Stage stage(nullptr);
  stage.setStageSize(160, 120);
  auto clip = colourfulClip();
  clip->setPosition(80, 60);
  stage.addChild(clip);
  Renderer renderer;
  // Turning (its leaves from rasters at their own scale), then standing still at the last angle (from rasters at the
  // target's pixels).
  for (int frame = 0; frame < 8; ++frame) {
    clip->setRotation(13.0 * std::min(frame, 3));
    renderer.renderStage(stage);
  }
  EXPECT_GT(renderer.keptBytes(), 0u);
  stage.removeChild(clip);
  for (int frame = 0; frame < 200; ++frame) renderer.renderStage(stage);
  EXPECT_EQ(renderer.keptBytes(), 0u) << "the rasters of a clip long gone";
}

TEST(Render, AFlattenedOrBrokenObjectDrawsNothingAndSpoilsNothingAfterIt) {
  Stage stage(nullptr);
  stage.setStageSize(60, 20);
  auto flat = colourfulClip();
  flat->setScrollRect(Rectangle { 0, 0, 20, 20 });
  flat->setScaleX(0);
  auto broken = colourfulClip();
  broken->setFilters({ GlowFilter {} });
  broken->setX(std::nan(""));
  auto after = rect(40, 0, 20, 20, 0x0000FF);
  stage.addChild(flat);
  stage.addChild(broken);
  stage.addChild(after);
  Renderer renderer;
  BitmapData out = renderer.renderStage(stage);
  EXPECT_EQ(out.getPixel32(50, 10), 0xFF0000FFu);
  EXPECT_EQ(out.getPixel32(5, 10), 0xFF666666u);
}

TEST(Render, LowQualityDrawsHardEdges) {
  Stage stage(nullptr);
  stage.setStageSize(40, 40);
  stage.setColor(0x000000);
  auto circle = std::make_shared<Shape>();
  circle->graphics().beginFill(0xFFFFFF);
  circle->graphics().drawCircle(20, 20, 15);
  stage.addChild(circle);
  Renderer renderer;
  auto greys = [](const BitmapData& b) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) {
        uint32_t p = b.getPixel32(x, y) & 0xFF;
        if (p != 0 && p != 0xFF) ++n;
      }
    return n;
  };
  EXPECT_GT(greys(renderer.renderStage(stage)), 0);
  renderer.setQuality("low");
  EXPECT_EQ(renderer.quality(), "LOW");
  EXPECT_EQ(greys(renderer.renderStage(stage)), 0);
  EXPECT_EQ(greys(renderer.renderStage(stage)), 0);  // from the kept raster too
  renderer.setQuality("MEDIUM");
  EXPECT_GT(greys(renderer.renderStage(stage)), 0);
}

TEST(Render, AFocusedInputFieldShowsItsCaretAndSelection) {
  auto stage = Stage::create(nullptr);
  stage->setStageSize(120, 30);
  stage->setColor(0xFFFFFF);
  auto field = std::make_shared<TextField>();
  field->setType(TextField::Type::Input);
  field->setWidth(110);
  field->setHeight(24);
  field->setText("abc");
  stage->addChild(field);
  Renderer renderer;
  auto darkColumns = [&](const BitmapData& b, int fromX) {
    int n = 0;
    for (int x = fromX; x < b.width(); ++x)
      for (int y = 0; y < b.height(); ++y)
        if ((b.getPixel32(x, y) & 0xFF) < 0x80) {
          ++n;
          break;
        }
    return n;
  };
  int plain = darkColumns(renderer.renderStage(*stage), 0);
  EXPECT_GT(plain, 0);
  stage->setFocus(field);
  field->setSelection(3, 3);
  EXPECT_GT(darkColumns(renderer.renderStage(*stage), 0), plain);  // the caret after the text
  field->setSelection(0, 3);
  BitmapData selected = renderer.renderStage(*stage);
  uint32_t under = selected.getPixel32(4, 4);
  EXPECT_NE(under, 0xFFFFFFFFu);  // highlighted behind the letters
  stage->setFocus(nullptr);
  EXPECT_EQ(renderer.renderStage(*stage).getPixel32(4, 4), 0xFFFFFFFFu);
}

TEST(Render, OddTreesDrawWithoutHarm) {
  // Random trees with extreme transforms, masks, scroll rectangles, filters and text, drawn twice (the second time
  // from kept rasters): nothing may crash or run away with memory.
  std::mt19937 rng(1234);
  auto pick = [&](std::initializer_list<double> values) {
    std::uniform_int_distribution<size_t> d(0, values.size() - 1);
    return *(values.begin() + d(rng));
  };
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  Renderer renderer;
  for (int round = 0; round < 20; ++round) {
    Stage stage(nullptr);
    stage.setStageSize(64, 48);
    std::vector<std::shared_ptr<DisplayObjectContainer>> holders;
    auto root = std::make_shared<Sprite>();
    stage.addChild(root);
    holders.push_back(root);
    for (int i = 0; i < 25; ++i) {
      std::shared_ptr<DisplayObject> o;
      switch (i % 4) {
        case 0: o = rect(pick({ -5, 0, 10 }), 0, pick({ 0, 10, 1e6 }), 10, 0xFF00FF, pick({ 0, 0.5, 1 })); break;
        case 1: {
          auto t = std::make_shared<TextField>();
          t->setHtmlText("<b>x</b><font size=\"400\">y</font><br><i>z</i>");
          t->setWidth(pick({ 0, 30, 5000 }));
          t->setWordWrap(true);
          o = t;
          break;
        }
        case 2: {
          auto b = std::make_shared<Bitmap>(std::make_shared<BitmapData>(3, 3, true, 0xFF00FF00), true);
          o = b;
          break;
        }
        default: o = std::make_shared<Sprite>();
      }
      o->setPosition(pick({ 0, 10, -30, 1e9, nan }), pick({ 0, 20, inf }));
      o->setScaleX(pick({ 1, 0, -2, 1e-9, 3 }));
      o->setRotation(pick({ 0, 45, 90, 1e7 }));
      if (i % 5 == 0) o->setFilters({ GlowFilter { 0, 1, pick({ 0, 4, 1e6 }), 4, pick({ 1, 1000 }), 3 } });
      if (i % 7 == 0) o->setScrollRect(Rectangle { 0, 0, pick({ 0, 5, -5 }), 5 });
      holders[size_t(i) % holders.size()]->addChild(o);
      if (auto s = std::dynamic_pointer_cast<Sprite>(o)) holders.push_back(s);
      if (i % 6 == 0 && i > 0) o->setMask(rect(0, 0, 20, 20, 0));
    }
    BitmapData out = renderer.renderStage(stage);
    renderer.renderStage(stage);  // from kept rasters
    ASSERT_EQ(out.width(), 64);
  }
}
