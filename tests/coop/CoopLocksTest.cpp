// The co-op lobby under a server that fails it, on the virtual clock: a request left unanswered takes its overlay
// down after its time-out and says so, and the room list's refresh tries again; a connection the server closes is told,
// takes a waiting overlay down, refuses requests while it is down and is connected again, after which the lobby works;
// one that cannot be made again is tried three times, each after its delay, and ends in the connection's message.
// (A raid's end arriving in the lobby: CoopConnectionTest.)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "CoopFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// A loopback port that takes each connection and closes it at once, as a host whose co-op server went away does,
// and counts them.
class CountingPort {
 public:
  CountingPort() {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(m_fd, 16) == 0 && ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
        ::fcntl(m_fd, F_SETFL, O_NONBLOCK) == 0)
      m_port = ntohs(address.sin_port);
  }
  ~CountingPort() {
    if (m_fd >= 0) ::close(m_fd);
  }
  CountingPort(const CountingPort&) = delete;
  CountingPort& operator=(const CountingPort&) = delete;
  int port() const { return m_port; }
  // The connections taken so far (those waiting are taken and closed now).
  int taken() {
    for (int fd; m_fd >= 0 && (fd = ::accept(m_fd, nullptr, nullptr)) >= 0;) {
      ::close(fd);
      ++m_taken;
    }
    return m_taken;
  }

 private:
  int m_fd { -1 };
  int m_port { 0 };
  int m_taken { 0 };
};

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

TEST_F(CoopLocks, AConnectionThatCannotBeMadeAgainIsTriedThreeTimesThenEndsInTheMessage) {
  auto lobby = openLobby();
  ASSERT_TRUE(lobby);
  auto network = lobby->network();
  // The server goes away for good: where it stood, each connection is taken and closed at once.
  CountingPort gone;
  ASSERT_GT(gone.port(), 0);
  Character::pvePort = std::to_string(gone.port());
  network->send({ { "action", "disconnect" } });
  ASSERT_TRUE(waitFor([&] { return !network->connected(); }));
  ASSERT_EQ(notices(), (std::vector<std::string> { std::string(PveNetwork::CONNECTION_LOST) }));
  // Each attempt comes its delay after the one before; the message comes with the last one's failure only.
  for (int attempt = 1; attempt <= PveNetwork::RECONNECT_ATTEMPTS; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    EXPECT_EQ(gone.taken(), attempt - 1) << "none before its delay";
    EXPECT_EQ(notices().size(), 1u) << "no message while attempts are left";
    runtime.advance(PveNetwork::RECONNECT_DELAY_MS);
    ASSERT_TRUE(waitFor([&] { return gone.taken() == attempt; }, 10000));
    if (attempt < PveNetwork::RECONNECT_ATTEMPTS) {
      ASSERT_TRUE(waitFor([&] { return network->reconnecting() && notices().size() == 1; }, 10000));
    }
  }
  ASSERT_TRUE(waitFor([&] { return notices().size() == 2; })) << notices().size();
  EXPECT_EQ(LAST_OF(notices()), PveNetwork::CONNECT_FAILED);
  EXPECT_EQ(gone.taken(), PveNetwork::RECONNECT_ATTEMPTS) << "three attempts in all";
  EXPECT_FALSE(network->reconnecting());
  EXPECT_FALSE(overlayUp());
  // And no more after the message.
  runtime.advance(PveNetwork::RECONNECT_DELAY_MS * 2);
  waitFor([&] { return gone.taken() > PveNetwork::RECONNECT_ATTEMPTS; }, 500);
  EXPECT_EQ(gone.taken(), PveNetwork::RECONNECT_ATTEMPTS);
}

// A co-op server that takes every connection in and closes it at once: the loss is told once, each attempt that the
// server turns out again is one of the RECONNECT_ATTEMPTS, and the last ends in CONNECT_FAILED; then nothing more
// comes, however long the lobby stays open.
TEST_F(CoopLocks, AServerThatClosesEveryConnectionUsesUpTheAttemptsAndSaysSoOnce) {
  NodeServer turnsOut(std::string(DW_SOURCE_DIR) + "/tests/peers/sockets/ws-server.js", { "--close-on-open" });
  ASSERT_TRUE(turnsOut.ok()) << turnsOut.error();
  Character::pvePort = std::to_string(turnsOut.port());
  auto lobby = openLobby(false);
  ASSERT_TRUE(lobby);
  ASSERT_TRUE(waitFor([&] { return lobby->network() && !notices().empty(); }));
  EXPECT_EQ(notices(), (std::vector<std::string> { std::string(PveNetwork::CONNECTION_LOST) }));
  auto network = lobby->network();
  const auto opens = [&] {
    size_t n = 0;
    for (const std::string& line : turnsOut.lines()) n += line.starts_with("open ");
    return n;
  };
  for (int attempt = 1; attempt <= PveNetwork::RECONNECT_ATTEMPTS; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_TRUE(network->reconnecting());
    runtime.advance(PveNetwork::RECONNECT_DELAY_MS);
    ASSERT_TRUE(waitFor([&] {
      return opens() == static_cast<size_t>(1 + attempt) && !network->connected() &&
             (network->reconnecting() || notices().size() == 2);
    }));
  }
  EXPECT_EQ(notices(), (std::vector<std::string> { std::string(PveNetwork::CONNECTION_LOST),
                                                   std::string(PveNetwork::CONNECT_FAILED) }));
  EXPECT_FALSE(network->reconnecting());
  EXPECT_FALSE(overlayUp());
  runtime.advance(60000);
  EXPECT_EQ(notices().size(), 2u) << "no notice more";
  EXPECT_EQ(opens(), static_cast<size_t>(1 + PveNetwork::RECONNECT_ATTEMPTS)) << "and no attempt more";
}

}  // namespace
}  // namespace dw::test
