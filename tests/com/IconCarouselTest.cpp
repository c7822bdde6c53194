// The icon rail on the virtual clock: where members sit and how they fade, how arrows, wheel and drags settle,
// and the click that a drag swallows.
#include <gtest/gtest.h>

#include "com/utils/EventHandler.h"
#include "components/IconCarousel.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "platform/sound/SoundManager.h"
#include "platform/tween/Tweener.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using namespace platform::display;

constexpr double kX = 1830, kY = 340;

std::shared_ptr<Sprite> box(const std::string& name, double w, double h) {
  auto s = std::make_shared<Sprite>();
  s->setName(name);
  s->graphics().beginFill(0x3366cc);
  s->graphics().drawRect(0, 0, w, h);
  s->graphics().endFill();
  return s;
}

class CarouselTest : public ::testing::Test {
 protected:
  void build(int count, ListenerRegistry* registry = nullptr) {
    stage->addChild(host);
    for (int i = 0; i < count; ++i) {
      const std::string name = i == 1 ? "btn_Mailbox" : "btn_" + std::to_string(i);
      auto b = box(name, 50, 40);
      if (i == 2) {
        // Drawn art in the middle half only; the rest is a transparent frame.
        b = std::make_shared<Sprite>();
        b->setName(name);
        b->graphics().beginFill(0x000000, 0);
        b->graphics().drawRect(0, 0, 100, 100);
        b->graphics().endFill();
        b->graphics().beginFill(0xff0000);
        b->graphics().drawRect(25, 25, 50, 50);
        b->graphics().endFill();
      }
      b->setScale(0.5);
      b->on<MouseEvent>(MouseEvent::CLICK, [this, i](MouseEvent&) { clicked.push_back(i); });
      host->addChild(b);
      names.push_back(name);
    }
    host->addChild(up);
    host->addChild(down);
    carousel = std::make_unique<IconCarousel>(host, names, up, down, kX, kY, registry,
                                              std::map<std::string, IconCarousel::ObjectPtr> {},
                                              std::vector<std::string> {}, &tweener);
  }
  IconCarousel::ObjectPtr member(int i) { return host->getChildByName(names[size_t(i)]); }
  // Centre of a member's drawn art on the stage.
  Point centre(int i) {
    auto b = member(i);
    const Rectangle r = IconCarousel::drawnBounds(*b);
    return b->localToGlobal({ r.x + r.width / 2, r.y + r.height / 2 });
  }
  void mouse(std::string_view type, EventDispatcher& target, double x, double y, int delta = 0) {
    MouseEvent e { std::string(type) };
    e.stageX = x;
    e.stageY = y;
    e.delta = delta;
    target.dispatchEvent(e);
  }
  void click(DisplayObject& target) { mouse(MouseEvent::CLICK, target, 0, 0); }

  platform::Runtime runtime { std::make_shared<platform::VirtualClock>() };
  platform::Tweener tweener { runtime };
  std::shared_ptr<Stage> stage = Stage::create(&runtime);
  std::shared_ptr<Sprite> host = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> up = box("arrow_up", 20, 10);
  std::shared_ptr<Sprite> down = box("arrow_down", 20, 10);
  std::vector<std::string> names;
  std::vector<int> clicked;
  std::unique_ptr<IconCarousel> carousel;
};

TEST_F(CarouselTest, MembersShareOneDrawnSizeAndFadeBeyondTheEnds) {
  build(17);
  struct Case {
    int member;
    double slot;  // expected slot of its centre, or NAN when parked
    double size;  // larger drawn side on the stage
  };
  const Case cases[] = {
    { 0, 0, 108 }, { 1, 1, 99.36 }, { 2, 2, 108 }, { 4, 4, 108 }, { 5, NAN, 0 }, { 16, NAN, 0 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    auto b = member(c.member);
    const Rectangle drawn = IconCarousel::drawnBounds(*b);
    EXPECT_NEAR(std::max(drawn.width * b->scaleX(), drawn.height * b->scaleY()), c.size, 0.01);
    if (std::isnan(c.slot)) {
      EXPECT_EQ(b->scaleX(), 0);
      continue;
    }
    EXPECT_NEAR(centre(c.member).x, kX, 1e-6);
    EXPECT_NEAR(centre(c.member).y, kY + c.slot * IconCarousel::STEP, 1e-6);
    EXPECT_EQ(b->alpha(), 1);
  }
  EXPECT_EQ(up->alpha(), 1);
  const Rectangle upArt = up->getBounds(stage.get());
  EXPECT_NEAR(upArt.y + upArt.height / 2, kY - 84, 1e-6);
  const Rectangle downArt = down->getBounds(stage.get());
  EXPECT_NEAR(downArt.y + downArt.height / 2, kY + 4 * 116 + 84, 1e-6);
  EXPECT_NEAR(downArt.x + downArt.width / 2, kX, 1e-6);
  EXPECT_NEAR(downArt.width, 30, 1e-6);  // enlarged 1.5 times

  // A quarter slot on: the first member is half faded above the rail; half a slot: gone, like the sixth.
  carousel->pos = 0.25;
  carousel->layout();
  EXPECT_NEAR(member(0)->alpha(), 0.5, 1e-9);
  EXPECT_NEAR(centre(0).y, kY - 0.25 * 116, 1e-6);
  EXPECT_NEAR(member(5)->alpha(), 1.0, 1e-9);  // parked below at slot 4.75: invisible by its scale
  EXPECT_EQ(member(5)->scaleX(), 0);
  carousel->pos = 0.5;
  carousel->layout();
  EXPECT_EQ(member(0)->scaleX(), 0);
  EXPECT_EQ(member(5)->scaleX(), 0);
  // Parked members wait at the column point above or below the rail.
  EXPECT_NEAR(member(0)->y(), kY - 116, 1e-6);
  EXPECT_NEAR(member(5)->y(), kY + 5 * 116, 1e-6);
}

TEST_F(CarouselTest, ArrowsAndWheelSettleOnWholeSlots) {
  build(17);
  // Up at 0: back to -1, which wraps to the last member.
  click(*up);
  EXPECT_TRUE(carousel->settling());
  runtime.advance(349);
  EXPECT_TRUE(carousel->settling());
  runtime.advance(1);
  EXPECT_FALSE(carousel->settling());
  EXPECT_EQ(carousel->pos, 16);
  EXPECT_NEAR(centre(16).y, kY, 1e-6);

  // Quick clicks add up: each goes on from the running goal.
  click(*down);
  runtime.advance(50);
  click(*down);
  runtime.advance(50);
  click(*down);
  runtime.advance(2000);
  EXPECT_EQ(carousel->pos, 2);  // 16 + 3, wrapped

  // Wheel down over the rail goes on a slot; over nothing, or a turn of 0, nothing.
  const Point over = centre(2);
  mouse(MouseEvent::MOUSE_WHEEL, *member(2), over.x, over.y, -3);
  runtime.advance(1000);
  EXPECT_EQ(carousel->pos, 3);
  mouse(MouseEvent::MOUSE_WHEEL, *host, 10, 10, 3);
  mouse(MouseEvent::MOUSE_WHEEL, *member(3), centre(3).x, centre(3).y, 0);
  EXPECT_FALSE(carousel->settling());
  mouse(MouseEvent::MOUSE_WHEEL, *member(3), centre(3).x, centre(3).y, 3);
  runtime.advance(1000);
  EXPECT_EQ(carousel->pos, 2);
}

// Given the host screen's registry, the arrows' clicks go through it: they play the click sound, the screen's
// destroy (emptying the registry) takes them away, and a carousel that goes first leaves nothing in it.
TEST_F(CarouselTest, ArrowClicksGoThroughTheHostScreensRegistry) {
  auto* device = new feedback_test::CountingBackend;
  platform::SoundManager sounds(runtime, std::unique_ptr<platform::SoundBackend>(device));
  sounds.loadBytes(std::string(EventHandler::CLICK_SOUND), { 'R', 'I', 'F', 'F' }, "sfx");
  EventHandler registry(&sounds);
  build(17, &registry);
  click(*down);
  runtime.advance(1000);
  EXPECT_EQ(carousel->pos, 1);
  EXPECT_EQ(device->volumes, std::vector<double> { EventHandler::CLICK_VOLUME });
  registry.removeAllEventListeners();
  click(*down);
  runtime.advance(1000);
  EXPECT_EQ(carousel->pos, 1) << "the screen's destroy took the arrows' clicks";

  carousel.reset();
  EventHandler other(&sounds);
  build(17, &other);
  EXPECT_TRUE(other.has(up.get(), MouseEvent::CLICK));
  carousel.reset();
  EXPECT_FALSE(other.has(up.get(), MouseEvent::CLICK));
  EXPECT_FALSE(other.has(down.get(), MouseEvent::CLICK));
}

TEST_F(CarouselTest, DragsFollowThePointerAndFlingsSettle) {
  build(17);
  auto drag = [&](std::vector<std::pair<double, int64_t>> moves, int64_t pauseMs) {
    const Point start = centre(carousel->pos == 0 ? 0 : int(carousel->pos));
    mouse(MouseEvent::MOUSE_DOWN, *member(int(carousel->pos)), start.x, start.y);
    for (auto [dy, ms] : moves) {
      runtime.advance(ms);
      mouse(MouseEvent::MOUSE_MOVE, *stage, start.x, start.y - dy);
    }
    runtime.advance(pauseMs);
    mouse(MouseEvent::MOUSE_UP, *stage, start.x, start.y - LAST_OF(moves).first);
  };
  // 30 px up, then a pause: under half a slot of travel and no fling, so one slot on.
  drag({ { 10, 20 }, { 30, 20 } }, 150);
  runtime.advance(1000);
  EXPECT_EQ(carousel->pos, 1);

  // A flick at 40 slots a second: 40 x 0.15 = 6 slots, held to 5 beyond the release point.
  std::vector<std::pair<double, int64_t>> flick = { { 24, 10 } };
  for (int i = 1; i <= 10; ++i) flick.push_back({ 24 + i * 46.4, 10 });
  drag(flick, 0);
  const double released = 1 + (24 + 10 * 46.4) / 116;
  EXPECT_TRUE(carousel->settling());
  runtime.advance(1000);
  EXPECT_EQ(carousel->pos, std::floor(released + 5 + 0.5));

  // The click that ends a drag does not reach the member; a plain click does.
  clicked.clear();
  drag({ { 40, 20 } }, 10);
  click(*member(int(carousel->pos)));
  EXPECT_TRUE(clicked.empty());
  runtime.advance(1000);
  click(*member(int(carousel->pos)));
  EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(CarouselTest, AShortRailLiesStill) {
  build(4);
  EXPECT_EQ(carousel->pos, 0);
  EXPECT_NEAR(up->alpha(), 0.6, 1e-9);
  const Rectangle downArt = down->getBounds(stage.get());
  EXPECT_NEAR(downArt.y + downArt.height / 2, kY + 3 * 116 + 84, 1e-6);
  click(*down);
  EXPECT_FALSE(carousel->settling());
  const Point start = centre(0);
  mouse(MouseEvent::MOUSE_DOWN, *member(0), start.x, start.y);
  runtime.advance(20);
  mouse(MouseEvent::MOUSE_MOVE, *stage, start.x, start.y - 60);
  mouse(MouseEvent::MOUSE_UP, *stage, start.x, start.y - 60);
  EXPECT_EQ(carousel->pos, 0);
  EXPECT_NEAR(centre(0).y, kY, 1e-6);
  click(*member(0));
  EXPECT_TRUE(clicked.empty());  // swallowed all the same
}

}  // namespace
}  // namespace dw
