// The battle screens' clip classes on the generated art: the banner's last frame, the holders' hidden buttons, the
// scroll indicator and the rising numbers' stop.
#include <gtest/gtest.h>

#include "platform/display/DisplayObject.h"
#include "platform/display/TextField.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "shell/BattleClips.h"
#include "support/FeedbackFixture.h"

namespace dw {
namespace {

using platform::display::MovieClip;
using platform::movie::ClassSpace;

// The cast gives null when the class space makes no object of class T under that name, so callers
// assert the pointer before they use it.
template <class T>
std::shared_ptr<T> make(std::string_view name) {
  return std::dynamic_pointer_cast<T>(ClassSpace::applicationSpace()->make(name));
}

void play(MovieClip& clip, int frames) {
  for (int i = 0; i < frames; ++i) clip.advanceFrame();
}

class BattleClips : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs on clips that lack their
  // art.
  void SetUp() override { ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target"; }
};

// Each pass uses a fresh banner on the same host, while the two counters run across both passes.
// One start and one removal in total therefore prove that neither kind of banner does the other's
// work.
TEST_F(BattleClips, TheBannerStopsOnItsLastFrameAndStartsTheBattleOrTakesItselfAway) {
  auto host = std::make_shared<platform::display::Sprite>();
  int starts = 0, removals = 0;
  for (bool isStart : { true, false }) {
    SCOPED_TRACE(isStart ? "start" : "end");
    auto banner = make<Animation>("Animation");
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->totalFrames(), Animation::LAST_FRAME);
    banner->setUp({ [&] { ++starts; }, host }, isStart);
    host->addChild(banner);
    // Only the banner's own removal counts, so the target is compared first. The raw pointer keeps
    // the listener from holding a shared pointer to the banner that holds the listener.
    banner->addEventListener("removed", [&, b = banner.get()](platform::display::Event& e) {
      if (e.targetObject() == b) ++removals;
    });
    banner->gotoAndPlay(1);
    // Five frames past the end: a banner that looped or played on would show another frame or
    // still be playing.
    play(*banner, Animation::LAST_FRAME + 5);
    EXPECT_EQ(banner->currentFrame(), Animation::LAST_FRAME);
    EXPECT_FALSE(banner->isPlaying());
    EXPECT_EQ(banner->parent() == host.get(), isStart);
  }
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(removals, 1) << "the closing banner removes itself once";
}

TEST_F(BattleClips, HoldersStartWithTheirButtonsHiddenAndNeedNotHaveThem) {
  for (const char* name : { "CharHpHolder", "EnemyHpHolder" }) {
    SCOPED_TRACE(name);
    auto holder = make<MovieClip>(name);
    ASSERT_TRUE(holder);
    for (const char* part : { "wood", "charMc", "hpBar", "nameTxt", "rankMC", "skillMc", "targetArrow" }) {
      ASSERT_TRUE(holder->getChildByName(part)) << part;
      EXPECT_TRUE(holder->getChildByName(part)->visible()) << part;
    }
    for (const char* part : { "btnEffectsTooltip", "btn_info" }) {
      ASSERT_TRUE(holder->getChildByName(part)) << part;
      EXPECT_FALSE(holder->getChildByName(part)->visible()) << part;
    }
  }
  // A movie whose holder has one empty frame: the class must still be made when neither button is
  // there to hide.
  auto bare = platform::movie::Movie::load(std::string_view(
      R"({"format":"dwmovie","version":1,"symbols":[{"type":"clip","class":"CharHpHolder","frames":[{}]}]})"));
  ASSERT_TRUE(bare);
  EXPECT_TRUE(std::dynamic_pointer_cast<CharHpHolder>(bare.movie->make("CharHpHolder")));
}

TEST_F(BattleClips, TheScrollIndicatorLightsTheLastNScrolls) {
  struct Case {
    int n;
    const char* lit;  // scroll numbers lit
  };
  // The last n light up: n = 3 lights scrolls 3, 4 and 5. A count outside 0 to 5 lights none,
  // rather than being clamped.
  const Case cases[] = { { 0, "" }, { 1, "5" }, { 2, "45" }, { 3, "345" }, { 5, "12345" }, { 6, "" }, { -1, "" } };
  auto indicator = make<ScrollScript>("ScrollScript");
  ASSERT_TRUE(indicator);
  for (const Case& c : cases) {
    indicator->updateDisplay(5);  // from all lit, so a case that lights none must unlight them
    indicator->updateDisplay(c.n);
    std::string lit;
    for (int i = 1; i <= 5; ++i) {
      auto scroll = std::dynamic_pointer_cast<MovieClip>(indicator->getChildByName("scroll_" + std::to_string(i)));
      ASSERT_TRUE(scroll);
      // Frame 1 is the lit look. Numbers are appended in rising order, so n = 2 reads "45".
      if (scroll->currentFrame() == 1) lit += std::to_string(i);
    }
    EXPECT_EQ(lit, c.lit) << "n = " << c.n;
  }
}

TEST_F(BattleClips, ARisingNumberPlayedStopsOnFrame41WithItsTextAndOneStoppedStaysPut) {
  for (const char* name : { "healing", "damagedeal" }) {
    SCOPED_TRACE(name);
    auto played = make<MovieClip>(name);
    ASSERT_TRUE(played);
    auto text = std::dynamic_pointer_cast<platform::display::TextField>(played->getChildByName("txt"));
    ASSERT_TRUE(text);
    text->setText("+120");
    played->gotoAndPlay(1);
    // Sixty frames run well past the stop at 41, so a clip that missed its stop would be seen
    // elsewhere.
    play(*played, 60);
    EXPECT_EQ(played->currentFrame(), RisingNumber::STOP_FRAME);
    EXPECT_FALSE(played->isPlaying());
    // The field is looked up again because the stop frame's child is what the player sees, whether
    // or not it is the object that was given the text.
    auto shown = std::dynamic_pointer_cast<platform::display::TextField>(played->getChildByName("txt"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text(), "+120");
    EXPECT_TRUE(shown->visible());

    // A clip stopped on frame 1 must not be started again by its own frame code.
    auto still = make<MovieClip>(name);
    still->gotoAndStop(1);
    play(*still, 60);
    EXPECT_EQ(still->currentFrame(), 1);
  }
}

}  // namespace
}  // namespace dw
