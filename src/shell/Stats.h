#pragma once
// The profiler: a readout of frames per second, frame time and memory at the top left of the stage, above
// everything, and the document object's right-click menu with "Show Profiler" (shows or hides the readout) and
// "Reset Preferences" (empties the settings store tolven_hart and writes it to disk at once; settings already in
// force stay until they are read again). Neither item is limited to staff. The initialisation task makes one and
// adds it to the stage for the whole run.
//
// While hidden it draws nothing and does no work. While showing it counts each frame, redraws one small text, and
// reads the memory figure once a second. A click on the readout changes the frame rate by one: down in its lower
// half, up in its upper half (the runtime keeps the rate within 24 to 40).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/display/TextField.h"

namespace dw {

class main;

class Stats : public platform::display::Sprite {
 public:
  static constexpr double WIDTH = 150, HEIGHT = 100;
  static constexpr double BYTES_TO_MB = 9.54e-7;
  static constexpr const char* SHOW_ITEM = "Show Profiler";
  static constexpr const char* RESET_ITEM = "Reset Preferences";
  static constexpr const char* SETTINGS_STORE = "tolven_hart";

  struct Colors {
    uint32_t bg { 4294967295u };
    uint32_t fps { 0xFFFF00 }, ms { 0xFFFF00 }, mem { 0xFFFF00 }, memmax { 0xFFFF00 };
  };

  // Whether a readout is showing (shared by all).
  static inline bool displayed { false };
  // Where the memory figure comes from (the process's memory in use, in bytes).
  static inline std::function<double()> memoryBytes;

  // Gives the target its right-click menu; draws nothing yet.
  static std::shared_ptr<Stats> create(main& target);
  explicit Stats(main& target);
  ~Stats() override;

  void onSelect();
  void clearSharedObject();
  // A click at the height y inside the readout.
  void onClick(double localY);
  void update();
  static std::string hex2css(uint32_t color);

  bool showing() const { return m_showing; }
  // The four lines as shown: FPS, MS, MEM and MAX.
  const std::array<std::string, 4>& entries() const { return m_entries; }
  const std::shared_ptr<platform::display::TextField>& field() const { return m_field; }
  double memMax() const { return m_memMax; }

 private:
  void showStats();
  void hideStats();
  void redraw();
  double frameRate() const;
  void setFrameRate(double rate);

  main* m_target;
  Colors m_colors;
  std::array<std::string, 4> m_entries;
  std::shared_ptr<platform::display::TextField> m_field;
  bool m_showing { false };
  int64_t m_timer { 0 }, m_ms { 0 }, m_msPrev { 0 };
  uint32_t m_fps { 0 };
  double m_mem { 0 }, m_memMax { 0 };
  platform::display::EventListenerId m_frameListener { 0 }, m_clickListener { 0 };
};

}  // namespace dw
