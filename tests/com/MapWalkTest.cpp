// Walking steps on a map with walls: full moves, sliding on one axis, and the stop when nothing can be made.
#include <gtest/gtest.h>

#include "com/utils/MapWalk.h"
#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Timeline.h"

namespace dw {
namespace {

using namespace platform::display;

struct Rect {
  double x, y, w, h;
};

// Counts its calls, so a test can tell a refused step that stopped the walk from one that only
// returned false.
class StoppingOwner : public MapWalkOwner {
 public:
  bool stopWalk() override {
    ++stops;
    return true;
  }
  int stops = 0;
};

// The map sits scaled and moved inside its screen, so map and stage coordinates differ.
struct WalkMap {
  // With no walls, blockAreaMc is not added at all, which makes the "no blocked area" case a map
  // without that child and not one with an empty shape.
  explicit WalkMap(const std::vector<Rect>& walls, bool withWalker = true) {
    screen->addChild(map);
    // Map point (100, 100) falls on screen point (450, 110), since 100 * 1.5 + 300 = 450 and 100 *
    // 1.5 - 40 = 110. A hit test that mixed up the two coordinate systems would miss the walls.
    map->setPosition(300, -40);
    map->setScale(1.5);
    if (withWalker) {
      walker->setName("char_mc");
      map->addChild(walker);
    }
    if (!walls.empty()) {
      auto area = std::make_shared<Sprite>();
      area->setName("blockAreaMc");
      area->setPosition(10, 20);  // the shape's own coordinates are shifted too
      area->graphics().beginFill(0x000000);
      // Walls are given in map coordinates, so the area's own position is taken off again: a wall
      // at x 100 is drawn at 90 and lands on 100 once the area's 10 is added.
      for (const Rect& r : walls) area->graphics().drawRect(r.x - 10, r.y - 20, r.w, r.h);
      area->graphics().endFill();
      map->addChild(area);
    }
  }
  std::shared_ptr<Sprite> screen = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> map = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> walker = std::make_shared<Sprite>();
};

TEST(MapWalk, StepsMoveSlideOrStop) {
  const std::vector<Rect> horizontal = { { 0, 100, 400, 20 } };
  const std::vector<Rect> vertical = { { 100, 0, 20, 400 } };
  const std::vector<Rect> square = { { 100, 100, 100, 100 } };
  const std::vector<Rect> innerCorner = { { 0, 100, 400, 20 }, { 100, 0, 20, 100 } };
  const std::vector<Rect> thin = { { 100, 0, 5, 400 } };
  struct Case {
    const char* name;
    std::vector<Rect> walls;
    double x0, y0, dx, dy;
    bool moved;
    double x1, y1;
  };
  // Each row gives the start, the step, the expected result and the end point. From (90, 90) a
  // step of 15 towards the square ends inside it at (105, 105). Both (105, 90) and (90, 105) are
  // free there, so the row fixes that x is tried before y. In the inner corner all three points
  // are blocked. The thin wall spans 100 to 105 and the step goes from 95 to 110, so only the end
  // point counts and not the way to it.
  const Case cases[] = {
    { "open ground", horizontal, 50, 50, 15, 15, true, 65, 65 },
    { "horizontal wall keeps x", horizontal, 50, 90, 15, 15, true, 65, 90 },
    { "vertical wall keeps y", vertical, 90, 50, 15, 15, true, 90, 65 },
    { "convex corner keeps x", square, 90, 90, 15, 15, true, 105, 90 },
    { "inner corner stops", innerCorner, 90, 90, 15, 15, false, 90, 90 },
    { "thin wall is crossed", thin, 95, 50, 15, 0, true, 110, 50 },
    { "no blocked area", {}, 90, 90, 15, 15, true, 105, 105 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WalkMap m(c.walls);
    m.walker->setPosition(c.x0, c.y0);
    StoppingOwner owner;
    EXPECT_EQ(MapWalk::step(owner, *m.map, c.dx, c.dy), c.moved);
    EXPECT_DOUBLE_EQ(m.walker->x(), c.x1);
    EXPECT_DOUBLE_EQ(m.walker->y(), c.y1);
    // A refused step asks the owner to stop exactly once, and a slide along a wall counts as
    // moved, so it asks nothing.
    EXPECT_EQ(owner.stops, c.moved ? 0 : 1);
  }
}

TEST(MapWalk, SwitchedOffOrWithoutWalker) {
  {
    // The same corner and start point refuse the step in the table above, so a full move here can
    // only come from the switch.
    WalkMap m({ { 0, 100, 400, 20 }, { 100, 0, 20, 100 } });
    m.walker->setPosition(90, 90);
    StoppingOwner owner;
    MapWalk::ENABLED = false;
    const bool moved = MapWalk::step(owner, *m.map, 15, 15);
    // The flag is shared by all tests, so the result is kept in a local and the flag is put back
    // before anything is checked.
    MapWalk::ENABLED = true;
    EXPECT_TRUE(moved);
    EXPECT_DOUBLE_EQ(m.walker->x(), 105);
    EXPECT_EQ(owner.stops, 0);
  }
  WalkMap m({ { 0, 100, 400, 20 } }, false);
  StoppingOwner owner;
  EXPECT_FALSE(MapWalk::step(owner, *m.map, 15, 15));
  EXPECT_EQ(owner.stops, 0);  // the caller stops it
}

// An owner without stopWalk, shaped like a stage's map controller.
class ControllerOwner : public MapWalkOwner {
 public:
  DisplayObjectContainer* parentController() override { return parent; }
  DisplayObjectContainer* parentMc() override { return fallback; }
  EventListenerId onCharMove() override { return move; }
  DisplayObjectContainer* parent = nullptr;
  DisplayObjectContainer* fallback = nullptr;
  EventListenerId move = 0;
};

TEST(MapWalk, OwnerWithoutStopWalkStandsTheCharacterAndDropsItsMove) {
  // The two labels sit on different frames, so the later check for "stand" cannot be met by the
  // walk frame.
  auto timeline = std::make_shared<Timeline>();
  timeline->states.push_back({});
  timeline->frames.resize(2);
  timeline->scenes.push_back({ "", 0, 2, { { "walk", 1 }, { "stand", 2 } } });
  // Each pass sets just one of the two pointers and leaves the other null, so each way to the
  // player is tested alone.
  for (bool viaParentMc : { false, true }) {
    SCOPED_TRACE(viaParentMc ? "parent_mc" : "_parent");
    WalkMap m({ { 0, 100, 400, 20 }, { 100, 0, 20, 100 } });
    m.walker->setPosition(90, 90);
    // The owner holds only a raw pointer to this sprite, so this local has to live until the step
    // is done.
    auto controller = std::make_shared<Sprite>();
    auto player = std::make_shared<MovieClip>(timeline, nullptr);
    player->setName("player_mc");
    controller->addChild(player);
    ControllerOwner owner;
    (viaParentMc ? owner.fallback : owner.parent) = controller.get();
    int moves = 0;
    owner.move = m.map->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++moves; });
    // Without this check, the missing listener at the end could also mean that it was never added.
    ASSERT_TRUE(m.map->hasEventListener(Event::ENTER_FRAME));
    EXPECT_FALSE(MapWalk::step(owner, *m.map, 15, 15));
    EXPECT_EQ(player->currentFrameLabel(), "stand");
    EXPECT_FALSE(m.map->hasEventListener(Event::ENTER_FRAME));
  }
}

}  // namespace
}  // namespace dw
