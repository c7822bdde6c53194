/*
 * Answers questions about the machine by asking SDL, or the proc file system on Linux, afresh at
 * each call and keeping nothing.
 */
#include "platform/window/Device.h"

#include <SDL.h>
#if defined(__linux__)
#include <unistd.h>

#include <fstream>
#endif
#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "platform/window/Window.h"

namespace platform::device {

std::string runtimeVersion() {
#if defined(__ANDROID__)
  const char* prefix = "AND";
#elif defined(__APPLE__) && TARGET_OS_IPHONE
  // __APPLE__ is defined on iOS as well as macOS, so the iOS test has to come first.
  const char* prefix = "IOS";
#elif defined(__APPLE__)
  const char* prefix = "MAC";
#elif defined(_WIN32)
  const char* prefix = "WIN";
#else
  const char* prefix = "LNX";
#endif
  SDL_version v;
  // The version of the SDL library actually loaded, not of the headers compiled against; 2.30.1 on
  // Linux gives "LNX 2,30,1,0".
  SDL_GetVersion(&v);
  return std::string(prefix) + " " + std::to_string(v.major) + "," + std::to_string(v.minor) + "," +
         std::to_string(v.patch) + ",0";
}

Resolution screenResolution() {
  // This also starts SDL's video part, which the display query needs.
  if (!Window::displayAvailable()) return {};
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(0, &mode) != 0) return {};
  return { mode.w, mode.h };
}

uint64_t memoryInUse() {
#if defined(__linux__)
  // The second figure of statm is the resident set, in pages.
  std::ifstream statm("/proc/self/statm");
  uint64_t size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  long page = sysconf(_SC_PAGESIZE);
  // With pages of 4096 bytes, 2500 resident pages give 10240000.
  return page > 0 ? resident * static_cast<uint64_t>(page) : 0;
#else
  return 0;
#endif
}

}  // namespace platform::device
