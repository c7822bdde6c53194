#pragma once
// The idle-animation presets, a player option (the options screen's five choices, applied at start-up): whether the
// battle units of each kind play their idle animations. These three switches are the battle's own (BattleVars reads
// them); the staff frame-rate overlay flips them too.
#include <functional>
#include <string_view>

namespace dw {

class FpsDebug {
 public:
  static constexpr int IDLE_PRESET_ALL = 0, IDLE_PRESET_PLAYER = 1, IDLE_PRESET_ENEMY = 2, IDLE_PRESET_NPC = 3,
                       IDLE_PRESET_OFF = 4;

  // 0: all on; 1: players (the player's team and pets) off; 2: enemies off; 3: NPCs off; 4: all off; anything else
  // all on. Each category whose switch it leaves on plays its standby in the running battle again (setIdle).
  static void applyIdlePreset(int preset) {
    setIdle("players", preset != IDLE_PRESET_PLAYER && preset != IDLE_PRESET_OFF);
    setIdle("enemies", preset != IDLE_PRESET_ENEMY && preset != IDLE_PRESET_OFF);
    setIdle("npcs", preset != IDLE_PRESET_NPC && preset != IDLE_PRESET_OFF);
  }
  // The preset the three switches form: 4 all off, 1/2/3 only that kind off, any other combination 0.
  static int idlePreset() {
    if (!idle_players && !idle_enemies && !idle_npcs) return IDLE_PRESET_OFF;
    if (!idle_players && idle_enemies && idle_npcs) return IDLE_PRESET_PLAYER;
    if (idle_players && !idle_enemies && idle_npcs) return IDLE_PRESET_ENEMY;
    if (idle_players && idle_enemies && !idle_npcs) return IDLE_PRESET_NPC;
    return IDLE_PRESET_ALL;
  }
  // The switch of a category ("players", "enemies", "npcs", or "all" for the three). Switched on, whether it was on
  // or not, the running battle's units of that category (and their pets) go back into their standby at once;
  // switched off, nothing changes at once: each unit stands still at its next return to standby.
  static void setIdle(std::string_view category, bool on) {
    const bool all = category == "all";
    if (all || category == "players") idle_players = on;
    if (all || category == "enemies") idle_enemies = on;
    if (all || category == "npcs") idle_npcs = on;
    if (on && resumeIdle) resumeIdle(category);
  }
  static inline bool idle_players { true };
  static inline bool idle_enemies { true };
  static inline bool idle_npcs { true };
  // Set by the PvE battle engine: its running battle's units of the category ("all" for every one) and their pets
  // play their standby animation again; nothing without a battle.
  static inline std::function<void(std::string_view category)> resumeIdle;
  // Shows the staff frame-rate overlay on the stage: set by the staff tools of a staff program, none elsewhere.
  static inline std::function<void()> showOverlay;
};

}  // namespace dw
