#pragma once
// A countdown in whole seconds, written once a second into the text fields of a holder clip in the units the
// caller asks for: "D" into `daysTxt`, "H" into `hoursTxt`, "M" into `minutesTxt`, "S" into `secondsTxt` (only
// the fields asked for need to exist). The first step runs at once, so the first figures are one second under
// the value given; the chain ends at zero (which it shows) or at stopCooldown, for good.
//
// Each unit counts within the next larger one, shown or not: hours are the hours within the day, so with "H" and
// "M" but no "D", 25 hours and 59 minutes read 01H 59M (the market's listings show their time left that way).
//
// Each step is a one-shot timer scheduled by the one before, so delays add up; the time is not re-read from a
// clock. The countdown's pending step goes with it, so it may be dropped at any time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/runtime/Runtime.h"

namespace dw {

class CooldownManager {
 public:
  static constexpr int64_t STEP_MS = 1000;

  // Steps run on the given runtime, or the current one.
  CooldownManager(std::shared_ptr<platform::display::DisplayObjectContainer> holder, int32_t secondsLeft,
                  std::vector<std::string> modes, platform::Runtime* runtime = nullptr);
  ~CooldownManager();
  CooldownManager(const CooldownManager&) = delete;
  CooldownManager& operator=(const CooldownManager&) = delete;

  // One step: a second less, the time written, the next step scheduled; nothing once stopped or at zero.
  void cooldown();
  void formatTime();
  void stopCooldown();

  int32_t secondsLeft() const { return m_secondsLeft; }
  bool active() const { return m_active; }

 private:
  bool shows(char unit) const;

  std::shared_ptr<platform::display::DisplayObjectContainer> m_holder;
  int32_t m_secondsLeft;
  std::vector<std::string> m_modes;
  platform::Runtime* m_runtime;
  bool m_active { true };
  platform::TimerId m_next { 0 };
};

}  // namespace dw
