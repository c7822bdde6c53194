/*
 * Turns a clip to a new random angle whenever its first frame's script runs, using either the
 * built-in generator or a source set through setRandomSource.
 */
#include "shell/RandomTiltSymbol.h"

#include <random>

#include "platform/movie/ClipClasses.h"

namespace dw {

namespace {

// A function-local static is built on first use, so no start-up order between source files
// matters.
RandomTiltSymbol::RandomSource& injected() {
  static RandomTiltSymbol::RandomSource source;
  return source;
}

double draw() {
  if (injected()) return injected()();
  static std::mt19937_64 engine { std::random_device {}() };
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

}  // namespace

DW_REGISTER_CLASS(platform::movie::ClipClasses, "RandomTiltSymbol", RandomTiltSymbol);

RandomTiltSymbol::RandomTiltSymbol() { init(); }

RandomTiltSymbol::RandomTiltSymbol(std::shared_ptr<const platform::display::Timeline> timeline,
                                   std::shared_ptr<const platform::display::SymbolMaker> maker)
    : MovieClip(std::move(timeline), std::move(maker)) {
  init();
}

void RandomTiltSymbol::init() {
  // The turn comes first, so the art's own actions already see the new angle.
  addFrameScript(0, [this] {
    frame1();
    runMovieActions(0);
  });
}

void RandomTiltSymbol::setRandomSource(RandomSource source) { injected() = std::move(source); }

// A draw of 0.5 gives 0.5 * 180 - 140 = -50 degrees.
void RandomTiltSymbol::frame1() { setRotation(angleFor(draw())); }

}  // namespace dw
