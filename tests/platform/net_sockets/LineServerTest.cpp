// The loopback line server against real sockets: a client that connects gets what the connect handler sends, then
// every broadcast line; a client that leaves is dropped; a port in use is refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/net/tcp/LineServer.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "support/LinePeer.h"

namespace dw::test {
namespace {

class LineServerTest : public ::testing::Test {
 protected:
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime rt { clock };
};

TEST_F(LineServerTest, AClientGetsItsGreetingThenEveryLineAndALeavingClientIsDropped) {
  std::string error;
  auto server = platform::LineServer::listen(rt, 0, &error);
  ASSERT_TRUE(server) << error;
  ASSERT_NE(server->port(), 0);
  int connects = 0;
  server->onConnect([&](platform::LineServer& s, platform::LineServer::ClientId id) {
    ++connects;
    s.send(id, "hello " + std::to_string(connects));
  });

  LinePeer first(server->port());
  ASSERT_TRUE(rt.runUntil([&] { return server->clientCount() == 1; }));
  EXPECT_EQ(first.line(rt), "hello 1");
  server->broadcast("one");
  server->broadcast("two — in UTF-8");
  EXPECT_EQ(first.line(rt), "one");
  EXPECT_EQ(first.line(rt), "two — in UTF-8");

  {
    LinePeer second(server->port());
    ASSERT_TRUE(rt.runUntil([&] { return server->clientCount() == 2; }));
    EXPECT_EQ(second.line(rt), "hello 2") << "the greeting comes before any later line";
    server->broadcast("three");
    EXPECT_EQ(second.line(rt), "three");
  }
  EXPECT_TRUE(rt.runUntil([&] { return server->clientCount() == 1; })) << "the closed client was dropped";
  server->broadcast("four");
  EXPECT_EQ(first.line(rt), "three");
  EXPECT_EQ(first.line(rt), "four");

  // The same port cannot be taken twice.
  EXPECT_FALSE(platform::LineServer::listen(rt, server->port(), &error));
  EXPECT_FALSE(error.empty());
  server->close();
  EXPECT_EQ(server->clientCount(), 0u);
}

}  // namespace
}  // namespace dw::test
