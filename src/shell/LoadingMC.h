#pragma once
// The full-screen loading overlay: a black backdrop over the whole stage (and 400 px beyond it on every side),
// the logo filling from the bottom up once every CYCLE_FRAMES frames, and an optional status line under it.
// The fill is one snapshot of the logo taken when the overlay is made, shown darkened, with a full-colour copy
// revealed by a mask that moves up each frame; nothing is redrawn per frame, and the snapshot goes when the
// overlay leaves the display.
//
// Art (fixtures/art/Popups.cpp): the background clip `bg` (hidden; the backdrop replaces it) and the logo `logo`.
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "shell/Screen.h"

namespace dw {

class LoadingMC : public Screen {
 public:
  static constexpr std::string_view NAME = "LoadingMC";
  static constexpr int CYCLE_FRAMES = 60;
  static constexpr double BACKDROP_MARGIN = 400;
  static constexpr double DARKEN = 0.16;
  static constexpr double STATUS_GAP = 16;  // from the logo's bottom to the status line's top

  LoadingMC();
  ~LoadingMC() override;

  // The status line under the logo (null text: an empty line).
  void setStatus(const std::optional<std::string>& text);

  // The fill's step in its cycle (0: nothing lit, CYCLE_FRAMES - 1: all lit); for tests.
  int cycleStep() const { return m_step; }
  // How far the mask over the lit copy is shifted down now; nullopt once the fill is stopped (or there is none).
  std::optional<double> maskShift() const;
  const std::shared_ptr<platform::display::TextField>& statusLine() const { return m_status; }

  // The overlay leaves: the fill stops and its snapshot goes.
  void teardown() override { stopFill(); }

 private:
  void step();
  void stopFill();

  std::shared_ptr<platform::display::Bitmap> m_dark, m_lit;
  std::shared_ptr<platform::display::Shape> m_mask;
  std::shared_ptr<platform::display::TextField> m_status;
  platform::display::Rectangle m_logoBounds;
  double m_maskTop { 0 };
  int m_step { 0 };
  platform::display::EventListenerId m_frameListener { 0 }, m_removedListener { 0 };
};

}  // namespace dw
