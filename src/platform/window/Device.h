#pragma once
// Facts of the machine the client runs on.
#include <cstdint>
#include <string>

namespace platform::device {

// The runtime's version text: a platform prefix ("LNX" on Linux, "WIN" on Windows, "MAC" on macOS, "AND" on Android,
// "IOS" on iOS), a blank and the runtime's version numbers.
std::string runtimeVersion();

struct Resolution {
  int width { 0 };
  int height { 0 };
};
// The primary screen's size in pixels; 0 by 0 where there is no display.
Resolution screenResolution();

// The memory the process has in use, in bytes (its resident set); 0 where the platform does not say.
uint64_t memoryInUse();

}  // namespace platform::device
