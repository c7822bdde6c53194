/*
 * Checks the angle a clip takes when it enters its first frame, with the random draws supplied by
 * the test. The fixture sets a source on the class that takes draws from the front of a queue, and
 * a test fills the queue before it advances the clip. The angle is -140 + 180 * draw, so a draw of
 * 0.25 gives -95. The last test runs without the fixture and checks the default source by its
 * range.
 */
#include <gtest/gtest.h>

#include <deque>

#include "platform/movie/Movie.h"
#include "shell/RandomTiltSymbol.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using platform::display::MovieClip;

// Art that places the decoration twice: once looping over three frames, once stopping on its first frame by the
// art's own action.
constexpr const char* ART = R"({"format":"dwmovie","version":1,"symbols":[
  {"type":"clip","class":"Deco","frames":[{"children":[{"symbol":1,"name":"tilt","x":5},{"symbol":2,"name":"still"}]}]},
  {"type":"clip","class":"RandomTiltSymbol","frames":[{},{},{}]},
  {"type":"clip","frames":[{"actions":[{"op":"stop"}]},{}]}
]})";

class RandomTilt : public ::testing::Test {
 protected:
  void SetUp() override {
    RandomTiltSymbol::setRandomSource([this] {
      double r = FIRST_OF(draws);
      draws.pop_front();
      return r;
    });
  }
  // The source belongs to the class and captures this fixture, so it has to be removed before the
  // fixture goes.
  void TearDown() override { RandomTiltSymbol::setRandomSource(nullptr); }
  std::deque<double> draws;
};

TEST_F(RandomTilt, ArtThatNamesItTurnsEachTimeItsFirstFrameIsEntered) {
  auto loaded = platform::movie::Movie::load(std::string_view(ART));
  ASSERT_TRUE(loaded) << loaded.error;
  auto deco = std::dynamic_pointer_cast<MovieClip>(loaded.movie->make("Deco"));
  ASSERT_TRUE(deco);
  auto tilt = std::dynamic_pointer_cast<RandomTiltSymbol>(deco->getChildByName("tilt"));
  ASSERT_TRUE(tilt) << "the placed clip is not the class";
  EXPECT_FALSE(std::dynamic_pointer_cast<RandomTiltSymbol>(deco->getChildByName("still")));

  // One draw for each of the three entries into frame 1: -140, -50 and 39.99982. A draw taken on
  // another frame would shift the later angles.
  draws = { 0.0, 0.5, 0.999999 };
  tilt->advanceFrame();  // frame 1 entered
  EXPECT_DOUBLE_EQ(tilt->rotation(), -140);
  tilt->advanceFrame();
  tilt->advanceFrame();
  EXPECT_EQ(tilt->currentFrame(), 3);
  EXPECT_DOUBLE_EQ(tilt->rotation(), -140);  // other frames leave it
  tilt->advanceFrame();  // looped back to frame 1
  EXPECT_EQ(tilt->currentFrame(), 1);
  EXPECT_DOUBLE_EQ(tilt->rotation(), -50);
  tilt->gotoAndStop(1);  // already there: not entered again
  EXPECT_DOUBLE_EQ(tilt->rotation(), -50);
  tilt->gotoAndStop(2);
  tilt->gotoAndStop(1);
  EXPECT_NEAR(tilt->rotation(), 40, 1e-3);
  EXPECT_LT(tilt->rotation(), 40);
  EXPECT_TRUE(draws.empty());
}

TEST_F(RandomTilt, TheArtsOwnFirstFrameActionsStillRun) {
  // The turn and the art's stop action share frame 1: the angle shows that the one ran, isPlaying
  // that the other did.
  auto loaded = platform::movie::Movie::load(std::string_view(R"({"format":"dwmovie","version":1,"symbols":[
    {"type":"clip","class":"RandomTiltSymbol","frames":[{"actions":[{"op":"stop"}]},{}]}]})"));
  ASSERT_TRUE(loaded) << loaded.error;
  auto tilt = std::dynamic_pointer_cast<RandomTiltSymbol>(loaded.movie->make("RandomTiltSymbol"));
  ASSERT_TRUE(tilt);
  draws = { 0.25 };
  tilt->advanceFrame();
  EXPECT_DOUBLE_EQ(tilt->rotation(), -95);
  EXPECT_FALSE(tilt->isPlaying());
}

TEST(RandomTiltSource, ThePlatformsDrawsStayInTheRange) {
  RandomTiltSymbol tilt;
  double low = 1e9, high = -1e9;
  for (int i = 0; i < 2000; ++i) {
    // frame1 is called directly, so no movie or frame advance is needed to turn the clip.
    tilt.frame1();
    low = std::min(low, tilt.rotation());
    high = std::max(high, tilt.rotation());
  }
  EXPECT_GE(low, -140);
  EXPECT_LT(high, 40);
  EXPECT_GT(high - low, 90);  // spread over the range, not one angle
}

}  // namespace
}  // namespace dw
