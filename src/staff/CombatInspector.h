#pragma once
// The staff combat display inspector (F4 of the shell's staff keys, account type 99): once a second it walks every
// display object under the shell's screen host (in a battle, the battle screen) and reports what costs drawing time
// there: the objects of each kind, the clips that really animate, the objects with filters, blend modes, bitmap
// caching or at least half the stage in size, and one line for each unit holder of the battle. The report goes to
// the overlay at (6, 260), to the debug log and, while FILE_LOG is on, to the end of "kw_combat_inspector.log" in the
// client's own storage folder. It only reads: nothing on the inspected screen changes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/TextField.h"

namespace dw {

class main;

namespace staff {

class CombatInspector {
 public:
  static constexpr std::array<std::string_view, 4> PARTICIPANT_PREFIXES = { "charMc_", "enemyMc_", "charPetMc_",
                                                                            "enemyPetMc_" };
  static constexpr int64_t REPORT_MS = 1000;
  static constexpr size_t LIST_CAP = 6;
  static constexpr size_t HOLDER_LINES = 16;
  static constexpr double X = 6, Y = 260;
  static constexpr const char* FIRST_TEXT = "COMBAT INSPECTOR (F4) \u2014 sampling\u2026";
  static constexpr const char* NO_LOADER = "COMBAT INSPECTOR: no loader (not in a battle?)";
  // The log's name in the client's storage folder: fixed, never taken from outside.
  static constexpr const char* LOG_FILE = "kw_combat_inspector.log";
  // Every report is appended to the log while this is on.
  static inline bool FILE_LOG = true;

  // Hides the inspector when it is shown; else shows it on the shell's stage, its first scan on the next frame.
  static void toggle(main& shell);
  static void hide();
  static bool isVisible();
  // The overlay's text field, or null while hidden.
  static std::shared_ptr<platform::display::TextField> field();
};

}  // namespace staff
}  // namespace dw
