#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/DisplayTween.h"
#include "platform/tween/Tweener.h"

using namespace platform;

namespace {
struct Fixture : ::testing::Test {
  std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
  Runtime runtime { clock };
  Tweener tweens { runtime };
  double x = 0, alpha = 1;
  int token = 0;  // stands for the animated object

  TweenProperty prop(const char* name, double& value, double to) {
    return { name, [&value] { return value; }, [&value](double v) { value = v; }, to, std::nullopt };
  }
};
}  // namespace

TEST_F(Fixture, LinearTweenMovesOnFramesAndCompletesAtItsExactTime) {
  int64_t completedAt = -1;
  TweenOptions o;
  o.ease = ease::linear;
  o.delay = 0.1;
  o.onComplete = [&] { completedAt = clock->nowMs(); };
  tweens.to(0.4, { prop("x", x, 200) }, o);
  runtime.advance(99);
  EXPECT_DOUBLE_EQ(x, 0);
  x = 40;  // still delayed: the start value is read when the delay ends
  runtime.advance(201);  // half-way through
  EXPECT_NEAR(x, 40 + 160 * 0.5, 1e-9);
  runtime.advance(199);
  EXPECT_LT(x, 200);
  EXPECT_EQ(completedAt, -1);
  runtime.advance(1);
  EXPECT_DOUBLE_EQ(x, 200);
  EXPECT_EQ(completedAt, 500);
  EXPECT_EQ(tweens.activeCount(), 0u);

  // Between its ends a tween follows its ease.
  TweenOptions eased;
  eased.ease = ease::quadOut;
  tweens.to(1, { prop("x", x, 300) }, eased);
  runtime.advance(250);
  EXPECT_NEAR(x, 200 + 100 * ease::quadOut(0.25), 1e-9);
}

TEST_F(Fixture, EasesStartAtZeroEndAtOneAndAreFoundByName) {
  struct Case {
    const char* name;
    ease::Fn fn;
  };
  const Case cases[] = {
    { "Linear.easeNone", ease::linear }, { "Quad.easeOut", ease::quadOut }, { "strong.easeInOut", ease::quintInOut },
    { "Back.easeOut", ease::backOut },   { "power2.in", ease::cubicIn },    { "Elastic.easeOut", ease::elasticOut },
    { "Bounce.easeIn", ease::bounceIn }, { "sine.inOut", ease::sineInOut }, { "Expo.easeIn", ease::expoIn },
    { "Circ.easeOut", ease::circOut },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ease::byName(c.name), c.fn);
    EXPECT_NEAR(c.fn(0.0), 0.0, 1e-9);
    EXPECT_NEAR(c.fn(1.0), 1.0, 1e-9);
  }
  EXPECT_EQ(ease::byName("Wobbly.easeOut"), nullptr);
  EXPECT_GT(ease::backOut(0.8), 1.0);  // overshoots
  EXPECT_GT(ease::quadOut(0.5), 0.5);
  EXPECT_LT(ease::quadIn(0.5), 0.5);
}

TEST_F(Fixture, ZeroDurationAppliesAtOnceAndFromValuesShowImmediately) {
  bool done = false;
  TweenOptions o;
  o.onComplete = [&] { done = true; };
  tweens.to(0, { prop("alpha", alpha, 0) }, o);
  EXPECT_TRUE(done);
  EXPECT_DOUBLE_EQ(alpha, 0);

  TweenProperty p = prop("x", x, 10);
  p.from = -50;
  tweens.to(1, { p });
  EXPECT_DOUBLE_EQ(x, -50);
  runtime.advance(1000);
  EXPECT_DOUBLE_EQ(x, 10);
}

TEST_F(Fixture, KillStopsInPlaceOrCompletesAndKillTweensOfFindsTheTarget) {
  int completions = 0;
  TweenOptions o;
  o.target = &token;
  o.ease = ease::linear;
  o.onComplete = [&] { ++completions; };
  TweenId a = tweens.to(1, { prop("x", x, 100) }, o);
  runtime.advance(500);
  EXPECT_TRUE(tweens.isTweening(&token));
  EXPECT_TRUE(tweens.kill(a));
  double stoppedAt = x;
  runtime.advance(1000);
  EXPECT_DOUBLE_EQ(x, stoppedAt);
  EXPECT_EQ(completions, 0);

  tweens.to(1, { prop("x", x, 300) }, o);
  tweens.delayedCall(
      5, [&] { ++completions; }, &token);
  EXPECT_EQ(tweens.killTweensOf(&token, true), 2u);
  EXPECT_DOUBLE_EQ(x, 300);
  EXPECT_EQ(completions, 2);
  EXPECT_FALSE(tweens.isTweening(&token));
  EXPECT_FALSE(tweens.kill(a));
}

TEST_F(Fixture, NewTweenOfTheSameTargetTakesOverItsProperties) {
  TweenOptions o;
  o.target = &token;
  o.ease = ease::linear;
  tweens.to(1, { prop("x", x, 100), prop("alpha", alpha, 0) }, o);
  runtime.advance(500);
  tweens.to(1, { prop("x", x, -100) }, o);  // x now belongs to the new tween; alpha stays with the old one
  runtime.advance(500);
  EXPECT_DOUBLE_EQ(alpha, 0);
  EXPECT_NEAR(x, 50 + (-150) * 0.5, 1e-9);
  runtime.advance(500);
  EXPECT_DOUBLE_EQ(x, -100);
}

TEST_F(Fixture, CallbacksMayChainTweensAndDroppedOwnersEndSilently) {
  // A completion starting the next leg, as a settle restarted from its own end would.
  int legs = 0;
  std::function<void()> next = [&] {
    if (++legs < 3) {
      TweenOptions o;
      o.onComplete = next;
      tweens.to(0.25, { prop("x", x, x + 10) }, o);
    }
  };
  next();
  runtime.advance(1000);
  EXPECT_EQ(legs, 3);
  EXPECT_DOUBLE_EQ(x, 20);

  auto owner = std::make_shared<int>(1);
  bool called = false;
  TweenOptions o;
  o.owner = owner;
  o.onComplete = [&] { called = true; };
  tweens.to(1, { prop("alpha", alpha, 0.5) }, o);
  owner.reset();
  runtime.advance(2000);
  EXPECT_FALSE(called);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(Fixture, DisplayObjectsTweenByPropertyNameAndAutoAlphaHidesAtZero) {
  auto clip = std::make_shared<display::Sprite>();
  clip->setAlpha(1);
  TweenOptions o;
  o.ease = ease::linear;
  bool done = false;
  o.onComplete = [&] { done = true; };
  tweenTo(tweens, clip, 0.5, { { "x", 100 }, { "scaleX", 2 }, { "autoAlpha", 0 }, { "bogus", 1 } }, o);
  runtime.advance(250);
  EXPECT_NEAR(clip->x(), 50, 1e-9);
  EXPECT_NEAR(clip->scaleX(), 1.5, 1e-9);
  EXPECT_TRUE(clip->visible());
  runtime.advance(250);
  EXPECT_TRUE(done);
  EXPECT_DOUBLE_EQ(clip->x(), 100);
  EXPECT_FALSE(clip->visible());

  // From values back to the present ones; killTweensOf finds the object.
  clip->setVisible(true);
  clip->setAlpha(1);
  tweenFrom(tweens, clip, 1, { { "y", -40 }, { "alpha", 0 } });
  EXPECT_DOUBLE_EQ(clip->y(), -40);
  EXPECT_DOUBLE_EQ(clip->alpha(), 0);
  runtime.advance(500);
  EXPECT_TRUE(tweens.isTweening(clip.get()));
  EXPECT_EQ(tweens.killTweensOf(clip.get(), true), 1u);
  EXPECT_DOUBLE_EQ(clip->y(), 0);
  EXPECT_DOUBLE_EQ(clip->alpha(), 1);

  // A dropped object ends its tween without a call back.
  done = false;
  tweenTo(tweens, clip, 1, { { "rotation", 90 } }, o);
  clip.reset();
  runtime.advance(2000);
  EXPECT_FALSE(done);
}

TEST_F(Fixture, AnObjectDroppedByItsOwnTweensStartIsNotWrittenToAndTheTweenStillCompletes) {
  // Completed before its delay ran out: the start callback runs first and lets the object go.
  auto clip = std::make_shared<display::Sprite>();
  std::weak_ptr<display::DisplayObject> seen = clip;
  TweenOptions o;
  o.delay = 1;
  o.onStart = [&] { clip.reset(); };
  bool done = false;
  o.onComplete = [&] { done = true; };
  const TweenId id = tweenTo(tweens, clip, 1, { { "x", 100 }, { "alpha", 0 } }, o);
  EXPECT_TRUE(tweens.kill(id, true));
  EXPECT_TRUE(seen.expired());
  EXPECT_TRUE(done);
}

TEST_F(Fixture, TweensStartedAfterOthersEndedCarryNothingOfThem) {
  // Many tweens end and many start again, as texts rise and agility heads move turn after turn.
  int firstCompletions = 0, secondCompletions = 0;
  std::vector<double> values(40, 0.0);
  for (double& v : values) {
    TweenOptions o;
    o.target = &token;
    o.overwrite = false;
    o.onStart = [&] { ++firstCompletions; };
    o.onComplete = [&] { ++firstCompletions; };
    tweens.to(0.1, { prop("x", v, 5) }, o);
  }
  runtime.advance(200);
  EXPECT_EQ(firstCompletions, 80);
  EXPECT_FALSE(tweens.isTweening(&token));
  for (double& v : values) {
    TweenOptions o;
    o.ease = ease::linear;
    o.delay = 0.1;
    o.onComplete = [&] { ++secondCompletions; };
    tweens.to(0.2, { prop("x", v, 25) }, o);
  }
  EXPECT_FALSE(tweens.isTweening(&token)) << "no target of an ended tween";
  runtime.advance(200);  // halfway
  for (double v : values) EXPECT_NEAR(v, 15, 1e-9);
  runtime.advance(100);
  EXPECT_EQ(firstCompletions, 80) << "no callback of an ended tween";
  EXPECT_EQ(secondCompletions, 40);
  for (double v : values) EXPECT_DOUBLE_EQ(v, 25);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

// However many names a display tween is given (a few stand in room of their own, more in a list), each known one
// moves and lands, an unknown one is left out, and so is every one of a tween made again in the room of an ended one.
TEST_F(Fixture, DisplayTweensOfFewAndManyPropertiesMoveEachOneTheyKnow) {
  struct ManyCase {
    std::initializer_list<std::pair<std::string_view, double>> properties;
    size_t known;
  };
  const ManyCase cases[] = {
    { { { "x", 100 } }, 1 },
    { { { "x", 100 }, { "y", 50 }, { "rotation", 90 }, { "alpha", 0.5 } }, 4 },
    { { { "x", 100 }, { "nope", 3 }, { "y", 50 }, { "rotation", 90 }, { "alpha", 0.5 } }, 4 },
    { { { "x", 100 }, { "y", 50 }, { "rotation", 90 }, { "alpha", 0.5 }, { "scaleX", 2 }, { "scaleY", 3 } }, 6 },
  };
  for (int round = 0; round < 2; ++round) {
    for (const ManyCase& c : cases) {
      auto clip = std::make_shared<display::Sprite>();
      TweenOptions o;
      o.ease = ease::linear;
      tweenTo(tweens, clip, 0.5, c.properties, o);
      runtime.advance(250);
      size_t halfway = 0;
      for (const auto& [name, to] : c.properties) {
        const auto p = displayProperty(clip, name, to);
        if (!p) continue;
        const double start = name == "alpha" || name == "scaleX" || name == "scaleY" ? 1 : 0;
        EXPECT_NEAR(p->get(), start + (to - start) / 2, 1e-9) << name << " of " << c.properties.size();
        ++halfway;
      }
      EXPECT_EQ(halfway, c.known);
      runtime.advance(250);
      for (const auto& [name, to] : c.properties) {
        if (const auto p = displayProperty(clip, name, to)) { EXPECT_NEAR(p->get(), to, 1e-9) << name; }
      }
      EXPECT_EQ(tweens.activeCount(), 0u);
    }
  }
}

// A frame walks the tweens that stood when it began: one that an update callback kills on the way is not written,
// the ones after it still are, one it starts waits for the next frame, and the tween whose update kills it stays
// whole until that update returns.
TEST_F(Fixture, UpdatesThatEndAndStartTweensMidFrameLeaveTheRestOfTheFrameAsItStood) {
  struct Logs {
    std::string* log;
    ~Logs() { *log += "update gone; "; }
  };
  std::string log;
  double y = 0, z = 0, d = 0;
  TweenId a = 0, b = 0, late = 0;
  TweenOptions first;
  first.ease = ease::linear;
  first.onUpdate = [&, logs = std::make_shared<Logs>(Logs { &log })] {
    if (late) return;
    tweens.kill(b);
    TweenOptions o;
    o.ease = ease::linear;
    late = tweens.to(1, { prop("d", d, 100) }, o);
    tweens.kill(a);
    *logs->log += "killed itself; ";
  };
  log.clear();  // the temporary's
  a = tweens.to(1, { prop("x", x, 100) }, first);
  first = {};
  TweenOptions plain;
  plain.ease = ease::linear;
  b = tweens.to(1, { prop("y", y, 100) }, plain);
  tweens.to(1, { prop("z", z, 100) }, plain);

  runtime.advance(25);
  EXPECT_EQ(log, "killed itself; update gone; ");
  EXPECT_DOUBLE_EQ(x, 2.5) << "written before its update";
  EXPECT_EQ(y, 0) << "killed before its turn in the frame";
  EXPECT_DOUBLE_EQ(z, 2.5) << "the walk goes on past a tween that left";
  EXPECT_EQ(d, 0) << "started during the frame";
  EXPECT_FALSE(tweens.isActive(a));
  EXPECT_FALSE(tweens.isActive(b));
  runtime.advance(25);
  EXPECT_DOUBLE_EQ(d, 2.5);
  EXPECT_DOUBLE_EQ(z, 5);
  EXPECT_DOUBLE_EQ(x, 2.5);
}
