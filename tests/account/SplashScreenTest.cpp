// The splash: what it makes of its art, the progress arithmetic (monotone, sub-progress inside a share, rounding
// halves up) and the lit logo rising from the bottom, checked on rendered pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "Storage/Character.h"
#include "account/SplashScreen.h"
#include "platform/display/BitmapData.h"
#include "platform/render/Renderer.h"
#include "support/FakeShell.h"

namespace dw {
namespace {

using namespace platform::display;

std::string text(const std::shared_ptr<DisplayObject>& object) {
  auto field = std::dynamic_pointer_cast<TextField>(object);
  return field ? field->text() : "<missing>";
}

TEST(SplashScreen, BuildsOverItsArt) {
  Character::build_num = "1.4.2";
  auto splash = SplashScreen::create(test::makeSplashArt());
  EXPECT_EQ(text(splash->part("progressBar.titleTxt")), "Loading...");
  EXPECT_EQ(text(splash->part("versionTxt")), "1.4.2");
  EXPECT_FALSE(splash->part("bg")->visible());
  EXPECT_FALSE(splash->part("logo")->visible());
  EXPECT_EQ(splash->maxScale(), 2);
  EXPECT_EQ(splash->part("progressBar.loadingIcon.progressbarNow")->scaleX(), 0);

  // A black backdrop 400 pixels beyond the art on every side, beneath everything.
  auto backdrop = splash->getChildAt(0);
  Rectangle b = backdrop->getBounds(splash.get());
  EXPECT_EQ(b.x, -400);
  EXPECT_EQ(b.width, 1920 + 800);

  ASSERT_TRUE(splash->pctTxt());
  EXPECT_EQ(splash->pctTxt()->text(), "0%");
  EXPECT_EQ(splash->pctTxt()->y(), 210);
  EXPECT_EQ(splash->pctTxt()->width(), 200);
  EXPECT_EQ(splash->fillHeight(), 100);
  // The dim copy: red, green and blue times 0.16, alpha as drawn.
  const auto& dim = splash->fillDim()->colorTransform();
  EXPECT_DOUBLE_EQ(dim.redMultiplier, 0.16);
  EXPECT_DOUBLE_EQ(dim.greenMultiplier, 0.16);
  EXPECT_DOUBLE_EQ(dim.blueMultiplier, 0.16);
  EXPECT_DOUBLE_EQ(dim.alphaMultiplier, 1);
  EXPECT_EQ(splash->fillLit()->mask(), splash->fillMask());
  EXPECT_EQ(splash->fillMask()->y(), 100);
}

TEST(SplashScreen, ProgressOnlyGrowsAndSubProgressFillsOneShare) {
  auto splash = SplashScreen::create(test::makeSplashArt());
  splash->setPercentagePerTask(8);
  struct Step {
    enum Op { Increase, IncreaseFull, Start, Reset } op;
    double value;
    const char* pct;
  };
  const Step steps[] = {
    { Step::Increase, 0.125, "13%" }, { Step::Increase, 0.05, "13%" },  // lower: unchanged
    { Step::Increase, NAN, "13%" },  // not a number: ignored
    { Step::Start, 0, "13%" },        { Step::Increase, 0.5, "19%" },  // 0.125 + 0.5 / 8
    { Step::Start, 0, "19%" },  // a second start keeps the first base
    { Step::Increase, 1, "25%" },     { Step::Reset, 0, "25%" },         { Step::Increase, 0.875, "88%" },
    { Step::Start, 0, "88%" },        { Step::IncreaseFull, 0, "100%" },  // the whole share of the running task
    { Step::Reset, 0, "100%" },       { Step::Increase, 3, "100%" },
  };
  for (const Step& s : steps) {
    switch (s.op) {
      case Step::Increase: splash->increase(s.value); break;
      case Step::IncreaseFull: splash->increase(); break;
      case Step::Start: splash->startSubProgress(); break;
      case Step::Reset: splash->reset(); break;
    }
    EXPECT_EQ(splash->pctTxt()->text(), s.pct) << int(s.op) << " " << s.value;
    EXPECT_DOUBLE_EQ(splash->part("progressBar.loadingIcon.progressbarNow")->scaleX(), splash->shown() * 2);
    EXPECT_DOUBLE_EQ(splash->fillMask()->y(), 100 * (1 - splash->shown()));
  }
}

TEST(SplashScreen, WithoutALogoTheStatusAndBarStillWork) {
  auto splash = SplashScreen::create(test::makeSplashArt(false));
  EXPECT_FALSE(splash->pctTxt());
  EXPECT_FALSE(splash->fillMask());
  splash->status("Checking version...");
  splash->increase(0.5);
  EXPECT_EQ(text(splash->part("progressBar.titleTxt")), "Checking version...");
  EXPECT_EQ(splash->part("progressBar.loadingIcon.progressbarNow")->scaleX(), 1);

  auto bare = SplashScreen::create();
  bare->increase(0.5);
  bare->status("x");
  EXPECT_EQ(bare->getChildAt(0)->getBounds(bare.get()).width, 1920 + 800);
}

TEST(SplashScreen, TheLitLogoRisesFromTheBottom) {
  auto splash = SplashScreen::create(test::makeSplashArt());
  splash->increase(0.5);
  BitmapData pixels(1920, 1080, true, 0);
  platform::drawIntoBitmap(pixels, *splash);
  auto red = [&](int x, int y) { return (pixels.getPixel32(x, y) >> 16) & 0xFF; };
  EXPECT_EQ(red(200, 180), 0xFF);  // lower half: lit
  EXPECT_NEAR(red(200, 120), 0xFF * 0.16, 2);  // upper half: dim
  EXPECT_EQ(red(50, 50), 0);  // the black backdrop (bg is hidden)
}

}  // namespace
}  // namespace dw
