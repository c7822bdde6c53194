#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"

using namespace platform::display;

namespace {

// stage > outer > inner > leaf, each logging "<name>:<phase>" when it hears "ping".
struct Tree {
  std::shared_ptr<Stage> stage = Stage::create(nullptr);
  std::shared_ptr<Sprite> outer = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> inner = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> leaf = std::make_shared<Sprite>();
  std::vector<std::string> log;

  Tree() {
    stage->setName("stage");
    outer->setName("outer");
    inner->setName("inner");
    leaf->setName("leaf");
    stage->addChild(outer);
    outer->addChild(inner);
    inner->addChild(leaf);
  }
  void listen(DisplayObject& o, bool capture, int priority = 0, std::string tag = "") {
    std::string name = tag.empty() ? o.name() : tag;
    o.addEventListener(
        "ping",
        [this, name](Event& e) {
          const char* phase = e.eventPhase() == EventPhase::Capturing  ? "capture"
                              : e.eventPhase() == EventPhase::AtTarget ? "target"
                                                                       : "bubble";
          log.push_back(name + ":" + phase);
        },
        capture, priority);
  }
};

}  // namespace

TEST(Event, CaptureTargetAndBubblePhasesRunInOrder) {
  Tree t;
  for (DisplayObject* o : std::vector<DisplayObject*> { t.stage.get(), t.outer.get(), t.inner.get(), t.leaf.get() }) {
    t.listen(*o, true);
    t.listen(*o, false);
  }
  Event e { "ping", true };
  t.leaf->dispatchEvent(e);
  std::vector<std::string> want { "stage:capture", "outer:capture", "inner:capture", "leaf:target",
                                  "inner:bubble",  "outer:bubble",  "stage:bubble" };
  EXPECT_EQ(t.log, want);
  EXPECT_EQ(e.target(), t.leaf.get());

  // An event that does not bubble still has its capture phase.
  t.log.clear();
  Event flat { "ping", false };
  t.leaf->dispatchEvent(flat);
  std::vector<std::string> wantFlat { "stage:capture", "outer:capture", "inner:capture", "leaf:target" };
  EXPECT_EQ(t.log, wantFlat);
}

TEST(Event, StopPropagationFinishesTheCurrentObjectOnly) {
  struct Case {
    bool immediate;
    std::vector<std::string> want;
  };
  for (const Case& c : { Case { false, { "leaf:target", "inner:target", "inner:bubble" } },
                         Case { true, { "leaf:target", "inner:target" } } }) {
    Tree t;
    t.listen(*t.leaf, false);
    t.inner->addEventListener("ping", [&, c](Event& e) {
      t.log.push_back("inner:target");
      c.immediate ? e.stopImmediatePropagation() : e.stopPropagation();
    });
    t.listen(*t.inner, false, 0, "inner");
    t.listen(*t.outer, false);
    Event e { "ping", true };
    t.leaf->dispatchEvent(e);
    // The second listener of inner logs "inner:bubble" (the phase seen from inner).
    EXPECT_EQ(t.log, c.want) << "immediate=" << c.immediate;
  }
}

TEST(Event, PriorityThenInsertionOrder) {
  Tree t;
  t.listen(*t.leaf, false, 0, "a");
  t.listen(*t.leaf, false, 5, "b");
  t.listen(*t.leaf, false, 0, "c");
  t.listen(*t.leaf, false, 5, "d");
  t.leaf->dispatchEvent("ping");
  std::vector<std::string> want { "b:target", "d:target", "a:target", "c:target" };
  EXPECT_EQ(t.log, want);
}

TEST(Event, ListenersChangedDuringDispatch) {
  Tree t;
  EventListenerId second = 0;
  int secondCalls = 0, lateCalls = 0;
  t.leaf->addEventListener("ping", [&](Event&) {
    t.leaf->removeEventListener(second);  // removed before its turn: not called
    t.leaf->addEventListener("ping", [&](Event&) { ++lateCalls; });
  });
  second = t.leaf->addEventListener("ping", [&](Event&) { ++secondCalls; });
  t.leaf->dispatchEvent("ping");
  EXPECT_EQ(secondCalls, 0);
  EXPECT_EQ(lateCalls, 0);  // added during the dispatch: first heard next time
  t.leaf->dispatchEvent("ping");
  EXPECT_EQ(lateCalls, 1);
}

TEST(Event, ListenerQueriesAndRemovalById) {
  Tree t;
  EXPECT_FALSE(t.leaf->hasEventListener("ping"));
  EXPECT_FALSE(t.leaf->willTrigger("ping"));
  EventListenerId id = t.outer->addEventListener(
      "ping", [](Event&) {}, true);
  EXPECT_TRUE(t.outer->hasEventListener("ping"));
  EXPECT_FALSE(t.leaf->hasEventListener("ping"));
  EXPECT_TRUE(t.leaf->willTrigger("ping"));
  EXPECT_FALSE(t.leaf->removeEventListener(id));  // not the leaf's
  EXPECT_TRUE(t.outer->removeEventListener(id));
  EXPECT_FALSE(t.outer->hasEventListener("ping"));
  EXPECT_FALSE(t.outer->removeEventListener(id));
}

TEST(Event, PreventDefaultOnlyForCancelableEvents) {
  Tree t;
  t.leaf->addEventListener("ping", [](Event& e) { e.preventDefault(); });
  Event cancelable { "ping", false, true };
  EXPECT_FALSE(t.leaf->dispatchEvent(cancelable));
  Event plain { "ping" };
  EXPECT_TRUE(t.leaf->dispatchEvent(plain));
}

TEST(Event, ListenerMayDestroyItsOwnObject) {
  auto stage = Stage::create(nullptr);
  auto weak = std::weak_ptr<Sprite>();
  int after = 0;
  {
    auto s = std::make_shared<Sprite>();
    weak = s;
    stage->addChild(s);
    s->addEventListener(
        "ping", [&](Event& e) { stage->removeChild(e.currentTargetObject()); }, false, 1);
    s->addEventListener("ping", [&](Event&) { ++after; });
  }
  weak.lock()->dispatchEvent("ping");
  EXPECT_EQ(after, 1);  // the object lived through its own dispatch
  EXPECT_TRUE(weak.expired());
}

TEST(Event, TypedListenerSeesOnlyItsClass) {
  Sprite s;
  int mouse = 0;
  s.on<MouseEvent>("click", [&](MouseEvent& e) { mouse += static_cast<int>(e.stageX); });
  MouseEvent m { "click" };
  m.stageX = 7;
  s.dispatchEvent(m);
  s.dispatchEvent("click");
  EXPECT_EQ(mouse, 7);
}

TEST(Event, EnterFrameSkipsWhatAnEarlierListenerTookOff) {
  auto stage = Stage::create(nullptr);
  auto first = std::make_shared<Sprite>();
  auto second = std::make_shared<Sprite>();
  stage->addChild(first);
  stage->addChild(second);
  std::weak_ptr<Sprite> weak = second;
  int secondHeard = 0;
  second->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++secondHeard; });
  first->addEventListener(Event::ENTER_FRAME, [&](Event&) {
    stage->removeChild(second);
    second.reset();  // the last owner outside the tree lets go during the tick
  });
  stage->tick();
  EXPECT_EQ(secondHeard, 0);
  EXPECT_TRUE(weak.expired());  // released once the tick is over
}

// A listener takes a panel off the stage and then drops one of the panel's children from it (as a clip that goes to
// a frame without that child does): the child was listed for the tick while it stood on the stage, so it must live
// to the tick's end although it left with its parent before it was let go.
TEST(Event, EnterFrameSkipsAChildLetGoAfterItsParentLeft) {
  auto stage = Stage::create(nullptr);
  auto first = std::make_shared<Sprite>();
  auto panel = std::make_shared<Sprite>();
  auto child = std::make_shared<Sprite>();
  stage->addChild(first);
  stage->addChild(panel);
  panel->addChild(child);
  std::weak_ptr<Sprite> weak = child;
  int childHeard = 0;
  child->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++childHeard; });
  bool aliveAfterLettingGo = false;
  first->addEventListener(Event::ENTER_FRAME, [&](Event&) {
    stage->removeChild(panel);
    panel->removeChild(child);
    child.reset();
    aliveAfterLettingGo = !weak.expired();
  });
  stage->tick();
  EXPECT_TRUE(aliveAfterLettingGo) << "the tick's list still points at the child";
  EXPECT_EQ(childHeard, 0);
  EXPECT_TRUE(weak.expired());
}

TEST(Event, ResendingTheEventBeingHandledLeavesTheOuterDispatchIntact) {
  Tree t;
  auto other = std::make_shared<Sprite>();
  int otherHeard = 0;
  other->addEventListener("ping", [&](Event& e) {
    ++otherHeard;
    e.stopPropagation();
  });
  t.leaf->addEventListener("ping", [&](Event& e) { other->dispatchEvent(e); });
  t.listen(*t.outer, false);
  Event e { "ping", true };
  t.leaf->dispatchEvent(e);
  EXPECT_EQ(otherHeard, 1);
  // The inner stop did not stop the outer bubble, and the outer target is back.
  EXPECT_EQ(t.log, (std::vector<std::string> { "outer:bubble" }));
  EXPECT_EQ(e.target(), t.leaf.get());
}
