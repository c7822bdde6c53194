#include <gtest/gtest.h>

#include "Managers/NLOptimizer.h"
#include "Managers/Optimizer.h"
#include "com/utils/EventHandler.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using namespace feedback_test;
using platform::display::Event;
using platform::display::MouseEvent;

// These tests are of the listener registries themselves, on bare objects that no screen puts on a stage: the click
// goes to the target directly, as the hover events do, and what is checked is which listeners hear it.
void dispatchClick(platform::display::DisplayObject& target) { mouse(target, MouseEvent::CLICK); }

// One way to add a listener per registry, so the shared rule is checked on all three.
struct Registry {
  const char* name;
  std::function<bool(const std::shared_ptr<platform::display::DisplayObject>&, std::string_view,
                     std::function<void(Event&)>)>
      add;
};

TEST(ListenerRegistries, TheFirstListenerOfATypeOnATargetWinsWhoeverAddedIt) {
  World world;
  EventHandler handler(&world.sounds);
  NLOptimizer optimizer(&world.runtime);
  const Registry registries[] = {
    { "EventHandler", [&](auto t, auto type, auto fn) { return handler.addListener(t, type, fn) != 0; } },
    { "NLOptimizer", [&](auto t, auto type, auto fn) { return optimizer.addListeners(t, type, fn) != 0; } },
    { "Optimizer", [&](auto t, auto type, auto fn) { return Optimizer::addListeners(t, type, fn) != 0; } },
  };
  for (const auto& registry : registries) {
    SCOPED_TRACE(registry.name);
    auto button = clip("btn");
    std::vector<std::string> ran;
    EXPECT_TRUE(registry.add(button, MouseEvent::CLICK, [&](Event&) { ran.push_back("first"); }));
    EXPECT_FALSE(registry.add(button, MouseEvent::CLICK, [&](Event&) { ran.push_back("second"); }));
    // A listener attached directly also counts.
    button->addEventListener(MouseEvent::MOUSE_OVER, [&](Event&) { ran.push_back("direct"); });
    EXPECT_FALSE(registry.add(button, MouseEvent::MOUSE_OVER, [&](Event&) { ran.push_back("registry over"); }));
    // Another type on the same target is its own slot; a missing target is ignored.
    EXPECT_TRUE(registry.add(button, MouseEvent::MOUSE_OUT, [&](Event&) { ran.push_back("out"); }));
    EXPECT_FALSE(registry.add(nullptr, MouseEvent::CLICK, [&](Event&) {}));

    dispatchClick(*button);
    mouse(*button, MouseEvent::MOUSE_OVER);
    mouse(*button, MouseEvent::MOUSE_OUT);
    EXPECT_EQ(ran, (std::vector<std::string> { "first", "direct", "out" }));
  }
  // Each registry took off only what it added: the direct listeners stay.
  handler.removeAllEventListeners();
  optimizer.killAllListeners();
  Optimizer::killAllListeners();
  EXPECT_EQ(handler.size() + optimizer.listenerCount() + Optimizer::listenerCount(), 0u);
}

TEST(EventHandler, ClicksPlayTheClickSoundFirstOnceAndOtherRegistriesDoNot) {
  World world;
  EventHandler handler(&world.sounds);
  auto button = clip("btn");
  size_t heardWhenHandlerRan = 99;
  handler.addListener(button, MouseEvent::CLICK, [&](Event&) { heardWhenHandlerRan = world.clicksHeard(); });
  handler.addListener(button, MouseEvent::CLICK, [&](Event&) { ADD_FAILURE() << "second handler ran"; });
  handler.addListener(button, MouseEvent::MOUSE_OVER, [](Event&) {});
  mouse(*button, MouseEvent::MOUSE_OVER);
  EXPECT_EQ(world.clicksHeard(), 0u);  // only clicks sound
  dispatchClick(*button);
  EXPECT_EQ(heardWhenHandlerRan, 1u);
  ASSERT_EQ(world.clicksHeard(), 1u);
  EXPECT_DOUBLE_EQ(ITEM_OF(world.device->volumes, 0), EventHandler::CLICK_VOLUME);

  NLOptimizer optimizer(&world.runtime);
  auto other = clip("other");
  int ran = 0;
  optimizer.addListeners(other, MouseEvent::CLICK, [&](Event&) { ++ran; });
  dispatchClick(*other);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(world.clicksHeard(), 1u);
  // Sound effects switched off: the click is silent, the handler still runs.
  world.sounds.setGroupEnabled("sfx", false);
  heardWhenHandlerRan = 99;
  dispatchClick(*button);
  EXPECT_EQ(heardWhenHandlerRan, 1u);
  EXPECT_EQ(world.clicksHeard(), 1u);
}

TEST(EventHandler, RemovingOneRegistrationLeavesTheOthers) {
  World world;
  EventHandler handler(&world.sounds);
  auto button = clip("btn");
  int outs = 0, overs = 0, clicks = 0;
  handler.addListener(button, MouseEvent::MOUSE_OUT, [&](Event&) { ++outs; });
  auto overId = handler.addListener(button, MouseEvent::MOUSE_OVER, [&](Event&) { ++overs; });
  handler.addListener(button, MouseEvent::CLICK, [&](Event&) { ++clicks; });

  // A mismatched capture flag or listener finds nothing.
  EXPECT_FALSE(handler.removeListener(button.get(), MouseEvent::MOUSE_OVER, true));
  EXPECT_FALSE(handler.removeListener(button.get(), MouseEvent::MOUSE_OVER, false, overId + 1000));
  EXPECT_TRUE(handler.removeListener(button.get(), MouseEvent::MOUSE_OVER, false, overId));
  EXPECT_FALSE(handler.removeListener(button.get(), MouseEvent::MOUSE_OVER));
  // A click registration is found by its target alone.
  EXPECT_TRUE(handler.removeListener(button.get(), MouseEvent::CLICK, true, 12345));

  mouse(*button, MouseEvent::MOUSE_OVER);
  mouse(*button, MouseEvent::MOUSE_OUT);
  dispatchClick(*button);
  EXPECT_EQ(overs, 0);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(outs, 1);
  EXPECT_TRUE(button->hasEventListener(MouseEvent::MOUSE_OUT));
  EXPECT_TRUE(handler.has(button.get(), MouseEvent::MOUSE_OUT));
  EXPECT_EQ(handler.size(), 1u);
}

TEST(EventHandler, EmptyingDetachesEverythingAndClearsTheHoverData) {
  World world;
  EventHandler handler(&world.sounds);
  auto slot = clip("slot");
  auto plain = clip("plain");
  slot->setProperty("tooltip", std::string("Kunai"));
  slot->setProperty("tooltipCache", std::string("<b>Kunai</b>"));
  slot->setProperty("metaData", platform::Value { { "tooltip_text", "Kunai" } });
  slot->setProperty("item_id", std::string("wpn_01"));
  handler.addListener(slot, MouseEvent::CLICK, [](Event&) {});
  handler.addListener(plain, MouseEvent::MOUSE_OVER, [](Event&) {});
  handler.removeAllEventListeners();

  EXPECT_FALSE(slot->hasEventListener(MouseEvent::CLICK));
  EXPECT_FALSE(plain->hasEventListener(MouseEvent::MOUSE_OVER));
  EXPECT_FALSE(slot->hasProperty("tooltip"));
  EXPECT_FALSE(slot->hasProperty("tooltipCache"));
  ASSERT_NE(slot->property<platform::Value>("metaData"), nullptr);
  EXPECT_EQ(*slot->property<platform::Value>("metaData"), platform::Value::object());
  EXPECT_EQ(*slot->property<std::string>("item_id"), "wpn_01");  // not hover data
  EXPECT_FALSE(plain->hasProperty("metaData"));  // none is made where there was none
  // The registry may be used again.
  EXPECT_NE(handler.addListener(slot, MouseEvent::CLICK, [](Event&) {}), 0u);
}

// A screen that wires its art and starts a server call and a timer through its registries, then is destroyed
// before the reply and the timer come.
struct ListeningScreen {
  EventHandler events;
  NLOptimizer o;
  std::shared_ptr<platform::display::MovieClip> art = clip("art");
  std::shared_ptr<platform::display::MovieClip> button = clip("btn_ok");
  std::vector<std::string> reached;
  // What came in at all, counted outside the screen so that it can still be read once the screen is gone.
  std::shared_ptr<int> calls = std::make_shared<int>(0);

  explicit ListeningScreen(World& world) : events(&world.sounds), o(&world.runtime) {
    art->addChild(button);
    events.addListener(button, MouseEvent::CLICK, [this, calls = calls](Event&) {
      ++*calls;
      reached.push_back("click");
    });
  }
  void destroy() {
    events.removeAllEventListeners();
    o.runGC(art);
  }
};

TEST(ListenerRegistries, AListClearedAndUsedAgainRunsOnlyWhatWasGuardedSinceItsLastClear) {
  ListenerList list;
  const auto token = list.lifeToken();  // taken before any callback was made
  std::vector<std::string> ran;
  auto before = list.guard([&] { ran.push_back("before"); });
  EXPECT_FALSE(token.expired());
  list.clear();
  EXPECT_TRUE(token.expired());
  auto after = list.guard([&] { ran.push_back("after"); });
  auto target = std::make_shared<platform::display::Sprite>();
  ASSERT_NE(list.add(target, MouseEvent::CLICK, [&](Event&) { ran.push_back("click"); }), 0u);
  before();
  after();
  dispatchClick(*target);
  EXPECT_EQ(ran, (std::vector<std::string> { "after", "click" }));
  list.clear();
  after();
  dispatchClick(*target);
  list.clear();  // a list with nothing handed out since its last clear
  EXPECT_EQ(ran, (std::vector<std::string> { "after", "click" }));
}

TEST(ListenerRegistries, RepliesTimersAndEventsAfterDestroyReachNothingOfTheScreen) {
  World world;
  auto screen = std::make_unique<ListeningScreen>(world);
  ListeningScreen* s = screen.get();
  // What the call layer and a dispatch already running hold on to.
  auto calls = s->calls;
  std::function<void(int)> reply = s->events.guard([s, calls](int code) {
    ++*calls;
    s->reached.push_back("reply " + std::to_string(code));
  });
  std::function<void()> late = s->o.guard([s, calls] {
    ++*calls;
    s->reached.push_back("late");
  });
  s->o.safeSetTimeout(
      [s, calls] {
        ++*calls;
        s->reached.push_back("timeout");
      },
      500);
  s->o.safeSetInterval(
      [s, calls] {
        ++*calls;
        s->reached.push_back("tick");
      },
      300);
  world.runtime.setTimeout(700, late);
  auto button = s->button;

  world.runtime.advance(400);
  reply(1);
  EXPECT_EQ(s->reached, (std::vector<std::string> { "tick", "reply 1" }));
  EXPECT_EQ(*calls, 2);

  s->destroy();
  EXPECT_EQ(s->o.timerCount(), 0u);
  screen.reset();  // the screen's memory is gone: anything that reached it now would be a use after free
  reply(2);
  dispatchClick(*button);
  world.runtime.advance(2000);  // the timeout, the interval and the late callback would all be due
  EXPECT_EQ(*calls, 2) << "something reached the destroyed screen";
}

TEST(NLOptimizer, RunGCTakesTheArtApartAndDetachesItOneSecondLater) {
  World world;
  NLOptimizer o(&world.runtime);
  auto parent = clip("host");
  auto screen = clip("screen");
  auto nested = clip("nested");
  auto inner = clip("inner");
  nested->addChild(inner);
  nested->setCacheAsBitmap(true);
  screen->addChild(nested);
  parent->addChild(screen);
  int ticks = 0;
  o.safeSetInterval([&] { ++ticks; }, 100);
  o.addListeners(screen, Event::ENTER_FRAME, [](Event&) {});

  o.runGC(screen, 0);
  EXPECT_EQ(screen->numChildren(), 0);
  EXPECT_EQ(nested->numChildren(), 0);  // depth first
  EXPECT_FALSE(nested->cacheAsBitmap());
  EXPECT_FALSE(nested->isPlaying());
  EXPECT_FALSE(screen->hasEventListener(Event::ENTER_FRAME));
  EXPECT_EQ(screen->parent(), parent.get());
  world.runtime.advance(999);
  EXPECT_EQ(screen->parent(), parent.get());
  world.runtime.advance(1);
  EXPECT_EQ(screen->parent(), nullptr);
  EXPECT_EQ(ticks, 0);

  // With no container nothing is scheduled.
  size_t timers = world.runtime.timerCount();
  o.runGC(nullptr, 0);
  EXPECT_EQ(world.runtime.timerCount(), timers);
}

TEST(NLOptimizer, IconSlotsAreEmptiedAndMissingOnesSkipped) {
  auto container = clip("page");
  auto slot = clip("item_0");
  auto iconMc = clip("iconMc");
  auto holder = clip("iconHolder");
  holder->addChild(clip("icon"));
  iconMc->addChild(holder);
  slot->addChild(iconMc);
  slot->addChild(text("amtTxt", "x5"));
  container->addChild(slot);
  auto bare = clip("item_2");  // no icon holder: left alone
  bare->addChild(text("amtTxt", "x1"));
  container->addChild(bare);

  NLOptimizer::killIcons(container.get(), 3);
  EXPECT_EQ(holder->numChildren(), 0);
  EXPECT_EQ(slot->numChildren(), 0);
  EXPECT_EQ(bare->numChildren(), 1);
  // The static twin stops at the first missing slot.
  auto again = clip("page");
  again->addChild(clip("item_0"));
  EXPECT_FALSE(Optimizer::killIcons(again.get(), 1));
}

TEST(NLOptimizer, RecordHelpersNullTheirValues) {
  platform::Value record = { { "list", { 1, 2 } }, { "name", "x" }, { "n", 3 } };
  NLOptimizer::deepCleanup(record);
  EXPECT_EQ(record, (platform::Value { { "list", nullptr }, { "name", nullptr }, { "n", nullptr } }));
  platform::Value other = { { "a", 1 } };
  NLOptimizer::nullifyObject(other);
  EXPECT_TRUE(other["a"].is_null());
  std::vector<int> list { 1, 2, 3 };
  NLOptimizer::clearArray(list);
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace dw
