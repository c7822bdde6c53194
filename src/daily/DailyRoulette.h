#pragma once
// The daily roulette "Panels.DailyRoulette", opened by name (the event menu's catalogue entry): one spin a day. The
// server picks the slice and keeps the login streak; the wheel spins for SPIN_DELAY_MS before "DailyRoulette.spin"
// goes out, then stops on the slice the reply names, the streak clip shows the streak, and the reply's XP, tokens and
// gold replace the player record's.
//
// A spin that was sent is the server's: its reply is written to the player record even when the screen has closed
// meanwhile, and draws nothing then. Closing before the delay ends sends no spin.
//
// Art (fixtures/art/DailyRoulette.cpp): the class's own clip with `panel`, holding the wheel `roulette` (frames 1 to 9
// its slices, 10 the failure, 11 the idle wheel; its child `last_frame` a clip of LAST_FRAME frames), the streak clip
// `consecutive` (frame n: n days), `btn_spin` and `btn_close`.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class DailyRoulette : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.DailyRoulette";
  static constexpr int64_t SPIN_DELAY_MS = 800;
  static constexpr int IDLE_FRAME = 11, FAILED_FRAME = 10, LAST_FRAME = 34;

  DailyRoulette(main& shell, const platform::Value& argument);

  // What the player can do.
  void spin();
  void closePanel() { destroy(); }

  bool spun() const { return m_spun; }

 private:
  void getData();
  void onData(const Reply& reply);
  void sendSpin();
  void showResult(int wheelFrame, int streakFrame);

  bool m_spun { false };
};

}  // namespace dw
