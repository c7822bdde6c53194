#pragma once
// The frame-rate tool's idle-animation presets, which also serve as a player option: whether the battle units of
// each kind play their idle animations. These three switches are the battle's own (BattleVars reads them).
#include <functional>

namespace dw {

class FpsDebug {
 public:
  // 0: all on; 1: players (the player's team and pets) off; 2: enemies off; 3: NPCs off; 4: all off; anything else
  // all on. A switch turned on makes the running battle's units of its kind stand idle again (resumeIdle).
  static void applyIdlePreset(int preset) {
    const bool players = idle_players, enemies = idle_enemies, npcs = idle_npcs;
    idle_players = preset != 1 && preset != 4;
    idle_enemies = preset != 2 && preset != 4;
    idle_npcs = preset != 3 && preset != 4;
    if (resumeIdle) resumeIdle(idle_players && !players, idle_enemies && !enemies, idle_npcs && !npcs);
  }
  // The preset the three switches form: 4 all off, 1/2/3 only that kind off, any other combination 0.
  static int idlePreset() {
    if (!idle_players && !idle_enemies && !idle_npcs) return 4;
    if (!idle_players && idle_enemies && idle_npcs) return 1;
    if (idle_players && !idle_enemies && idle_npcs) return 2;
    if (idle_players && idle_enemies && !idle_npcs) return 3;
    return 0;
  }
  static inline bool idle_players { true };
  static inline bool idle_enemies { true };
  static inline bool idle_npcs { true };
  // Set by the battle while one runs: the units of each kind whose switch was just turned on (and their pets)
  // play their standby animation again.
  static inline std::function<void(bool players, bool enemies, bool npcs)> resumeIdle;
};

}  // namespace dw
