/*
 * Runs the GF helpers on small display trees built in memory: emptying clips, stopping and
 * resuming art, jumping to labels, finding parts of loaded content, clearing lists, tinting and
 * opening the top-up page. The trees are made of clips with a bare timeline and of parts that
 * count their destroy calls in a variable of the test. The last test also changes shared settings
 * (the current browser, the web host and the top-up address) and resets them before it ends.
 */
#include "com/utils/GF.h"

#include <gtest/gtest.h>

#include "com/net/Deployment.h"
#include "platform/browser/Browser.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Timeline.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using namespace platform::display;

// One empty state and one scene over all the frames: nothing is drawn, yet the clip can play, stop
// and jump. Label frames count from 1, and a clip of several frames is playing from the start,
// which the tests below rely on.
std::shared_ptr<MovieClip> clip(int frames, std::vector<FrameLabel> labels = {}) {
  auto t = std::make_shared<Timeline>();
  t->states.push_back({});
  t->frames.resize(static_cast<size_t>(frames));
  t->scenes.push_back({ "main", 0, frames, std::move(labels) });
  return std::make_shared<MovieClip>(t, nullptr);
}

// A part of a screen with a destroy; some take themselves out of their parent there.
struct Part : Sprite, Destroyable {
  // Points at a counter owned by the test, which must outlive the part.
  int* destroyed;
  bool leaves;
  Part(int* counter, bool leavesParent) : destroyed(counter), leaves(leavesParent) {}
  void destroy() override {
    ++*destroyed;
    // This changes the parent's child list in the middle of the removal that called destroy, so
    // the caller's walk must neither skip nor repeat a child.
    if (leaves) removeFromParent();
  }
};

TEST(GF, RemoveAllChildDestroysEveryChildOnceAndEmptiesTheClip) {
  auto parent = std::make_shared<Sprite>();
  auto screen = clip(5);
  parent->addChild(screen);
  parent->setCacheAsBitmap(true);
  screen->setCacheAsBitmap(true);
  int destroyed = 0;
  auto leaving = std::make_shared<Part>(&destroyed, true);
  auto staying = std::make_shared<Part>(&destroyed, false);
  auto plain = std::make_shared<Sprite>();
  plain->setCacheAsBitmap(true);
  auto nested = clip(3);
  auto holder = std::make_shared<Sprite>();
  // The nested clip is a grandchild of the screen: it must be stopped, though it is not taken out
  // of its holder.
  holder->addChild(nested);
  for (DisplayObjectPtr child :
       { DisplayObjectPtr(leaving), DisplayObjectPtr(staying), DisplayObjectPtr(plain), DisplayObjectPtr(holder) })
    screen->addChild(child);

  GF::removeAllChild(screen.get());

  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(screen->numChildren(), 0);
  EXPECT_FALSE(screen->isPlaying());
  EXPECT_FALSE(nested->isPlaying());
  EXPECT_FALSE(screen->cacheAsBitmap());
  EXPECT_FALSE(parent->cacheAsBitmap());
  EXPECT_FALSE(plain->cacheAsBitmap());
  EXPECT_EQ(plain->parent(), nullptr);
  EXPECT_EQ(holder->numChildren(), 1);  // grandchildren stay with their own parent

  GF::removeAllChild(nullptr);
}

TEST(GF, ArtWalksStopAtTheNinthLevel) {
  // clips[d] sits in the container at depth d below the top (depth 0).
  auto top = std::make_shared<Sprite>();
  std::vector<std::shared_ptr<MovieClip>> clips;
  DisplayObjectContainer* at = top.get();
  // Each turn adds a clip and a further container to the current one, so clip number d is reached
  // only by going down d levels.
  for (int depth = 0; depth <= 10; ++depth) {
    auto c = clip(2);
    clips.push_back(c);
    at->addChild(c);
    auto next = std::make_shared<Sprite>();
    at->addChild(next);
    at = next.get();
  }
  auto still = clip(1);
  top->addChild(still);
  still->stop();

  GF::stopArt(top.get());
  // Depths 0 to 8, nine levels, are stopped; the clips at 9 and 10 are out of reach and play on.
  for (int depth = 0; depth <= 10; ++depth) EXPECT_EQ(clips[depth]->isPlaying(), depth > 8) << depth;
  // The two deepest clips still play here; stopping them too lets the next check show that
  // resumeArt does not reach them.
  for (auto& c : clips) c->stop();
  GF::resumeArt(top.get());
  for (int depth = 0; depth <= 10; ++depth) EXPECT_EQ(clips[depth]->isPlaying(), depth <= 8) << depth;
  EXPECT_FALSE(still->isPlaying());  // one frame: nothing to play

  GF::stopAll(top.get());  // no depth limit
  for (auto& c : clips) EXPECT_FALSE(c->isPlaying());
}

TEST(GF, FramesAndLabels) {
  std::vector<FrameLabel> labels;
  for (int i = 1; i <= 9; ++i) labels.push_back({ "attack_" + std::to_string(i), i });
  labels.push_back({ "standby", 10 });
  labels.push_back({ "dead", 11 });
  auto unit = clip(12, labels);
  // Nine attack labels exist, but the count ends at 6 unless a higher limit is passed; with 10 it
  // finds all 9.
  EXPECT_EQ(GF::attackLabelCount(unit.get()), 6);
  EXPECT_EQ(GF::attackLabelCount(unit.get(), 10), 9);
  EXPECT_EQ(GF::attackLabelCount(nullptr), 0);

  EXPECT_TRUE(GF::gotoLabelSafe(unit.get(), "dead"));
  EXPECT_EQ(unit->currentFrame(), 11);
  EXPECT_FALSE(unit->isPlaying());
  // Playing again, so that a failed jump without a fallback, which leaves the clip running,
  // differs visibly from one with a fallback, which stops it.
  unit->play();
  EXPECT_FALSE(GF::gotoLabelSafe(unit.get(), "victory"));
  EXPECT_EQ(unit->currentFrame(), 11);  // no fallback: left where it was
  EXPECT_TRUE(unit->isPlaying());
  // The result tells whether the label itself was found, so it is false even though the fallback
  // frame was taken.
  EXPECT_FALSE(GF::gotoLabelSafe(unit.get(), "victory", 2));
  EXPECT_EQ(unit->currentFrame(), 2);
  EXPECT_FALSE(unit->isPlaying());
  EXPECT_FALSE(GF::gotoLabelSafe(unit.get(), "victory", "standby"));
  EXPECT_EQ(unit->currentFrame(), 10);
  EXPECT_FALSE(GF::gotoLabelSafe(nullptr, "dead"));

  unit->gotoAndPlay(5);
  GF::freezeArt(unit.get());
  EXPECT_EQ(unit->currentFrame(), 1);
  EXPECT_FALSE(unit->isPlaying());
  EXPECT_EQ(unit->soundVolume(), 0);
  GF::unmuteArt(unit.get());
  EXPECT_EQ(unit->soundVolume(), 1);
}

TEST(GF, PartsOfLoadedContent) {
  auto content = clip(1);
  auto icon = std::make_shared<Sprite>();
  icon->setName("icon");
  // Off the origin, because getContentChild moves the part it returns to 0, 0.
  icon->setPosition(30, 40);
  auto bitmap = std::make_shared<Bitmap>();
  auto inner = std::make_shared<Sprite>();
  inner->addChild(bitmap);
  icon->addChild(inner);
  content->addChild(icon);

  EXPECT_TRUE(GF::hasPart(content.get(), "icon"));
  EXPECT_FALSE(GF::hasPart(content.get(), "body"));
  EXPECT_FALSE(GF::hasPart(nullptr, "icon"));
  EXPECT_EQ(GF::getContentChild(content.get(), "icon"), icon);
  EXPECT_EQ(icon->x(), 0);
  EXPECT_EQ(icon->y(), 0);
  EXPECT_TRUE(bitmap->smoothing());
  EXPECT_EQ(GF::getContentChild(content.get(), "body"), nullptr);  // the one child is not a clip

  // A class that the content's movie exports.
  auto classes = platform::movie::ClassSpace::childOf(nullptr);
  classes->define("body", [] { return clip(3); });
  classes->define("shadow", [] { return std::make_shared<Sprite>(); });
  EXPECT_TRUE(GF::hasPart(content.get(), "body", classes.get()));
  // No child is called body, so the part is made from the exported class; its three frames show
  // where it came from.
  auto body = std::dynamic_pointer_cast<MovieClip>(GF::getContentChild(content.get(), "body", classes.get()));
  ASSERT_TRUE(body);
  EXPECT_EQ(body->totalFrames(), 3);
  EXPECT_EQ(GF::getContentChild(content.get(), "shadow", classes.get()), nullptr);  // not a clip

  auto single = clip(1);
  auto only = clip(2);
  single->addChild(only);
  EXPECT_EQ(GF::getContentChild(single.get(), "body"), only);
  single->addChild(clip(1));
  EXPECT_EQ(GF::getContentChild(single.get(), "body"), nullptr);
  EXPECT_EQ(GF::getContentChild(nullptr, "body"), nullptr);
}

TEST(GF, ListsTintsAndTopUp) {
  int destroyed = 0;
  auto part = std::make_shared<Part>(&destroyed, false);
  part->addChild(std::make_shared<Sprite>());
  auto running = clip(4);
  running->setCacheAsBitmap(true);
  std::vector<DisplayObjectPtr> list { part, nullptr, running };
  // Null entries are skipped, and the list keeps its length with each slot set to null.
  GF::destroyArray(list);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(part->numChildren(), 0);
  EXPECT_EQ(list, (std::vector<DisplayObjectPtr> { nullptr, nullptr, nullptr }));

  auto kid = std::make_shared<Sprite>();
  running->addChild(kid);
  list = { running };
  // Unlike removeAllChild, this leaves the clip's own children in place: kid is still there after
  // the clip is stopped and its slot is null.
  GF::removeAllChildArray(list);
  EXPECT_EQ(ITEM_OF(list, 0), nullptr);
  EXPECT_FALSE(running->isPlaying());
  EXPECT_FALSE(running->cacheAsBitmap());
  EXPECT_EQ(running->numChildren(), 1);

  std::vector<platform::Value> values { 1, "a" };
  GF::clearArray(values);
  EXPECT_EQ(values.size(), 2u);
  EXPECT_TRUE(ITEM_OF(values, 0).is_null() && ITEM_OF(values, 1).is_null());

  auto art = std::make_shared<Sprite>();
  art->setAlpha(0.5);
  GF::changeColor(art.get(), 0x336699);
  EXPECT_EQ(art->colorTransform().color(), 0x336699u);
  // With the multiplier at 0 the art's own colours drop out and the tint is flat, while its
  // opacity of 0.5 is kept.
  EXPECT_EQ(art->colorTransform().redMultiplier, 0);
  EXPECT_EQ(art->alpha(), 0.5);

  auto holder = std::make_shared<Sprite>();
  holder->addChild(art);
  GF::removeParent(art.get());
  EXPECT_EQ(holder->numChildren(), 0);

  auto browser = std::make_shared<platform::RecordingBrowser>();
  platform::Browser::setCurrent(browser);
  // Kept for the last line of the test. Only EXPECT checks follow, so a failed one does not return
  // early and leave the changed host behind.
  const std::string before = Deployment::webHost();
  Deployment::setWebHost("https://127.0.0.1:8443");
  GF::openTopUp();
  // Once set, this address is opened as it stands; before that the page was the web host followed
  // by /donate.
  GF::TOPUP_URL = "https://127.0.0.1/shop";
  GF::openTopUp();
  GF::TOPUP_URL.clear();
  EXPECT_EQ(browser->opened(),
            (std::vector<std::string> { "https://127.0.0.1:8443/donate", "https://127.0.0.1/shop" }));
  platform::Browser::setCurrent(nullptr);
  Deployment::setWebHost(before);
}

}  // namespace
}  // namespace dw
