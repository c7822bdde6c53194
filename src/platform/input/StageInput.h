#pragma once
// Feeds the window's raw input to the stage: pointer positions go from window pixels to stage points through the
// viewport, then the stage hit-tests and dispatches (capture, target, bubble) and keeps keyboard focus. The first
// finger down acts as the mouse, so gestures and buttons work by touch; other fingers are ignored until it lifts.
#include <cstdint>
#include <optional>

#include "platform/display/Stage.h"
#include "platform/input/InputEvent.h"
#include "platform/window/StageViewport.h"

namespace platform {

class StageInput {
 public:
  // Lines of a wheel turn are reported to the stage as this many units each.
  static constexpr int WHEEL_UNITS_PER_LINE = 3;

  explicit StageInput(display::Stage& stage) : m_stage(stage) {}

  void setViewport(const StageViewport& viewport) { m_viewport = viewport; }
  const StageViewport& viewport() const { return m_viewport; }

  void handle(const InputEvent& event);

 private:
  display::Modifiers modifiers(const InputEvent& e) const;

  display::Stage& m_stage;
  StageViewport m_viewport;
  std::optional<int64_t> m_finger;
  bool m_shift { false }, m_ctrl { false }, m_alt { false };
};

}  // namespace platform
