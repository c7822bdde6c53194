/*
 * Feeds mouse positions to a stage and records which callbacks a PanGesture makes and with what
 * offsets. The recogniser watches the pane through listeners, waits in Possible until the pointer
 * has passed the slop, then reports each move as a step until the release.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/gesture/PanGesture.h"

using namespace platform;
using namespace platform::display;

namespace {
// The row covers stage x 50 to 350 and y 50 to 90, so a press at (100, 60) hits the child and must
// reach the pane from there.
struct Fixture : ::testing::Test {
  std::shared_ptr<Stage> stage = Stage::create(nullptr);
  std::shared_ptr<Sprite> pane = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> row = std::make_shared<Sprite>();

  void SetUp() override {
    row->graphics().beginFill(0x333333);
    row->graphics().drawRect(0, 0, 300, 40);
    pane->addChild(row);
    pane->setPosition(50, 50);
    stage->addChild(pane);
  }
};
}  // namespace

TEST_F(Fixture, PressOnAChildThenMovesPastTheSlopPanWithStepOffsets) {
  PanGesture pan(pane);
  std::vector<std::string> heard;
  std::vector<std::pair<double, double>> steps;
  pan.onBegan = [&](PanGesture&) { heard.push_back("began"); };
  pan.onChanged = [&](PanGesture& g) {
    heard.push_back("changed");
    steps.emplace_back(g.offsetX(), g.offsetY());
  };
  pan.onEnded = [&](PanGesture&) { heard.push_back("ended"); };

  stage->handleMouseMove(100, 60);
  stage->handleMouseDown(100, 60);
  stage->handleMouseMove(104, 66);  // within the slop: nothing yet
  EXPECT_EQ(pan.state(), PanGesture::State::Possible);
  stage->handleMouseMove(100, 90);  // begins: the whole way from the press
  stage->handleMouseMove(90, 100);  // one step
  stage->handleMouseMove(500, 500);  // off the pane still pans
  stage->handleMouseUp(500, 500);
  stage->handleMouseMove(600, 600);  // after the release nothing
  // The move that passes the slop gives both "began" and "changed", so three moves make three
  // steps. The first step counts from the press, 90 - 60 = 30, so the slop distance is not lost;
  // the last is 500 - 90 and 500 - 100.
  EXPECT_EQ(heard, (std::vector<std::string> { "began", "changed", "changed", "changed", "ended" }));
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0], std::make_pair(0.0, 30.0));
  EXPECT_EQ(steps[1], std::make_pair(-10.0, 10.0));
  EXPECT_EQ(steps[2], std::make_pair(410.0, 400.0));
  EXPECT_EQ(pan.state(), PanGesture::State::Ended);
}

TEST_F(Fixture, DirectionLimitsTheOffsetsAndDisposedOrDisabledRecognisersStaySilent) {
  auto pan = std::make_unique<PanGesture>(pane);
  pan->setDirection(PanGesture::Direction::Vertical);
  std::vector<std::pair<double, double>> steps;
  pan->onChanged = [&](PanGesture& g) { steps.emplace_back(g.offsetX(), g.offsetY()); };
  stage->handleMouseDown(100, 60);
  stage->handleMouseMove(160, 62);  // sideways only: no vertical pan
  stage->handleMouseMove(160, 80);
  stage->handleMouseUp(160, 80);
  // The 60 pixels sideways neither start the pan nor show in the offset; the step is 80 - 60 = 20
  // down from the press.
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0], std::make_pair(0.0, 20.0));

  pan->setEnabled(false);
  stage->handleMouseDown(100, 60);
  stage->handleMouseMove(100, 120);
  stage->handleMouseUp(100, 120);
  EXPECT_EQ(steps.size(), 1u);

  pan->setEnabled(true);
  stage->handleMouseDown(100, 60);
  pan.reset();  // destroyed mid-press: its stage listeners go with it
  stage->handleMouseMove(100, 120);
  stage->handleMouseUp(100, 120);
  EXPECT_EQ(steps.size(), 1u);
  // The fixture adds no stage listeners of its own, so any count above zero would be one left by
  // the recogniser.
  EXPECT_EQ(stage->listenerCount(), 0u);
}
