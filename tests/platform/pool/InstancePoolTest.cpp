// The shared counts of a pool's objects: handing a kept object out again allocates nothing, also after new objects
// were made in between. This program counts its allocations (it replaces the global operator new).
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "platform/display/MovieClip.h"
#include "platform/movie/Movie.h"
#include "support/CountedAllocations.h"

namespace {

using namespace platform;
using namespace platform::display;
using namespace platform::movie;

// A spark (a clip placing a dot), the dot, and a ring that nothing keeps.
constexpr std::string_view MOVIE = R"({
  "format": "dwmovie", "version": 1, "frameRate": 40,
  "symbols": [
    { "type": "clip", "frames": [ { "children": [ { "symbol": 1, "name": "dot" } ] } ] },
    { "type": "shape", "draw": [ ["beginFill", "#ffffff", 1], ["drawCircle", 0, 0, 2] ] },
    { "type": "shape", "draw": [ ["lineStyle", 1, "#ffffff"], ["drawCircle", 0, 0, 6] ] }
  ]
})";

long allocationsOf(const auto& step) {
  const long before = dw::bench::allocations();
  step();
  return dw::bench::allocations() - before;
}

TEST(InstancePool, AKeptObjectIsHandedOutAgainWithoutAllocatingWhateverWasMadeMeanwhile) {
  auto r = Movie::load(MOVIE);
  ASSERT_TRUE(r) << r.error;
  const Movie& movie = *r.movie;
  for (int symbol : { 0, 1 }) {
    SCOPED_TRACE(symbol);
    // Made, let go and handed out again once: the thread's lists have found their room.
    for (int round = 0; round < 2; ++round) movie.makeSymbol(symbol);
    ASSERT_EQ(movie.kept(symbol), 1u);
    // New rings, none of them kept: they take blocks of their own.
    std::vector<DisplayObjectPtr> rings;
    for (int i = 0; i < 8; ++i) rings.push_back(movie.makeSymbol(2));
    DisplayObjectPtr again;
    EXPECT_EQ(allocationsOf([&] { again = movie.makeSymbol(symbol); }), 0);
    ASSERT_TRUE(again);
    EXPECT_EQ(movie.kept(symbol), 0u);
    if (auto spark = std::dynamic_pointer_cast<MovieClip>(again)) {
      EXPECT_EQ(spark->numChildren(), 1);  // its dot, kept with it
    }
  }
}

}  // namespace
