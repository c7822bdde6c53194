// The local game server's socket channels, reached with the client's own socket.io and WebSocket clients: the PvP
// namespace (engine.io 4), the world chat (engine.io 3) and the co-op WebSocket.
#include <gtest/gtest.h>

#include "platform/net/socketio/SocketIo.h"
#include "platform/net/ws/WebSocket.h"
#include "platform/runtime/Clock.h"
#include "support/DevServer.h"

namespace {

using platform::SocketIo;
using platform::SocketIoEvent;
using platform::Value;

// The runtime is built on the clock, so the clock comes first. Replies arrive through callbacks
// while waitFor() runs the loop, for at most 10000 ms, so the tests need no threads or locks.
class DevServerSocketsTest : public ::testing::Test {
 protected:
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime rt { clock };
  dw::test::DevServer server;
  bool waitFor(const std::function<bool()>& pred) { return rt.runUntil(pred, 10000); }
};

TEST_F(DevServerSocketsTest, PvpChatAndCoopChannelsAnswer) {
  ASSERT_TRUE(server.ok()) << server.error();

  auto pvp = SocketIo::socket(rt, server.httpUrl("/pvp"));
  // Starts as null, which stands for "no event yet" in the wait below. The handler is registered
  // before connect() so that an early event is not missed.
  Value active;
  pvp->on("System.activePlayers", [&](const SocketIoEvent& e) { active = e.arg(0); });
  pvp->onConnect = [&] {
    pvp->emit("System.auth", { { { "character_id", 42 }, { "session_key", "k" }, { "ver", "1" } } });
  };
  pvp->connect();
  ASSERT_TRUE(waitFor([&] { return !active.is_null(); }));
  // This test's own connection is the one active player on a freshly started server.
  EXPECT_EQ(active, 1);

  platform::SocketIoOptions eio3;
  eio3.engineVersion = 3;
  auto chat = SocketIo::socket(rt, server.httpUrl("/global-chat"), eio3);
  Value history, message;
  chat->on("history", [&](const SocketIoEvent& e) { history = e.arg(0); });
  chat->on("message", [&](const SocketIoEvent& e) { message = e.arg(0); });
  // The three events are emitted in this order on connection: identify, open the chat, then post.
  // The test waits only for the posted message to come back, so the history has to be there by
  // then.
  chat->onConnect = [&] {
    chat->emit("auth", { { { "character_id", 42 }, { "session_key", "k" } } });
    chat->emit("open-chatbox");
    chat->emit("sendMessage", { "hello village" });
  };
  chat->connect();
  ASSERT_TRUE(waitFor([&] { return !message.is_null(); }));
  EXPECT_TRUE(history.is_array());
  EXPECT_EQ(platform::getString(message, "message"), "hello village");
  // The message sent carries no sender, so the id shows that the server kept the one given in
  // auth.
  EXPECT_EQ(platform::getInt(platform::at(message, "character"), "id"), 42);

  platform::WebSocket coop(rt);
  std::string reply;
  coop.onOpen = [&] { coop.send(R"({"action":"ping","ping":100})"); };
  coop.onMessage = [&](const std::string& data, bool) { reply = data; };
  coop.connect(server.wsUrl("/"));
  ASSERT_TRUE(waitFor([&] { return !reply.empty(); }));
  // Compared as parsed JSON, so spacing in the reply does not matter.
  EXPECT_EQ(platform::parseJson(reply), (Value { { "action", "pong" } }));
}

}  // namespace
