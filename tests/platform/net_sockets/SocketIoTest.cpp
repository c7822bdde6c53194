// The socket.io client against real socket.io servers from npm over loopback: socket.io 4 and 3 (engine.io protocol
// 4), socket.io 3 serving a protocol 3 client, and socket.io 2 (engine.io protocol 3). Every test runs against each.
#include "platform/net/socketio/SocketIo.h"

#include <gtest/gtest.h>

#include "platform/runtime/Clock.h"
#include "support/DevServer.h"
#include "support/ListReads.h"

namespace {

using platform::SocketIo;
using platform::SocketIoEvent;
using platform::SocketIoOptions;
using platform::SocketIoSocket;
using platform::Value;

const std::string PEER = std::string(DW_SOURCE_DIR) + "/tests/peers/sockets/sio-server.js";

struct Peer {
  const char* name;
  std::vector<std::string> args;
  // The engine.io protocol the client must speak to this server, which is not always the server's
  // own major version: socket.io 3 appears with both 4 and 3.
  int eio;
};

const std::vector<Peer>& peers() {
  // Built on the first call and kept, so the references handed out stay valid for the whole run.
  static const std::vector<Peer> list = {
    { "socket.io 4", { "--server", "4" }, 4 },
    { "socket.io 3", { "--server", "3" }, 4 },
    { "socket.io 3 with a protocol 3 client", { "--server", "3", "--eio3" }, 3 },
    { "socket.io 2", { "--server", "2" }, 3 },
  };
  return list;
}

Value bytes(std::initializer_list<uint8_t> b) { return Value::binary(std::vector<uint8_t>(b)); }

// What one socket reported, as lines.
struct Recorder {
  std::vector<std::string> notices;
  // Copies of the events, so their arguments and ack functions can be used after the handler has
  // returned.
  std::vector<SocketIoEvent> events;

  // The handlers capture this recorder's address, so it must not move while the socket can still
  // call them. Call it before connect() to miss nothing.
  void attach(SocketIoSocket& s, std::initializer_list<const char*> names) {
    s.onConnect = [this] { notices.push_back("connect"); };
    s.onDisconnect = [this](const std::string& r) { notices.push_back("disconnect:" + r); };
    s.onError = [this](const std::string& e) { notices.push_back("error:" + e); };
    s.onReconnectFailed = [this] { notices.push_back("reconnect failed"); };
    for (const char* name : names) s.on(name, [this](const SocketIoEvent& e) { events.push_back(e); });
  }
  size_t count(const std::string& prefix) const {
    size_t n = 0;
    // Matches only at the start of a line, so count("connect") does not include
    // "disconnect:transport close".
    for (const auto& s : notices) n += s.rfind(prefix, 0) == 0;
    return n;
  }
  // Gives the first event of that name, or null. The pointer goes into the vector, so it dies when
  // events is cleared or grows.
  const SocketIoEvent* find(const std::string& name) const {
    for (const auto& e : events)
      if (e.name == name) return &e;
    return nullptr;
  }
};

// A peer and one socket to it, with what the socket reported.
struct Conversation {
  // Kept on the heap by start(), because the socket's handlers point at rec inside this object.
  explicit Conversation(const std::vector<std::string>& args) : peer(PEER, args) {}
  dw::test::NodeServer peer;
  std::shared_ptr<SocketIoSocket> socket;
  Recorder rec;
};

class SocketIoTest : public ::testing::Test {
 protected:
  // Starts the peer, makes the socket and attaches the recorder, but does not connect. If the peer
  // did not start, socket stays null, so a test must check peer.ok() before it touches the socket.
  std::unique_ptr<Conversation> start(const Peer& p, const std::string& nsp, std::initializer_list<const char*> events,
                                      const std::vector<std::string>& extraArgs = {}) {
    std::vector<std::string> args = p.args;
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    auto c = std::make_unique<Conversation>(args);
    if (!c->peer.ok()) return c;
    c->socket = SocketIo::socket(rt, c->peer.httpUrl(nsp), options(p));
    c->rec.attach(*c->socket, events);
    return c;
  }

  // Must be declared before rt, which is initialised from it.
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime rt { clock };

  // Runs the runtime until pred holds and tells whether it did; timers on the virtual clock move
  // only when a test calls rt.advance().
  bool waitFor(const std::function<bool()>& pred, int ms = 10000) { return rt.runUntil(pred, ms); }
  // Steps the runtime (so queued frames go out) until the peer printed a line containing needle at or after from;
  // its index, or -1 after ms.
  int seen(const dw::test::NodeServer& peer, const std::string& needle, int ms = 5000, size_t from = 0) {
    int line = -1;
    // The peer is asked with a wait of 0, so the runtime keeps stepping between looks. Blocking in
    // waitForLine would hold back the very frames the peer is meant to print. With a short ms, a
    // result of -1 serves as the check that a line did not come.
    rt.runUntil([&] { return (line = peer.waitForLine(needle, 0, from)) >= 0; }, ms);
    return line;
  }
  SocketIoOptions options(const Peer& p) {
    SocketIoOptions o;
    o.engineVersion = p.eio;
    o.auth = { { "token", "t1" } };  // sent only by protocol 4
    o.query = { { "room", "a&b=c d!'()*%\xC3\xBC" } };  // reserved characters and UTF-8 arrive as they were
    return o;
  }
};

TEST_F(SocketIoTest, JoinsANamespaceAndExchangesEventsAcksAndBinaries) {
  // A failing ASSERT leaves the test, so the peers after the failing one are not tried; the trace
  // names which one it was.
  for (const auto& p : peers()) {
    SCOPED_TRACE(p.name);
    auto c = start(p, "/pvp", { "echo", "binary", "question" });
    ASSERT_TRUE(c->peer.ok()) << c->peer.error();
    auto& peer = c->peer;
    auto& s = c->socket;
    auto& rec = c->rec;
    s->connect();
    // connect() only starts the work; the result comes while the runtime runs.
    EXPECT_FALSE(s->connected());
    ASSERT_TRUE(waitFor([&] { return !rec.notices.empty(); }));
    ASSERT_EQ(rec.notices, std::vector<std::string> { "connect" });
    EXPECT_TRUE(s->connected());
    // A protocol 3 connect carries no auth, so that server prints an empty object although the
    // options hold a token.
    EXPECT_GE(seen(peer, p.eio == 4 ? R"(connect /pvp {"token":"t1"})" : "connect /pvp {}"), 0);
    EXPECT_GE(seen(peer, "query /pvp \"a&b=c d!'()*%\xC3\xBC\""), 0);

    s->emit("echo", { "text", { { "n", 1.5 }, { "list", { 1, 2 } } } });
    ASSERT_TRUE(waitFor([&] { return rec.find("echo"); }));
    EXPECT_EQ(rec.find("echo")->args, (Value { "text", { { "n", 1.5 }, { "list", { 1, 2 } } } }));

    Value acked;
    // The callback writes to a local by reference, and null marks that it has not run yet. The
    // wait below therefore also keeps acked alive until the answer is in.
    s->emit("ack", { 7, "seven" }, [&](const Value& args) { acked = args; });
    ASSERT_TRUE(waitFor([&] { return !acked.is_null(); }));
    EXPECT_EQ(acked, (Value { 7, "seven" }));

    // The server asks and waits for our acknowledgement.
    s->emit("ask", { "ready?" });
    ASSERT_TRUE(waitFor([&] { return rec.find("question"); }));
    EXPECT_EQ(rec.find("question")->arg(0), "ready?");
    ASSERT_TRUE(rec.find("question")->ack);
    // Answers from outside the handler: the stored event still knows which question it belongs to.
    rec.find("question")->ack({ "yes", 1 });
    EXPECT_GE(seen(peer, R"(answer ["yes",1])"), 0);

    // Binary attachments both ways.
    s->emit("binary");
    ASSERT_TRUE(waitFor([&] { return rec.find("binary"); }));
    const auto& bin = *rec.find("binary");
    EXPECT_EQ(bin.arg(0), bytes({ 1, 2, 3 }));
    EXPECT_EQ(bin.arg(1), (Value { { "data", bytes({ 255 }) } }));
    // Without this, find("echo") further down would return the first echo and pass at once. It
    // also ends the life of the reference bin.
    rec.events.clear();
    // Binaries at the top level and inside an object both travel as attachments. The peer prints
    // each as hex, so bytes 0 and 9 appear as "0009" and byte 7 as "07".
    s->emit("echo", { "blob", bytes({ 0, 9 }), { { "deep", { bytes({ 7 }) } } } });
    EXPECT_GE(seen(peer, R"(event /pvp echo ["blob",{"buffer":"0009"},{"deep":[{"buffer":"07"}]}])"), 0)
        << LAST_OF(peer.lines());
    ASSERT_TRUE(waitFor([&] { return rec.find("echo"); }));
    EXPECT_EQ(rec.find("echo")->args, (Value { "blob", bytes({ 0, 9 }), { { "deep", { bytes({ 7 }) } } } }));

    // Local delivery reaches the handlers and not the server.
    rec.events.clear();
    // The handlers run before receive() returns, so no wait is needed before the check.
    s->receive("echo", { "local" });
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].arg(0), "local");

    s->disconnect();
    // The notice is given inside disconnect() itself, before the server has heard of it.
    EXPECT_EQ(LAST_OF(rec.notices), "disconnect:io client disconnect");
    EXPECT_GE(seen(peer, "disconnect /pvp"), 0);
    // Emitted on a socket that has left, so it is dropped rather than kept for a later connection.
    s->emit("echo", { "after" });
    EXPECT_EQ(seen(peer, "after", 200), -1);
  }
}

TEST_F(SocketIoTest, AQuietDisconnectLeavesTheNamespaceAndReportsNothingMore) {
  for (const auto& p : peers()) {
    SCOPED_TRACE(p.name);
    auto c = start(p, "/pvp", { "echo" });
    ASSERT_TRUE(c->peer.ok()) << c->peer.error();
    auto& s = c->socket;
    auto& rec = c->rec;
    s->connect();
    ASSERT_TRUE(waitFor([&] { return s->connected(); }));
    // Unlike disconnect(), this gives no notice and detaches the event handlers, yet the server is
    // still told.
    s->disconnectQuietly();
    EXPECT_FALSE(s->active());
    EXPECT_GE(seen(c->peer, "disconnect /pvp"), 0);
    s->receive("echo", { "late" });  // an event that would still come finds no handler
    EXPECT_EQ(rec.notices, std::vector<std::string> { "connect" });
    EXPECT_TRUE(rec.events.empty());
  }
}

TEST_F(SocketIoTest, EmitsWhileConnectingGoOutAfterTheConnectInOrder) {
  for (const auto& p : peers()) {
    SCOPED_TRACE(p.name);
    auto c = start(p, "/pvp", { "tick" });
    ASSERT_TRUE(c->peer.ok()) << c->peer.error();
    auto& peer = c->peer;
    auto& s = c->socket;
    auto& rec = c->rec;
    // Replaces the recorder's handler, so no "connect" line is noted in this test.
    s->onConnect = [&] { s->emit("hello", { "first" }); };
    // Dropped because connect() has not been called; the burst below is emitted after that call
    // and is kept until the namespace is joined.
    s->emit("hello", { "dropped" });  // not active yet
    s->connect();
    s->emit("burst", { 40 });
    ASSERT_TRUE(waitFor([&] { return rec.events.size() == 40; }));
    // The 40 ticks carry their own index, so a lost, doubled or swapped one shows up here.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(rec.events[i].arg(0), i);
    int hello = seen(peer, R"(event /pvp hello ["first"])");
    int burst = seen(peer, "event /pvp burst");
    EXPECT_GE(hello, 0);
    // Both values are positions in the peer's output, so the smaller one reached the server first.
    EXPECT_LT(hello, burst) << "what the connect notice sends goes before what waited";
    EXPECT_EQ(seen(peer, "dropped", 100), -1);
  }
}

TEST_F(SocketIoTest, ServerSideEndsAndRefusals) {
  for (const auto& p : peers()) {
    SCOPED_TRACE(p.name);
    auto c = start(p, "/pvp", {});
    ASSERT_TRUE(c->peer.ok()) << c->peer.error();
    auto& peer = c->peer;
    auto& s = c->socket;
    auto& rec = c->rec;
    s->connect();
    ASSERT_TRUE(waitFor([&] { return s->connected(); }));
    // Asks the server to end the namespace from its side.
    s->emit("kick");
    ASSERT_TRUE(waitFor([&] { return rec.count("disconnect:"); }));
    EXPECT_EQ(LAST_OF(rec.notices), "disconnect:io server disconnect");
    EXPECT_FALSE(s->active());
    rt.advance(10'000);  // a namespace the server closed is not rejoined on its own
    // Moving the clock only fires timers; this gives a wrongly started connection time to show
    // itself before the count is taken.
    rt.runUntil([] { return false; }, 100);
    EXPECT_EQ(rec.count("connect"), 1u);

    // A namespace whose middleware refuses.
    auto refused = SocketIo::socket(rt, peer.httpUrl("/private"), options(p));
    Recorder r2;
    r2.attach(*refused, {});
    refused->connect();
    ASSERT_TRUE(waitFor([&] { return !r2.notices.empty(); }));
    // The same plain text is expected from each peer, whichever protocol carried the refusal.
    EXPECT_EQ(ITEM_OF(r2.notices, 0), "error:not allowed");
    EXPECT_FALSE(refused->connected());
  }
}

TEST_F(SocketIoTest, ReconnectsWithLinearBackOffAndGivesUpAfterTheLastAttempt) {
  for (const auto& p : peers()) {
    SCOPED_TRACE(p.name);
    auto c = start(p, "/pvp", { "echo" });
    ASSERT_TRUE(c->peer.ok()) << c->peer.error();
    auto& peer = c->peer;
    auto& s = c->socket;
    auto& rec = c->rec;
    s->connect();
    ASSERT_TRUE(waitFor([&] { return s->connected(); }));
    ASSERT_GE(seen(peer, "handshake 1"), 0);

    // The transport drops; the next two attempts are refused, the third gets through: 1 s, 2 s, 3 s.
    s->emit("refuse", { 2 });
    s->emit("drop");
    ASSERT_TRUE(waitFor([&] { return rec.count("disconnect:"); }));
    EXPECT_EQ(LAST_OF(rec.notices), "disconnect:transport close");
    for (int attempt = 1; attempt <= 3; ++attempt) {
      SCOPED_TRACE(attempt);
      // Handshake 1 was the first connection, so attempt n shows up as handshake n + 1.
      std::string line = "handshake " + std::to_string(attempt + 1);
      // Stops one millisecond short of the delay: for attempt 2 the clock moves 1999 ms with no
      // handshake 3, then one more millisecond brings it.
      rt.advance(attempt * 1000 - 1);
      EXPECT_EQ(seen(peer, line, 100), -1) << "too early";
      rt.advance(1);
      ASSERT_TRUE(waitFor([&] { return seen(peer, line, 0) >= 0; }));
      if (attempt < 3) {
        // The failure must be in before the clock moves again, since the wait for the next attempt
        // starts from it.
        ASSERT_TRUE(waitFor([&] { return rec.count("error:") == size_t(attempt); }));
      }
    }
    ASSERT_TRUE(waitFor([&] { return rec.count("connect") == 2; }));
    // The handlers attached before the drop still serve the new connection.
    s->emit("echo", { "still subscribed" });
    ASSERT_TRUE(waitFor([&] { return rec.find("echo"); }));

    // Five refused attempts, then the socket gives up; connect() starts afresh.
    s->emit("refuse", { 5 });
    s->emit("drop");
    ASSERT_TRUE(waitFor([&] { return rec.count("disconnect:") == 2; }));
    // The successful connect has reset the back-off, so the delays start at 1 s again. Two errors
    // remain from the first round, so attempt 3 waits 3 s and makes the fifth.
    for (int attempt = 1; attempt <= 5; ++attempt) {
      rt.advance(std::min(attempt, 5) * 1000);
      ASSERT_TRUE(waitFor([&] { return rec.count("error:") == size_t(2 + attempt); })) << attempt;
    }
    // There is no wait in between, so this notice must come together with the last error.
    EXPECT_EQ(LAST_OF(rec.notices), "reconnect failed");
    EXPECT_FALSE(s->active());
    s->connect();
    ASSERT_TRUE(waitFor([&] { return rec.count("connect") == 3; }));
  }
}

TEST_F(SocketIoTest, KeepsTheHeartbeatAndNoticesASilentServer) {
  for (const auto& p : peers()) {
    SCOPED_TRACE(p.name);
    // Protocol 4 servers ping every 200 ms of real time and drop a client that does not answer.
    auto c = start(p, "/", {},
                   p.eio == 4 ? std::vector<std::string> { "--ping-interval", "200", "--ping-timeout", "1000" }
                              : std::vector<std::string> {});
    ASSERT_TRUE(c->peer.ok()) << c->peer.error();
    auto& peer = c->peer;
    auto& s = c->socket;
    auto& rec = c->rec;
    s->connect();
    ASSERT_TRUE(waitFor([&] { return s->connected(); }));
    // Each beat searches behind the line found before it, so one heartbeat cannot be counted
    // twice.
    size_t from = 0;
    for (int beat = 0; beat < 3; ++beat) {
      // The protocol 3 ping timer runs on the virtual clock, so nothing is sent until the clock is
      // moved.
      if (p.eio == 3) rt.advance(25'000);  // the client pings at the server's interval
      int line = -1;
      ASSERT_TRUE(waitFor([&] { return (line = peer.waitForLine("heartbeat", 0, from)) >= 0; }))
          << beat << " " << testing::PrintToString(peer.lines()) << testing::PrintToString(rec.notices);
      from = static_cast<size_t>(line) + 1;
      // The server answers in order: once this acknowledgement is back, so is its answer to our ping.
      bool acked = false;
      s->emit("ack", {}, [&](const Value&) { acked = true; });
      ASSERT_TRUE(waitFor([&] { return acked; }));
    }
    EXPECT_EQ(rec.count("disconnect:"), 0u);
    if (p.eio == 4) {
      // No ping for the interval plus the time-out (virtual time runs ahead of the server's real one).
      for (int i = 0; i < 50 && !rec.count("disconnect:"); ++i) rt.advance(400);
      ASSERT_TRUE(waitFor([&] { return rec.count("disconnect:"); }));
      EXPECT_EQ(LAST_OF(rec.notices), "disconnect:ping timeout");
    }
    s->disconnect();
  }
}

TEST_F(SocketIoTest, SocketsToOneHostShareAConnectionUntilItsManagerIsRemoved) {
  const Peer& p = ITEM_OF(peers(), 0);
  dw::test::NodeServer peer(PEER, p.args);
  ASSERT_TRUE(peer.ok()) << peer.error();
  auto root = SocketIo::socket(rt, peer.httpUrl("/"), options(p));
  auto pvp = SocketIo::socket(rt, peer.httpUrl("/pvp"), options(p));
  root->connect();
  pvp->connect();
  ASSERT_TRUE(waitFor([&] { return root->connected() && pvp->connected(); }));
  // Taken while both namespaces are connected, so a second connection would already have printed
  // its handshake.
  EXPECT_EQ(seen(peer, "handshake 2", 200), -1) << "one engine connection for both namespaces";

  auto second = SocketIo::socket(rt, peer.httpUrl("/pvp"), options(p));  // namespace taken: its own connection
  second->connect();
  ASSERT_TRUE(waitFor([&] { return second->connected(); }));
  EXPECT_GE(seen(peer, "handshake 2"), 0);

  // Only the sharing ends: later sockets no longer find this connection, while those already on it
  // keep it.
  SocketIo::removeManager(rt, peer.httpUrl("/"));
  // A namespace that no socket holds could have shared the first connection, so handshake 3 can
  // only be due to the removal.
  auto fresh = SocketIo::socket(rt, peer.httpUrl("/other-ns"), options(p));
  fresh->connect();
  EXPECT_GE(seen(peer, "handshake 3"), 0);
  EXPECT_TRUE(pvp->connected());
}

TEST_F(SocketIoTest, ConnectionFailuresAreReported) {
  SocketIoOptions o;
  // With no second try, the first failure is final and leaves the socket inactive.
  o.reconnection = false;
  auto bad = SocketIo::socket(rt, "ftp://nowhere/", o);
  Recorder rec;
  rec.attach(*bad, {});
  bad->connect();
  ASSERT_TRUE(waitFor([&] { return !rec.notices.empty(); }));
  EXPECT_EQ(ITEM_OF(rec.notices, 0).rfind("error:not a ws:// or wss:// address", 0), 0u) << ITEM_OF(rec.notices, 0);
  EXPECT_FALSE(bad->active());

  // A port where nothing listens: the attempt fails, and with reconnection on it is tried again.
  dw::test::NodeServer gone(PEER, { "--server", "4" });
  ASSERT_TRUE(gone.ok());
  std::string url = gone.httpUrl("/pvp");
  gone.stop();
  // Default options, so reconnection is on.
  auto s = SocketIo::socket(rt, url, {});
  Recorder r2;
  r2.attach(*s, {});
  s->connect();
  ASSERT_TRUE(waitFor([&] { return r2.count("error:") == 1; }));
  EXPECT_NE(ITEM_OF(r2.notices, 0).find("cannot connect"), std::string::npos) << ITEM_OF(r2.notices, 0);
  // The first retry is due after 1 s, as after a dropped connection.
  rt.advance(1000);
  ASSERT_TRUE(waitFor([&] { return r2.count("error:") == 2; }));
  // Two failures do not use up the attempts, so the socket is still trying.
  EXPECT_TRUE(s->active());
}

}  // namespace
