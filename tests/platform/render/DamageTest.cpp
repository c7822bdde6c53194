// The renderer's kept picture (only what changed drawn again, unchanged subtrees from kept rasters) against the same
// frames drawn whole: after every change, the kept target must look like a whole redraw of the stage by a renderer
// that keeps no picture (Renderer::setKeepsPicture(false)) and has seen the same frames.
//
// The tolerance is tests/support/RenderDamage.h's: a level or two, an anti-aliased edge up to two pixels apart, a
// few stray pixels of glyph edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "support/ListReads.h"
#include "support/RenderDamage.h"

using namespace platform;
using namespace platform::display;

namespace {

std::shared_ptr<Shape> box(double x, double y, double w, double h, uint32_t color, double alpha = 1) {
  auto s = std::make_shared<Shape>();
  s->graphics().lineStyle(2, 0x202020);
  s->graphics().beginFill(color, alpha);
  s->graphics().drawRoundRect(x, y, w, h, 8);
  s->graphics().endFill();
  return s;
}

std::shared_ptr<Shape> disc(double x, double y, double r, uint32_t from, uint32_t to) {
  auto s = std::make_shared<Shape>();
  GradientStyle g;
  g.type = GradientStyle::Type::Radial;
  g.colors = { from, to };
  g.alphas = { 1, 1 };
  g.ratios = { 0, 255 };
  g.matrix = GradientStyle::box(2 * r, 2 * r, 0, x - r, y - r);
  s->graphics().beginGradientFill(g);
  s->graphics().drawCircle(x, y, r);
  s->graphics().endFill();
  return s;
}

std::shared_ptr<TextField> label(const std::string& text, double x, double y) {
  auto t = std::make_shared<TextField>();
  TextFormat f;
  f.font = "Arial";
  f.size = 14;
  f.color = 0x102040;
  t->setDefaultTextFormat(f);
  t->setWidth(120);
  t->setHeight(22);
  t->setText(text);
  t->setPosition(x, y);
  return t;
}

// A scene of a sky, a panel of clips with texts, a glowing badge and a masked strip.
struct Scene {
  std::shared_ptr<Stage> stage = std::make_shared<Stage>(nullptr);
  std::shared_ptr<Sprite> panel = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> badge = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> strip = std::make_shared<Sprite>();
  std::shared_ptr<Shape> stripMask;
  std::shared_ptr<Shape> mover;
  std::shared_ptr<TextField> text;
  std::shared_ptr<Bitmap> picture;

  Scene() {
    stage->setStageSize(320, 200);
    auto sky = std::make_shared<Shape>();
    GradientStyle g;
    g.colors = { 0x88BBEE, 0x224466 };
    g.alphas = { 1, 1 };
    g.ratios = { 0, 255 };
    g.matrix = GradientStyle::box(320, 200, std::acos(0.0), 0, 0);
    sky->graphics().beginGradientFill(g);
    sky->graphics().drawRect(0, 0, 320, 200);
    sky->graphics().endFill();
    stage->addChild(sky);
    for (int i = 0; i < 4; ++i) {
      panel->addChild(box(10 + i * 45, 10, 40, 30, 0x3366CC + uint32_t(i) * 0x203000));
      panel->addChild(label("item " + std::to_string(i), 10 + i * 45, 44));
    }
    panel->setPosition(20, 20);
    stage->addChild(panel);
    badge->addChild(disc(30, 30, 24, 0xFFEE88, 0xCC6600));
    GlowFilter glow;
    glow.color = 0x000000;
    glow.blurX = glow.blurY = 6;
    badge->setFilters({ glow });
    badge->setPosition(230, 20);
    stage->addChild(badge);
    for (int i = 0; i < 6; ++i) strip->addChild(box(i * 30, 0, 26, 26, 0xCC3344 + uint32_t(i) * 0x1100));
    strip->setPosition(20, 130);
    stripMask = box(0, 0, 100, 30, 0xFFFFFF);
    stripMask->setPosition(40, 128);
    stage->addChild(strip);
    stage->addChild(stripMask);
    strip->setMask(stripMask);
    mover = box(0, 0, 30, 30, 0x44AA44, 0.8);
    mover->setPosition(150, 100);
    stage->addChild(mover);
    text = label("ready", 200, 160);
    stage->addChild(text);
    auto pixels = std::make_shared<BitmapData>(24, 24, true, 0xFF336699);
    picture = std::make_shared<Bitmap>(pixels, true);
    picture->setPosition(270, 150);
    stage->addChild(picture);
  }
};

// Plays the steps one frame each (and a few frames after the last, for the kept rasters) and compares each frame
// of the kept picture with the whole redraw.
void playAndCompare(Scene& scene, const std::vector<std::function<void(int)>>& steps, const std::string& what,
                    int repeat = 6) {
  dw::test::KeptAgainstWhole check(320, 200);
  int frame = 0;
  check.frame(*scene.stage, what + " first frame");
  for (const auto& step : steps)
    for (int i = 0; i < repeat; ++i, ++frame) {
      step(i);
      check.frame(*scene.stage, what + " frame " + std::to_string(frame));
    }
  for (int i = 0; i < 3; ++i) check.frame(*scene.stage, what + " after");
  EXPECT_GT(check.framesDrawnInPart(), 0) << what << ": no frame was drawn in part";
  testing::Test::RecordProperty("worst_channel", check.worstChannel());
  if (std::getenv("DW_DAMAGE_REPORT"))
    std::printf("%s: worst channel %d, edge pixels %zu\n", what.c_str(), check.worstChannel(), check.mostEdgePixels());
}

TEST(RenderDamage, AFrameWithoutChangesDrawsNothing) {
  Scene scene;
  Renderer renderer;
  BitmapData target(320, 200, false, 0xFF000000);
  renderer.renderStage(*scene.stage, target);
  EXPECT_TRUE(renderer.lastFrame().whole);
  for (int i = 0; i < 3; ++i) {
    renderer.renderStage(*scene.stage, target);
    EXPECT_EQ(renderer.lastFrame().areas, 0) << i;
  }
  scene.mover->setX(151);
  renderer.renderStage(*scene.stage, target);
  EXPECT_FALSE(renderer.lastFrame().whole);
  EXPECT_GT(renderer.lastFrame().areas, 0);
  EXPECT_LT(renderer.lastFrame().pixels, 320.0 * 200 / 4) << "only around the moved box";
  // A setter that changes nothing is no change.
  scene.mover->setX(151);
  scene.mover->setVisible(true);
  renderer.renderStage(*scene.stage, target);
  EXPECT_EQ(renderer.lastFrame().areas, 0);
}

TEST(RenderDamage, AMovingChildLooksLikeAWholeRedraw) {
  Scene scene;
  playAndCompare(scene,
                 { [&](int i) { scene.mover->setPosition(150 + i * 7.25, 100 + i * 3.5); },
                   [&](int i) { scene.mover->setRotation(i * 13.0); },
                   [&](int i) { scene.panel->getChildAt(2)->setX(100 + i * 2); },
                   [&](int i) { scene.panel->setPosition(20 + i, 20 + i * 0.5); } },
                 "moving");
}

TEST(RenderDamage, AlphaAndColourTransformChangesLookLikeAWholeRedraw) {
  Scene scene;
  playAndCompare(
      scene,
      { [&](int i) { scene.panel->setAlpha(1.0 - i * 0.15); },
        [&](int i) {
          ColorTransform ct;
          ct.redMultiplier = 0.5 + i * 0.1;
          ct.blueOffset = i * 20;
          scene.badge->setColorTransform(ct);
        },
        [&](int i) { scene.mover->setAlpha(i % 2 ? 0 : 0.7); }, [&](int i) { scene.panel->setVisible(i % 3 != 0); } },
      "alpha");
}

TEST(RenderDamage, MaskChangesLookLikeAWholeRedraw) {
  Scene scene;
  playAndCompare(
      scene,
      { [&](int i) { scene.stripMask->setX(40 + i * 11); }, [&](int i) { scene.strip->getChildAt(3)->setY(i * 2); },
        [&](int i) { scene.strip->setX(20 - i * 5); },
        [&](int i) {
          // The mask's own drawing changes, then it masks nothing and shows as itself, then masks again.
          scene.stripMask->graphics().clear();
          scene.stripMask->graphics().beginFill(0xFFFFFF);
          scene.stripMask->graphics().drawEllipse(0, 0, 60 + i * 10, 30);
          scene.stripMask->graphics().endFill();
          scene.strip->setMask(i % 2 ? nullptr : scene.stripMask);
        } },
      "mask");
}

TEST(RenderDamage, FilterChangesLookLikeAWholeRedraw) {
  Scene scene;
  playAndCompare(scene,
                 { [&](int i) {
                    GlowFilter glow;
                    glow.color = 0x00FF00;
                    glow.blurX = glow.blurY = 2 + i * 2;
                    scene.badge->setFilters({ glow });
                  },
                   [&](int i) { scene.badge->getChildAt(0)->setX(i * 3); },
                   [&](int i) {
                     DropShadowFilter shadow;
                     shadow.distance = 3 + i;
                     scene.panel->setFilters(i % 2 ? FilterList {} : FilterList { shadow });
                   },
                   [&](int i) { scene.panel->getChildAt(1)->setY(44 + i); } },
                 "filter");
}

TEST(RenderDamage, TextChangesLookLikeAWholeRedraw) {
  Scene scene;
  playAndCompare(
      scene,
      { [&](int i) { scene.text->setText("count " + std::to_string(i * 137)); },
        [&](int i) { scene.text->setHtmlText("<b>bold</b> <font color='#AA0000'>" + std::to_string(i) + "</font>"); },
        [&](int i) { scene.text->setTextColor(0x101010 * uint32_t(i + 1)); },
        [&](int i) { scene.text->setBackground(i % 2 == 0); }, [&](int i) { scene.text->setWidth(60 + i * 12); } },
      "text");
}

TEST(RenderDamage, RemovedAddedAndReorderedChildrenLookLikeAWholeRedraw) {
  Scene scene;
  std::vector<DisplayObjectPtr> removed;
  playAndCompare(
      scene,
      { [&](int i) {
         if (i % 2 == 0 && scene.panel->numChildren() > 0)
           removed.push_back(scene.panel->removeChildAt(0));
         else if (!removed.empty()) {
           scene.stage->addChild(LAST_OF(removed));
           removed.pop_back();
         }
       },
        [&](int i) { scene.stage->setChildIndex(scene.mover.get(), i % 2 ? 1 : scene.stage->numChildren() - 1); },
        [&](int) { scene.stage->swapChildren(scene.panel.get(), scene.badge.get()); },
        [&](int i) {
          if (i == 0) scene.stage->removeChild(scene.panel);
          if (i == 3) scene.stage->addChildAt(scene.panel, 1);
        } },
      "children");
}

TEST(RenderDamage, DrawingAndPixelChangesLookLikeAWholeRedraw) {
  Scene scene;
  playAndCompare(scene,
                 { [&](int i) {
                    Graphics& g = scene.mover->graphics();
                    g.clear();
                    g.beginFill(0x8800FF);
                    g.drawCircle(15, 15, 8 + i * 3);
                    g.endFill();
                  },
                   [&](int i) {
                     // Pixels changed in place under a bitmap that shows them.
                     scene.picture->bitmapData()->fillRect({ double(i * 4), 0, 4, 24 }, 0xFFFF0000);
                   },
                   [&](int i) {
                     auto fresh = std::make_shared<BitmapData>(16 + i * 2, 16, true, 0xFF00AA00);
                     scene.picture->setBitmapData(fresh);
                   },
                   [&](int i) {
                     scene.strip->setScrollRect(Rectangle { double(i * 5), 0, 80, 26 });
                   } },
                 "drawing");
}

TEST(RenderDamage, AnUnchangedSubtreeFromItsKeptRasterLooksLikeAWholeRedraw) {
  // The panel stands still for frames on end (its raster is made and drawn), while things move across it; then one
  // of its texts changes, and the panel moves by whole pixels and by fractions.
  Scene scene;
  playAndCompare(scene,
                 { [&](int i) { scene.mover->setPosition(20 + i * 19, 30 + i * 4); },
                   [&](int i) { scene.mover->setPosition(140 - i * 19, 50); },
                   [&](int i) {
                     if (i == 2) std::static_pointer_cast<TextField>(scene.panel->getChildAt(3))->setText("sold");
                     scene.mover->setY(40 + i);
                   },
                   [&](int i) { scene.panel->setX(20 + i); }, [&](int i) { scene.panel->setX(26 + i * 0.3); } },
                 "kept subtree", 8);
}

TEST(RenderDamage, LeavesThatStoodStillLongThenSlideOrTurnLookLikeAWholeRedraw) {
  // Past the frames a kept raster outlives undrawn, nothing changes: the kept picture draws nothing and lets its
  // rasters of the panel and the text go, while the whole redraw draws them every frame and keeps them. Then the
  // panel slides by fractions of a pixel (a tween that a busy machine steps further between frames) and the text
  // turns: the kept picture draws them from their vectors anew, the whole redraw from the rasters it kept.
  Scene scene;
  dw::test::KeptAgainstWhole check(320, 200);
  for (int i = 0; i < 200; ++i) check.frame(*scene.stage, "still frame " + std::to_string(i));
  ASSERT_EQ(check.kept().keptBytes(), 0u) << "the kept picture's rasters outlived the frames that did not draw them";
  for (int i = 1; i <= 4; ++i) {
    scene.panel->setPosition(20 + i * 9.37, 20 + i * 0.41);
    scene.text->setRotation(i * 7.0);
    check.frame(*scene.stage, "sliding and turning frame " + std::to_string(i));
  }
  EXPECT_EQ(check.framesDrawnInPart(), 203) << "only the first frame is drawn whole";
}

TEST(RenderDamage, AFocusedInputFieldBlinksItsCaret) {
  Scene scene;
  scene.text->setType(TextField::Type::Input);
  scene.stage->setFocus(scene.text);
  dw::test::KeptAgainstWhole check(320, 200);
  // Past two blinks of the caret (20 frames each) with nothing else changing.
  for (int i = 0; i < 50; ++i) check.frame(*scene.stage, "caret frame " + std::to_string(i));
  scene.text->setSelection(1, 3);
  for (int i = 0; i < 3; ++i) check.frame(*scene.stage, "selection frame " + std::to_string(i));
  scene.stage->setFocus(nullptr);
  for (int i = 0; i < 3; ++i) check.frame(*scene.stage, "unfocused frame " + std::to_string(i));
}

TEST(RenderDamage, ATargetOfAnotherSizeOrAnotherStageIsDrawnWhole) {
  Scene scene, other;
  Renderer renderer;
  BitmapData target(320, 200, false, 0xFF000000);
  renderer.renderStage(*scene.stage, target);
  renderer.renderStage(*scene.stage, target);
  EXPECT_EQ(renderer.lastFrame().areas, 0);
  renderer.renderStage(*other.stage, target);
  EXPECT_TRUE(renderer.lastFrame().whole);
  renderer.renderStage(*scene.stage, target);
  EXPECT_TRUE(renderer.lastFrame().whole);
  BitmapData bigger(640, 400, false, 0xFF000000);
  renderer.renderStage(*scene.stage, bigger);
  EXPECT_TRUE(renderer.lastFrame().whole);
  // Drawing into the target by hand ends the kept picture there.
  renderer.renderStage(*scene.stage, bigger);
  EXPECT_EQ(renderer.lastFrame().areas, 0);
  renderer.draw(bigger, *scene.mover);
  renderer.renderStage(*scene.stage, bigger);
  EXPECT_TRUE(renderer.lastFrame().whole);
  // A picture of its own leaves the kept one alone.
  (void)renderer.renderStage(*scene.stage);
  renderer.renderStage(*scene.stage, bigger);
  EXPECT_EQ(renderer.lastFrame().areas, 0);
  scene.stage->setColor(0x123456);
  renderer.renderStage(*scene.stage, bigger);
  EXPECT_TRUE(renderer.lastFrame().whole);
}

}  // namespace
