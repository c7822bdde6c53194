// The kept bounds answer as getBounds does after every change of the subtree, of its way into the target space or of
// the measurer its texts are laid out by, and measure the subtree again only then.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/KeptBounds.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "support/WideTextMeasurer.h"

using namespace platform::display;

namespace {

// A bitmap of that side made in one and the same place, its count of holders kept apart (as for an object made on
// its own): one made after another has gone stands where it stood.
alignas(Bitmap) unsigned char g_place[sizeof(Bitmap)];
std::shared_ptr<Bitmap> bitmapInThePlace(int side) {
  return std::shared_ptr<Bitmap>(new (g_place) Bitmap(std::make_shared<BitmapData>(side, side)),
                                 [](Bitmap* bitmap) { bitmap->~Bitmap(); });
}

std::shared_ptr<Shape> box(double x, double y, double w, double h) {
  auto shape = std::make_shared<Shape>();
  shape->graphics().beginFill(0xFF0000);
  shape->graphics().drawRect(x, y, w, h);
  return shape;
}

// On a stage: a layer the bounds are asked in, and in a holder beside it a part with a drawing, a panel holding a
// box, and a text sized to its words.
struct Scene {
  std::shared_ptr<Stage> stage = Stage::create(nullptr);
  std::shared_ptr<Sprite> world = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> layer = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> holder = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> part = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> panel = std::make_shared<Sprite>();
  std::shared_ptr<TextField> text = std::make_shared<TextField>();

  Scene() {
    stage->addChild(world);
    world->addChild(layer);
    world->addChild(holder);
    holder->addChild(part);
    layer->setPosition(15, 25);
    part->setPosition(100, 50);
    part->addChild(box(0, 0, 40, 20));
    panel->addChild(box(0, 0, 10, 10));
    panel->setPosition(30, 30);
    part->addChild(panel);
    text->setAutoSize(TextField::AutoSize::Left);
    text->setText("Lv.9 Ash");
    text->setPosition(0, 200);
    part->addChild(text);
  }
};

TEST(KeptBounds, EveryChangeTheBoundsFollowFromIsMeasuredAgainAndNothingElse) {
  const struct {
    const char* change;
    std::function<void(Scene&)> apply;
  } cases[] = {
    { "a box below moved", [](Scene& s) { s.panel->setX(300); } },
    { "a drawing below grew", [](Scene& s) { s.panel->addChild(box(0, 0, 500, 10)); } },
    { "a child went", [](Scene& s) { s.part->removeChild(s.text); } },
    { "a text took more words", [](Scene& s) { s.text->setText("Lv.9 Ash of the Ember Valley Puppeteers"); } },
    { "the part moved", [](Scene& s) { s.part->setX(120); } },
    { "the part's holder was turned", [](Scene& s) { s.holder->setRotation(30); } },
    { "the target space was scaled", [](Scene& s) { s.layer->setScale(2); } },
    { "the stage measures texts anew",
      [](Scene& s) { s.stage->setTextMeasurer(std::make_shared<dw::test::WideTextMeasurer>()); } },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    Scene scene;
    KeptBounds kept;
    const Rectangle before = kept.getBounds(*scene.part, scene.layer.get());
    EXPECT_EQ(before, scene.part->getBounds(scene.layer.get()));
    EXPECT_EQ(kept.getBounds(*scene.part, scene.layer.get()), before);
    EXPECT_EQ(kept.measured(), 1u) << "nothing changed: answered from what was kept";
    c.apply(scene);
    const Rectangle after = scene.part->getBounds(scene.layer.get());
    ASSERT_NE(after, before) << "the change moves the bounds";
    EXPECT_EQ(kept.getBounds(*scene.part, scene.layer.get()), after);
    EXPECT_EQ(kept.measured(), 2u);
  }
}

TEST(KeptBounds, AnObjectGoneIsNotTakenForTheNextAndTheOldestGivesWayPastTheRoom) {
  auto layer = std::make_shared<Sprite>();
  KeptBounds kept(2);
  // Two bitmaps made with their pixels and never changed, the second where the first stood: both have the first look
  // version, in the same space.
  auto first = bitmapInThePlace(10);
  EXPECT_EQ(kept.getBounds(*first, nullptr), (Rectangle { 0, 0, 10, 10 }));
  first.reset();
  auto next = bitmapInThePlace(70);
  EXPECT_EQ(kept.getBounds(*next, nullptr), (Rectangle { 0, 0, 70, 70 }));
  next.reset();

  // Three parts in the room of two: the one asked first gives way, and every answer stays right.
  std::vector<std::shared_ptr<Sprite>> parts;
  for (int i = 0; i < 3; ++i) {
    auto part = std::make_shared<Sprite>();
    part->addChild(box(0, 0, 10.0 + i, 10));
    parts.push_back(part);
  }
  ASSERT_EQ(parts.size(), 3u);
  kept = KeptBounds(2);
  for (const auto& part : parts) kept.getBounds(*part, layer.get());
  EXPECT_EQ(kept.measured(), 3u);
  for (size_t i : { 2u, 1u, 2u })  // kept
    EXPECT_EQ(kept.getBounds(*parts[i], layer.get()), parts[i]->getBounds(layer.get()));
  EXPECT_EQ(kept.measured(), 3u);
  EXPECT_EQ(kept.getBounds(*parts[0], layer.get()), parts[0]->getBounds(layer.get()));
  EXPECT_EQ(kept.measured(), 4u);

  // An object no shared pointer holds is measured at every ask, and its answers follow it.
  Sprite loose;
  loose.addChild(box(0, 0, 5, 5));
  EXPECT_EQ(kept.getBounds(loose, nullptr), (Rectangle { 0, 0, 5, 5 }));
  loose.addChild(box(0, 0, 9, 9));
  EXPECT_EQ(kept.getBounds(loose, nullptr), (Rectangle { 0, 0, 9, 9 }));
}

}  // namespace
