// The PvP lobby as the player meets it (fixtures/scripts/pvp-lobby.txt through the application object against the
// local server): the village's arena scroll opens it after the access check, the statistics, connection and players
// online show, a ranked search queues with the server, and the bug report reaches the server before the lobby
// closes back into the village and ends its connection.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "pvp/PvPSocket.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

TEST(ScriptedPvPLobby, TheArenaScrollOpensTheLobbyWhoseBugReportReachesTheServer) {
  auto run =
      playRoad("pvp-lobby.txt", { "pvp-arena-scroll.png", "pvp-lobby.png", "pvp-mode-choice.png", "pvp-matchmaking.png",
                                  "pvp-news.png", "pvp-rules.png", "pvp-bug-report.png", "pvp-back-in-village.png" });
  ASSERT_TRUE(run);
  EXPECT_FALSE(PvPSocket::getInstance()->socket()) << "the closed lobby took its connection with it";
  const auto reports = replyTo(*run, "DevServer.pvpBugReports", platform::Value::array());
  ASSERT_TRUE(reports);
  ASSERT_EQ((*reports)["result"].size(), 1u);
  EXPECT_EQ(ITEM_OF((*reports)["result"], 0)["title"], "Timer froze");
  EXPECT_EQ(ITEM_OF((*reports)["result"], 0)["description"], "The turn timer stopped at 3 seconds.");
}

}  // namespace
}  // namespace dw::test
