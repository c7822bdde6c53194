#pragma once
// A decoration the art places: each time its first frame is entered it turns to a random angle, r * 180 - 140
// degrees for r from 0 up to but not including 1, so from -140 up to (not including) 40. Art gets it by exporting
// a clip as "RandomTiltSymbol"; the art's own actions on that frame still run after the turn.
#include <functional>
#include <memory>

#include "platform/display/MovieClip.h"

namespace dw {

class RandomTiltSymbol : public platform::display::MovieClip {
 public:
  static constexpr double SPAN = 180, LOWEST = -140;
  // Draws r from 0 up to but not including 1.
  using RandomSource = std::function<double()>;

  RandomTiltSymbol();
  RandomTiltSymbol(std::shared_ptr<const platform::display::Timeline> timeline,
                   std::shared_ptr<const platform::display::SymbolMaker> maker);

  // The draws of every tilt from now on; null puts back the platform's random source.
  static void setRandomSource(RandomSource source);
  static double angleFor(double r) { return r * SPAN + LOWEST; }

  // The first frame's action: a new angle.
  void frame1();

 private:
  void init();
};

}  // namespace dw
