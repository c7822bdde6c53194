#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include "platform/runtime/Runtime.h"
#include "support/ListReads.h"

using namespace platform;

namespace {
struct Fixture : ::testing::Test {
  std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
  Runtime runtime { clock };
};
}  // namespace

TEST_F(Fixture, TimersFireAtTheirExactTimesInOrder) {
  std::vector<std::pair<int, int64_t>> fired;
  runtime.setTimeout(300, [&] { fired.emplace_back(3, clock->nowMs()); });
  runtime.setTimeout(100, [&] { fired.emplace_back(1, clock->nowMs()); });
  runtime.setTimeout(100, [&] { fired.emplace_back(2, clock->nowMs()); });
  runtime.advance(299);
  ASSERT_EQ(fired.size(), 2u);
  runtime.advance(1);
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[0], std::make_pair(1, int64_t(100)));
  EXPECT_EQ(fired[1], std::make_pair(2, int64_t(100)));
  EXPECT_EQ(fired[2], std::make_pair(3, int64_t(300)));
}

TEST_F(Fixture, IntervalsRepeatAndCanClearThemselves) {
  std::vector<int64_t> at;
  TimerId id = 0;
  id = runtime.setInterval(1000, [&] {
    at.push_back(clock->nowMs());
    if (at.size() == 3) runtime.clearTimer(id);
  });
  runtime.advance(10000);
  EXPECT_EQ(at, (std::vector<int64_t> { 1000, 2000, 3000 }));
  EXPECT_FALSE(runtime.hasTimer(id));
}

TEST_F(Fixture, ClearedTimerNeverFiresAndChainedTimersKeepTime) {
  bool cleared = false;
  TimerId id = runtime.setTimeout(50, [&] { cleared = true; });
  runtime.clearTimer(id);
  std::vector<int64_t> chain;
  std::function<void()> link = [&] {
    chain.push_back(clock->nowMs());
    if (chain.size() < 4) runtime.setTimeout(3, link);
  };
  runtime.setTimeout(3, link);
  runtime.advance(100);
  EXPECT_FALSE(cleared);
  EXPECT_EQ(chain, (std::vector<int64_t> { 3, 6, 9, 12 }));
}

TEST_F(Fixture, ManyTimersFireByDueTimeThenInTheOrderTheyWereQueued) {
  // One-shots at scattered times, every seventh cleared, and an interval whose later turns are queued while it runs:
  // at a shared time the one queued first fires first.
  std::vector<std::pair<int64_t, int>> fired;
  std::vector<std::pair<int64_t, int>> expected;
  uint32_t seed = 12345;
  std::vector<TimerId> ids;
  for (int i = 0; i < 200; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int64_t due = (seed >> 16) % 40;
    ids.push_back(runtime.setTimeout(due, [&, due, i] { fired.emplace_back(due, i); }));
    if (i % 7 != 0) expected.emplace_back(due, i);
  }
  for (int i = 0; i < 200; i += 7) EXPECT_TRUE(runtime.clearTimer(ids[i]));
  EXPECT_FALSE(runtime.clearTimer(ITEM_OF(ids, 0))) << "cleared once only";
  TimerId every10 = 0;
  every10 = runtime.setInterval(10, [&] {
    fired.emplace_back(clock->nowMs(), -1);
    if (clock->nowMs() == 30) runtime.clearTimer(every10);
  });
  // Its first turn was queued after the one-shots; each later one while it ran, before nothing else due then.
  std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int64_t at : { 10, 20, 30 }) {
    auto after =
        std::upper_bound(expected.begin(), expected.end(), at, [](int64_t t, const auto& e) { return t < e.first; });
    expected.insert(after, { at, -1 });
  }
  runtime.advance(100);
  EXPECT_EQ(fired, expected);
  EXPECT_EQ(runtime.timerCount(), 0u);
}

TEST_F(Fixture, TheWaitLooksPastClearedTimersToTheNextOneThatWillFire) {
  runtime.setFrameRate(24);  // the next frame 41 ms away
  const TimerId first = runtime.setTimeout(5, [] {});
  const TimerId second = runtime.setTimeout(7, [] {});
  runtime.setTimeout(12, [] {});
  EXPECT_EQ(runtime.msUntilNextEvent(), 5);
  runtime.clearTimer(first);
  runtime.clearTimer(second);
  EXPECT_EQ(runtime.msUntilNextEvent(), 12);
  EXPECT_TRUE(runtime.hasTimer(second + 1));
  EXPECT_FALSE(runtime.hasTimer(second));
}

TEST_F(Fixture, FramesTickAtTheFrameRate) {
  int frames = 0;
  runtime.addFrameListener([&] { ++frames; });
  runtime.advance(1000);
  EXPECT_EQ(frames, 40);
  runtime.setFrameRate(24);
  runtime.advance(1000);
  EXPECT_EQ(frames, 64);
  runtime.setFrameRate(100);  // clamped
  EXPECT_EQ(runtime.frameRate(), 40);
  runtime.setFrameRate(1);
  EXPECT_EQ(runtime.frameRate(), 24);
}

TEST_F(Fixture, FrameListenerRemovedDuringTickDoesNotRun) {
  int a = 0, b = 0;
  ListenerId second = 0;
  runtime.addFrameListener([&] {
    ++a;
    runtime.removeFrameListener(second);
  });
  second = runtime.addFrameListener([&] { ++b; });
  runtime.advance(25);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

// Pollers and frame listeners run from the list as it stood when their walk began; a walk begun from inside one of
// them (a listener that steps the loop) walks the list as it stands then, and the outer walk goes on over its own.
TEST_F(Fixture, AStepFromInsideAListenerWalksItsOwnListAndTheOuterWalkGoesOn) {
  std::string log;
  bool inside = false;
  ListenerId b = 0, c = 0;
  ListenerId a = runtime.addPoller([&] {
    if (inside) {
      log += "a ";
      return;
    }
    log += "A ";
    inside = true;
    runtime.removePoller(b);  // still in the outer walk's list, not in the inner one's
    c = runtime.addPoller([&] { log += "C "; });
    runtime.step();
    inside = false;
  });
  b = runtime.addPoller([&] { log += "B "; });
  runtime.step();
  EXPECT_EQ(log, "A a C B ");
  for (ListenerId id : { a, b, c }) runtime.removePoller(id);

  log.clear();
  bool ticking = false;
  runtime.addFrameListener([&] {
    if (ticking) {
      log += "f1 ";
      return;
    }
    log += "F1 ";
    ticking = true;
    runtime.addFrameListener([&] { log += "F2 "; });
    clock->set(clock->nowMs() + 25);  // the next frame is due within this one
    runtime.step();
    ticking = false;
  });
  clock->set(25);
  runtime.step();
  EXPECT_EQ(log, "F1 f1 F2 ");  // the outer tick's list held only the first listener
}

TEST_F(Fixture, PostedWorkRunsOnTheGameThreadBeforeTimers) {
  std::vector<std::string> order;
  runtime.setTimeout(0, [&] { order.push_back("timer"); });
  std::thread worker([&] { runtime.post([&] { order.push_back("posted"); }); });
  worker.join();
  runtime.step();
  EXPECT_EQ(order, (std::vector<std::string> { "posted", "timer" }));
}

// Each case readies something on another thread before the loop waits; a wait it ends reports readiness, and the
// next wait, with nothing new, runs out of time (the wake is consumed, so the loop does not spin).
TEST_F(Fixture, WaitEndsOnPostedWorkWakeOrAReadyDescriptor) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  runtime.addWaitSource([&](Runtime::WaitSet& set) { set.add(ends[0], POLLIN); });
  struct Case {
    const char* name;
    std::function<void()> ready;  // run on another thread
    std::function<void()> consume;  // what the loop does with it
  };
  int ran = 0;
  char byte = 0;
  const Case cases[] = {
    { "posted work", [&] { runtime.post([&] { ++ran; }); }, [&] { runtime.step(); } },
    { "wake", [&] { runtime.wake(); }, [] {} },
    { "a descriptor", [&] { ASSERT_EQ(::write(ends[1], "x", 1), 1); },
      [&] { ASSERT_EQ(::read(ends[0], &byte, 1), 1); } },
  };
  EXPECT_FALSE(runtime.waitForEvents(2)) << "nothing ready yet";
  for (const auto& c : cases) {
    std::thread(c.ready).join();
    EXPECT_TRUE(runtime.waitForEvents(1000)) << c.name;
    c.consume();
    EXPECT_FALSE(runtime.waitForEvents(2)) << c.name << " consumed";
  }
  EXPECT_EQ(ran, 1);
  ::close(ends[0]);
  ::close(ends[1]);
}

// Frame listeners that leave and come during ticks, tick after tick: one that removes itself and adds another runs
// once, the new one from the next tick on; one removed by an earlier one in the same tick does not run then or
// later; pollers removed during a step still run in that step (the walk's list as it began) and never after.
TEST_F(Fixture, ListenersThatLeaveAndComeDuringWalksRunAsTheListStoodTickAfterTick) {
  std::string log;
  ListenerId dropped = 0;
  ListenerId first = 0;
  first = runtime.addFrameListener([&] {
    log += "A ";
    runtime.removeFrameListener(first);
    runtime.addFrameListener([&] { log += "B "; });
    runtime.removeFrameListener(dropped);
  });
  dropped = runtime.addFrameListener([&] { log += "X "; });
  runtime.addFrameListener([&] { log += "C "; });
  for (int i = 0; i < 3; ++i) {
    runtime.advance(25);
    log += "| ";
  }
  EXPECT_EQ(log, "A C | C B | C B | ");

  log.clear();
  ListenerId later = 0;
  ListenerId poller = 0;
  poller = runtime.addPoller([&] {
    log += "p ";
    runtime.removePoller(poller);
    runtime.removePoller(later);
  });
  later = runtime.addPoller([&] { log += "q "; });
  runtime.step();
  runtime.step();
  EXPECT_EQ(log, "p q ");
}

namespace {
// An owner that writes its name to a log when it goes.
struct Named {
  Named(std::string n, std::string* l) : name(std::move(n)), log(l) {}
  ~Named() { *log += name + " gone; "; }
  std::string name;
  std::string* log;
};
bool g_outerSaysNo = false;
TimerId g_asked = 0;
// A guard's admit that logs who is asked, and what the outer one says.
bool ask(const void* owner, TimerId id) {
  auto* named = static_cast<const Named*>(owner);
  *named->log += named->name + "? ";
  g_asked = id;
  return named->name != "outer" || !g_outerSaysNo;
}
}  // namespace

// A guarded one-shot asks its guards, outer first, just before it calls back; a guard whose owner is gone or whose
// admit says no drops the timer uncalled. The owners are held for the call and let go of from the inner out, before
// the callback itself goes.
TEST_F(Fixture, GuardedTimeoutsCallBackOnlyWhileTheirOwnersStandAndAdmitThem) {
  std::string log;
  struct Case {
    const char* name;
    bool dropOuter, outerSaysNo, dropInner;
    const char* expected;
  };
  const Case cases[] = {
    { "both stand", false, false, false, "outer? inner? called; " },
    { "outer says no", false, true, false, "outer? " },
    { "outer gone", true, false, false, "" },
    { "inner gone", false, false, true, "outer? " },
  };
  for (const auto& c : cases) {
    auto outer = std::make_shared<Named>("outer", &log);
    auto inner = std::make_shared<Named>("inner", &log);
    g_outerSaysNo = c.outerSaysNo;
    const TimerId id = runtime.setTimeout(
        10, [&log] { log += "called; "; }, TimerGuard { outer, &ask }, TimerGuard { inner, &ask });
    if (c.dropOuter) outer.reset();
    if (c.dropInner) inner.reset();
    log.clear();
    runtime.advance(10);
    EXPECT_EQ(log, c.expected) << c.name;
    EXPECT_FALSE(runtime.hasTimer(id)) << c.name << ": a turned-away timer is dropped";
    if (!c.dropOuter) { EXPECT_EQ(g_asked, id) << c.name << ": admit is told which timer asks"; }
  }

  // A callback that lets go of the owners' last outside holds sees them go only after it returns.
  log.clear();
  auto outer = std::make_shared<Named>("outer", &log);
  auto inner = std::make_shared<Named>("inner", &log);
  auto token = std::make_shared<Named>("callback", &log);
  runtime.setTimeout(
      5,
      [&, token] {
        outer.reset();
        inner.reset();
        log += "called; ";
      },
      TimerGuard { outer, nullptr }, TimerGuard { inner, nullptr });
  token.reset();
  runtime.advance(5);
  EXPECT_EQ(log, "called; inner gone; outer gone; callback gone; ");
}

// An interval's callback goes when the interval is cleared, from outside at once, from inside itself when its call
// returns; a later interval runs its own callback.
TEST_F(Fixture, ClearedIntervalsLetGoOfTheirCallbacksAndLaterOnesRunTheirOwn) {
  auto first = std::make_shared<int>(1);
  std::vector<int> ran;
  const TimerId a = runtime.setInterval(10, [&ran, first] { ran.push_back(*first); });
  runtime.advance(10);
  runtime.clearTimer(a);
  EXPECT_EQ(first.use_count(), 1) << "cleared from outside";

  auto second = std::make_shared<int>(2);
  TimerId b = 0;
  b = runtime.setInterval(10, [&, second] {
    ran.push_back(*second);
    runtime.clearTimer(b);
  });
  runtime.advance(30);
  EXPECT_EQ(second.use_count(), 1) << "cleared from inside itself";

  const TimerId c = runtime.setInterval(10, [&ran] { ran.push_back(3); });
  runtime.advance(20);
  runtime.clearTimer(c);
  EXPECT_EQ(ran, (std::vector<int> { 1, 2, 3, 3 }));
}

TEST_F(Fixture, WorkPostedByPostedWorkRunsAtTheNextStep) {
  std::vector<std::string> order;
  runtime.post([&] {
    order.push_back("first");
    runtime.post([&] { order.push_back("second"); });
  });
  runtime.step();
  EXPECT_EQ(order, (std::vector<std::string> { "first" }));
  runtime.step();
  EXPECT_EQ(order, (std::vector<std::string> { "first", "second" }));
  runtime.step();
  EXPECT_EQ(order.size(), 2u);
}

// A cleared or fired timer's room goes to the next one: the old timer's place in the queue never fires the new one,
// which keeps its own place among the timers due with it.
TEST_F(Fixture, ATimerInTheRoomOfAClearedOneFiresAtItsOwnTime) {
  std::vector<std::pair<char, int64_t>> fired;
  auto log = [&](char name) { return [&fired, name, this] { fired.emplace_back(name, clock->nowMs()); }; };
  const TimerId a = runtime.setTimeout(100, log('a'));
  runtime.setTimeout(100, log('x'));
  runtime.setTimeout(50, log('f'));
  runtime.clearTimer(a);
  const TimerId b = runtime.setTimeout(100, log('b'));
  runtime.advance(60);  // 'f' fired: its room is free again
  TimerId c = 0;
  c = runtime.setInterval(30, [&] {
    fired.emplace_back('c', clock->nowMs());
    if (clock->nowMs() >= 120) runtime.clearTimer(c);
  });
  EXPECT_EQ(runtime.timerCount(), 3u);
  runtime.advance(200);
  EXPECT_EQ(
      fired,
      (std::vector<std::pair<char, int64_t>> { { 'f', 50 }, { 'c', 90 }, { 'x', 100 }, { 'b', 100 }, { 'c', 120 } }));
  EXPECT_EQ(runtime.timerCount(), 0u);
  EXPECT_FALSE(runtime.hasTimer(a) || runtime.hasTimer(b) || runtime.hasTimer(c));
}
