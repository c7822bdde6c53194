#pragma once
// The daily rewards "Panels.DailyRewards", opened from the HUD's btn_DailyRewards (shown to premium accounts): the
// day's tokens, the day's XP taken at once or as double-XP time, and from level SCROLL_LEVEL one Scroll of Wisdom a
// day. The server says what is open ("DailyReward.getDailyData") and grants each claim; a claim plays its animation,
// whose frame REFRESH_FRAME asks the server for the day again.
//
// The double-XP time counts down on `txt_1` as days:hours:minutes, TICK_SECONDS every TICK_MS with one tick pending,
// never below 0.
//
// A claim that was sent is the server's: its tokens or XP are written to the player record even when its reply comes
// after the screen closed, and draw nothing then.
//
// Art (fixtures/art/DailyRewards.cpp): the class's own clip with `claim_0` (tokens), `claim_1` (XP), `claim_3`
// (double XP), `claim_2` (the scroll), `btnClose`, the texts `txt_0`, `txt_1` and `txt_2` (the scroll's level note),
// and the animations `tokenAni` and `xpAni` with the labels "idle" and "show".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class DailyRewards : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.DailyRewards";
  static constexpr int SCROLL_LEVEL = 80;
  static constexpr int REFRESH_FRAME = 26;
  static constexpr int64_t TICK_MS = 10000;
  static constexpr int64_t TICK_SECONDS = 10;
  static constexpr std::string_view TOMORROW = "Come back tomorrow!";
  static constexpr std::string_view SCROLL = "essential_10";

  DailyRewards(main& shell, const platform::Value& argument);

  // The double-XP countdown's text for a number of seconds: days:hours:minutes, plain numbers.
  static std::string timeLeft(int64_t seconds);

  void updateDisplay();
  void onClose() { destroy(); }
  int64_t secondsLeft() const { return m_timestamp; }

 private:
  void onDayState(const Reply& reply);
  void claimTokens();
  void claimXp();
  void claimDoubleXp();
  void claimScroll();
  // Sends a claim: what it shows reaches `shown` while the screen is open; what it writes into the player's record
  // (`record`) lands also once the screen has closed.
  void claim(std::string_view service, std::function<void(const Reply&)> shown,
             std::function<void(const Reply&, bool open)> record = {});
  void startCountdown(int64_t seconds);
  void updateTimeLeft();
  void failed(const Reply& reply);
  void hud(bool frameToo) const;
  void teardown() override;

  int64_t m_timestamp { -1 };
  uint64_t m_timeout { 0 };
};

}  // namespace dw
