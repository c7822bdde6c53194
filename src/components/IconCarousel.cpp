/*
 * Scrolls a column of buttons by turning one number, pos, into positions, scales and alphas.
 * Construction measures the buttons, hooks up the input and calls refresh, which picks the visible
 * members and runs layout. Arrow clicks and the wheel go through stepBy to settleTo, whose tween
 * moves pos and calls layout until finish wraps it; a drag writes pos directly and hands over to
 * settleTo on release. Sizes are measured before layout first moves or scales a button, because
 * later results are computed from those resting values.
 */
#include "components/IconCarousel.h"

#include <algorithm>
#include <cmath>

#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"

namespace dw {
namespace {

using namespace platform::display;

// Halves go up for negative values too: 2.5 gives 3 and -0.5 gives 0, where std::round would give
// -1. Positions before the first slot therefore round in the same direction as the others.
double roundHalfUp(double v) { return std::floor(v + 0.5); }

// Art that changes by itself: a clip of more than one frame, or a container holding one.
bool animates(const DisplayObject& object) {
  if (auto* clip = dynamic_cast<const MovieClip*>(&object); clip && clip->totalFrames() > 1) return true;
  if (auto* container = dynamic_cast<const DisplayObjectContainer*>(&object)) {
    for (const auto& child : container->children()) {
      if (child && animates(*child)) return true;
    }
  }
  return false;
}

}  // namespace

Rectangle IconCarousel::drawnBounds(const DisplayObject& object) {
  const Rectangle bounds = object.getBounds(&object);
  // Written as a negated test so that a NaN size also returns here, before it is used as a
  // divisor.
  if (!(bounds.width > 0 && bounds.height > 0)) return bounds;
  // The longer side is drawn at 256 pixels at most, which bounds the cost: art 512 wide gets s =
  // 0.5, while art 32 wide is held at s = 4 and drawn 128 wide.
  const double s = std::min(4.0, 256.0 / std::max(bounds.width, bounds.height));
  BitmapData bitmap(std::max(1, int(std::ceil(bounds.width * s))), std::max(1, int(std::ceil(bounds.height * s))), true,
                    0x00000000);
  Matrix m;
  m.a = m.d = s;
  // Moves the top left corner of the bounds to pixel 0,0, since art may start at negative
  // coordinates that would fall outside the bitmap.
  m.tx = -bounds.x * s;
  m.ty = -bounds.y * s;
  platform::drawIntoBitmap(bitmap, object, m, {}, true);
  const Rectangle drawn = platform::opaqueBounds(bitmap);
  if (!(drawn.width > 0 && drawn.height > 0)) return bounds;
  // Undoes the scale and the shift: with s = 4 and bounds.x = -10, a first drawn pixel at 8 lies
  // at -10 + 8 / 4 = -8.
  return { bounds.x + drawn.x / s, bounds.y + drawn.y / s, drawn.width / s, drawn.height / s };
}

IconCarousel::IconCarousel(std::shared_ptr<DisplayObjectContainer> host, std::vector<std::string> names,
                           ObjectPtr upArrow, ObjectPtr downArrow, double columnX, double columnY,
                           ListenerRegistry* registry, std::map<std::string, ObjectPtr> riders,
                           std::vector<std::string> anchors, platform::Tweener* tweener)
    : m_host(std::move(host)),
      m_up(std::move(upArrow)),
      m_down(std::move(downArrow)),
      m_columnX(columnX),
      m_columnY(columnY),
      m_registry(registry),
      m_tweener(tweener ? tweener : platform::Tweener::shared()) {
  // Names the host has no child for are skipped, so a member's index need not match its index in
  // names.
  for (const std::string& name : names) {
    if (ObjectPtr btn = resolve(name)) m_members.push_back(build(name, btn, riders));
  }
  // The enlargement must come before refresh, because placeArrows centres the arrows using their
  // current scale.
  for (const ObjectPtr& arrow : { m_up, m_down }) {
    if (!arrow) continue;
    arrow->setScaleX(arrow->scaleX() * ARROW_SCALE);
    arrow->setScaleY(arrow->scaleY() * ARROW_SCALE);
    GlowFilter glow;
    glow.color = 0x000000;
    glow.alpha = 0.9;
    glow.blurX = glow.blurY = 6;
    glow.strength = 4;
    glow.quality = 2;
    arrow->setFilters({ glow });
  }
  // The slot points are read here only, while the anchors still stand where the art put them; the
  // first layout moves the buttons. The mode must therefore be set before construction: switched
  // on later, it finds no slot points and parks every member.
  if (SLOTS_FROM_ART) {
    const std::vector<std::string>& from = anchors.empty() ? names : anchors;
    for (size_t i = 0; i < from.size() && int(i) < SLOTS; ++i) {
      ObjectPtr anchor = resolve(from[i]);
      if (!anchor) {
        // A missing anchor keeps an empty entry, so the points after it stay at their own slot
        // index.
        m_slotPoints.emplace_back();
        continue;
      }
      const Rectangle r = drawnBounds(*anchor);
      const double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
      m_slotPoints.push_back(Point { anchor->x() + cx * anchor->scaleX(), anchor->y() + cy * anchor->scaleY() });
    }
  }

  auto listen = [&](const ObjectPtr& object, std::string_view type, void (IconCarousel::*handler)(MouseEvent&),
                    bool capture) {
    if (!object) return;
    const EventListenerId id =
        object->on<MouseEvent>(type, m_life.guard([this, handler](MouseEvent& e) { (this->*handler)(e); }), capture);
    m_listeners.push_back({ object, id });
  };
  auto arrow = [&](const ObjectPtr& object, void (IconCarousel::*handler)(MouseEvent&)) {
    if (!m_registry) return listen(object, MouseEvent::CLICK, handler, false);
    if (!object) return;
    // The registry hands over a plain Event, hence the cast. Only arrows it accepted are recorded,
    // and the destructor takes out exactly those.
    if (m_registry->addListener(object, MouseEvent::CLICK, m_life.guard([this, handler](platform::display::Event& e) {
          if (auto* mouse = dynamic_cast<MouseEvent*>(&e)) (this->*handler)(*mouse);
        })))
      m_registered.push_back(object);
  };
  arrow(m_up, &IconCarousel::onUpClick);
  arrow(m_down, &IconCarousel::onDownClick);
  listen(m_host, MouseEvent::MOUSE_DOWN, &IconCarousel::onPress, false);
  // Listens in the capture phase, so the host sees the click before the button does and can stop
  // it after a drag.
  listen(m_host, MouseEvent::CLICK, &IconCarousel::onClickCapture, true);
  listen(m_host, MouseEvent::MOUSE_WHEEL, &IconCarousel::onWheel, false);
  refresh();
}

IconCarousel::~IconCarousel() {
  // Ends the guarded callbacks first, so nothing that fires during the rest of the teardown
  // reaches a half-destroyed carousel.
  m_life.clear();
  if (m_tween && m_tweener) m_tweener->kill(m_tween);
  for (const Listening& l : m_listeners) {
    if (auto object = l.object.lock()) object->removeEventListener(l.id);
  }
  for (const auto& registered : m_registered)
    if (auto arrow = registered.lock()) m_registry->removeListener(arrow.get(), MouseEvent::CLICK);
  dropStageListeners();
}

IconCarousel::ObjectPtr IconCarousel::resolve(const std::string& name) const {
  return m_host ? m_host->getChildByName(name) : nullptr;
}

IconCarousel::Member IconCarousel::build(const std::string& name, ObjectPtr btn,
                                         const std::map<std::string, ObjectPtr>& riders) const {
  Member m;
  m.btn = btn;
  m.sx = btn->scaleX();
  m.sy = btn->scaleY();
  // The centre is kept in the button's own unscaled coordinates; layout multiplies it by the scale
  // in force.
  const Rectangle r = drawnBounds(*btn);
  if (r.width > 0 && r.height > 0) {
    m.w = r.width;
    m.h = r.height;
    m.cx = r.x + r.width / 2;
    m.cy = r.y + r.height / 2;
  }
  const auto tune = TUNE.find(name);
  const double factor = tune == TUNE.end() ? 1.0 : tune->second;
  // Uses the size on screen at the resting scale, with abs because a mirrored button has a
  // negative one. Art 54 wide at scale 1 with BOX 108 and no tuning gets fit = 2; art without a
  // size keeps 1.
  const double larger = std::max(m.w * std::abs(m.sx), m.h * std::abs(m.sy));
  m.fit = larger > 0 ? BOX * factor / larger : 1.0;
  if (!(m.fit > 0) || !std::isfinite(m.fit)) m.fit = 1.0;
  // Animated art is left uncached, as its cached bitmap would have to be redrawn with every frame
  // change.
  if (!animates(*btn)) btn->setCacheAsBitmap(true);
  if (auto rider = riders.find(name); rider != riders.end() && rider->second) {
    m.rider = rider->second;
    m.rsx = m.rider->scaleX();
    m.rsy = m.rider->scaleY();
    // The rider's offset is taken at rest and later scaled with the button, so the two keep their
    // relative place.
    m.rdx = m.rider->x() - btn->x();
    m.rdy = m.rider->y() - btn->y();
  }
  return m;
}

void IconCarousel::refresh() {
  // The shown list must be rebuilt before pos is wrapped, since wrap depends on its size. The
  // entries are copies that share the buttons, and m_members keeps the full set for the next
  // refresh.
  m_shown.clear();
  for (const Member& m : m_members) {
    if (m.btn->visible()) m_shown.push_back(m);
  }
  if (m_tween) m_tweener->kill(m_tween);
  m_tween = 0;
  m_goal.reset();
  pos = wrap(roundHalfUp(pos));
  if (m_up) m_up->setVisible(true);
  if (m_down) m_down->setVisible(true);
  placeArrows();
  layout();
}

void IconCarousel::placeArrows() {
  if (SLOTS_FROM_ART || !AUTO_PLACE_ARROWS) return;
  // Index of the last occupied slot, 0 for an empty rail. With five slots and a column starting at
  // 340, the up arrow is centred at 340 - 84 = 256 and the down arrow at 340 + 4 * 116 + 84 = 888.
  const int last = std::max(0, std::min(SLOTS, int(m_shown.size())) - 1);
  auto place = [this](const ObjectPtr& arrow, double y) {
    if (!arrow) return;
    const Rectangle r = drawnBounds(*arrow);
    const double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    arrow->setPosition(m_columnX - cx * arrow->scaleX(), y - cy * arrow->scaleY());
  };
  place(m_up, m_columnY - ARROW_GAP);
  place(m_down, m_columnY + last * STEP + ARROW_GAP);
}

void IconCarousel::updateArrows() {
  // A rail that fits its slots cannot scroll, so its arrows are dimmed but stay visible.
  const double alpha = int(m_shown.size()) > SLOTS ? 1.0 : DIM_ALPHA;
  if (m_up) m_up->setAlpha(alpha);
  if (m_down) m_down->setAlpha(alpha);
}

void IconCarousel::layout() {
  const int n = int(m_shown.size());
  for (int i = 0; i < n; ++i) {
    Member& m = m_shown[size_t(i)];
    double s = i;
    if (n > SLOTS) {
      // Distance from the first slot, folded into 0 to n. The member just leaving at the top would
      // land near n, so it is taken back below zero: with n = 7 and pos = 0.25, member 0 gives
      // 6.75 and becomes -0.25.
      s = std::fmod(std::fmod(i - pos, double(n)) + n, double(n));
      if (s > n - 1) s -= n;
    }
    // Opacity falls to zero over half a slot past either end: s = -0.25 gives 0.5, and with five
    // slots s = 4.25 gives 0.5 as well.
    double a = 1;
    if (s < 0) {
      a = 1 + 2 * s;
    } else if (s > SLOTS - 1) {
      a = 1 - 2 * (s - (SLOTS - 1));
    }
    bool on = a > 0;
    double k;
    Point target;
    if (!SLOTS_FROM_ART) {
      k = on ? m.fit : 0;
      target.x = m_columnX;
      target.y = on ? m_columnY + s * STEP : (s < 0 ? m_columnY - STEP : m_columnY + SLOTS * STEP);
    } else {
      // Art slots need not be evenly spaced, so a member jumps to the nearest slot point instead
      // of sliding between two. It keeps its art scale, and one without a point is parked.
      const double slot = roundHalfUp(s);
      on = on && slot >= 0 && slot < double(m_slotPoints.size()) && m_slotPoints[size_t(slot)].has_value();
      k = on ? 1 : 0;
      target = on ? *m_slotPoints[size_t(slot)] : Point { m_columnX, m_columnY };
    }
    // A parked member is hidden by its zero scale, so its alpha can stay at 1.
    const double alpha = on ? std::min(1.0, a) : 1.0;
    // Puts the centre of the drawn art on the target, wherever the button's origin lies: cx = 20
    // at sx = 1 and k = 2 shifts the button 40 to the left.
    m.btn->setPosition(target.x - m.cx * m.sx * k, target.y - m.cy * m.sy * k);
    if (m.btn->scaleX() != m.sx * k || m.btn->scaleY() != m.sy * k) {
      m.btn->setScaleX(m.sx * k);
      m.btn->setScaleY(m.sy * k);
    }
    m.btn->setAlpha(alpha);
    if (m.rider) {
      m.rider->setPosition(m.btn->x() + m.rdx * k, m.btn->y() + m.rdy * k);
      m.rider->setScaleX(m.rsx * k);
      m.rider->setScaleY(m.rsy * k);
      m.rider->setAlpha(alpha);
    }
  }
  updateArrows();
}

double IconCarousel::wrap(double p) const {
  const int n = int(m_shown.size());
  if (n <= SLOTS) return 0;
  // fmod keeps the sign, so n is added and the result folded again: with n = 7, -1 becomes 6 and 7
  // becomes 0.
  return std::fmod(std::fmod(p, double(n)) + n, double(n));
}

void IconCarousel::stepBy(int direction) {
  if (int(m_shown.size()) <= SLOTS || direction == 0) return;
  // Counts from the goal of a running settle, not from the moving pos, so two quick clicks travel
  // two full slots.
  settleTo((m_goal ? *m_goal : roundHalfUp(pos)) + (direction > 0 ? 1 : -1));
}

void IconCarousel::settleTo(double target) {
  if (m_tween) m_tweener->kill(m_tween);
  m_tween = 0;
  if (std::abs(target - pos) < 0.001) {
    pos = target;
    finish();
    return;
  }
  // The goal may lie outside 0 to n, so the tween crosses the seam the short way: with n = 7, a
  // step on from 6 runs to 7 and finish turns that into 0.
  m_goal = target;
  // Time grows with the square root of the distance: one slot takes 0.35 s, four take 0.7 s, and
  // 0.8 s is the ceiling.
  const double seconds = std::min(0.8, TWEEN * std::sqrt(std::abs(target - pos)));
  platform::TweenProperty property;
  property.name = "pos";
  property.get = [this] { return pos; };
  property.set = [this](double v) { pos = v; };
  property.to = target;
  platform::TweenOptions options;
  options.target = this;
  options.owner = m_life.lifeToken();
  options.onUpdate = m_life.guard([this] { layout(); });
  options.onComplete = m_life.guard([this] {
    m_tween = 0;
    finish();
  });
  m_tween = m_tweener->to(seconds, { property }, options);
}

void IconCarousel::finish() {
  m_goal.reset();
  pos = wrap(roundHalfUp(pos));
  layout();
}

bool IconCarousel::overRail(double stageX, double stageY) const {
  for (const Member& m : m_shown) {
    // Parked members have no area to hit. Gaps between buttons do not count as the rail either.
    if (m.btn->scaleX() == 0 || m.btn->scaleY() == 0) continue;
    const Rectangle r = m.btn->getBounds(m.btn->root());
    if (r.contains(stageX, stageY)) return true;
  }
  return false;
}

// Drag distances are measured in the host's coordinates, the same units as STEP, so a scaled
// screen still scrolls in step with the pointer.
double IconCarousel::hostY(const MouseEvent& e) const { return m_host->globalToLocal({ e.stageX, e.stageY }).y; }

void IconCarousel::onUpClick(MouseEvent&) { stepBy(-1); }
void IconCarousel::onDownClick(MouseEvent&) { stepBy(1); }

void IconCarousel::onWheel(MouseEvent& e) {
  if (e.delta == 0 || !overRail(e.stageX, e.stageY)) return;
  stepBy(e.delta < 0 ? 1 : -1);
}

void IconCarousel::onPress(MouseEvent& e) {
  // Cleared on every press, so a drag that ended without a click cannot swallow a later one.
  m_swallow = false;
  Stage* stage = m_host->stage();
  if (!stage || !overRail(e.stageX, e.stageY)) return;
  m_pressed = true;
  m_pressY = hostY(e);
  dropStageListeners();
  m_stage = stage;
  // Move and release are heard on the stage, because a drag may leave the host while the button is
  // held.
  m_stageListeners.push_back(
      stage->on<MouseEvent>(MouseEvent::MOUSE_MOVE, m_life.guard([this](MouseEvent& ev) { onMove(ev); })));
  m_stageListeners.push_back(
      stage->on<MouseEvent>(MouseEvent::MOUSE_UP, m_life.guard([this](MouseEvent& ev) { onRelease(ev); })));
}

void IconCarousel::dropStageListeners() {
  // The stage is the host's own while the press lasts; once the host has left it, the stage's listeners have
  // nothing left to reach (they test the carousel's life first).
  if (m_stage && m_host && m_host->stage() == m_stage) {
    for (EventListenerId id : m_stageListeners) m_stage->removeEventListener(id);
  }
  m_stageListeners.clear();
  m_stage = nullptr;
}

void IconCarousel::onMove(MouseEvent& e) {
  if (!m_pressed) return;
  const double y = hostY(e);
  const int64_t now = m_tweener->runtime().now();
  if (!m_dragging) {
    // Smaller movements remain a click. From here on the drag takes over from a running settle,
    // starting at the pos it had reached.
    if (std::abs(y - m_pressY) < SWIPE_MIN) return;
    m_dragging = true;
    if (m_tween) m_tweener->kill(m_tween);
    m_tween = 0;
    m_goal.reset();
    m_dragStart = pos;
    m_travel = 0;
    m_speed = 0;
    m_lastY = y;
    m_lastTime = now;
  }
  if (int(m_shown.size()) <= SLOTS) return;
  // Skips events with the same timestamp, which would divide by zero. Each sample counts half
  // against the running average, in slots per second; moving up is positive, like pos.
  if (now > m_lastTime) {
    m_speed = 0.5 * m_speed + 0.5 * ((m_lastY - y) / STEP) / (double(now - m_lastTime) / 1000.0);
  }
  m_lastY = y;
  m_lastTime = now;
  pos = m_dragStart + (m_pressY - y) / STEP;
  m_travel = std::max(m_travel, std::abs(pos - m_dragStart));
  layout();
}

void IconCarousel::onRelease(MouseEvent&) {
  dropStageListeners();
  if (m_dragging) {
    // Set even when the rail is too short to scroll, as the gesture was still a drag.
    m_swallow = true;
    if (int(m_shown.size()) > SLOTS) {
      const int64_t now = m_tweener->runtime().now();
      // A pointer held still for more than 100 ms before release has lost its fling. Otherwise a
      // speed of 10 slots per second adds 10 * 0.15 = 1.5 slots.
      const double speed = now - m_lastTime <= 100 ? m_speed : 0;
      double target = roundHalfUp(pos + std::clamp(speed * FLING, -MAX_FLING, MAX_FLING));
      // A short swipe that would round back to its start still moves one slot: from 2 to 2.3
      // without speed settles on 3.
      if (target == roundHalfUp(m_dragStart) && m_travel < 0.5) {
        target = roundHalfUp(m_dragStart) + (pos >= m_dragStart ? 1 : -1);
      }
      m_pressed = m_dragging = false;
      settleTo(target);
      return;
    }
  }
  m_pressed = m_dragging = false;
}

void IconCarousel::onClickCapture(MouseEvent& e) {
  if (!m_swallow) return;
  m_swallow = false;
  e.stopImmediatePropagation();
}

}  // namespace dw
