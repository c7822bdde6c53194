/*
 * Runs GradientText sweeps over a text field on a stage and checks where they sit, how they move
 * and when they end. The fixture puts the field between two empty sprites in one row, so child
 * indexes show exactly where apply() inserts its mask and band. Time moves only through
 * runtime.advance(), so a position can be checked part-way through a step. Sweeps and character
 * data are static and would outlive a test, so teardown clears both.
 */
#include <gtest/gtest.h>

#include "Storage/Character.h"
#include "com/utils/GradientText.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweener.h"

namespace dw {
namespace {

using namespace platform::display;

class GradientTextSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    Character::reset();
    // Record 7 gives no speed, so its sweep takes the default 3 s.
    Character::rgb_data = platform::parseJson(R"({"7": {"colors": ["#ff0000", "#0000ff"], "direction": "right"}})");
    tweener.makeShared();
    stage->addChild(row);
    field->setPosition(10, 5);
    field->setWidth(100);
    field->setHeight(20);
    field->setText("Kazuma");
    row->addChild(std::make_shared<Sprite>());
    row->addChild(field);
    row->addChild(std::make_shared<Sprite>());
  }
  void TearDown() override {
    GradientText::removeAll();
    Character::reset();
  }

  std::shared_ptr<Shape> bandAt(int index) { return std::dynamic_pointer_cast<Shape>(row->getChildAt(index)); }

  // Declaration order matters: the runtime is built from the clock, and the tweener and stage from
  // the runtime.
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  platform::Tweener tweener { runtime };
  std::shared_ptr<Stage> stage = Stage::create(&runtime);
  std::shared_ptr<Sprite> row = std::make_shared<Sprite>();
  std::shared_ptr<TextField> field = std::make_shared<TextField>();
};

TEST_F(GradientTextSweep, MaskAndBandSitJustAboveTheFieldAndSlideLeft) {
  GradientText::apply(field, "99");  // no entry: default palette, 3 s, left
  ASSERT_EQ(row->numChildren(), 5);
  auto mask = std::dynamic_pointer_cast<TextField>(row->getChildAt(2));
  auto band = bandAt(3);
  ASSERT_TRUE(mask && band);
  EXPECT_EQ(mask->text(), "Kazuma");
  EXPECT_EQ(mask->x(), 10);
  EXPECT_FALSE(mask->selectable());
  EXPECT_TRUE(mask->isMask());
  EXPECT_EQ(band->mask(), mask);
  EXPECT_TRUE(band->cacheAsBitmap() && mask->cacheAsBitmap());
  // Tiles of 120 from the box's x while below x + width + 120: two tiles for a box 100 wide.
  const auto box = field->getBounds(row.get());
  const auto tiles = band->getBounds(row.get());
  EXPECT_EQ(tiles.x, box.x);
  EXPECT_EQ(tiles.width, 240);
  EXPECT_EQ(tiles.height, box.height);

  EXPECT_EQ(band->x(), 0);
  runtime.advance(1500);
  // Half of the 3 s step covers half of one 120 tile.
  EXPECT_NEAR(band->x(), -60, 1.5);
  runtime.advance(1500);
  // One step done: the next starts again from 0.
  runtime.advance(750);
  // 750 of 3000 ms is a quarter of the step: -120 / 4 = -30.
  EXPECT_NEAR(band->x(), -30, 1.5);
}

TEST_F(GradientTextSweep, RightwardSweepOfARecordWithColours) {
  GradientText::apply(field, "7");
  auto band = bandAt(3);
  // The start tells the directions apart: a leftward sweep begins at 0, yet both stand at -60
  // halfway.
  EXPECT_EQ(band->x(), -120);
  runtime.advance(1500);
  EXPECT_NEAR(band->x(), -60, 1.5);
}

TEST_F(GradientTextSweep, RemoveTakesTheNewestSweepOfTheField) {
  GradientText::apply(field);
  auto older = bandAt(3);
  GradientText::apply(field);  // stacks: a second mask and band right above the field
  auto newer = bandAt(3);
  EXPECT_EQ(GradientText::count(), 2u);
  // Three original children plus two masks and two bands; the older pair has moved up to indexes 4
  // and 5.
  EXPECT_EQ(row->numChildren(), 7);

  GradientText::remove(field.get());
  EXPECT_EQ(GradientText::count(), 1u);
  EXPECT_EQ(newer->parent(), nullptr);
  EXPECT_EQ(older->parent(), row.get());
  GradientText::remove(nullptr);  // no sweep: nothing
  EXPECT_EQ(GradientText::count(), 1u);
}

TEST_F(GradientTextSweep, LeavingTheStageRemovesTheSweep) {
  GradientText::apply(field);
  ASSERT_EQ(GradientText::count(), 1u);
  stage->removeChild(row);
  EXPECT_EQ(GradientText::count(), 0u);
  EXPECT_EQ(row->numChildren(), 3);
  EXPECT_EQ(tweener.activeCount(), 0u);
}

}  // namespace
}  // namespace dw
