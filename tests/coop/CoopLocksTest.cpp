// The co-op lobby under a server that fails it, on the virtual clock: a request left unanswered takes its overlay
// down after its time-out and says so, and the room list's refresh tries again; a connection the server closes is told,
// takes a waiting overlay down, refuses requests while it is down and is connected again, after which the lobby works;
// one that cannot be made again ends in the connection's message. (A raid's end arriving in the lobby:
// CoopConnectionTest.)
#include "CoopFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

class CoopLocks : public CoopTest {
 protected:
  void mute(const std::shared_ptr<PVE_Menu>& lobby, Value functions) {
    lobby->network()->send({ { "action", "mute" }, { "functions", std::move(functions) } });
  }
  void press(const std::shared_ptr<PVE_Menu>& lobby, const char* button) { click(lobby->part(button)); }
  // The refresh of the room list that the lobby's button opened, over the lobby.
  void refreshList() {
    auto list = screen<PVE_RoomList>();
    ASSERT_TRUE(list);
    click(list->part("btn_refresh"));
  }
  size_t asked(const char* function) { return framesOf(received(), "pveManager", function).size(); }
};

TEST_F(CoopLocks, AnUnansweredRequestTakesItsOverlayDownAndTheButtonTriesAgain) {
  auto lobby = openLobby();
  ASSERT_TRUE(lobby);
  mute(lobby, Value::array({ "getRooms" }));
  press(lobby, "btn_room_list");
  ASSERT_TRUE(waitFor([&] { return asked("getRooms") == 1; }));
  EXPECT_TRUE(overlayUp());
  runtime.advance(PveNetwork::REQUEST_TIMEOUT_MS - 100);
  EXPECT_TRUE(overlayUp()) << "still within its time";
  EXPECT_TRUE(notices().empty());
  runtime.advance(200);
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(notices(), (std::vector<std::string> { std::string(PveNetwork::NO_ANSWER) }));
  EXPECT_TRUE(lobby->network()->connected()) << "the connection stays";
  EXPECT_TRUE(closeNotices(*stage)) << "the notice covers the lobby";

  // The way on: the list's refresh, once the server answers again.
  mute(lobby, Value::array());
  refreshList();
  EXPECT_TRUE(waitFor([&] { return asked("getRooms") == 2 && !overlayUp(); }));
  EXPECT_FALSE(lobby->network()->requestPending());
  runtime.advance(PveNetwork::REQUEST_TIMEOUT_MS);
  EXPECT_TRUE(notices().empty()) << "an answered request says nothing later";
}

TEST_F(CoopLocks, AClosedConnectionIsToldAndConnectedAgain) {
  auto lobby = openLobby();
  ASSERT_TRUE(lobby);
  auto network = lobby->network();
  // A request waits behind the overlay when the server ends the connection.
  mute(lobby, Value::array({ "getRooms" }));
  press(lobby, "btn_room_list");
  ASSERT_TRUE(waitFor([&] { return asked("getRooms") == 1; }));
  ASSERT_TRUE(overlayUp());
  network->send({ { "action", "disconnect" } });
  ASSERT_TRUE(waitFor([&] { return !network->connected(); }));
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(notices(), (std::vector<std::string> { std::string(PveNetwork::CONNECTION_LOST) }));
  EXPECT_TRUE(network->reconnecting());
  EXPECT_TRUE(closeNotices(*stage)) << "the notice covers the lobby";

  // While it is down a button raises no overlay and says why.
  refreshList();
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(notices(), (std::vector<std::string> { std::string(PveNetwork::CONNECTION_LOST) }));
  EXPECT_TRUE(closeNotices(*stage));

  runtime.advance(PveNetwork::RECONNECT_DELAY_MS);
  ASSERT_TRUE(waitFor([&] { return network->connected(); }));
  EXPECT_EQ(lobby->network(), network);
  EXPECT_TRUE(waitFor([&] { return framesOf(received(), "setCharacterInfo").size() == 2; }))
      << "the character is announced again";
  // The player presses refresh once the cover the reconnection may raise is down.
  ASSERT_TRUE(waitFor([&] { return !overlayUp(); }));
  refreshList();
  EXPECT_TRUE(waitFor([&] { return asked("getRooms") == 2 && !overlayUp(); })) << "a new connection is not muted";
}

TEST_F(CoopLocks, AConnectionThatCannotBeMadeAgainEndsInTheMessage) {
  auto lobby = openLobby();
  ASSERT_TRUE(lobby);
  auto network = lobby->network();
  // The server goes away for good.
  Character::pvePort = "1";
  network->send({ { "action", "disconnect" } });
  ASSERT_TRUE(waitFor([&] { return !network->connected(); }));
  for (int attempt = 0; attempt < PveNetwork::RECONNECT_ATTEMPTS; ++attempt) {
    runtime.advance(PveNetwork::RECONNECT_DELAY_MS);
    waitFor([&] { return notices().size() > 1 || network->reconnecting(); }, 3000);
  }
  ASSERT_TRUE(waitFor([&] { return notices().size() == 2; })) << notices().size();
  EXPECT_EQ(LAST_OF(notices()), PveNetwork::CONNECT_FAILED);
  EXPECT_FALSE(network->reconnecting());
  EXPECT_FALSE(overlayUp());
}

}  // namespace
}  // namespace dw::test
