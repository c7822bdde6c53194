/*
 * Drives the HTTP client against a loopback server whose replies, delays and stalls are chosen by
 * path in route(). Most tests go through fetch(), which sends one request and runs the runtime
 * until its callback has fired. The cancel and socket-wait tests call send() themselves because
 * they need control between the steps. The TLS test uses a Node peer with freshly made
 * certificates in place of the loopback server.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../net_amf/NodePeer.h"
#include "LoopbackHttpServer.h"
#include "platform/net/http/HttpClient.h"
#include "platform/runtime/Runtime.h"

using namespace platform;

namespace {

// Each byte value once, including NUL, CR and LF, so a body that is cut at a NUL or has its line
// ends changed no longer compares equal.
std::string allBytes() {
  std::string b;
  for (int i = 0; i < 256; ++i) b.push_back(static_cast<char>(i));
  return b;
}

// Runs on the server's connection threads, so it builds the reply from the request alone and
// touches no fixture state.
LoopbackHttpServer::Response route(const LoopbackHttpServer::Request& r) {
  LoopbackHttpServer::Response res;
  if (r.path == "/text")
    res.body = "hello \xe2\x9c\x93";
  else if (r.path == "/binary")
    res.body = allBytes();
  else if (r.path == "/echo") {
    // The reply shows method, body and token in one string, with "-" for an absent token. The
    // lookup is in lower case because the server stores header names that way.
    res.body = r.method + " " + r.body + " " + (r.headers.count("x-token") ? r.headers.at("x-token") : "-");
    res.headers.emplace_back("X-Reply", "yes");
  } else if (r.path == "/slow") {
    res.body = "late";
    // Much longer than the 200 ms idle limit used in FailuresAreTold, yet well inside the 10000 ms
    // that fetch() waits.
    res.delayMs = 1500;
  } else if (r.path == "/stall") {
    // Half of this, 1000 bytes, is sent before the stall, so the client has headers and part of a
    // body when its idle limit runs out.
    res.body = std::string(2000, 'x');
    res.stallAfterMs = 1500;
  } else if (r.path == "/big") {
    res.body = std::string(100000, 'b');
  } else {
    res.status = 404;
    res.body = "no";
  }
  return res;
}

// Member order matters: the runtime is built on the clock and the client on the runtime, and
// destruction runs the other way, with the server going last.
struct Http : ::testing::Test {
  LoopbackHttpServer server { route };
  std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
  Runtime runtime { clock };
  HttpClient http { runtime };

  // Blocks the test until the reply is in. The callback writes to locals by reference, so it has
  // to run before this returns, and the count catches a callback that fires twice while the loop
  // runs.
  HttpResponse fetch(HttpRequest request) {
    HttpResponse out;
    int calls = 0;
    http.send(std::move(request), [&](HttpResponse& r) {
      out = std::move(r);
      ++calls;
    });
    runtime.runUntil([&] { return calls > 0; }, 10000);
    EXPECT_EQ(calls, 1);
    return out;
  }
};

}  // namespace

TEST_F(Http, TextBinaryAndPostRequests) {
  struct Case {
    const char* name;
    std::string method, path, body;
    HttpHeaders headers;
    std::string expected;
  };
  // The bodies with a NUL are given explicit lengths, since a plain literal would end at the NUL:
  // "POST a\0b t1" is 4+1+3+1+2 = 11 bytes. The last row expects two spaces after GET because the
  // echoed body between them is empty.
  const Case cases[] = {
    { "text", "GET", "/text", "", {}, "hello \xe2\x9c\x93" },
    { "binary", "GET", "/binary", "", {}, allBytes() },
    { "post with a header",
      "POST",
      "/echo",
      std::string("a\0b", 3),
      { { "X-Token", "t1" } },
      std::string("POST a\0b t1", 11) },
    { "get with a header", "GET", "/echo", "", { { "X-Token", "t2" } }, "GET  t2" },
  };
  for (const auto& c : cases) {
    HttpRequest r;
    r.method = c.method;
    r.url = server.url(c.path);
    r.body = c.body;
    r.headers = c.headers;
    HttpResponse res = fetch(r);
    EXPECT_TRUE(res.ok()) << c.name << ": " << res.errorText;
    EXPECT_EQ(res.status, 200) << c.name;
    EXPECT_EQ(res.body, c.expected) << c.name;
  }
  // No method is set here, so this also covers the default one. The server sends the name as
  // X-Reply, so finding it as x-reply shows that the lookup ignores case.
  HttpRequest r;
  r.url = server.url("/echo");
  EXPECT_EQ(fetch(r).header("x-reply"), "yes");
}

TEST_F(Http, ConnectionsAreReused) {
  for (int i = 0; i < 4; ++i) {
    HttpRequest r;
    r.url = server.url("/text");
    EXPECT_TRUE(fetch(r).ok());
  }
  // The server counts accepted connections, so a new one for any of the four requests would raise
  // this above 1.
  EXPECT_EQ(server.connections(), 1);
}

TEST_F(Http, FailuresAreTold) {
  struct Case {
    const char* name;
    std::string url;
    int64_t idleMs;
    size_t maxBody;
    HttpError error;
    int status;
  };
  // A 404 is a completed exchange: its error is None although ok() is false. The small limits are
  // set per row so that only the condition under test can trip: 200 ms against a 1500 ms delay, or
  // 1000 bytes against a body of 100000.
  const Case cases[] = {
    { "not found is a reply", server.url("/missing"), 30000, 1 << 20, HttpError::None, 404 },
    { "no answer in time", server.url("/slow"), 200, 1 << 20, HttpError::Timeout, 0 },
    { "stalls in the middle of the body", server.url("/stall"), 200, 1 << 20, HttpError::Timeout, 200 },
    { "body over the limit", server.url("/big"), 30000, 1000, HttpError::TooLarge, 200 },
    { "nobody listening", "http://127.0.0.1:1/", 30000, 1 << 20, HttpError::Connect, 0 },
    { "local files need permission", "file:///etc/hostname", 30000, 1 << 20, HttpError::Invalid, 0 },
    { "other schemes are refused", "ftp://127.0.0.1/x", 30000, 1 << 20, HttpError::Invalid, 0 },
  };
  for (const auto& c : cases) {
    HttpRequest r;
    r.url = c.url;
    r.idleTimeoutMs = c.idleMs;
    r.maxBodyBytes = c.maxBody;
    HttpResponse res = fetch(r);
    EXPECT_EQ(res.error, c.error) << c.name << ": " << res.errorText;
    EXPECT_FALSE(res.ok()) << c.name;
    if (c.error == HttpError::None) {
      EXPECT_EQ(res.status, c.status) << c.name;
    } else {
      EXPECT_FALSE(res.errorText.empty()) << c.name;
      // The part of the body that arrived before a stall or before the size limit must not reach
      // the caller.
      EXPECT_TRUE(res.body.empty()) << c.name;
    }
  }
}

TEST_F(Http, ACancelledRequestNeverCallsBack) {
  int calls = 0;
  HttpRequest slow;
  slow.url = server.url("/slow");
  HttpRequestId id = http.send(slow, [&](HttpResponse&) { ++calls; });
  // The predicate is never true, so this simply runs the loop for 100 ms and lets the request get
  // under way before it is cancelled.
  runtime.runUntil([] { return false; }, 100);
  EXPECT_TRUE(http.cancel(id));
  // The id is spent after the first cancel, so a second one reports that there was nothing to
  // cancel.
  EXPECT_FALSE(http.cancel(id));
  // Waits until the server has really seen the request; otherwise the test could pass without
  // anything having been sent.
  runtime.runUntil([&] { return server.requestsFor("/slow") > 0 && http.inFlight() == 0; }, 3000);
  runtime.runUntil([] { return false; }, 1600);  // past the moment the server answers
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(http.inFlight(), 0u);
}

// The loop waits on the transfer's sockets: the answer, which the server holds back for a while, ends a wait, and
// a socket with nothing to read does not end waits over and over while the server holds it.
TEST_F(Http, TheLoopWaitsOnTheTransfersSockets) {
  HttpRequest slow;
  slow.url = server.url("/slow");
  bool done = false;
  http.send(slow, [&](HttpResponse& r) {
    EXPECT_EQ(r.body, "late");
    done = true;
  });
  int woken = 0, waits = 0;
  // Each round lets the runtime work first and waits only if the reply is still missing. The cap
  // of 1000 waits ends the loop if the answer never comes.
  while (!done && waits < 1000) {
    runtime.step();
    if (done) break;
    ++waits;
    if (runtime.waitForEvents(1000)) ++woken;
  }
  ASSERT_TRUE(done);
  EXPECT_GE(woken, 1);
  // A loop that spins on an idle socket would be woken far more often than this during the 1500 ms
  // the server holds back.
  EXPECT_LE(woken, 10) << "of " << waits << " waits";
}

TEST_F(Http, LocalFilesWhenAllowed) {
  std::string path = std::string(DW_BINARY_DIR) + "/http_local_file.bin";
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  fwrite("\x01\x02\x03", 1, 3, f);
  fclose(f);
  HttpRequest r;
  r.url = "file://" + path;
  r.allowFile = true;
  HttpResponse res = fetch(r);
  EXPECT_TRUE(res.ok()) << res.errorText;
  // Comparing with a plain literal works because these three bytes contain no NUL.
  EXPECT_EQ(res.body, "\x01\x02\x03");
  r.url = "file://" + path + ".missing";
  EXPECT_EQ(fetch(r).error, HttpError::Connect);
}

TEST_F(Http, TlsChecksTheChainAndTheHostName) {
  // A private CA, one server certificate for 127.0.0.1 and one for another name, both signed by it.
  std::string dir = std::string(DW_BINARY_DIR) + "/http_tls";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/make-certs.sh")
      << "set -e\n"
         "cd \"$(dirname \"$0\")\"\n"
         "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=DwTestCA -keyout ca.key -out ca.pem\n"
         "for n in good:IP:127.0.0.1 wrong:DNS:wrong.example; do\n"
         "  name=${n%%:*}; san=${n#*:}\n"
         "  printf 'subjectAltName=%s\\n' \"$san\" > $name.ext\n"
         "  openssl req -newkey rsa:2048 -nodes -subj /CN=server -keyout $name.key -out $name.csr\n"
         "  openssl x509 -req -in $name.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile $name.ext"
         " -out $name.pem\n"
         "done\n";
  std::string cmd = "sh " + dir + "/make-certs.sh >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "openssl is needed to make the test certificates";

  struct Case {
    const char* name;
    const char* cert;
    bool trustCa;
    HttpError error;
  };
  // Each failing row breaks one condition only: the wrong name comes with a trusted CA, and the
  // untrusted chain comes with the right name.
  const Case cases[] = {
    { "trusted chain, right name", "good", true, HttpError::None },
    { "trusted chain, wrong name", "wrong", true, HttpError::Tls },
    { "chain not trusted", "good", false, HttpError::Tls },
  };
  for (const auto& c : cases) {
    NodePeer tls("tls-server.js", { dir + "/" + c.cert + ".key", dir + "/" + c.cert + ".pem" });
    // The peer announces its port as "PORT n" on its first line; the five characters of the prefix
    // are cut off below to build the URL.
    std::string line = tls.readLine();
    ASSERT_EQ(line.rfind("PORT ", 0), 0u) << line;
    HttpRequest r;
    r.url = "https://127.0.0.1:" + line.substr(5) + "/";
    if (c.trustCa) r.caFile = dir + "/ca.pem";
    HttpResponse res = fetch(r);
    EXPECT_EQ(res.error, c.error) << c.name << ": " << res.errorText;
    EXPECT_EQ(res.body, c.error == HttpError::None ? "secret" : "") << c.name;
    if (c.error != HttpError::None) {
      // Both failures share the code Tls, so the text is what shows that the right check refused
      // the connection.
      EXPECT_NE(res.errorText.find(c.trustCa ? "name" : "certificate"), std::string::npos)
          << c.name << ": " << res.errorText;
    }
  }
}
