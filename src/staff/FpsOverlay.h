#pragma once
// The staff frame-rate overlay (F12 of the shell's staff keys, account type 99): at the top left of the stage, once a
// second, the measured frame rate, the frame times and slow frames, the memory in use and its growth, the number of
// display objects on the stage and the stage quality, and below them the three idle-animation switches, which the
// keys 1 to 4 flip while it is shown (taken ahead of the battle's own keys: the action bar's 1 to 4 wait meanwhile).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"

namespace dw {

class main;

namespace staff {

class FpsOverlay {
 public:
  static constexpr double X = 6, Y = 130;
  static constexpr int64_t REPORT_MS = 1000;
  static constexpr int KEY_PRIORITY = 1000;
  static constexpr const char* FIRST_TEXT = "FPS debug \u2014 measuring\u2026";

  // Hides the overlay when it is shown, else shows it on the shell's stage.
  static void toggle(main& shell);
  static void show(main& shell);
  static void hide();
  static bool isVisible();
  // The overlay's text field, or null.
  static std::shared_ptr<platform::display::TextField> field();
  // The memory in use in bytes (the process's own figure), replaceable for a test.
  static inline std::function<uint64_t()> memory;

  // The three report lines of a window of `elapsedMs` with `frames` frames.
  static std::string report(int frames, int64_t elapsedMs, int64_t longestMs, int slow, uint64_t memoryBytes,
                            uint64_t memoryBefore, double nominalFps, size_t objects, const std::string& quality);
  // "IDLE  1 players ON    2 enemies off   3 npcs ON    4 all".
  static std::string idleLine();
  // The display objects below a container, counted through every container.
  static size_t countTree(const platform::display::DisplayObjectContainer& root);
  // A key while the overlay is shown: true when it was one of 1 to 4 (top row or numeric pad) and was used.
  static bool onKey(uint32_t keyCode);
};

}  // namespace staff
}  // namespace dw
