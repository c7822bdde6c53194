// The JSON client against a plain HTTP peer: the callback table, what goes out as the body, headers in order,
// and exactly one callback per request.
#include <gtest/gtest.h>

#include "com/net/Network.h"
#include "net/Http.h"
#include "net/Zlib.h"
#include "platform/runtime/Runtime.h"
#include "support/ClosedPort.h"
#include "support/DevServer.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using platform::Value;

struct HttpAnswer {
  int calls = 0;
  std::optional<Value> response;
  std::optional<std::string> error;
};

HttpCallback record(HttpAnswer& a) {
  return [&a](const std::optional<Value>& response, const std::optional<std::string>& error) {
    ++a.calls;
    a.response = response;
    a.error = error;
  };
}

class JsonClient : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer.ok()) << peer.error();
    runtime.makeCurrent();
    Network::use(&http);
  }
  void TearDown() override { Network::use(nullptr); }
  void settle(const HttpAnswer& a) {
    ASSERT_TRUE(runtime.runUntil([&] { return a.calls > 0; }, 5000));
    runtime.runUntil([] { return false; }, 30);
  }

  test::NodeServer peer { std::string(DW_SOURCE_DIR) + "/tests/net/json_peer.js", {} };
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  platform::HttpClient http { runtime };
};

TEST_F(JsonClient, EveryKindOfReplyEndsInItsCallback) {
  struct Case {
    const char* path;
    std::optional<Value> response;  // nullopt: an error is expected instead
  };
  const Case cases[] = {
    { "/json", Value::parse(R"({"a": 1, "list": [true, null]})") },
    { "/empty", Value("") },
    { "/text", Value("plain words") },
    { "/page", Value("<html><body>Bad gateway</body></html>") },
    { "/missing", Value::parse(R"({"code": 404, "errorMessage": "not found"})") },
    { "/broken", std::nullopt },
    { "/drop", std::nullopt },
  };
  for (const Case& c : cases) {
    HttpAnswer a;
    Http::get(peer.httpUrl(c.path), record(a));
    settle(a);
    EXPECT_EQ(a.calls, 1) << c.path;
    if (c.response) {
      EXPECT_EQ(a.response, c.response) << c.path;
      EXPECT_FALSE(a.error) << c.path << ": " << a.error.value_or("");
    } else {
      EXPECT_FALSE(a.response) << c.path;
      EXPECT_TRUE(a.error) << c.path;
    }
  }
  EXPECT_EQ(RequestWrapper::liveCount(), 0u);
}

TEST_F(JsonClient, BodiesGoOutAsJsonTextAndHeadersInListOrder) {
  struct Case {
    Value body;
    const char* sent;
  };
  const Case cases[] = {
    { Value::object(), "{}" },
    { Value(""), "\"\"" },
    { Value::array({ 1, "x" }), "[1,\"x\"]" },
    { Value(nullptr), "" },
  };
  for (const Case& c : cases) {
    HttpAnswer a;
    Http::post(peer.httpUrl("/echo"), c.body, record(a), { { "Zeta", "1" }, { "Accept", "application/json" } });
    settle(a);
    ASSERT_TRUE(a.response) << a.error.value_or("");
    EXPECT_EQ((*a.response)["method"], "POST");
    EXPECT_EQ((*a.response)["body"], c.sent);
    std::vector<std::string> names;
    for (const auto& h : (*a.response)["headers"]) names.push_back(ITEM_OF(h, 0));
    auto zeta = std::find(names.begin(), names.end(), "Zeta");
    auto accept = std::find(names.begin(), names.end(), "Accept");
    ASSERT_NE(zeta, names.end());
    EXPECT_LT(zeta, accept);
  }
}

TEST_F(JsonClient, NoPeerAndRefusedAddressesGiveAnError) {
  test::ClosedPort closed;
  ASSERT_TRUE(closed.ok());
  for (const std::string& url : { closed.httpUrl("/json"), std::string("ftp://127.0.0.1/x") }) {
    HttpAnswer a;
    Http::get(url, record(a));
    settle(a);
    EXPECT_EQ(a.calls, 1) << url;
    EXPECT_FALSE(a.response) << url;
    EXPECT_TRUE(a.error) << url;
  }
}

// A body that trickles in gets no reply for longer than the whole request's time-out on the runtime's clock; bodies
// past the reading budget are errors, and one at its edge is read.
TEST_F(JsonClient, ATrickledBodyTimesOutAndBodiesPastTheBudgetAreErrors) {
  HttpAnswer trickled;
  Http::get(peer.httpUrl("/trickle"), record(trickled));
  // Bytes keep coming, so the transfer is never idle.
  runtime.runUntil([] { return false; }, 400);
  EXPECT_EQ(trickled.calls, 0);
  runtime.advance(RequestWrapper::TOTAL_TIMEOUT_MS - 500);
  runtime.runUntil([] { return false; }, 300);
  EXPECT_EQ(trickled.calls, 0) << "still within its time";
  runtime.advance(500);
  ASSERT_EQ(trickled.calls, 1);
  EXPECT_FALSE(trickled.response);
  EXPECT_NE(trickled.error.value_or("").find("timed out"), std::string::npos) << trickled.error.value_or("");
  runtime.runUntil([] { return false; }, 300);
  EXPECT_EQ(trickled.calls, 1) << "exactly one callback";
  EXPECT_EQ(http.inFlight(), 0u) << "the transfer is dropped";

  struct Case {
    const char* path;
    const char* error;  // nullptr: read
  };
  const Case cases[] = {
    { "/huge", "no reply: " },
    { "/deep", "nesting deeper" },
    { "/many", "values" },
    { "/within", nullptr },
  };
  for (const Case& c : cases) {
    HttpAnswer a;
    Http::get(peer.httpUrl(c.path), record(a));
    settle(a);
    EXPECT_EQ(a.calls, 1) << c.path;
    if (c.error) {
      EXPECT_FALSE(a.response) << c.path;
      EXPECT_NE(a.error.value_or("").find(c.error), std::string::npos) << c.path << ": " << a.error.value_or("");
    } else {
      EXPECT_TRUE(a.response && a.response->is_object()) << c.path << ": " << a.error.value_or("");
    }
  }
  EXPECT_EQ(RequestWrapper::liveCount(), 0u);
}

TEST(Zlib, RoundTripsInPlaceAndRefusesBrokenOrOversizedStreams) {
  for (const std::string& text : { std::string(), std::string("{\"name\": \"Kaguya ✦ 影\"}") }) {
    platform::Bytes bytes = Zlib::compress(text);
    platform::Result<std::string> back = Zlib::decompress(bytes);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, text);
    EXPECT_EQ(bytes, platform::toBytes(text));  // the array now holds the inflated bytes
  }
  platform::Bytes big = Zlib::compress(std::string(100000, 'x'));
  platform::Bytes truncated(big.begin(), big.begin() + big.size() / 2);
  const platform::Bytes kept = truncated;
  EXPECT_FALSE(Zlib::decompress(truncated));
  EXPECT_EQ(truncated, kept);
  EXPECT_FALSE(Zlib::decompress(big, 1000));
  platform::Bytes garbage = platform::toBytes("not a stream");
  EXPECT_FALSE(Zlib::decompress(garbage));
}

}  // namespace
}  // namespace dw

namespace dw {
namespace {

// Without a client handed in, requests go through one made for the current runtime, made anew for each runtime,
// also for one that takes the place of a destroyed one.
TEST(NetworkClient, FollowsTheCurrentRuntime) {
  test::NodeServer peer { std::string(DW_SOURCE_DIR) + "/tests/net/json_peer.js", {} };
  ASSERT_TRUE(peer.ok()) << peer.error();
  Network::use(nullptr);
  for (int round = 0; round < 3; ++round) {
    auto runtime = std::make_unique<platform::Runtime>(std::make_shared<platform::VirtualClock>());
    runtime->makeCurrent();
    HttpAnswer a;
    Http::get(peer.httpUrl("/json"), record(a));
    ASSERT_TRUE(runtime->runUntil([&] { return a.calls > 0; }, 5000)) << "round " << round;
    EXPECT_TRUE(a.response);
  }
}

}  // namespace
}  // namespace dw
