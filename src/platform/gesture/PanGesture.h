#pragma once
// A pan (drag) recogniser on a display object: a press on the object or any of its children, then a move of more
// than `slop` stage pixels, begins the pan; every move after that is a change carrying the step's offset; the release
// ends it. Offsets are in stage pixels. Screens scroll panes by the offsets of each change.
//
// The recogniser holds its target and the stage weakly and removes its listeners when it is disposed or destroyed.
#include <functional>
#include <memory>

#include "platform/display/DisplayObject.h"

namespace platform {

class PanGesture {
 public:
  enum class State { Possible, Began, Changed, Ended, Cancelled };
  enum class Direction { Both, Horizontal, Vertical };
  static constexpr double DEFAULT_SLOP = 10;

  explicit PanGesture(const display::DisplayObjectPtr& target);
  ~PanGesture();
  PanGesture(const PanGesture&) = delete;
  PanGesture& operator=(const PanGesture&) = delete;

  State state() const { return m_state; }
  // The step of the last change (the whole way from the press for the change that begins the pan).
  double offsetX() const { return m_offsetX; }
  double offsetY() const { return m_offsetY; }
  double slop() const { return m_slop; }
  void setSlop(double px) { m_slop = px < 0 ? 0 : px; }
  Direction direction() const { return m_direction; }
  void setDirection(Direction d) { m_direction = d; }
  bool enabled() const { return m_enabled; }
  void setEnabled(bool on);

  // Heard in this order: began (once), changed (on the beginning step too, and every step after), ended.
  std::function<void(PanGesture&)> onBegan;
  std::function<void(PanGesture&)> onChanged;
  std::function<void(PanGesture&)> onEnded;

  // Stops listening for good.
  void dispose();

 private:
  void press(double x, double y);
  void move(double x, double y);
  void release();
  void stopTracking();

  std::weak_ptr<display::DisplayObject> m_target;
  std::weak_ptr<display::DisplayObject> m_stage;
  display::EventListenerId m_downListener { 0 };
  display::EventListenerId m_moveListener { 0 };
  display::EventListenerId m_upListener { 0 };
  State m_state { State::Possible };
  bool m_tracking { false };
  bool m_enabled { true };
  double m_slop { DEFAULT_SLOP };
  Direction m_direction { Direction::Both };
  double m_startX { 0 }, m_startY { 0 }, m_lastX { 0 }, m_lastY { 0 };
  double m_offsetX { 0 }, m_offsetY { 0 };
  std::shared_ptr<PanGesture*> m_self { std::make_shared<PanGesture*>(this) };
};

}  // namespace platform
