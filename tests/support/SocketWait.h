#pragma once
// Waiting on real sockets from a test on the virtual clock: the clock moves on about half as fast as real time, so
// that timers (slide-ins, reconnect delays, time-outs) run while the socket's traffic comes, and the engine's
// heartbeat never runs ahead of the server.
#include <chrono>
#include <functional>

#include "platform/runtime/Runtime.h"

namespace dw::test {

inline bool waitOnSockets(platform::Runtime& runtime, const std::function<bool()>& pred,
                          int64_t realTimeoutMs = 30000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (runtime.runUntil(pred, 20)) return true;
    runtime.advance(10);
  }
  return pred();
}

}  // namespace dw::test
