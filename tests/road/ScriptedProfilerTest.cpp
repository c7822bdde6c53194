// The profiler as the player meets it (fixtures/scripts/profiler.txt through the application object against the
// local server): the game's right-click menu shows and hides the readout, whose lower half lowers the frame rate,
// and its reset empties the kept settings while the ones in force stay.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "shell/Stats.h"
#include "shell/main.h"

namespace dw::test {
namespace {

TEST(ScriptedProfiler, TheMenuShowsTheReadoutThatSlowsTheGameAndResetsTheKeptSettings) {
  auto run = playRoad("profiler.txt", { "village.png", "profiler-menu.png", "profiler-readout.png",
                                        "profiler-slower.png", "profiler-hidden.png" });
  ASSERT_TRUE(run);
  main& shell = *run->app->document();
  EXPECT_EQ(shell.runtime().frameRate(), 39);
  EXPECT_FALSE(Stats::displayed) << "the second Show Profiler hid the readout";
  const auto store = shell.platformServices().store->named(Stats::SETTINGS_STORE);
  EXPECT_TRUE(store.keys().empty()) << "the options screen kept the quality there before the reset";
  EXPECT_EQ(shell.displayQuality(), "LOW");
}

}  // namespace
}  // namespace dw::test
