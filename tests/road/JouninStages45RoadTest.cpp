// Jounin stages 4 and 5 as the player meets them (fixtures/scripts/jounin-stage45.txt through the application object
// against the local server, headless): kenta, whose first three stages are passed, opens the jounin exam board from
// the HUD and starts stage 4; the temple's briefing, its team battle won on auto battle and the pass; the board again
// and stage 5: the snake hunt's briefing on the map, the walk to the hunter, the first battle until the rivals
// interrupt, the second battle, the closing scene and the certificate, whose click reports the stage; and the board,
// which then shows both stages passed. A picture of each step is saved under snapshots/jounin-stage45/; the server
// counts both stages as passed.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "com/amf/Reply.h"
#include "missions/Mission_136.h"
#include "shell/main.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

TEST(ScriptedJouninStages45, TheTempleAndTheSnakeHuntArePlayedFromTheBoardToTheCertificateAndBothPassesReachTheServer) {
  auto run = playRoad(
      "jounin-stage45.txt",
      { "board-stage4.png", "temple-briefing.png", "temple-battle.png", "temple-passed.png", "temple-village.png",
        "board-stage5.png", "snake-briefing.png", "snake-map.png", "snake-battle-1.png", "snake-interrupted.png",
        "snake-battle-2.png", "snake-closing.png", "snake-certificate.png", "snake-village.png", "board-passed.png" });
  ASSERT_TRUE(run);
  auto& app = *run->app;
  auto hunt = std::dynamic_pointer_cast<Mission_136>(app.document()->exam_stage);
  ASSERT_TRUE(hunt);
  EXPECT_TRUE(hunt->ended());
  // What the server kept: both team stages passed (their reports carried the exam's two enemy ids).
  Value data;
  bool answered = false;
  app.document()->amf()->service("JouninExam.getData", Value::array({ Character::sessionkey, Character::char_id }),
                                 [&](const Value& reply) {
                                   data = reply;
                                   answered = true;
                                 });
  ASSERT_TRUE(app.runtime().runUntil([&] { return answered; }, 5000));
  ASSERT_TRUE(Reply(data).ok());
  EXPECT_EQ(platform::toInt(ITEM_OF(data["data"], 3)["status"]), 2);
  EXPECT_EQ(platform::toInt(ITEM_OF(data["data"], 4)["status"]), 2);
}

}  // namespace
}  // namespace dw::test
