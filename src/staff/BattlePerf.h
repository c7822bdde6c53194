#pragma once
// The staff battle performance bisector (F3 of the shell's staff keys, account type 99): each press undoes the mode
// in force and applies the next of seven on whatever the screen host holds (in a battle, the battle screen and its
// unit holders), so that the frame-rate overlay (F12) shows what each kind of display cost takes. A mode remembers
// what it changed (the clips it stopped, the objects it hid or cached, the filters it took) and its undo gives back
// exactly that, so "OFF (all restored)" shows the screen as it was. A label at (6, 200) names the mode in force.
#include <array>
#include <memory>
#include <string_view>

#include "platform/display/DisplayObject.h"
#include "platform/display/TextField.h"

namespace dw {

class main;

namespace staff {

class BattlePerf {
 public:
  static constexpr int MODES = 7;
  static constexpr std::array<std::string_view, MODES> NAMES = {
    "OFF (all restored)", "FREEZE ALL ANIM", "HIDE ENEMIES",         "HIDE PLAYERS + PETS",
    "HIDE BACKGROUND",    "CACHE ALL RIGS",  "STRIP FILTERS (glow)",
  };

  // Undo the mode in force, then the next one; without a screen host nothing changes.
  static void cycle(main& shell);
  static int mode();
  static std::shared_ptr<platform::display::TextField> label();
  // Back to mode 0 with nothing remembered (the start of a run).
  static void reset();
};

}  // namespace staff
}  // namespace dw
