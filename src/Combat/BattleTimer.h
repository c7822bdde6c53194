#pragma once
// The turn timer of the local player in a PvE battle: TURN_SECONDS of countdown on the battle screen's
// `atk_turnTimerTxt` (its `txt`) from the hand-over of a player turn. Every action of the player stops it; when it
// runs out the countdown and the local player's action bar hide and, while the battle runs, the turn passes
// without an action (offline the agility bar runs at once; in a co-op raid the action "auto" is submitted). There
// is one countdown at a time, for the battle screen of BattleManager::getBattle(); starting one replaces the last
// without its expiry.
#include <cstdint>
#include <functional>

#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"

namespace dw {

class BattleTimer {
 public:
  BattleTimer() = delete;

  static constexpr int64_t TICK_MS = 1000;
  static inline int32_t turn_timer_seconds = 20;
  // Submits a co-op action (type, skill, target), set by the co-op client while it exists.
  static inline std::function<void(std::string_view type, std::string_view skill, int target)> submitCoopAction;

  static void startTurnTimer();
  static void stopTurnTimer();
  static bool isTurnTimerRunning();
  // Stops the countdown and forgets its runtime (the battle screen's teardown).
  static void destroy();
  // Seconds counted so far by the running countdown (0 when none runs).
  static int32_t ticks() { return s_ticks; }

 private:
  static void onTick();
  static void onExpired();
  static void showCountdown(bool visible, const std::string& text);

  static inline platform::TimerId s_timer { 0 };
  static inline platform::Runtime* s_runtime { nullptr };
  static inline int32_t s_ticks { 0 };
};

}  // namespace dw
