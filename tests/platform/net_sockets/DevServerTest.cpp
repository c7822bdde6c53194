// The local game server starts for a test and answers its routes: game data, static content, JSON fixtures and the
// AMF gateway's fixtures, handlers and faults.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>
#include <fstream>

#include "platform/net/amf/Remoting.h"
#include "platform/net/http/HttpClient.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "support/DevServer.h"

namespace beast = boost::beast;
namespace http = beast::http;
using boost::asio::ip::tcp;

namespace {

struct Reply {
  int status { 0 };
  std::string body;
};

// Sends one request over a connection of its own and blocks until the reply is complete. The
// target goes out exactly as given, which the cases with ".." rely on. A refused or broken
// connection throws, since no error code is passed.
Reply request(int port, http::verb verb, const std::string& target, const std::string& body = "") {
  boost::asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
  // Beast writes the HTTP version as a number, and 11 means 1.1.
  http::request<http::string_body> req(verb, target, 11);
  req.set(http::field::host, "127.0.0.1");
  req.body() = body;
  // Derives Content-Length from the body, so it has to come after the body is set.
  req.prepare_payload();
  http::write(socket, req);
  beast::flat_buffer buffer;
  http::response<http::string_body> res;
  http::read(socket, buffer, res);
  return { static_cast<int>(res.result_int()), res.body() };
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// An AMF0 remoting envelope with one call and an empty argument array.
std::string amfCall(const std::string& target) {
  // Big-endian 16-bit fields: version 3, no headers, one message.
  std::string p { 0, 3, 0, 0, 0, 1 };
  p += char(0);
  // With the zero byte before it this forms the 16-bit length of the target, so a target may have
  // at most 255 bytes.
  p += char(target.size());
  p += target;
  // The response name "/1", preceded by its length 2. The gateway builds on it for the reply, as
  // in "/1/onResult" and "/1/onStatus".
  p += std::string { 0, 2, '/', '1' };
  // The body length is 5: the one-byte marker of a strict array and its four-byte element count,
  // here 0.
  p += std::string { 0, 0, 0, 5 };
  p += std::string { 0x0a, 0, 0, 0, 0 };
  return p;
}

// One server and one directory tree are shared by the tests of this suite, so a test must not
// change the files or rely on a server in its first state.
class DevServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test runs at the same time out of each other's directories.
    root = std::filesystem::temp_directory_path() / ("dw_devserver_" + std::to_string(getpid()));
    writeFile(root / "gamedata" / "skills.bin", std::string("\x78\x9c\x01\x02", 4));
    writeFile(root / "content" / "swfpanels" / "Village.txt", "village art");
    // Placed beside the content directory, so a path that climbs out of the content root would
    // find a real file and show its text.
    writeFile(root / "secret.txt", "outside the content root");
    server =
        new dw::test::DevServer({ .gameData = (root / "gamedata").string(), .content = (root / "content").string() });
  }
  static void TearDownTestSuite() {
    // The server is stopped before the files it serves are removed.
    delete server;
    std::filesystem::remove_all(root);
  }
  static inline std::filesystem::path root;
  static inline dw::test::DevServer* server = nullptr;
};

TEST_F(DevServerTest, ServesFilesAndJsonRoutes) {
  ASSERT_TRUE(server->ok()) << server->error();
  struct Case {
    std::string target;
    int status;
    std::string body;
  };
  // A status of -1 accepts any reply but 200, as long as the text of the outside file is not in
  // it. An empty body means that the body is not compared. The target with %2e%2e decodes to
  // /swfpanels/../../secret.txt, which from the content directory leads to the secret file itself.
  const Case cases[] = {
    { "/game_data/skills.bin", 200, std::string("\x78\x9c\x01\x02", 4) },
    { "/game_data/missing.bin", 404, "" },
    { "/swfpanels/Village.txt", 200, "village art" },
    { "/swfpanels/none.txt", 404, "" },
    { "/../secret.txt", -1, "" },
    { "/swfpanels/%2e%2e/%2e%2e/secret.txt", -1, "" },  // never the file outside the root
    { "/api/ping", 200, R"({"status":1,"result":"pong"})" },
    { "/api/unknown", 404, "" },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    Reply r = request(server->port(), http::verb::get, c.target);
    if (c.status == -1) {
      // A refusal may take more than one form, so the case pins down only what must not happen.
      EXPECT_NE(r.status, 200);
      EXPECT_EQ(r.body.find("outside"), std::string::npos);
      continue;
    }
    EXPECT_EQ(r.status, c.status);
    if (!c.body.empty()) { EXPECT_EQ(r.body, c.body); }
  }
}

TEST_F(DevServerTest, AmfGatewayAnswersFromFixturesAndHandlers) {
  ASSERT_TRUE(server->ok()) << server->error();
  struct Case {
    std::string target;
    std::string replyTarget;
    std::string contains;
  };
  const Case cases[] = {
    { "DevServer.ping", "/1/onResult", "pong" },  // fixture file
    { "DevServer.echo", "/1/onResult", "result" },  // handler module
    { "DevServer.fail", "/1/onStatus", "failure on request" },  // handler that throws
    { "Nobody.knows", "/1/onStatus", "no handler or fixture for Nobody.knows" },
    { "SystemLogin.checkVersion", "/1/onResult", "client_version" },  // a handler's remote method
    // A session helper is no remote method, nor is what a handler module inherits.
    { "SystemLogin.sessionAccount", "/1/onStatus", "no handler or fixture for SystemLogin.sessionAccount" },
    { "SystemLogin.valueOf", "/1/onStatus", "no handler or fixture for SystemLogin.valueOf" },
  };
  // A fault is still an HTTP 200; whether the call succeeded shows in the reply target, onResult
  // or onStatus. The reply is binary, so the test searches it for the expected text and does not
  // decode it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    Reply r = request(server->port(), http::verb::post, "/amf", amfCall(c.target));
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.body.find(c.replyTarget), std::string::npos);
    EXPECT_NE(r.body.find(c.contains), std::string::npos);
  }
  // Version 3 followed by a count of seven headers, after which the packet ends. This is an error
  // of the packet as a whole, so it is answered with HTTP 400 and not with an AMF fault.
  Reply broken = request(server->port(), http::verb::post, "/amf", std::string { 0, 3, 0, 7 });
  EXPECT_EQ(broken.status, 400);
  EXPECT_NE(broken.body.find("bad AMF packet"), std::string::npos);
}

TEST_F(DevServerTest, TheRemotingClientGetsRepliesAndFaults) {
  ASSERT_TRUE(server->ok()) << server->error();
  using platform::amf::AmfValue;
  // Here the project's own client encodes the call and decodes the reply, where the tests above
  // look at raw bytes.
  platform::Runtime rt(std::make_shared<platform::VirtualClock>());
  platform::HttpClient http(rt);
  platform::amf::RemotingConnection gateway(http, server->httpUrl("/amf"));
  // Set once on the connection; the DevServer.headers row checks that it travels with a later
  // call.
  gateway.addHeader("rid", false, AmfValue("signed-123"));
  struct Case {
    std::string command;
    std::vector<AmfValue> parameters;
    std::string outcome;  // "result" or "fault"
    std::string reply;  // JSON of the reply or of the fault's faultString
  };
  const Case cases[] = {
    { "DevServer.echo", { AmfValue("abc"), AmfValue(5) }, "result", R"({"status":1,"result":["abc",5]})" },
    { "DevServer.ping", {}, "result", R"({"status":1,"result":"pong"})" },
    { "DevServer.headers", {}, "result", R"({"status":1,"result":{"rid":"signed-123"}})" },
    { "DevServer.fail", {}, "fault", R"("failure on request")" },
    { "Nobody.knows", {}, "fault", R"("no handler or fixture for Nobody.knows")" },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::string outcome;
    platform::Value reply;
    // Each callback records a different outcome, and the first one ends the wait. A transport
    // problem gives "status" and its description, which matches no row, so the failed comparison
    // prints the cause. The callbacks hold references to this round's locals, so the wait has to
    // finish before the next round.
    gateway.call(c.command, c.parameters,
                 { .onResult = [&](const platform::Value& v) { outcome = "result", reply = v; },
                   .onFault = [&](const platform::Value& v) { outcome = "fault", reply = v; },
                   .onStatus = [&](const platform::amf::NetStatus& s) { outcome = "status " + s.description; } });
    ASSERT_TRUE(rt.runUntil([&] { return !outcome.empty(); }, 10000));
    ASSERT_EQ(outcome, c.outcome);
    if (c.outcome == "result") {
      EXPECT_EQ(reply, platform::parseJson(c.reply));
    } else {
      // Only the text of the fault is compared. If it is absent, the default null differs from the
      // expected string and the check fails.
      EXPECT_EQ(reply.value("faultString", platform::Value()), platform::parseJson(c.reply));
    }
  }
}

// Uses no fixture, as it needs neither the shared server nor its files. A failed start is reported
// through ok() and error(), and the test expects no exception from the constructor.
TEST(DevServerStart, ReportsAMissingScript) {
  dw::test::NodeServer server("/nonexistent/server.js", {});
  EXPECT_FALSE(server.ok());
  EXPECT_NE(server.error().find("no such script"), std::string::npos);
}

}  // namespace
