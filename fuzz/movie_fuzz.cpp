// Fuzz target of the movie loader: any bytes must give a movie or an error text, never a crash, and a movie that
// loads must instantiate and play its clips.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "platform/log/Log.h"
#include "platform/movie/Movie.h"
#include "platform/runtime/Runtime.h"

using namespace platform;

// The stage hooks itself into the runtime; no stage ticks here, so the runtime is left out of this build.
ListenerId Runtime::addFrameListener(std::function<void()>) { return 0; }
void Runtime::removeFrameListener(ListenerId) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (Log::setEnabled(false), true);
  (void)quiet;
  movie::LoadLimits limits;
  limits.maxBitmapPixels = 1 << 16;
  limits.maxFrames = 2000;
  limits.maxInstanceObjects = 2000;
  auto r = movie::Movie::load(std::span<const uint8_t>(data, size), limits);
  if (!r) {
    // The same bytes as the body of a packed movie walk the container and inflate paths.
    if (size < 4096) {
      auto packed = movie::Movie::pack(std::string_view(reinterpret_cast<const char*>(data), size), size % 2 == 0);
      r = movie::Movie::load(std::span<const uint8_t>(packed), limits);
    }
    if (!r) return 0;
  }
  for (size_t i = 0; i < r.movie->symbolCount() && i < 50; ++i) {
    auto obj = r.movie->makeSymbol(static_cast<int>(i));
    if (auto clip = std::dynamic_pointer_cast<display::MovieClip>(obj)) {
      for (int f = 0; f < clip->totalFrames() && f < 30; ++f) clip->advanceFrame();
      clip->gotoAndPlay(clip->totalFrames());
      clip->gotoAndStop(1);
    }
  }
  return 0;
}
