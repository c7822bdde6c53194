#pragma once
// The frame-rate tool's idle-animation presets, which also serve as a player option: whether the battle units of
// each kind play their idle animations.
namespace dw {

class FpsDebug {
 public:
  // 1: players (the player's team and pets) off; 2: enemies off; 3: NPCs off; 4: all off; anything else all on.
  static void applyIdlePreset(int preset) {
    idle_players = preset != 1 && preset != 4;
    idle_enemies = preset != 2 && preset != 4;
    idle_npcs = preset != 3 && preset != 4;
  }
  static inline bool idle_players { true };
  static inline bool idle_enemies { true };
  static inline bool idle_npcs { true };
};

}  // namespace dw
