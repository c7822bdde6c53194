// The crew memory-steps minigame as the player meets it (fixtures/scripts/crew-minigame.txt through the application
// object against the local server): from the crew war board's minigame popup, the tutorial, the first stage and its
// countdown running out, the failure popup and back onto the board.
#include <gtest/gtest.h>

#include "RoadScript.h"

namespace dw::test {
namespace {

TEST(ScriptedCrewMiniGame, AnAttemptWhoseTimeRunsOutEndsBackOnTheBoard) {
  auto run = playRoad("crew-minigame.txt",
                      { "crew-minigame-tutorial.png", "crew-minigame-stage.png", "crew-minigame-answering.png",
                        "crew-minigame-failed.png", "crew-minigame-back.png" });
  ASSERT_TRUE(run);
}

}  // namespace
}  // namespace dw::test
