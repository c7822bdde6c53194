// The PvP connection against the local server's "/pvp" channel, on the virtual clock: authentication after every
// connect, the callback lists and subscriptions across the client's own reconnection and across a rebuild, replay
// routing, local delivery and destroy.
#include <gtest/gtest.h>

#include <optional>

#include "Storage/Character.h"
#include "com/net/Deployment.h"
#include "platform/log/Log.h"
#include "platform/runtime/Clock.h"
#include "pvp/PvPSocket.h"
#include "support/ClosedPort.h"
#include "support/DevServer.h"
#include "support/ListReads.h"

namespace {

using dw::PvPSocket;
using platform::SocketIoEvent;
using platform::Value;

// Stands in for the battle player. It keeps the names of the events diverted to it, ignoring their
// payloads, and counts how often it is stopped.
struct RecordingReplay : PvPSocket::Replay {
  std::vector<std::string> emits;
  int stops { 0 };
  void onEmit(const std::string& event, const Value&) override { emits.push_back(event); }
  void stop() override { ++stops; }
};

class PvPSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.emplace();
    ASSERT_TRUE(server->ok()) << server->error();
    // The host and the character's fields are static and are read when a connection is made, so
    // they are set before a test calls connect.
    dw::Deployment::setPvpHost(server->httpUrl());
    dw::Character::char_id = 42;
    dw::Character::sessionkey = "session-42";
    dw::Character::build_num = "Beta";
    // The lock lets a log line arrive on another thread while a test is counting lines in
    // logged().
    platform::Log::setSink([this](platform::Log::Level, std::string_view line) {
      std::lock_guard lock(logMutex);
      log.emplace_back(line);
    });
  }
  void TearDown() override {
    // The socket is a shared instance that outlives a test. It is destroyed first, while its
    // callbacks' fixture still exists, and the log sink, which also captures this, is removed
    // after it.
    PvPSocket::getInstance()->destroy();
    platform::Log::setSink(nullptr);
  }

  // Counts lines that contain the text, not occurrences: a line with the text twice adds one.
  size_t logged(std::string_view text) {
    std::lock_guard lock(logMutex);
    size_t n = 0;
    for (auto& l : log) n += l.find(text) != std::string::npos;
    return n;
  }
  bool waitFor(const std::function<bool()>& pred) { return rt.runUntil(pred, 10000); }

  // Connects and subscribes what the checks count.
  std::shared_ptr<PvPSocket> connected() {
    auto pvp = PvPSocket::getInstance();
    // connect comes before the subscriptions because on() without a socket registers nothing and
    // returns 0. The callbacks still see the first connection, which completes while the runtime
    // runs.
    pvp->connect(rt);
    pvp->onConnect([this] { ++connects; });
    pvp->onDisconnect([this](const std::string& reason) { reasons.push_back(reason); });
    pvp->on("System.activePlayers", [this](const SocketIoEvent&) { ++activePlayers; });
    pvp->on("Room.gear.set",
            [this](const SocketIoEvent& e) { gear.push_back(platform::getString(e.arg(0), "weapon")); });
    return pvp;
  }
  // The server echoes the gear record to an authenticated player only.
  bool gearEchoed(PvPSocket& pvp, const std::string& weapon) {
    pvp.emit("Room.gear.set", { Value { { "weapon", weapon } } });
    return waitFor([&] { return !gear.empty() && LAST_OF(gear) == weapon; });
  }

  // Declared before the runtime, which is built from it. Members are destroyed in reverse order,
  // so the server goes before the runtime and the clock.
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime rt { clock };
  std::optional<dw::test::DevServer> server;
  std::mutex logMutex;
  std::vector<std::string> log;
  int connects { 0 };
  int activePlayers { 0 };
  std::vector<std::string> reasons;
  std::vector<std::string> gear;
};

TEST_F(PvPSocketTest, ReconnectOnTheThirdAttemptAuthenticatesAgainWithEverySubscription) {
  auto pvp = PvPSocket::getInstance();
  EXPECT_EQ(pvp->on("System.activePlayers", [](const SocketIoEvent&) {}), 0u) << "no socket yet";
  pvp = connected();
  // The player count comes after authentication, so one of each means the connection is both open
  // and authenticated.
  ASSERT_TRUE(waitFor([&] { return connects == 1 && activePlayers == 1; }));

  // Connected: a second connect sends no second "System.auth" (it would bring a second count before the echo).
  pvp->connect(rt);
  ASSERT_TRUE(gearEchoed(*pvp, "wpn_first"));
  EXPECT_EQ(activePlayers, 1);

  // The server goes; the first two attempts (after 1 s and 2 s) are refused, the third (3 s later) gets through.
  int port = server->port();
  server->stop();
  std::optional<dw::test::ClosedPort> held(port);
  ASSERT_TRUE(held->ok()) << "the stopped server's port is held closed";
  ASSERT_TRUE(waitFor([&] { return reasons.size() == 1; }));
  // Errors logged up to the disconnect are left out: the attempts are counted from this number.
  size_t errorsBefore = logged("PvP socket error");
  for (int attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    // Stops one millisecond short of the delay, at 999, 1999 and 2999 ms, and checks that no
    // further error is logged. The single millisecond added below then makes the attempt due.
    rt.advance(attempt * 1000 - 1);
    EXPECT_FALSE(rt.runUntil([&] { return logged("PvP socket error") > errorsBefore + size_t(attempt) - 1; }, 150))
        << "attempt before its delay";
    if (attempt == 3) {
      // The held port must be released before a server can listen on it, and the server must be up
      // before the last millisecond triggers the third attempt.
      held.reset();
      dw::test::DevServer::Options again;
      again.port = port;
      server.emplace(again);
      ASSERT_TRUE(server->ok()) << server->error();
    }
    rt.advance(1);
    if (attempt < 3) {
      // Lets the refusal arrive before the clock moves on, so the next delay is measured from a
      // finished attempt.
      ASSERT_TRUE(waitFor([&] { return logged("PvP socket error") == errorsBefore + size_t(attempt); }));
    }
  }
  ASSERT_TRUE(waitFor([&] { return connects == 2 && activePlayers == 2; })) << "authenticated again";
  EXPECT_TRUE(pvp->socket()->connected());
  ASSERT_TRUE(gearEchoed(*pvp, "wpn_after_reconnect")) << "subscription alive and the server knows the player";
  // The refused attempts reported errors but no further disconnect.
  EXPECT_EQ(reasons.size(), 1u);
}

TEST_F(PvPSocketTest, ReconnectAfterTheAttemptsGaveUpRebuildsTheSocketWithItsSubscriptions) {
  auto pvp = connected();
  ASSERT_TRUE(waitFor([&] { return connects == 1 && activePlayers == 1; }));
  int port = server->port();
  server->stop();
  std::optional<dw::test::ClosedPort> held(port);
  ASSERT_TRUE(held->ok()) << "the stopped server's port is held closed";
  ASSERT_TRUE(waitFor([&] { return reasons.size() == 1; }));
  size_t errorsBefore = logged("PvP socket error");
  for (int attempt = 1; attempt <= PvPSocket::RECONNECT_ATTEMPTS; ++attempt) {
    // The delay grows by a second with each attempt and is capped at five: 1, 2, 3, 4 and 5
    // seconds.
    rt.advance(std::min<int64_t>(attempt * 1000, 5000));
    ASSERT_TRUE(waitFor([&] { return logged("PvP socket error") >= errorsBefore + attempt; })) << attempt;
  }
  // A further minute of virtual time is far beyond the longest delay, so one more attempt would
  // show as a sixth error.
  rt.advance(60'000);
  EXPECT_FALSE(rt.runUntil([&] { return logged("PvP socket error") > errorsBefore + 5; }, 200)) << "gave up";
  EXPECT_FALSE(pvp->socket()->active());

  // The player presses reconnect: a new socket, the same callbacks and subscriptions.
  held.reset();
  dw::test::DevServer::Options again;
  again.port = port;
  server.emplace(again);
  ASSERT_TRUE(server->ok()) << server->error();
  // The old socket is no longer active, so this call builds a new one, unlike a connect on a live
  // socket, which changes nothing.
  pvp->connect(rt);
  EXPECT_TRUE(pvp->coreListenersAttached());
  ASSERT_TRUE(waitFor([&] { return connects == 2 && activePlayers == 2; }));
  ASSERT_TRUE(gearEchoed(*pvp, "wpn_rebuilt"));
}

TEST_F(PvPSocketTest, CallbacksRunInOrderAndOneThatFailsDoesNotStopTheOthers) {
  auto pvp = PvPSocket::getInstance();
  pvp->connect(rt);
  std::vector<std::string> order;
  pvp->onConnect([&] { order.push_back("a"); });
  pvp->onConnect([&]() { throw std::runtime_error("card not ready"); });
  auto c = pvp->onConnect([&] { order.push_back("c"); });
  pvp->onConnect([&] { order.push_back("d"); });
  // Removed before the connection completes, so "c" must be absent from the order.
  pvp->off(c);
  pvp->on("System.activePlayers", [this](const SocketIoEvent&) { ++activePlayers; });
  // The count arrives after the connect callbacks have run, so the order can be compared without
  // waiting for it separately.
  ASSERT_TRUE(waitFor([&] { return activePlayers == 1; }));
  EXPECT_EQ(order, (std::vector<std::string> { "a", "d" }));
  EXPECT_EQ(logged("Error calling connect callback: card not ready"), 1u);

  // "connect" alone empties the connect callbacks and leaves the subscriptions.
  pvp->off("connect");
  pvp->disconnect();
  pvp->connect(rt);
  // The second count proves that the subscription survived both off("connect") and the new
  // connection, while the order below stays at its two entries.
  ASSERT_TRUE(waitFor([&] { return activePlayers == 2; }));
  EXPECT_EQ(order.size(), 2u);
}

TEST_F(PvPSocketTest, ReplayTakesTheBattleEmitsAndFeedsEventsLocally) {
  auto pvp = connected();
  ASSERT_TRUE(waitFor([&] { return activePlayers == 1; }));
  auto replay = std::make_shared<RecordingReplay>();
  pvp->setReplay(replay);
  pvp->setReplay(replay);
  EXPECT_EQ(replay->stops, 0) << "the same player is not stopped";

  // These six names cover battle, spectator, rematch and battle chat events. Each must reach the
  // replay and be recorded once, which the count of 6 below checks.
  for (const char* name : { "Battle.getPlayerInfo", "Battle.readyToFight", "Battle.spectator.ready",
                            "Battle.rematch.answer", "Battle.spectator.leave", "Conversation.battle.sendMessage" })
    pvp->emit(name, { Value { { "battle_id", "b1" } } });
  for (const char* name :
       { "Room.join", "Tournament.state", "System.listLiveMatches", "Conversation.lobby.sendMessage" })
    EXPECT_FALSE(PvPSocket::divertedToReplay(name)) << name;
  EXPECT_EQ(replay->emits.size(), 6u);
  ASSERT_TRUE(gearEchoed(*pvp, "wpn_during_replay")) << "room events still reach the server";

  Value started;
  pvp->on("Battle.started", [&](const SocketIoEvent& e) { started = e.arg(0); });
  // receive runs the subscribed handlers before it returns, so the record is compared at once,
  // without running the runtime.
  pvp->receive("Battle.started", Value { { "battleId", "b1" } });
  EXPECT_EQ(platform::getString(started, "battleId"), "b1");

  auto next = std::make_shared<RecordingReplay>();
  pvp->setReplay(next);
  EXPECT_EQ(replay->stops, 1);
  // A null replay ends the diversion and stops the current player, just as replacing it does.
  pvp->setReplay(nullptr);
  EXPECT_EQ(next->stops, 1);
  EXPECT_EQ(pvp->replay(), nullptr);

  // Destroy: the next instance is fresh, does nothing until connect, and connect opens a new connection.
  auto last = std::make_shared<RecordingReplay>();
  pvp->setReplay(last);
  pvp->destroy();
  EXPECT_EQ(last->stops, 1);
  auto fresh = PvPSocket::getInstance();
  EXPECT_NE(fresh, pvp);
  EXPECT_EQ(fresh->socket(), nullptr);
  // Emitted without a socket, so it must be dropped and not queued. A queued one would be echoed
  // before "wpn_fresh", and the count at the end would find it.
  fresh->emit("Room.gear.set", { Value { { "weapon", "dropped" } } });
  // Set to zero because the first instance already raised them; a leftover callback would then
  // show as a count above one.
  connects = 0;
  activePlayers = 0;
  fresh = connected();
  ASSERT_TRUE(waitFor([&] { return connects == 1 && activePlayers == 1; }));
  ASSERT_TRUE(gearEchoed(*fresh, "wpn_fresh"));
  EXPECT_EQ(std::count(gear.begin(), gear.end(), "dropped"), 0);
}

}  // namespace
