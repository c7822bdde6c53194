#pragma once
// The staff talent lab (F9 of the shell's staff keys, account type 99): an overlay at (6, 6) that steps through the
// talent shop's families, EXTREME or SECRET, at a level from 1 to 10, and puts the family's skills onto the lead unit
// of the running battle between turns as if they were the character's own talents. Nothing is sent to the server.
// R puts the real loadout back, and so does closing the lab: the player record's talent skill string always (also
// after the battle has ended, so later battles and their results use the real talents), the unit when there is one.
// Keys, taken ahead of the battle's own: Left/Right family, Up/Down level, Tab EXTREME/SECRET, R restore.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/TextField.h"

namespace dw {

class main;

namespace staff {

class TalentLab {
 public:
  static constexpr int KEY_PRIORITY = 1000, MAX_LEVEL = 10;

  struct Family {
    std::string id;
    std::vector<std::string> skills, names;
  };

  static void toggle(main& shell);
  static void show(main& shell);
  static void hide();
  static bool isVisible();
  static std::shared_ptr<platform::display::TextField> field();
  // A key while the lab is shown: true when the lab used it.
  static bool onKey(uint32_t keyCode);
  // The highest level from `level` down to 1 that the talent level table holds for the skill; 0 for none.
  static int levelCap(const std::string& skillId, int level);
  static std::string readout();
};

}  // namespace staff
}  // namespace dw
