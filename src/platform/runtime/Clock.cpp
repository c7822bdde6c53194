/*
 * Measures elapsed time on the steady clock from each RealClock's construction, and wall time on
 * the system clock.
 */
#include "platform/runtime/Clock.h"

#include <chrono>

namespace platform {

static int64_t steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

RealClock::RealClock() : m_origin(steadyMs()) {}

int64_t RealClock::nowMs() const { return steadyMs() - m_origin; }

int64_t epochMs() {
  using namespace std::chrono;
  // Can jump either way when the system time is set, so intervals need nowMs.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace platform
