/*
 * Builds a self-running demo scene in one pass and returns its root, which owns the visible parts
 * through the display list. After that, listeners drive it: a click throws the ball, a colour
 * change repaints the button, a drag scrolls the pane, and the frame event turns the rings and
 * counts. The listeners reach the parts through weak pointers, so a part that is gone is skipped
 * rather than kept alive. The tweener is held by plain pointer, so the application must outlive
 * the scene.
 */
#include "TestMovie.h"

#include <cmath>
#include <string>

#include "Application.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/gesture/PanGesture.h"
#include "platform/render/Filters.h"
#include "platform/tween/DisplayTween.h"
#include "platform/widgets/ColorPicker.h"
#include "platform/widgets/ScrollPane.h"

namespace dw::app {

using namespace platform;
using namespace platform::display;

namespace {

std::shared_ptr<TextField> label(const std::string& html, double size, double width, double height) {
  auto t = std::make_shared<TextField>();
  TextFormat f;
  f.font = "Franklin Gothic Demi";
  f.size = size;
  f.color = 0xFFFFFF;
  t->setDefaultTextFormat(f);
  t->setWidth(width);
  t->setHeight(height);
  t->setWordWrap(true);
  t->setMultiline(true);
  t->setSelectable(false);
  t->setHtmlText(html);
  return t;
}

// Draws a five-pointed star around its own origin, so rotation and placement act on its centre.
// Points alternate between the full radius (even i) and 0.45 of it (odd i), 36 degrees apart. The
// first is at -90 degrees, which is straight up because y grows downwards; i = 10 lands on the
// first point again and closes the outline.
std::shared_ptr<Shape> star(double radius, uint32_t color) {
  auto s = std::make_shared<Shape>();
  Graphics& g = s->graphics();
  g.lineStyle(3, 0xFFFFFF);
  g.beginFill(color);
  for (int i = 0; i <= 10; ++i) {
    double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? radius * 0.45 : radius;
    if (i == 0)
      g.moveTo(std::cos(a) * r, std::sin(a) * r);
    else
      g.lineTo(std::cos(a) * r, std::sin(a) * r);
  }
  g.endFill();
  return s;
}

}  // namespace

std::shared_ptr<Sprite> makeTestMovie(Application& app) {
  auto movie = std::make_shared<Sprite>();

  auto panel = std::make_shared<Shape>();
  GradientStyle sky;
  sky.colors = { 0x1E2A44, 0x4B3A66 };
  sky.alphas = { 1, 1 };
  sky.ratios = { 0, 255 };
  // The quarter turn makes the gradient run from top to bottom instead of left to right.
  sky.matrix = GradientStyle::box(1920, 1080, M_PI / 2);
  panel->graphics().beginGradientFill(sky);
  panel->graphics().drawRect(0, 0, 1920, 1080);
  movie->addChild(panel);

  auto title = label("<b>Duskwarden</b> test stage", 64, 1200, 90);
  title->setPosition(80, 60);
  title->setFilters({ GlowFilter { 0x000000, 1, 6, 6, 3 } });
  movie->addChild(title);

  auto counter = label("frame 0", 28, 600, 40);
  counter->setPosition(80, 160);
  movie->addChild(counter);

  // A ring of stars turning one step a frame, with a dimmed copy beside it.
  auto ring = std::make_shared<Sprite>();
  auto dimRing = std::make_shared<Sprite>();
  for (int i = 0; i < 8; ++i) {
    double a = i * M_PI / 4;
    // Raises only the green channel: star 0 has 0x33 and star 7 has 0x33 + 7 * 0x1A = 0xE9. More
    // than eight stars could carry into red.
    uint32_t color = 0xFF3300 + uint32_t(i) * 0x001A00;
    for (auto& holder : { ring, dimRing }) {
      // A display object has one parent, so each ring needs its own star; adding the same one
      // twice would move it out of the first ring.
      auto s = star(40, color);
      s->setPosition(std::cos(a) * 160, std::sin(a) * 160);
      holder->addChild(s);
    }
  }
  ring->setPosition(500, 560);
  dimRing->setPosition(1000, 560);
  dimRing->setFilters({ ColorMatrixFilter { filters::saturationMatrix(0) } });
  movie->addChild(ring);
  movie->addChild(dimRing);

  // A ball that the button sends across with a tween.
  auto ball = std::make_shared<Shape>();
  GradientStyle shine;
  shine.type = GradientStyle::Type::Radial;
  shine.colors = { 0xFFFFFF, 0x33AAFF, 0x003366 };
  shine.alphas = { 1, 1, 1 };
  shine.ratios = { 0, 100, 255 };
  // The box runs from -60 to 40 on both axes, so its centre is at (-10, -10) and the highlight
  // sits up and to the left of the ball's middle.
  shine.matrix = GradientStyle::box(100, 100, 0, -60, -60);
  ball->graphics().beginGradientFill(shine);
  ball->graphics().drawCircle(0, 0, 50);
  ball->setPosition(300, 900);
  ball->setFilters({ DropShadowFilter { 10, 45, 0x000000, 0.6, 8, 8 } });
  movie->addChild(ball);

  auto button = std::make_shared<Sprite>();
  button->setButtonMode(true);
  button->graphics().lineStyle(2, 0xFFFFFF);
  button->graphics().beginFill(0x2E8B57);
  button->graphics().drawRoundRect(0, 0, 240, 70, 24);
  auto buttonText = label("<p align=\"center\">Throw</p>", 32, 240, 50);
  buttonText->setY(14);
  // Lets a click on the words reach the button itself instead of the text field.
  buttonText->setMouseEnabled(false);
  button->addChild(buttonText);
  button->setPosition(80, 240);
  movie->addChild(button);
  std::weak_ptr<Shape> weakBall = ball;
  Tweener* tweens = &app.tweens();
  button->on<MouseEvent>(MouseEvent::CLICK, [weakBall, tweens](MouseEvent&) {
    auto b = weakBall.lock();
    if (!b) return;
    TweenOptions o;
    o.ease = ease::backOut;
    // The side is chosen from where the ball is at the click, also in mid-flight: at 300 it heads
    // for 1600, at 1200 it heads back to 300.
    tweenTo(*tweens, b, 0.8, { { "x", b->x() < 900 ? 1600.0 : 300.0 } }, o);
  });

  // A pane of lines that scrolls by wheel, bar or drag.
  auto pane = std::make_shared<ScrollPane>();
  pane->setSize(420, 300);
  auto lines = std::make_shared<Sprite>();
  for (int i = 0; i < 30; ++i) {
    auto line = label("Line " + std::to_string(i + 1) + " of the scrolling pane", 22, 380, 30);
    line->setY(i * 32);
    lines->addChild(line);
  }
  pane->setSource(lines);
  pane->setPosition(1420, 240);
  movie->addChild(pane);
  auto pan = std::make_shared<PanGesture>(pane);
  std::weak_ptr<ScrollPane> weakPane = pane;
  pan->onChanged = [weakPane](PanGesture& g) {
    // The offset is subtracted so that the lines follow the pointer: dragging down by 10 lowers
    // the scroll position by 10.
    if (auto p = weakPane.lock()) p->setVerticalScrollPosition(p->verticalScrollPosition() - g.offsetY());
  };

  auto picker = std::make_shared<ColorPicker>();
  picker->setSelectedColor(0x2E8B57);
  picker->setPosition(360, 264);
  movie->addChild(picker);
  std::weak_ptr<ColorPicker> weakPicker = picker;
  std::weak_ptr<Sprite> weakButton = button;
  picker->addEventListener(Event::CHANGE, [weakPicker, weakButton](Event&) {
    auto p = weakPicker.lock();
    auto b = weakButton.lock();
    if (!p || !b) return;
    // Without the clear, each new colour would be drawn over the earlier shapes and the graphics
    // would keep growing. The label is a child, so it survives.
    b->graphics().clear();
    b->graphics().lineStyle(2, 0xFFFFFF);
    b->graphics().beginFill(p->selectedColor());
    b->graphics().drawRoundRect(0, 0, 240, 70, 24);
  });

  // The animation runs on the frame ticks: one step of the ring and the counter per frame.
  std::weak_ptr<Sprite> weakRing = ring, weakDim = dimRing;
  std::weak_ptr<TextField> weakCounter = counter;
  // The count lives on the heap because the listener outlasts this function, and copies of the
  // listener share the one count.
  auto frames = std::make_shared<int64_t>(0);
  // The captured pan is not used in the body: it keeps the gesture alive for as long as this
  // listener exists, since no other owner is set up here.
  movie->addEventListener(Event::ENTER_FRAME, [weakRing, weakDim, weakCounter, frames, pan](Event&) {
    ++*frames;
    // Two degrees a frame make a full turn in 180 frames; the dimmed ring turns the other way.
    if (auto r = weakRing.lock()) r->setRotation(r->rotation() + 2);
    if (auto d = weakDim.lock()) d->setRotation(d->rotation() - 2);
    if (auto c = weakCounter.lock()) c->setText("frame " + std::to_string(*frames));
  });
  return movie;
}

}  // namespace dw::app
