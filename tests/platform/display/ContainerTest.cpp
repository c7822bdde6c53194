#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "support/ListReads.h"

using namespace platform::display;

namespace {
std::shared_ptr<Sprite> named(const std::string& n) {
  auto s = std::make_shared<Sprite>();
  s->setName(n);
  return s;
}
std::vector<std::string> names(const DisplayObjectContainer& c) {
  std::vector<std::string> out;
  for (const auto& ch : c.children()) out.push_back(ch->name());
  return out;
}
}  // namespace

TEST(Container, ChildListOperations) {
  auto box = named("box");
  auto a = named("a"), b = named("b"), c = named("c");
  box->addChild(a);
  box->addChild(b);
  box->addChildAt(c, 0);
  EXPECT_EQ(names(*box), (std::vector<std::string> { "c", "a", "b" }));
  EXPECT_EQ(box->getChildIndex(b.get()), 2);
  EXPECT_EQ(box->getChildByName("a"), a);
  EXPECT_EQ(box->getChildByName("zz"), nullptr);
  box->addChild(c);  // re-adding moves it to the top
  EXPECT_EQ(names(*box), (std::vector<std::string> { "a", "b", "c" }));
  EXPECT_TRUE(box->setChildIndex(c.get(), 0));
  EXPECT_TRUE(box->swapChildren(a.get(), b.get()));
  EXPECT_EQ(names(*box), (std::vector<std::string> { "c", "b", "a" }));
  EXPECT_EQ(box->getChildAt(7), nullptr);
  EXPECT_EQ(box->removeChildAt(-1), nullptr);

  // Moving to another container takes it off the first.
  auto other = named("other");
  other->addChild(b);
  EXPECT_EQ(b->parent(), other.get());
  EXPECT_EQ(names(*box), (std::vector<std::string> { "c", "a" }));
  EXPECT_EQ(box->removeChild(b.get()), nullptr);

  box->removeChildren();
  EXPECT_EQ(box->numChildren(), 0);
  EXPECT_EQ(a->parent(), nullptr);
}

// removeChildren takes off the children that stood in the range when it began (clamped), also when a listener of
// one of them reshapes the list meanwhile.
TEST(Container, RemoveChildrenTakesOffTheRangeAsItStood) {
  struct RangeCase {
    int begin, end;
    bool reshaping;  // taking off "b" takes "d" off too and adds "x" on top
    std::vector<std::string> left;
  };
  const RangeCase cases[] = {
    { 0, 0x7fffffff, false, {} },
    { 1, 3, false, { "a", "e" } },
    { -4, 1, false, { "c", "d", "e" } },
    { 3, 99, false, { "a", "b", "c" } },
    { 3, 2, false, { "a", "b", "c", "d", "e" } },
    { 0, 3, true, { "e", "x" } },
    { 1, 1, true, { "a", "c", "e", "x" } },
  };
  for (const RangeCase& c : cases) {
    auto box = named("box");
    for (const char* n : { "a", "b", "c", "d", "e" }) box->addChild(named(n));
    if (c.reshaping) {
      box->getChildByName("b")->addEventListener(Event::REMOVED, [holder = box.get()](Event&) {
        holder->removeChild(holder->getChildByName("d"));
        holder->addChild(named("x"));
      });
    }
    box->removeChildren(c.begin, c.end);
    EXPECT_EQ(names(*box), c.left) << c.begin << ".." << c.end << (c.reshaping ? " reshaping" : "");
  }
}

TEST(Container, ContainsPathsAndCycles) {
  auto root = named("root"), txtMc = named("txtMc"), txt = named("txt");
  root->addChild(txtMc);
  txtMc->addChild(txt);
  EXPECT_TRUE(root->contains(txt.get()));
  EXPECT_TRUE(root->contains(root.get()));
  EXPECT_FALSE(txtMc->contains(root.get()));
  EXPECT_EQ(root->getChildByPath("txtMc.txt"), txt);
  EXPECT_EQ(root->getChildByPath("txtMc.nothing"), nullptr);
  EXPECT_EQ(root->getChildByPath("txt"), nullptr);

  txt->addChild(root);  // would make a cycle: refused
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(txt->numChildren(), 0);

  // No stage is anyone's child, not even another stage's; what stands on a stage is still a child like any other.
  auto stage = Stage::create(nullptr), other = Stage::create(nullptr);
  other->addChild(root);
  for (DisplayObjectContainer* holder :
       { static_cast<DisplayObjectContainer*>(root.get()), static_cast<DisplayObjectContainer*>(other.get()) }) {
    holder->addChild(stage);
    holder->addChildAt(stage, 0);
    EXPECT_EQ(stage->parent(), nullptr);
    EXPECT_FALSE(holder->contains(stage.get()));
  }
  EXPECT_EQ(root->stage(), other.get());
  stage->addChild(root);
  EXPECT_EQ(root->parent(), stage.get());
  EXPECT_EQ(txt->stage(), stage.get());
}

TEST(Container, StageEventsReachTheWholeSubtree) {
  auto stage = Stage::create(nullptr);
  auto panel = named("panel"), button = named("button");
  panel->addChild(button);
  std::vector<std::string> log;
  for (auto* o : { panel.get(), button.get() }) {
    std::string n = o->name();
    o->addEventListener(Event::ADDED_TO_STAGE, [&log, n](Event&) { log.push_back("+" + n); });
    o->addEventListener(Event::REMOVED_FROM_STAGE, [&log, n](Event&) { log.push_back("-" + n); });
  }
  stage->addChild(panel);
  EXPECT_EQ(button->stage(), stage.get());
  stage->removeChild(panel);
  EXPECT_EQ(button->stage(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string> { "+panel", "+button", "-panel", "-button" }));

  // A focused object loses the focus when it leaves the stage.
  stage->addChild(panel);
  stage->setFocus(button);
  EXPECT_EQ(stage->focus(), button);
  panel->removeChild(button);
  EXPECT_EQ(stage->focus(), nullptr);
}

TEST(Container, AListenerReshapingTheTreeWhileItComesOntoTheStage) {
  // a's listener takes c away and puts a new x { x1 } under b, which the walk has not reached yet.
  auto stage = Stage::create(nullptr);
  auto panel = named("panel"), a = named("a"), a1 = named("a1"), a2 = named("a2"), b = named("b"), c = named("c"),
       x = named("x"), x1 = named("x1");
  a->addChild(a1);
  a->addChild(a2);
  for (const auto& child : { a, b, c }) panel->addChild(child);
  x->addChild(x1);
  std::vector<std::string> log;
  for (const auto& o : { panel, a, a1, a2, b, c, x, x1 }) {
    std::string n = o->name();
    o->addEventListener(Event::ADDED_TO_STAGE, [&log, n](Event&) { log.push_back(n); });
  }
  a->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) {
    panel->removeChild(c);
    b->addChild(x);
  });
  stage->addChild(panel);
  EXPECT_EQ(log, (std::vector<std::string> { "panel", "a", "a1", "a2", "b", "x", "x1" }));
  for (const auto& o : { panel, a, a1, a2, b, x, x1 }) EXPECT_EQ(o->stage(), stage.get()) << o->name();
  EXPECT_EQ(c->stage(), nullptr);
}

TEST(Container, BoundsInAnySpace) {
  auto root = named("root");
  auto holder = named("holder");
  auto box = std::make_shared<Shape>();
  box->graphics().beginFill(0xFF0000);
  box->graphics().drawRect(0, 0, 100, 50);
  holder->addChild(box);
  root->addChild(holder);
  holder->setPosition(10, 20);
  holder->setScale(2);
  box->setX(5);

  EXPECT_EQ(box->getBounds(box.get()), (Rectangle { 0, 0, 100, 50 }));
  EXPECT_EQ(box->getBounds(holder.get()), (Rectangle { 5, 0, 100, 50 }));
  EXPECT_EQ(box->getBounds(root.get()), (Rectangle { 20, 20, 200, 100 }));
  EXPECT_EQ(holder->getBounds(root.get()), (Rectangle { 20, 20, 200, 100 }));
  EXPECT_DOUBLE_EQ(holder->width(), 200);  // the extent of its content, scaled
  // Without a parent an object is its own root, and its own space is still its own.
  root->setScale(3);
  EXPECT_EQ(root->getBounds(root.get()), (Rectangle { 20, 20, 200, 100 }));
  root->setScale(1);

  // Its own space keeps its content's size whatever its scale, a scale of 0 included.
  box->setScaleX(0);
  EXPECT_EQ(box->getBounds(box.get()), (Rectangle { 0, 0, 100, 50 }));
  box->setScaleX(1);

  box->setRotation(90);
  Rectangle r = box->getBounds(holder.get());
  EXPECT_NEAR(r.x, -45, 1e-9);
  EXPECT_NEAR(r.width, 50, 1e-9);
  EXPECT_NEAR(r.height, 100, 1e-9);

  // Strokes count in getBounds, not in getRect.
  auto line = std::make_shared<Shape>();
  line->graphics().lineStyle(4, 0);
  line->graphics().moveTo(0, 0);
  line->graphics().lineTo(10, 0);
  EXPECT_EQ(line->getRect(line.get()), (Rectangle { 0, 0, 10, 0 }));
  EXPECT_EQ(line->getBounds(line.get()), (Rectangle { -2, -2, 14, 4 }));

  // Setting the width changes the scale.
  holder->setRotation(0);
  box->setRotation(0);
  holder->setWidth(100);
  EXPECT_DOUBLE_EQ(holder->scaleX(), 1);
}

TEST(Container, CoordinatesBetweenSpaces) {
  auto stage = Stage::create(nullptr);
  auto a = named("a");
  auto b = named("b");
  stage->addChild(a);
  a->addChild(b);
  a->setPosition(100, 50);
  a->setRotation(90);
  b->setPosition(10, 0);
  Point g = b->localToGlobal({ 0, 0 });
  EXPECT_NEAR(g.x, 100, 1e-9);
  EXPECT_NEAR(g.y, 60, 1e-9);
  Point back = b->globalToLocal(g);
  EXPECT_NEAR(back.x, 0, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
  // A scroll rectangle shows its area from the object's origin.
  a->setRotation(0);
  a->setScrollRect(Rectangle { 10, 0, 50, 50 });
  EXPECT_NEAR(b->localToGlobal({ 0, 0 }).x, 100, 1e-9);
  EXPECT_DOUBLE_EQ(a->width(), 50);
}

TEST(Container, MatrixRoundTrip) {
  Sprite s;
  s.setPosition(3, 4);
  s.setScaleX(2);
  s.setScaleY(-0.5);
  s.setRotation(30);
  Sprite t;
  t.setMatrix(s.matrix());
  EXPECT_NEAR(t.x(), 3, 1e-9);
  EXPECT_NEAR(t.scaleX(), 2, 1e-9);
  EXPECT_NEAR(t.scaleY(), -0.5, 1e-9);
  EXPECT_NEAR(t.rotation(), 30, 1e-9);
  s.setRotation(540);
  EXPECT_DOUBLE_EQ(s.rotation(), 180);

  // A skewed matrix is kept whole; scaling and turning it act on the whole of it.
  Matrix skew { 1, 0, 0.5, 1, 7, 8 };
  Sprite k;
  k.setMatrix(skew);
  EXPECT_EQ(k.matrix(), skew);
  k.setX(9);
  EXPECT_DOUBLE_EQ(k.matrix().tx, 9);
  k.setScaleX(2);
  EXPECT_DOUBLE_EQ(k.matrix().a, 2);
  EXPECT_DOUBLE_EQ(k.matrix().c, 0.5);
  k.setRotation(90);
  Matrix turned = k.matrix();
  EXPECT_NEAR(turned.a, 0, 1e-9);
  EXPECT_NEAR(turned.b, 2, 1e-9);
  EXPECT_NEAR(turned.c, -1, 1e-9);
  EXPECT_NEAR(turned.d, 0.5, 1e-9);
}

namespace {
class TitledClip : public MovieClip {};
class NamedField : public TextField {};
}  // namespace

TEST(Container, DisplayCastsAnswerAsDynamicCastsDo) {
  const std::vector<DisplayObjectPtr> objects { std::make_shared<Shape>(),      std::make_shared<Bitmap>(),
                                                std::make_shared<Sprite>(),     std::make_shared<MovieClip>(),
                                                std::make_shared<TitledClip>(), std::make_shared<TextField>(),
                                                std::make_shared<NamedField>(), Stage::create(nullptr) };
  for (const auto& o : objects) {
    DisplayObject* raw = o.get();
    const DisplayObject* constRaw = raw;
    SCOPED_TRACE(typeid(*raw).name());
    EXPECT_EQ(displayCast<DisplayObjectContainer>(raw), dynamic_cast<DisplayObjectContainer*>(raw));
    EXPECT_EQ(displayCast<MovieClip>(raw), dynamic_cast<MovieClip*>(raw));
    EXPECT_EQ(displayCast<TextField>(raw), dynamic_cast<TextField*>(raw));
    EXPECT_EQ(displayCast<Sprite>(raw), dynamic_cast<Sprite*>(raw));
    EXPECT_EQ(displayCast<MovieClip>(constRaw), dynamic_cast<const MovieClip*>(constRaw));
    // A shared cast shares the object's ownership.
    auto clip = displayCast<MovieClip>(o);
    EXPECT_EQ(clip.get(), dynamic_cast<MovieClip*>(raw));
    if (clip) { EXPECT_FALSE(clip.owner_before(o) || o.owner_before(clip)); }
    EXPECT_EQ(o->as<DisplayObjectContainer>().get(), dynamic_cast<DisplayObjectContainer*>(raw));
  }
  EXPECT_EQ(displayCast<MovieClip>(static_cast<DisplayObject*>(nullptr)), nullptr);
  EXPECT_EQ(displayCast<TextField>(DisplayObjectPtr()), nullptr);
  auto parent = std::make_shared<Sprite>();
  parent->addChild(ITEM_OF(objects, 5))->setName("txt");
  EXPECT_EQ(parent->getChild<TextField>("txt"), ITEM_OF(objects, 5));
  EXPECT_EQ(parent->getChild<MovieClip>("txt"), nullptr);
}

// A change below an object renews the object's look version at the next read and leads the marks to it, at every
// change: after a read of the versions, after the marks were cleared (as a renderer that drew them clears them), and
// for the object a mask masks, which follows every change inside the mask.
TEST(Container, EveryChangeBelowRenewsTheLookAndTheMarksAbove) {
  auto top = named("top"), mid = named("mid"), leaf = named("leaf");
  top->addChild(mid);
  mid->addChild(leaf);
  for (int change = 0; change < 3; ++change) {
    SCOPED_TRACE(change);
    const uint64_t topLook = top->lookVersion(), midLook = mid->lookVersion(), leafLook = leaf->lookVersion();
    leaf->setX(leaf->x() + 1);  // its place only: its own look stays
    EXPECT_NE(top->lookVersion(), topLook);
    EXPECT_NE(mid->lookVersion(), midLook);
    EXPECT_EQ(leaf->lookVersion(), leafLook);
  }
  for (int change = 0; change < 3; ++change) {
    SCOPED_TRACE(change);
    for (const DisplayObject* o : { top.get(), mid.get(), leaf.get() }) o->clearChangeMarks();
    leaf->setY(leaf->y() + 1);
    EXPECT_TRUE(top->changedBelow());
    EXPECT_TRUE(mid->changedBelow());
    EXPECT_TRUE(leaf->changedSelf());
  }

  // The masked object stands apart from its mask's tree: only its own marks are cleared when it is drawn.
  auto holder = named("holder"), masked = named("masked"), mask = named("mask"), inMask = named("inMask");
  holder->addChild(masked);
  holder->addChild(mask);
  mask->addChild(inMask);
  masked->setMask(mask);
  for (int change = 0; change < 3; ++change) {
    SCOPED_TRACE(change);
    masked->clearChangeMarks();
    inMask->setX(inMask->x() + 1);
    EXPECT_TRUE(masked->changedSelf());
    EXPECT_TRUE(mask->changedBelow());
  }
}
