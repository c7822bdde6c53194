/*
 * Shows part of a content object by moving a scroll rectangle over the inner view. Changes of
 * size, policy or source end in layout, which decides on the bars, works out the scroll limits and
 * pulls the positions inside them. The position setters use those limits and go straight to apply,
 * which moves the rectangle, redraws the bars and dispatches "scroll". A thumb drag listens on the
 * stage from press to release and feeds the same setters.
 */
#include "platform/widgets/ScrollPane.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"

namespace platform {

using namespace display;

namespace {
constexpr uint32_t TRACK_COLOR = 0xE6E6E6;
constexpr uint32_t THUMB_COLOR = 0x8C8C8C;

// Catches NaN as well as the infinities; std::clamp would hand a NaN straight through into the
// scroll position.
double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

ScrollPane::Policy ScrollPane::policyFromWord(std::string_view word) {
  std::string w;
  // The cast matters: std::tolower is undefined for negative char values, which bytes outside
  // ASCII can be.
  for (char c : word) w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (w == "on") return Policy::On;
  if (w == "auto") return Policy::Auto;
  return Policy::Off;
}

ScrollPane::ScrollPane()
    : m_view(std::make_shared<Sprite>()),
      m_hBar(std::make_shared<Sprite>()),
      m_vBar(std::make_shared<Sprite>()),
      m_hThumb(std::make_shared<Sprite>()),
      m_vThumb(std::make_shared<Sprite>()) {
  addChild(m_view);
  m_hBar->addChild(m_hThumb);
  m_vBar->addChild(m_vThumb);
  addChild(m_hBar);
  addChild(m_vBar);
  // Children own these listeners and die with the pane, so `this` cannot dangle.
  on<MouseEvent>(MouseEvent::MOUSE_WHEEL,
                 [this](MouseEvent& e) { setVerticalScrollPosition(m_vPos - e.delta * WHEEL_STEP); });
  m_vThumb->on<MouseEvent>(MouseEvent::MOUSE_DOWN, [this](MouseEvent& e) {
    // The thumb is a child of its track, so without this the same press would also page the pane.
    e.stopPropagation();
    startThumbDrag(true, e.stageX, e.stageY);
  });
  m_hThumb->on<MouseEvent>(MouseEvent::MOUSE_DOWN, [this](MouseEvent& e) {
    e.stopPropagation();
    startThumbDrag(false, e.stageX, e.stageY);
  });
  // A press on a track pages toward it.
  m_vBar->on<MouseEvent>(MouseEvent::MOUSE_DOWN, [this](MouseEvent& e) {
    e.stopPropagation();
    // Moves by one view height; the setter stops it at either end.
    setVerticalScrollPosition(m_vPos + (e.localY < m_vThumb->y() ? -m_viewHeight : m_viewHeight));
  });
  m_hBar->on<MouseEvent>(MouseEvent::MOUSE_DOWN, [this](MouseEvent& e) {
    e.stopPropagation();
    setHorizontalScrollPosition(m_hPos + (e.localX < m_hThumb->x() ? -m_viewWidth : m_viewWidth));
  });
  layout();
}

// The drag listeners sit on the stage, which can outlive the pane, so they are taken off here.
ScrollPane::~ScrollPane() { endThumbDrag(); }

void ScrollPane::setSize(double width, double height) {
  m_width = std::max(0.0, finiteOr(width, 0));
  m_height = std::max(0.0, finiteOr(height, 0));
  layout();
}

void ScrollPane::setSource(DisplayObjectPtr content) {
  // The old content is removed only while it is still in this view, as the caller may have moved
  // it to another parent meanwhile.
  if (m_source && m_source.get() != content.get() && m_source->parent() == m_view.get()) m_view->removeChild(m_source);
  m_source = std::move(content);
  if (m_source) m_view->addChild(m_source);
  // Back to the top left without a "scroll" event, since refreshPane ends in apply(false).
  m_hPos = m_vPos = 0;
  refreshPane();
}

void ScrollPane::setHorizontalScrollPolicy(Policy p) {
  m_hPolicy = p;
  layout();
}

void ScrollPane::setVerticalScrollPolicy(Policy p) {
  m_vPolicy = p;
  layout();
}

void ScrollPane::setHorizontalScrollPosition(double px) {
  // A NaN or infinite request keeps the current position. The limit is never below 0, as
  // std::clamp requires.
  double v = std::clamp(finiteOr(px, m_hPos), 0.0, m_hMax);
  // Wheeling on at the end of the content therefore redraws nothing and dispatches nothing.
  if (v == m_hPos) return;
  m_hPos = v;
  apply(true);
}

void ScrollPane::setVerticalScrollPosition(double px) {
  double v = std::clamp(finiteOr(px, m_vPos), 0.0, m_vMax);
  if (v == m_vPos) return;
  m_vPos = v;
  apply(true);
}

void ScrollPane::refreshPane() {
  m_contentWidth = m_contentHeight = 0;
  if (m_source) {
    // Measured from the view's origin, so content placed lower or further right scrolls that much more.
    Rectangle b = m_source->boundsThrough(m_source->renderMatrix(), true);
    if (!b.isEmpty()) {
      // Content lying wholly left of the origin has a negative right edge and counts as width 0.
      // Content 100 wide placed at x 50 counts as 150.
      m_contentWidth = std::max(0.0, b.right());
      m_contentHeight = std::max(0.0, b.bottom());
    }
  }
  layout();
}

// Each bar takes room from the other axis, so the order matters. In a 100 by 100 pane with both
// policies Auto, content of 90 by 120 needs the vertical bar; the view is then 85 wide, 90 no
// longer fits, and the horizontal bar follows. The view ends at 85 by 85 with limits 5 and 35.
void ScrollPane::layout() {
  auto wants = [](Policy p, double content, double room) {
    return p == Policy::On || (p == Policy::Auto && content > room);
  };
  m_viewWidth = m_width;
  m_viewHeight = m_height;
  m_vBarShown = wants(m_vPolicy, m_contentHeight, m_viewHeight);
  if (m_vBarShown) m_viewWidth = std::max(0.0, m_viewWidth - BAR_SIZE);
  m_hBarShown = wants(m_hPolicy, m_contentWidth, m_viewWidth);
  if (m_hBarShown) {
    m_viewHeight = std::max(0.0, m_viewHeight - BAR_SIZE);
    // The horizontal bar took room the vertical one may now need.
    if (!m_vBarShown && wants(m_vPolicy, m_contentHeight, m_viewHeight)) {
      // The horizontal bar needs no second look: it is already shown, and a narrower view only
      // makes it more needed.
      m_vBarShown = true;
      m_viewWidth = std::max(0.0, m_viewWidth - BAR_SIZE);
    }
  }
  m_hMax = std::max(0.0, m_contentWidth - m_viewWidth);
  m_vMax = std::max(0.0, m_contentHeight - m_viewHeight);
  // The limits may have shrunk below the old positions. This correction is silent, as apply gets
  // false.
  m_hPos = std::clamp(m_hPos, 0.0, m_hMax);
  m_vPos = std::clamp(m_vPos, 0.0, m_vMax);
  apply(false);
}

void ScrollPane::apply(bool notify) {
  m_view->setScrollRect(Rectangle { m_hPos, m_vPos, m_viewWidth, m_viewHeight });
  // A clear face under the content over the whole view, so presses on empty parts of the pane reach it (and its
  // pan gesture). It lies in content space, so it moves along with the scroll position.
  Graphics& g = m_view->graphics();
  g.clear();
  g.beginFill(0xFFFFFF, 0);
  g.drawRect(m_hPos, m_vPos, m_viewWidth, m_viewHeight);
  g.endFill();
  drawBars();
  // Last, so that listeners find the view and the bars already at the new position.
  if (notify) dispatchEvent(Event::SCROLL);
}

void ScrollPane::drawBars() {
  m_vBar->setVisible(m_vBarShown);
  m_hBar->setVisible(m_hBarShown);
  // One bar along an axis: a track as long as the view, and a thumb sized by how much of the content shows.
  auto draw = [](Sprite& bar, Sprite& thumb, bool vertical, double length, double pos, double max) {
    Graphics& track = bar.graphics();
    track.clear();
    track.beginFill(TRACK_COLOR);
    track.drawRect(0, 0, vertical ? BAR_SIZE : length, vertical ? length : BAR_SIZE);
    track.endFill();
    // Length plus scroll limit is the content's size when it overflows, and just the length when
    // it fits.
    double total = length + max;
    // A track of 85 with a limit of 35 gives 85 * 85 / 120, a thumb of about 60. Very long content
    // stops at MIN_THUMB, and a track shorter than that caps the thumb at its own length.
    double size = std::min(length, total > 0 ? std::max(MIN_THUMB, length * length / total) : length);
    Graphics& t = thumb.graphics();
    t.clear();
    t.beginFill(THUMB_COLOR);
    if (vertical)
      t.drawRoundRect(2, 0, BAR_SIZE - 4, size, 6);
    else
      t.drawRoundRect(0, 2, size, BAR_SIZE - 4, 6);
    t.endFill();
    // At the limit the thumb's far end meets the end of the track; with nothing to scroll it stays
    // at 0.
    double at = max > 0 ? (length - size) * pos / max : 0;
    if (vertical)
      thumb.setY(at);
    else
      thumb.setX(at);
  };
  if (m_vBarShown) {
    // The vertical bar is only as long as the view is high, so the corner stays free when both
    // bars show.
    m_vBar->setPosition(m_viewWidth, 0);
    draw(*m_vBar, *m_vThumb, true, m_viewHeight, m_vPos, m_vMax);
  }
  if (m_hBarShown) {
    m_hBar->setPosition(0, m_viewHeight);
    draw(*m_hBar, *m_hThumb, false, m_viewWidth, m_hPos, m_hMax);
  }
}

void ScrollPane::startThumbDrag(bool vertical, double stageX, double stageY) {
  // Ends a drag whose release never arrived, so two sets of listeners cannot run together.
  endThumbDrag();
  Stage* st = stage();
  if (!st) return;
  auto stageObject = st->weak_from_this().lock();
  if (!stageObject) return;
  m_dragStage = stageObject;
  m_dragVertical = vertical;
  // Stage coordinates, because the thumb itself moves under the pointer during the drag.
  m_dragStart = vertical ? stageY : stageX;
  // Every move is reckoned from this starting position, so clamping at an end does not add up to
  // drift.
  m_dragStartPos = vertical ? m_vPos : m_hPos;
  // Held weakly so the stage's listeners do not keep the pane alive; once it is gone they do
  // nothing.
  std::weak_ptr<DisplayObject> self = weak_from_this();
  m_dragMove = stageObject->on<MouseEvent>(MouseEvent::MOUSE_MOVE, [self](MouseEvent& e) {
    auto pane = std::dynamic_pointer_cast<ScrollPane>(self.lock());
    if (!pane) return;
    // Thumb travel to content travel, in the pane's own units.
    double scale = std::abs(pane->concatenatedMatrix().d) > 1e-9 ? pane->concatenatedMatrix().d : 1.0;
    double scaleX = std::abs(pane->concatenatedMatrix().a) > 1e-9 ? pane->concatenatedMatrix().a : 1.0;
    if (pane->m_dragVertical) {
      double room = pane->m_viewHeight - pane->m_vThumb->height();
      double moved = (e.stageY - pane->m_dragStart) / scale;
      // With 25 pixels of free track and a limit of 35, moving the thumb 12.5 scrolls by 17.5. A
      // thumb that fills its track leaves no room, and the test avoids dividing by zero.
      if (room > 0) pane->setVerticalScrollPosition(pane->m_dragStartPos + moved / room * pane->m_vMax);
    } else {
      double room = pane->m_viewWidth - pane->m_hThumb->width();
      double moved = (e.stageX - pane->m_dragStart) / scaleX;
      if (room > 0) pane->setHorizontalScrollPosition(pane->m_dragStartPos + moved / room * pane->m_hMax);
    }
  });
  m_dragUp = stageObject->on<MouseEvent>(MouseEvent::MOUSE_UP, [self](MouseEvent&) {
    if (auto pane = std::dynamic_pointer_cast<ScrollPane>(self.lock())) pane->endThumbDrag();
  });
}

// Does nothing harmful when no drag is running or the stage is already gone: the weak pointer then
// locks to null.
void ScrollPane::endThumbDrag() {
  if (auto s = m_dragStage.lock()) {
    s->removeEventListener(m_dragMove);
    s->removeEventListener(m_dragUp);
  }
  m_dragStage.reset();
  m_dragMove = m_dragUp = 0;
}

// The pane measures as its set size, however large the content is.
Rectangle ScrollPane::ownBounds(bool) const { return { 0, 0, m_width, m_height }; }

}  // namespace platform
