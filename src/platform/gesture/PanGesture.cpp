/*
 * Turns mouse events into pan callbacks through a small state machine. The down listener stays on
 * the target until disposal; a press adds move and up listeners to the stage, so the drag goes on
 * when the pointer leaves the target, and stopTracking() takes them off again. Listeners reach the
 * recogniser through a weak handle to m_self, so one that outlives it does nothing.
 */
#include "platform/gesture/PanGesture.h"

#include <cmath>

#include "platform/display/Stage.h"

namespace platform {

using namespace display;

PanGesture::PanGesture(const DisplayObjectPtr& target) : m_target(target) {
  if (!target) return;
  std::weak_ptr<PanGesture*> self = m_self;
  m_downListener = target->on<MouseEvent>(MouseEvent::MOUSE_DOWN, [self](MouseEvent& e) {
    if (auto s = self.lock()) (*s)->press(e.stageX, e.stageY);
  });
}

PanGesture::~PanGesture() { dispose(); }

void PanGesture::dispose() {
  stopTracking();
  if (auto target = m_target.lock(); target && m_downListener) target->removeEventListener(m_downListener);
  m_downListener = 0;
  m_target.reset();
}

void PanGesture::setEnabled(bool on) {
  m_enabled = on;
  // Disabling in the middle of a pan leaves the state Cancelled and calls no callback; a press
  // that had not yet begun a pan just goes back to Possible.
  if (!on && m_tracking) {
    bool panning = m_state == State::Began || m_state == State::Changed;
    stopTracking();
    m_state = panning ? State::Cancelled : State::Possible;
  }
}

void PanGesture::press(double x, double y) {
  auto target = m_target.lock();
  if (!m_enabled || !target || !target->stage() || m_tracking) return;
  Stage* stage = target->stage();
  m_stage = stage->weak_from_this();
  auto stageObject = m_stage.lock();
  if (!stageObject) return;
  m_tracking = true;
  m_state = State::Possible;
  m_startX = m_lastX = x;
  m_startY = m_lastY = y;
  m_offsetX = m_offsetY = 0;
  std::weak_ptr<PanGesture*> self = m_self;
  m_moveListener = stageObject->on<MouseEvent>(MouseEvent::MOUSE_MOVE, [self](MouseEvent& e) {
    if (auto s = self.lock()) (*s)->move(e.stageX, e.stageY);
  });
  m_upListener = stageObject->on<MouseEvent>(MouseEvent::MOUSE_UP, [self](MouseEvent& e) {
    if (auto s = self.lock()) (*s)->release();
  });
}

void PanGesture::move(double x, double y) {
  if (!m_tracking) return;
  bool horizontal = m_direction != Direction::Vertical, vertical = m_direction != Direction::Horizontal;
  if (m_state == State::Possible) {
    double dx = horizontal ? x - m_startX : 0, dy = vertical ? y - m_startY : 0;
    // Only the enabled axes count. With a slop of 10 in both directions, a move of (6, 8) measures
    // exactly 10 and does not begin the pan, while (8, 8) measures about 11.3 and does.
    if (std::hypot(dx, dy) <= m_slop) return;
    m_state = State::Began;
    m_offsetX = dx;
    m_offsetY = dy;
    m_lastX = x;
    m_lastY = y;
    if (onBegan) onBegan(*this);
    // onBegan may have disabled or disposed the gesture, which ends tracking; the first change is
    // then not told.
    if (m_tracking && onChanged) onChanged(*this);
    return;
  }
  m_state = State::Changed;
  m_offsetX = horizontal ? x - m_lastX : 0;
  m_offsetY = vertical ? y - m_lastY : 0;
  m_lastX = x;
  m_lastY = y;
  if (onChanged) onChanged(*this);
}

void PanGesture::release() {
  if (!m_tracking) return;
  bool panning = m_state == State::Began || m_state == State::Changed;
  // Tracking ends and the offsets go to 0 before onEnded runs, so the callback sees no leftover
  // step.
  stopTracking();
  m_offsetX = m_offsetY = 0;
  m_state = panning ? State::Ended : State::Possible;
  if (panning && onEnded) onEnded(*this);
}

void PanGesture::stopTracking() {
  if (auto stage = m_stage.lock()) {
    if (m_moveListener) stage->removeEventListener(m_moveListener);
    if (m_upListener) stage->removeEventListener(m_upListener);
  }
  m_moveListener = m_upListener = 0;
  m_stage.reset();
  m_tracking = false;
}

}  // namespace platform
