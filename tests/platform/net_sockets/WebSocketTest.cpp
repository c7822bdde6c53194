// The WebSocket client against the npm "ws" server over loopback: messages both ways, closing from either side,
// broken frames, oversized messages, cut connections, time-outs, and TLS with certificate and host-name checks.
#include "platform/net/ws/WebSocket.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <filesystem>

#include "platform/runtime/Clock.h"
#include "support/DevServer.h"
#include "support/ListReads.h"

namespace {

using platform::WebSocket;

const std::string PEERS = std::string(DW_SOURCE_DIR) + "/tests/peers/sockets";

// Everything a socket reported, as lines: "open", "text:<data>", "binary:<hex>", "error:<text>",
// "close:<code>:<reason>".
struct WebSocketRecorder {
  std::vector<std::string> events;
  // Set by the close notice, which ends a successful connection as well as a failed attempt, so a
  // wait for "open or closed" does not run to its limit after a failure.
  bool closed = false;

  // The handlers hold this recorder's address, so it has to stay in place while the socket may
  // report.
  void attach(WebSocket& ws) {
    ws.onOpen = [this] { events.push_back("open"); };
    ws.onMessage = [this](const std::string& data, bool binary) {
      // push_back returns nothing, so this return merely ends the handler for text messages.
      if (!binary) return events.push_back("text:" + data);
      std::string hex;
      // Read as unsigned, since a negative char such as 0x80 would widen to ffffff80 and be cut to
      // "ff" by the three-byte buffer.
      for (unsigned char c : data) {
        char b[3];
        snprintf(b, sizeof b, "%02x", c);
        hex += b;
      }
      events.push_back("binary:" + hex);
    };
    ws.onError = [this](const std::string& e) { events.push_back("error:" + e); };
    ws.onClose = [this](int code, const std::string& reason) {
      events.push_back("close:" + std::to_string(code) + ":" + reason);
      closed = true;
    };
  }
  bool has(const std::string& prefix) const {
    for (const auto& e : events)
      if (e.rfind(prefix, 0) == 0) return true;
    return false;
  }
  size_t count(const std::string& prefix) const {
    size_t n = 0;
    for (const auto& e : events) n += e.rfind(prefix, 0) == 0;
    return n;
  }
};

class WebSocketTest : public ::testing::Test {
 protected:
  // Declared before rt because rt is initialised from it.
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime rt { clock };

  bool waitFor(const std::function<bool()>& pred) { return rt.runUntil(pred, 10000); }
};

TEST_F(WebSocketTest, ExchangesMessagesAndClosesCleanly) {
  dw::test::NodeServer peer(PEERS + "/ws-server.js", {});
  ASSERT_TRUE(peer.ok()) << peer.error();
  WebSocket ws(rt, { .origin = "http://game.test" });
  WebSocketRecorder rec;
  rec.attach(ws);
  // Refused and not queued: the first message to come back below is "hello".
  EXPECT_FALSE(ws.send("too early"));
  ws.connect(peer.wsUrl("/room?id=7"));
  EXPECT_EQ(ws.state(), WebSocket::State::Connecting);
  ASSERT_TRUE(waitFor([&] { return rec.has("open") || rec.closed; })) << "no open";
  ASSERT_EQ(rec.events, std::vector<std::string> { "open" });
  EXPECT_GE(peer.waitForLine("open http://game.test - /room?id=7"), 0) << "origin, no cookie, path and query";

  EXPECT_TRUE(ws.send("hello"));
  // A 16-bit length ends at 65535, so 70000 bytes need the 64-bit form.
  EXPECT_TRUE(ws.send(std::string(70000, 'a')));  // longer than one 16-bit frame length
  EXPECT_TRUE(ws.sendBinary(std::string("\x00\x7f", 2)));
  // A command to the peer, sent as text: it answers with the binary 00 01 02 ff instead of an
  // echo. With "open" and three echoes that makes five events.
  EXPECT_TRUE(ws.send("binary"));
  ASSERT_TRUE(waitFor([&] { return rec.events.size() >= 5; }));
  EXPECT_EQ(rec.events[1], "text:hello");
  EXPECT_EQ(rec.events[2], "text:" + std::string(70000, 'a'));
  EXPECT_EQ(rec.events[3], "binary:007f");
  EXPECT_EQ(rec.events[4], "binary:000102ff");

  ws.close(1000, "bye");
  // Sending is refused as soon as close() has been called, even though the close notice is still
  // to come.
  EXPECT_FALSE(ws.send("after close"));
  ASSERT_TRUE(waitFor([&] { return rec.closed; }));
  EXPECT_EQ(rec.events.back(), "close:1000:bye");
  EXPECT_FALSE(rec.has("error:"));
  EXPECT_GE(peer.waitForLine("close 1000 bye"), 0);
  EXPECT_EQ(peer.waitForLine("after close", 200), -1);
}

TEST_F(WebSocketTest, ReportsHowAConnectionEnded) {
  dw::test::NodeServer peer(PEERS + "/ws-server.js", {});
  ASSERT_TRUE(peer.ok()) << peer.error();
  struct Case {
    std::string command;
    std::string error;  // "" for a clean close
    std::string close;
  };
  const Case cases[] = {
    { "close:4001:gone", "", "close:4001:gone" },
    { "bad-frame", "error:broken frame", "close:1002:" },
    { "big:2000", "error:message larger than 1000 bytes", "close:1009:" },
    { "big:1000", "", "" },  // at the limit: delivered
    { "drop", "error:connection to 127.0.0.1 lost", "close:1006:" },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // A new socket for each row, while the peer stays the same and so has to survive each ending.
    // The limit of 1000 bytes applies to received messages.
    WebSocket ws(rt, { .maxMessageBytes = 1000 });
    WebSocketRecorder rec;
    rec.attach(ws);
    ws.connect(peer.wsUrl("/"));
    ASSERT_TRUE(waitFor([&] { return rec.has("open") || rec.closed; }));
    ws.send(c.command);
    if (c.close.empty()) {
      ASSERT_TRUE(waitFor([&] { return rec.has("text:"); }));
      // The prefix "text:" takes 5 characters and the message 1000. This row leaves the connection
      // open, and the socket goes out of scope with it.
      EXPECT_EQ(ITEM_OF(rec.events, 1).size(), 5u + 1000u);
      continue;
    }
    ASSERT_TRUE(waitFor([&] { return rec.closed; }));
    // An error does not replace the close notice: there is exactly one close, and it is the last
    // event.
    EXPECT_EQ(rec.count("close:"), 1u);
    EXPECT_EQ(LAST_OF(rec.events), c.close);
    if (c.error.empty()) {
      EXPECT_FALSE(rec.has("error:"));
    } else {
      EXPECT_TRUE(rec.has(c.error)) << ITEM_OF(rec.events, 1);
    }
    EXPECT_EQ(ws.state(), WebSocket::State::Closed);
  }
}

TEST_F(WebSocketTest, FailsToConnectWithAClearError) {
  // A port that refuses, an address of another scheme, and a server that never answers the handshake.
  boost::asio::io_context io;
  // Port 0 lets the system choose a free port. The system completes TCP connections to a listening
  // port by itself, so the client gets through although accept() is not called.
  boost::asio::ip::tcp::acceptor silent(io, { boost::asio::ip::make_address("127.0.0.1"), 0 });
  int silentPort = silent.local_endpoint().port();
  int refusedPort;
  {
    // Closed at the end of this block, which leaves a port number where nothing listens.
    boost::asio::ip::tcp::acceptor gone(io, { boost::asio::ip::make_address("127.0.0.1"), 0 });
    refusedPort = gone.local_endpoint().port();
  }
  struct Case {
    std::string url;
    std::string error;
    // How far to move the virtual clock; only the silent server needs it, because its failure
    // comes from a timer.
    int64_t advanceMs;
  };
  const Case cases[] = {
    { "ws://127.0.0.1:" + std::to_string(refusedPort) + "/", "error:cannot connect to 127.0.0.1", 0 },
    { "http://127.0.0.1/", "error:not a ws:// or wss:// address", 0 },
    { "ws://127.0.0.1:99999/", "error:bad port", 0 },
    { "ws://127.0.0.1:" + std::to_string(silentPort) + "/", "error:connection timed out", 10'000 },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    WebSocket ws(rt);
    WebSocketRecorder rec;
    rec.attach(ws);
    ws.connect(c.url);
    if (c.advanceMs) {
      rt.runUntil([] { return false; }, 100);  // the TCP connection is made; the handshake gets no answer
      // Without a move of the clock the attempt must still be pending.
      EXPECT_FALSE(rec.closed);
      rt.advance(c.advanceMs);
    }
    ASSERT_TRUE(waitFor([&] { return rec.closed; }));
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_EQ(rec.events[0].rfind(c.error, 0), 0u) << rec.events[0];
    // Each failed attempt gives an error and then a close with 1006, the code for a connection
    // that ended without a close frame.
    EXPECT_EQ(rec.events[1], "close:1006:");
  }
}

TEST_F(WebSocketTest, NoticesMayDestroyOrReconnectTheSocket) {
  dw::test::NodeServer peer(PEERS + "/ws-server.js", {});
  ASSERT_TRUE(peer.ok()) << peer.error();
  auto ws = std::make_unique<WebSocket>(rt);
  int messages = 0;
  ws->onOpen = [&] { ws->send("one"); };
  ws->onMessage = [&](const std::string&, bool) {
    ++messages;
    // Last in the handler on purpose: the handler belongs to the socket destroyed here, so its
    // captures must not be used afterwards. That is why the count goes up first.
    ws.reset();  // the owner lets go from inside a notice
  };
  ws->connect(peer.wsUrl("/"));
  ASSERT_TRUE(waitFor([&] { return messages == 1; }));
  // Leaves time for work still pending from the destroyed connection to finish without another
  // notice.
  rt.runUntil([] { return false; }, 100);
  EXPECT_EQ(messages, 1);

  // A close notice that connects again gets a fresh, working connection.
  WebSocket again(rt);
  WebSocketRecorder rec;
  rec.attach(again);
  int closes = 0;
  // Takes the place of the recorder's close handler, so rec.closed stays false and the test counts
  // "open" lines instead. Only the first close reconnects; otherwise each later one would start
  // yet another connection.
  again.onClose = [&](int code, const std::string&) {
    if (++closes == 1) again.connect(peer.wsUrl("/second"));
  };
  again.connect(peer.wsUrl("/first"));
  ASSERT_TRUE(waitFor([&] { return rec.count("open") == 1; }));
  again.send("close:4000:x");
  ASSERT_TRUE(waitFor([&] { return rec.count("open") == 2; }));
  again.send("ping");
  ASSERT_TRUE(waitFor([&] { return rec.has("text:ping"); }));
  EXPECT_GE(peer.waitForLine("/second"), 0);
}

// A throw-away CA and a server certificate for "localhost" only, made with the openssl tool.
class TestCa {
 public:
  // Failure is reported through ok rather than an exception, so a test must check it before using
  // the files.
  TestCa() {
    // The process id keeps test programs that run at the same time out of each other's directory.
    dir = std::filesystem::temp_directory_path() / ("dw_ws_ca_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string d = dir.string();
    std::string script =
        "cd '" + d +
        "' && "
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem "
        "-days 2 -subj '/CN=Duskwarden test CA' -addext basicConstraints=critical,CA:TRUE "
        "-addext keyUsage=critical,keyCertSign,cRLSign && "
        "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out server.csr "
        "-subj '/CN=localhost' && "
        "printf 'subjectAltName=DNS:localhost\\nbasicConstraints=CA:FALSE\\n' > ext.cnf && "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
        "-extfile ext.cnf";
    // The parentheses make the redirection cover the output of all steps.
    ok = std::system(("(" + script + ") >/dev/null 2>&1").c_str()) == 0;
  }
  ~TestCa() { std::filesystem::remove_all(dir); }
  std::string file(const char* name) const { return (dir / name).string(); }
  std::filesystem::path dir;
  bool ok = false;
};

TEST_F(WebSocketTest, SecureConnectionsVerifyTheChainAndTheHostName) {
  // Declared before the peer, so the certificate files are removed only after the peer object is
  // gone.
  TestCa ca;
  ASSERT_TRUE(ca.ok) << "openssl could not make the test certificates";
  dw::test::NodeServer peer(PEERS + "/ws-server.js",
                            { "--cert", ca.file("server.pem"), "--key", ca.file("server.key") });
  ASSERT_TRUE(peer.ok()) << peer.error();
  std::string port = std::to_string(peer.port());
  struct Case {
    std::string url;
    bool trustCa;
    // The start of the first event expected: a rejected certificate must give an error with no
    // "open" before it.
    std::string first;
  };
  const Case cases[] = {
    { "wss://localhost:" + port + "/", true, "open" },
    { "wss://localhost:" + port + "/", false, "error:TLS handshake with localhost failed" },  // unknown issuer
    { "wss://127.0.0.1:" + port + "/", true, "error:TLS handshake with 127.0.0.1 failed" },  // wrong name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url + (c.trustCa ? " trusted" : " untrusted"));
    // Trust is set per socket, so the same server can be accepted in one row and refused in the
    // next.
    WebSocket ws(rt, { .caFile = c.trustCa ? ca.file("ca.pem") : "" });
    WebSocketRecorder rec;
    rec.attach(ws);
    ws.connect(c.url);
    ASSERT_TRUE(waitFor([&] { return rec.has("open") || rec.closed; }));
    EXPECT_EQ(ITEM_OF(rec.events, 0).rfind(c.first, 0), 0u) << ITEM_OF(rec.events, 0);
    if (c.first == "open") {
      ws.send("over tls");
      ASSERT_TRUE(waitFor([&] { return rec.has("text:over tls"); }));
      // Without arguments the close is a normal one, code 1000 with no reason.
      ws.close();
      ASSERT_TRUE(waitFor([&] { return rec.closed; }));
      EXPECT_EQ(LAST_OF(rec.events), "close:1000:");
    }
  }
}

TEST(SocketUrlTest, TakesAddressesApart) {
  struct Case {
    std::string url;
    // For a refused address the columns after this one are fillers and are not compared.
    bool ok;
    bool secure;
    // Given without the brackets of an IPv6 address, so [::1] becomes ::1. An address with a user
    // name is refused.
    std::string host;
    // Falls back to 80 for ws and 443 for wss. Zero or trailing letters, as in 80x, make the
    // address invalid.
    int port;
    std::string target;
  };
  const Case cases[] = {
    { "ws://example.test/", true, false, "example.test", 80, "/" },
    { "wss://example.test", true, true, "example.test", 443, "/" },
    { "ws://127.0.0.1:6668/", true, false, "127.0.0.1", 6668, "/" },
    { "wss://h.test:8443/socket.io/?EIO=4&transport=websocket#x", true, true, "h.test", 8443,
      "/socket.io/?EIO=4&transport=websocket" },
    { "ws://h.test?x=1", true, false, "h.test", 80, "/?x=1" },
    { "ws://[::1]:9000/a", true, false, "::1", 9000, "/a" },
    { "ws://:80/", false, false, "", 0, "" },
    { "ws://h.test:0/", false, false, "", 0, "" },
    { "ws://h.test:80x/", false, false, "", 0, "" },
    { "ws://user@h.test/", false, false, "", 0, "" },
    { "https://h.test/", false, false, "", 0, "" },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto u = platform::parseSocketUrl(c.url);
    EXPECT_EQ(u.ok, c.ok) << u.error;
    if (!c.ok) {
      EXPECT_FALSE(u.error.empty());
      continue;
    }
    EXPECT_EQ(u.secure, c.secure);
    EXPECT_EQ(u.host, c.host);
    EXPECT_EQ(u.port, c.port);
    EXPECT_EQ(u.target, c.target);
  }
}

}  // namespace
