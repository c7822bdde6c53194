#pragma once
// A battle played on the virtual clock against the local server: a frame (25 ms) at a time, with a little real time
// after each for the sockets, until the condition holds or mostMs of game time have passed. beforeFrame runs first in
// every frame (a player's input, such as a jutsu clicked on the action bar).
#include <cstdint>
#include <functional>

#include "platform/runtime/Runtime.h"

namespace dw::test {

inline bool playFrames(platform::Runtime& runtime, const std::function<bool()>& done, int64_t mostMs,
                       const std::function<void()>& beforeFrame = {}) {
  for (int64_t t = 0; t < mostMs && !done(); t += 25) {
    if (beforeFrame) beforeFrame();
    runtime.advance(25);
    runtime.runUntil([] { return false; }, 2);
  }
  return done();
}

}  // namespace dw::test
