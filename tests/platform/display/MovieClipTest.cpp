#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/display/Timeline.h"
#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"
#include "support/ListReads.h"

using namespace platform::display;

namespace {

// Symbol 0 is a sprite, symbol 1 a two-frame clip; the maker counts what it makes.
struct Maker : SymbolMaker {
  mutable int made = 0;
  std::shared_ptr<const Timeline> inner;
  std::shared_ptr<DisplayObject> makeSymbol(int symbol) const override {
    ++made;
    if (symbol == 1) return std::make_shared<MovieClip>(inner, nullptr);
    return std::make_shared<Sprite>();
  }
};

Placement place(int depth, int symbol, std::string name, double x = 0) {
  Placement p;
  p.depth = depth;
  p.symbol = symbol;
  p.name = std::move(name);
  p.matrix.tx = x;
  return p;
}

// Ten frames in two scenes:
//   scene "intro" frames 1-4: label "standby" at 1, "attack" at 3 (frame 4 sends it back to "standby")
//   scene "outro" frames 1-6 (timeline 5-10): label "dead" at 2; frame 6 (10) stops and dispatches "ended".
// Children: "btn_close" on every frame (depth 1), "hit_area" on frames 3-4 only (depth 2), "icon" moves on 5.
std::shared_ptr<Timeline> sample() {
  auto t = std::make_shared<Timeline>();
  t->states.push_back({ place(1, 0, "btn_close") });
  t->states.push_back({ place(1, 0, "btn_close"), place(2, 0, "hit_area") });
  t->states.push_back({ place(1, 0, "btn_close"), place(3, 0, "icon", 10) });
  t->states.push_back({ place(1, 0, "btn_close"), place(3, 0, "icon", 20) });
  uint32_t states[10] = { 0, 0, 1, 1, 2, 3, 3, 3, 3, 3 };
  t->frames.resize(10);
  for (int i = 0; i < 10; ++i) t->frames[static_cast<size_t>(i)].state = states[i];
  FrameAction back;
  back.op = FrameAction::Op::GotoAndPlay;
  back.label = "standby";
  ITEM_OF(t->frames, 3).actions.push_back(back);
  FrameAction stop;
  stop.op = FrameAction::Op::Stop;
  FrameAction ended;
  ended.op = FrameAction::Op::Dispatch;
  ended.label = "ended";
  ITEM_OF(t->frames, 9).actions = { stop, ended };
  t->scenes.push_back({ "intro", 0, 4, { { "standby", 1 }, { "attack", 3 } } });
  t->scenes.push_back({ "outro", 4, 6, { { "dead", 2 } } });
  return t;
}

struct Fixture {
  std::shared_ptr<Maker> maker = std::make_shared<Maker>();
  std::shared_ptr<Stage> stage = Stage::create(nullptr);
  std::shared_ptr<MovieClip> clip;
  Fixture() {
    auto inner = std::make_shared<Timeline>();
    inner->frames.resize(2);
    inner->states.resize(1);
    inner->scenes.push_back({ "Scene 1", 0, 2, {} });
    maker->inner = inner;
    clip = std::make_shared<MovieClip>(sample(), maker);
    stage->addChild(clip);
  }
  // Global 1-based frame, for readable expectations.
  int frame() const { return clip->currentScene().firstFrame + clip->currentFrame(); }
};

}  // namespace

TEST(MovieClip, LabelsScenesAndNumbers) {
  Fixture f;
  struct Case {
    const char* what;
    std::function<bool(MovieClip&)> go;
    bool ok;
    int frame;  // 1-based over the timeline
    const char* label;
    const char* scene;
  };
  std::vector<Case> cases {
    { "label in scene", [](MovieClip& c) { return c.gotoAndStop("attack"); }, true, 3, "attack", "intro" },
    { "frame between labels", [](MovieClip& c) { return c.gotoAndStop(2); }, true, 2, "standby", "intro" },
    { "label of another scene", [](MovieClip& c) { return c.gotoAndStop("dead"); }, true, 6, "dead", "outro" },
    { "number is scene relative", [](MovieClip& c) { return c.gotoAndStop(1); }, true, 5, "", "outro" },
    { "number clamped to scene", [](MovieClip& c) { return c.gotoAndStop(99); }, true, 10, "dead", "outro" },
    { "scene by name", [](MovieClip& c) { return c.gotoAndStop(2, "intro"); }, true, 2, "standby", "intro" },
    { "scene name as label", [](MovieClip& c) { return c.gotoAndStop("outro"); }, true, 5, "", "outro" },
    { "missing label", [](MovieClip& c) { return c.gotoAndStop("nope"); }, false, 5, "", "outro" },
    { "missing scene", [](MovieClip& c) { return c.gotoAndStop(1, "nope"); }, false, 5, "", "outro" },
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.go(*f.clip), c.ok) << c.what;
    EXPECT_EQ(f.frame(), c.frame) << c.what;
    EXPECT_EQ(f.clip->currentLabel(), c.label) << c.what;
    EXPECT_EQ(f.clip->currentScene().name, c.scene) << c.what;
    EXPECT_FALSE(f.clip->isPlaying()) << c.what;
  }
  EXPECT_EQ(f.clip->totalFrames(), 10);
  f.clip->gotoAndStop("attack");
  EXPECT_EQ(f.clip->currentFrameLabel(), "attack");
  f.clip->prevFrame();
  EXPECT_EQ(f.clip->currentFrameLabel(), "");
  EXPECT_EQ(f.clip->currentLabel(), "standby");
}

TEST(MovieClip, PlaybackRunsFrameActionsAndLoops) {
  Fixture f;
  std::vector<int> seen;
  std::vector<bool> hitArea;  // the child frames 3 and 4 show, as each frame played shows it
  f.stage->addEventListener(Event::ENTER_FRAME, [&](Event&) {
    seen.push_back(f.frame());
    hitArea.push_back(f.clip->getChildByName("hit_area") != nullptr);
  });
  // Frame 4 sends the clip back to "standby" (1) and plays on.
  for (int i = 0; i < 7; ++i) f.stage->tick();
  EXPECT_EQ(seen, (std::vector<int> { 1, 2, 3, 1, 2, 3, 1 }));
  EXPECT_EQ(hitArea, (std::vector<bool> { false, false, true, false, false, true, false }));

  // From the second scene the clip plays to its last frame, which stops it and announces "ended".
  int ended = 0;
  f.stage->addEventListener("ended", [&](Event& e) {
    ++ended;
    EXPECT_EQ(e.target(), f.clip.get());
  });
  f.clip->gotoAndPlay("dead");
  for (int i = 0; i < 10; ++i) f.stage->tick();
  EXPECT_EQ(f.frame(), 10);
  EXPECT_FALSE(f.clip->isPlaying());
  EXPECT_EQ(ended, 1);
  // Going to the frame it shows does not run its action again.
  f.clip->gotoAndStop(6);
  EXPECT_EQ(ended, 1);
}

TEST(MovieClip, FrameScriptsReplaceTheMoviesActions) {
  Fixture f;
  std::vector<std::string> log;
  f.clip->addFrameScript(3, [&] { log.push_back("own 4"); });
  EXPECT_TRUE(f.clip->hasFrameScript(3));
  f.clip->addFrameScript(2, [&] { log.push_back("first 3"); });
  f.clip->addFrameScript(2, [&] { log.push_back("second 3"); });  // one script per frame
  for (int i = 0; i < 5; ++i) f.stage->tick();
  // Frame 4's movie action (back to standby) is gone: the clip plays into the second scene.
  EXPECT_EQ(log, (std::vector<std::string> { "second 3", "own 4" }));
  EXPECT_EQ(f.frame(), 5);

  // A script that jumps: the jump happens at once and the target frame's script runs after it returns.
  log.clear();
  f.clip->addFrameScript(0, [&] { log.push_back("frame 1"); });
  f.clip->addFrameScript(5, [&] {
    log.push_back("frame 6 start");
    f.clip->gotoAndStop(1, "intro");
    log.push_back("frame 6 end at " + std::to_string(f.frame()));
  });
  f.clip->gotoAndStop("dead");
  EXPECT_EQ(log, (std::vector<std::string> { "frame 6 start", "frame 6 end at 1", "frame 1" }));

  // A null script leaves the frame without any action; clearing brings the movie's own back.
  f.clip->addFrameScript(3, nullptr);
  EXPECT_FALSE(f.clip->hasFrameScript(3));
  f.clip->clearFrameScripts();
  EXPECT_TRUE(f.clip->hasFrameScript(3));
}

TEST(MovieClip, AScriptThatReplacesOrClearsItselfRunsToItsEnd) {
  Fixture f;
  std::vector<std::string> log;
  const std::string word(40, 'w');  // a capture of its own, which goes with its script
  f.clip->addFrameScript(2, [&, word] {
    f.clip->addFrameScript(2, [&] { log.push_back("its successor"); });
    log.push_back(word);
  });
  for (int frame : { 3, 1, 3 }) f.clip->gotoAndStop(frame);
  EXPECT_EQ(log, (std::vector<std::string> { word, "its successor" }));

  f.clip->addFrameScript(2, [&, word] {
    f.clip->clearFrameScripts();
    log.push_back(word + " cleared");
  });
  for (int frame : { 1, 3 }) f.clip->gotoAndStop(frame);
  EXPECT_EQ(LAST_OF(log), word + " cleared");
  EXPECT_EQ(log.size(), 3u);
}

// Room kept ahead for two scripts: they and those past the room run as scripts set without it do, a script that
// replaces itself from its room included.
TEST(MovieClip, ScriptsSetInRoomKeptForThemRunAsAnyOther) {
  Fixture f;
  f.clip->keepScriptRoom(2);
  EXPECT_FALSE(f.clip->hasFrameScript(0));
  EXPECT_TRUE(f.clip->hasFrameScript(3)) << "the movie's own action stays until a script is set";
  std::vector<std::string> log;
  const std::string word(40, 'w');
  f.clip->addFrameScript(2, [&, word] {
    f.clip->addFrameScript(2, [&] { log.push_back("its successor"); });
    log.push_back(word);
  });
  f.clip->addFrameScript(3, [&] { log.push_back("own 4"); });
  f.clip->addFrameScript(0, [&] { log.push_back("frame 1"); });
  for (int frame : { 3, 4, 1, 3 }) f.clip->gotoAndStop(frame);
  EXPECT_EQ(log, (std::vector<std::string> { word, "own 4", "frame 1", "its successor" }));
  f.clip->addFrameScript(3, nullptr);
  EXPECT_FALSE(f.clip->hasFrameScript(3));
}

TEST(MovieClip, ActionsThatJumpForeverAreCut) {
  Fixture f;
  std::vector<std::string> warnings;
  platform::Log::setSink([&](platform::Log::Level level, std::string_view line) {
    if (level == platform::Log::Level::Warning) warnings.emplace_back(line);
  });
  int runs = 0;
  f.clip->addFrameScript(0, [&] { ++runs, f.clip->gotoAndStop(2); });
  f.clip->addFrameScript(1, [&] { ++runs, f.clip->gotoAndStop(1); });
  f.clip->gotoAndStop(2);  // returns: the chain is cut
  const int cutAt = runs;
  EXPECT_GT(cutAt, 2);
  EXPECT_LE(cutAt, 100) << "the chain of jumps is bounded";
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("keep jumping"), std::string::npos) << warnings[0];
  // The chain goes on from the next tick, cut again.
  f.stage->tick();
  EXPECT_GT(runs, cutAt);
  EXPECT_LE(runs, 2 * cutAt + 1);
  platform::Log::setSink({});
}

TEST(MovieClip, NamedChildrenFollowTheFrames) {
  Fixture f;
  auto close = f.clip->getChildByName("btn_close");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(f.clip->getChildByName("hit_area"), nullptr);

  f.clip->gotoAndStop("attack");
  auto hit = f.clip->getChildByName("hit_area");
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(f.clip->getChildByName("btn_close"), close);  // the same object across frames
  EXPECT_EQ(f.clip->getChildIndex(close.get()), 0);
  EXPECT_EQ(f.clip->getChildIndex(hit.get()), 1);

  // A screen's change to a resting child stays; a child the timeline moves is moved.
  close->setX(77);
  f.clip->gotoAndStop(1, "outro");
  EXPECT_EQ(f.clip->getChildByName("hit_area"), nullptr);
  EXPECT_EQ(hit->parent(), nullptr);
  auto icon = f.clip->getChildByName("icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_DOUBLE_EQ(icon->x(), 10);
  EXPECT_DOUBLE_EQ(close->x(), 77);
  f.clip->nextFrame();
  EXPECT_EQ(f.clip->getChildByName("icon"), icon);
  EXPECT_DOUBLE_EQ(icon->x(), 20);

  // Children added by code stay through frame changes; new timeline children go below them.
  auto mine = std::make_shared<Sprite>();
  mine->setName("mine");
  f.clip->addChild(mine);
  f.clip->gotoAndStop("attack");
  EXPECT_EQ(f.clip->getChildByName("mine"), mine);
  EXPECT_EQ(f.clip->getChildIndex(mine.get()), f.clip->numChildren() - 1);

  // A timeline child the screen removed is made again when its frame comes back.
  int before = f.maker->made;
  f.clip->removeChild(f.clip->getChildByName("hit_area"));
  f.clip->gotoAndStop(1);
  f.clip->gotoAndStop(3);
  EXPECT_NE(f.clip->getChildByName("hit_area"), nullptr);
  EXPECT_GT(f.maker->made, before);
}

TEST(MovieClip, OnlyClipsOnTheStageAdvanceAndNestedClipsPlay) {
  platform::Runtime runtime(std::make_shared<platform::VirtualClock>());
  auto stage = Stage::create(&runtime);
  auto maker = std::make_shared<Maker>();
  auto t = std::make_shared<Timeline>();
  t->frames.resize(3);
  t->states.push_back({ place(1, 1, "inner") });
  t->scenes.push_back({ "Scene 1", 0, 3, {} });
  auto inner = std::make_shared<Timeline>();
  inner->frames.resize(2);
  inner->states.resize(1);
  inner->scenes.push_back({ "Scene 1", 0, 2, {} });
  maker->inner = inner;

  auto on = std::make_shared<MovieClip>(t, maker);
  auto off = std::make_shared<MovieClip>(t, maker);
  stage->addChild(on);
  runtime.advance(1000 / 40 * 2);  // two frame ticks: frame 1's actions, then frame 2
  EXPECT_EQ(on->currentFrame(), 2);
  EXPECT_EQ(off->currentFrame(), 1);
  auto nested = on->getChild<MovieClip>("inner");
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->currentFrame(), 2);
}

// The tick leaves out clips that cannot move (stopped, or of one frame, with no frame action waiting) and the
// subtrees that hold nothing it has to reach; what it then does is what a tick over every clip would do: a clip set
// going by a frame action of an earlier clip advances in the same tick when it stands after that clip and from the
// next tick when it stands before it; a clip that comes onto the stage during a tick waits for the next one, even
// when it is set going then; a clip deep in a still subtree, set going between ticks, advances on the next.
TEST(MovieClip, TheTickReachesTheClipsThatCanMoveInDisplayOrder) {
  auto threeFrames = [] {
    auto t = std::make_shared<Timeline>();
    t->frames.resize(3);
    t->states.resize(1);
    t->scenes.push_back({ "Scene 1", 0, 3, {} });
    return t;
  };
  auto stage = Stage::create(nullptr);
  auto before = std::make_shared<MovieClip>(threeFrames(), nullptr);
  auto waker = std::make_shared<MovieClip>(threeFrames(), nullptr);
  auto after = std::make_shared<MovieClip>(threeFrames(), nullptr);
  auto holder = std::make_shared<Sprite>();
  auto still = std::make_shared<Sprite>();
  auto deep = std::make_shared<MovieClip>(threeFrames(), nullptr);
  auto late = std::make_shared<MovieClip>(threeFrames(), nullptr);
  auto lateStopped = std::make_shared<MovieClip>(threeFrames(), nullptr);
  int lateFirstAction = 0;
  late->addFrameScript(0, [&] { ++lateFirstAction; });
  still->addChild(std::make_shared<Sprite>());
  still->addChild(deep);
  holder->addChild(still);
  for (const auto& o : std::vector<DisplayObjectPtr> { before, waker, after, holder }) stage->addChild(o);
  stage->tick();  // every clip runs frame 1's actions
  before->stop();
  after->stop();
  deep->stop();
  lateStopped->gotoAndStop(1);  // frame 1's actions run off the stage; it waits for nothing
  bool woken = false;
  waker->addFrameScript(1, [&] {
    if (std::exchange(woken, true)) return;
    before->play();
    after->play();
    stage->addChild(late);
    stage->addChild(lateStopped);
    lateStopped->play();
  });
  stage->tick();  // the waker reaches frame 2 and sets the others going
  EXPECT_EQ(waker->currentFrame(), 2);
  EXPECT_EQ(before->currentFrame(), 1);
  EXPECT_EQ(after->currentFrame(), 2);
  EXPECT_EQ(lateFirstAction, 0);
  EXPECT_EQ(lateStopped->currentFrame(), 1);
  deep->play();
  stage->tick();
  EXPECT_EQ(before->currentFrame(), 2);
  EXPECT_EQ(after->currentFrame(), 3);
  EXPECT_EQ(lateFirstAction, 1);
  EXPECT_EQ(lateStopped->currentFrame(), 2);
  EXPECT_EQ(deep->currentFrame(), 2);
  // A subtree taken off and put back brings its moving clip with it.
  stage->removeChild(holder);
  stage->tick();
  EXPECT_EQ(deep->currentFrame(), 2);
  stage->addChild(holder);
  stage->tick();
  EXPECT_EQ(deep->currentFrame(), 3);
}

// The tick keeps its list of clips from one tick to the next; every change between two ticks that moves, takes off,
// brings on, stops or sets going a clip shows in the next tick's order, and a tick after no change keeps the order.
TEST(MovieClip, TheTickFollowsEveryChangeOfTheClipsBetweenTicks) {
  struct TickOrderCase {
    const char* change;
    const char* order;
  };
  const TickOrderCase cases[] = {
    { "none", "a b c " },
    { "raise b to the bottom", "b a c " },
    { "swap a and the box", "c b a " },
    { "move a into the box", "b c a " },
    { "take b off", "a c " },
    { "stop b", "a c " },
    { "stop b then play it", "a b c " },
    { "put d into the box below c", "a b d c " },
    { "put d on the stage first", "d a b c " },
    { "swap c and d in the box", "a b d c " },
  };
  for (const TickOrderCase& tc : cases) {
    std::string log;
    auto clipNamed = [&](const std::string& name) {
      auto t = std::make_shared<Timeline>();
      t->frames.resize(4);
      t->states.resize(1);
      t->scenes.push_back({ "Scene 1", 0, 4, {} });
      auto clip = std::make_shared<MovieClip>(t, nullptr);
      for (int i = 0; i < 4; ++i) clip->addFrameScript(i, [&log, name] { log += name + " "; });
      return clip;
    };
    auto stage = Stage::create(nullptr);
    auto a = clipNamed("a"), b = clipNamed("b"), c = clipNamed("c"), d = clipNamed("d");
    auto box = std::make_shared<Sprite>();
    box->addChild(c);
    for (const auto& o : std::vector<DisplayObjectPtr> { a, b, box }) stage->addChild(o);
    const std::string change = tc.change;
    if (change == "swap c and d in the box") box->addChild(d);
    stage->tick();
    stage->tick();
    log.clear();
    if (change == "raise b to the bottom") stage->setChildIndex(b.get(), 0);
    if (change == "swap a and the box") stage->swapChildren(a.get(), box.get());
    if (change == "move a into the box") box->addChild(a);
    if (change == "take b off") stage->removeChild(b);
    if (change == "stop b" || change == "stop b then play it") b->stop();
    if (change == "stop b then play it") b->play();
    if (change == "put d into the box below c") box->addChildAt(d, 0);
    if (change == "put d on the stage first") stage->addChildAt(d, 0);
    if (change == "swap c and d in the box") box->swapChildren(c.get(), d.get());
    stage->tick();
    EXPECT_EQ(log, tc.order) << tc.change;
    log.clear();
    stage->tick();
    EXPECT_EQ(log, tc.order) << tc.change << ", the tick after";
  }
}

// A listener of a child the new frame adds may take off a child the frame keeps at a higher depth: that child is not
// put back, and the frame stands with the others.
TEST(MovieClip, AChildTakenOffByAListenerWhileItsFrameIsBuiltStaysOff) {
  auto maker = std::make_shared<Maker>();
  auto t = std::make_shared<Timeline>();
  t->states.push_back({ place(2, 0, "kept"), place(3, 0, "top") });
  t->states.push_back({ place(1, 0, "added"), place(2, 0, "kept"), place(3, 0, "top") });
  t->frames.resize(2);
  ITEM_OF(t->frames, 1).state = 1;
  t->scenes.push_back({ "Scene 1", 0, 2, {} });
  auto clip = std::make_shared<MovieClip>(t, maker);
  std::weak_ptr<DisplayObject> kept = clip->getChildByName("kept");
  ASSERT_FALSE(kept.expired());
  bool once = false;
  clip->addEventListener(Event::ADDED, [&](Event& e) {
    if (e.targetObject() && e.targetObject()->name() == "added" && !std::exchange(once, true))
      clip->removeChild(clip->getChildByName("kept"));
  });
  clip->gotoAndStop(2);
  EXPECT_TRUE(kept.expired());
  ASSERT_EQ(clip->numChildren(), 2);
  EXPECT_EQ(clip->getChildAt(0)->name(), "added");
  EXPECT_EQ(clip->getChildAt(1)->name(), "top");
  // The child comes back with its frame.
  clip->gotoAndStop(1);
  clip->gotoAndStop(2);
  EXPECT_NE(clip->getChildByName("kept"), nullptr);
}

// A kept child's placement is set again when any one of its parts differs in the next frame (the screen's own change
// to the child then goes), and left alone when the next frame places it the same way; alike whether the timeline was
// prepared (as a loader does) or not.
TEST(MovieClip, AKeptChildIsPlacedAgainWhenAnyPartOfItsPlacementChanges) {
  struct PlacementCase {
    const char* part;
    void (*change)(Placement&);
  };
  const PlacementCase cases[] = {
    { "nothing", [](Placement&) {} },
    { "name", [](Placement& p) { p.name = "renamed"; } },
    { "matrix", [](Placement& p) { p.matrix.ty = 5; } },
    { "colour", [](Placement& p) { p.colorTransform.alphaMultiplier = 0.5; } },
    { "filters", [](Placement& p) { p.filters.push_back(BlurFilter {}); } },
    { "blend", [](Placement& p) { p.blendMode = BlendMode::Add; } },
    { "visible", [](Placement& p) { p.visible = false; } },
    { "turned and skewed", [](Placement& p) { p.matrix = { 0.8, 0.6, -0.3, 1.2, 10, 4 }; } },
  };
  for (const bool prepared : { false, true })
    for (const PlacementCase& c : cases) {
      SCOPED_TRACE(prepared ? "prepared" : "as made");
      auto maker = std::make_shared<Maker>();
      auto t = std::make_shared<Timeline>();
      Placement first = place(1, 0, "kid", 10);
      Placement second = first;
      c.change(second);
      t->states.push_back({ first });
      t->states.push_back({ second });
      t->frames.resize(2);
      ITEM_OF(t->frames, 1).state = 1;
      t->scenes.push_back({ "Scene 1", 0, 2, {} });
      if (prepared) t->prepare();
      auto clip = std::make_shared<MovieClip>(t, maker);
      ASSERT_EQ(clip->numChildren(), 1);
      auto kid = clip->getChildAt(0);
      kid->setX(777);
      clip->gotoAndStop(2);
      ASSERT_EQ(clip->getChildAt(0), kid) << c.part;
      const bool placedAgain = std::string(c.part) != "nothing";
      Sprite placedBySetMatrix;
      placedBySetMatrix.setMatrix(second.matrix);
      if (placedAgain) {
        EXPECT_EQ(kid->matrix(), placedBySetMatrix.matrix()) << c.part;
        EXPECT_EQ(kid->rotation(), placedBySetMatrix.rotation()) << c.part;
        EXPECT_EQ(kid->scaleY(), placedBySetMatrix.scaleY()) << c.part;
      } else {
        EXPECT_DOUBLE_EQ(kid->x(), 777) << c.part;
      }
      EXPECT_EQ(kid->name(), second.name) << c.part;
      EXPECT_EQ(kid->filters(), second.filters) << c.part;
      EXPECT_EQ(kid->blendMode(), second.blendMode) << c.part;
      EXPECT_EQ(kid->visible(), second.visible) << c.part;
      EXPECT_DOUBLE_EQ(kid->colorTransform().alphaMultiplier, second.colorTransform.alphaMultiplier) << c.part;
      EXPECT_EQ(maker->made, 1) << c.part;
    }
}

// Clips made without a timeline (or with an empty one) each show one empty frame of their own: what one is given,
// scripts and children, and where it plays, is its own.
TEST(MovieClip, ClipsMadeWithoutATimelineStandApart) {
  auto stage = Stage::create(nullptr);
  auto first = std::make_shared<MovieClip>();
  auto second = std::make_shared<MovieClip>(std::make_shared<Timeline>(), nullptr);
  auto third = std::make_shared<MovieClip>();
  int ran = 0;
  first->addFrameScript(0, [&] { ++ran; });
  first->addChild(std::make_shared<Sprite>());
  second->stop();
  for (const auto& clip : { first, second, third }) {
    stage->addChild(clip);
    EXPECT_EQ(clip->totalFrames(), 1);
    EXPECT_EQ(clip->currentScene().name, "Scene 1");
  }
  stage->tick();
  stage->tick();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(first->hasFrameScript(0));
  EXPECT_FALSE(second->hasFrameScript(0));
  EXPECT_FALSE(third->hasFrameScript(0));
  EXPECT_EQ(first->numChildren(), 1);
  EXPECT_EQ(third->numChildren(), 0);
  EXPECT_FALSE(second->isPlaying());
  EXPECT_TRUE(third->isPlaying());
}
