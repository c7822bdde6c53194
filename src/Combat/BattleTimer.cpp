/*
 * Counts a turn down with one repeating timer whose id, runtime and tick count are shared statics.
 * onTick raises the count and at the limit hands over to onExpired, which passes the turn;
 * stopTurnTimer clears the same state without passing it.
 */
#include "Combat/BattleTimer.h"

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "platform/display/TextField.h"

namespace dw {

namespace {

std::shared_ptr<platform::display::TextField> countdownText(Battle& battle) {
  return battle.part<platform::display::TextField>("atk_turnTimerTxt.txt");
}

}  // namespace

void BattleTimer::showCountdown(bool visible, const std::string& text) {
  auto battle = BattleManager::getBattle();
  if (!battle || battle->destroyed()) return;
  auto clip = battle->part("atk_turnTimerTxt");
  if (!clip) return;
  clip->setVisible(visible);
  if (auto field = countdownText(*battle)) field->setText(text);
  // The last index draws on top of the other children. Only a direct child can be moved this way.
  if (visible && clip->parent() == battle.get() && battle->numChildren() > 0)
    battle->setChildIndex(clip.get(), static_cast<int>(battle->numChildren()) - 1);
}

void BattleTimer::startTurnTimer() {
  if (isTurnTimerRunning()) stopTurnTimer();
  auto battle = BattleManager::getBattle();
  platform::Runtime* runtime = battle ? &battle->runtime() : platform::Runtime::current();
  if (!runtime) return;
  // Kept so that the timer is later cleared on the runtime that made it, even when the screen is
  // gone.
  s_runtime = runtime;
  s_ticks = 0;
  showCountdown(true, std::to_string(turn_timer_seconds));
  s_timer = runtime->setInterval(TICK_MS, [] { onTick(); });
}

void BattleTimer::onTick() {
  ++s_ticks;
  // With 20 seconds the first tick shows 19, and the twentieth shows 0 and expires.
  if (BattleVars::MATCH_RUNNING) showCountdown(true, std::to_string(turn_timer_seconds - s_ticks));
  if (s_ticks >= turn_timer_seconds) onExpired();
}

void BattleTimer::onExpired() {
  // The old timer is cleared before the turn passes, so a countdown started by that very call is
  // not wiped out.
  if (s_runtime && s_timer) s_runtime->clearTimer(s_timer);
  s_timer = 0;
  s_ticks = 0;
  auto battle = BattleManager::getBattle();
  if (battle && !battle->destroyed()) {
    showCountdown(false, "");
    const int slot = BattleVars::IS_ONLINE_PVE ? BattleVars::IS_ONLINE_SLOT : 0;
    if (auto bar = battle->part(Battle::getActionBarName(slot))) bar->setVisible(false);
  }
  if (!BattleVars::MATCH_RUNNING) return;
  if (BattleVars::IS_ONLINE_PVE) {
    if (submitCoopAction) submitCoopAction("auto", "", 0);
  } else {
    BattleManager::startRun();
  }
}

void BattleTimer::stopTurnTimer() {
  if (s_runtime && s_timer) s_runtime->clearTimer(s_timer);
  s_timer = 0;
  s_ticks = 0;
  showCountdown(false, "");
}

bool BattleTimer::isTurnTimerRunning() { return s_timer != 0 && s_runtime && s_runtime->hasTimer(s_timer); }

void BattleTimer::destroy() {
  stopTurnTimer();
  s_runtime = nullptr;
}

}  // namespace dw
