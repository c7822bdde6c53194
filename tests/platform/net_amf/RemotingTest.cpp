// The remoting client against a loopback gateway built on the independent JavaScript AMF library.
#include <gtest/gtest.h>

#include "NodePeer.h"
#include "platform/net/amf/Remoting.h"
#include "platform/runtime/Runtime.h"

using namespace platform;
using namespace platform::amf;

namespace {

// Counts every handler call instead of setting a flag, so a call that ends twice shows as a
// total() of 2.
struct Outcome {
  int results = 0, faults = 0, statuses = 0;
  Value reply, fault;
  NetStatus status;
  int total() const { return results + faults + statuses; }
};

// The handlers hold a reference to o, so o has to stay alive for as long as one of them can still
// run.
CallHandlers record(Outcome& o) {
  return CallHandlers {
    [&o](const Value& v) {
      ++o.results;
      o.reply = v;
    },
    [&o](const Value& v) {
      ++o.faults;
      o.fault = v;
    },
    [&o](const NetStatus& s) {
      ++o.statuses;
      o.status = s;
    },
  };
}

struct Gateway : ::testing::Test {
  // Members are built in this order and destroyed in reverse: runtime needs clock, http needs
  // runtime, and the gateway process outlives the client that talks to it.
  NodePeer peer { "gateway.js" };
  std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
  Runtime runtime { clock };
  HttpClient http { runtime };
  std::string url;

  void SetUp() override {
    std::string line = peer.readLine();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an
    // unusable url.
    ASSERT_EQ(line.rfind("PORT ", 0), 0u) << line;
    url = "http://127.0.0.1:" + line.substr(5) + "/amf";
  }

  // Waits until the call has ended, then a little longer to be sure nothing else arrives.
  void settle(const Outcome& o) {
    runtime.runUntil([&] { return o.total() > 0; }, 10000);
    // The condition never holds, so this runs to its limit and gives a second outcome time to be
    // counted.
    runtime.runUntil([] { return false; }, 50);
  }
};

}  // namespace

TEST_F(Gateway, ACallCarriesItsHeadersAndParameterAndGetsItsReply) {
  RemotingConnection connection(http, url);
  connection.addHeader("rid", false, AmfValue("1712-abc"));
  Outcome o;
  Value args = parseJson(R"([42, "session-key", {"nested": [1.5, true]}])");
  // The whole list is passed as one parameter, which is why the echoed params are an array whose
  // only element is args.
  connection.call("Echo.echo", { fromValue(args) }, record(o));
  settle(o);
  ASSERT_EQ(o.results, 1) << o.status.description;
  EXPECT_EQ(o.total(), 1);
  EXPECT_EQ(o.reply["params"], Value::array({ args }));
  EXPECT_EQ(o.reply["headers"]["rid"], "1712-abc");
  EXPECT_EQ(o.reply["contentType"], "application/x-amf");
  EXPECT_EQ(connection.pending(), 0u);
}

TEST_F(Gateway, EveryCallEndsInExactlyOneOutcome) {
  struct Case {
    const char* name;
    std::string command;
    std::string url;  // "" for the gateway
    int results, faults, statuses;
    // Compared only in rows that expect a status; replies and faults leave it unused.
    const char* status;
  };
  // The wrong path row cuts the last four characters, "/amf", off url and appends "/nope", so it
  // reaches the running gateway at another path. Each row adds up to one expected outcome, and
  // since all three counters are checked, an extra one fails too.
  const Case cases[] = {
    { "reply", "Echo.echo", "", 1, 0, 0, "" },
    { "fault", "Echo.fault", "", 0, 1, 0, "" },
    { "unknown service", "Nope.nothing", "", 0, 1, 0, "" },
    { "not AMF", "Echo.garbage", "", 0, 0, 1, STATUS_BAD_VERSION },
    { "answer for another call", "Echo.otherId", "", 0, 0, 1, STATUS_BAD_VERSION },
    { "HTTP error status", "Echo.status500", "", 0, 0, 1, STATUS_CALL_FAILED },
    { "wrong path", "Echo.echo", url.substr(0, url.size() - 4) + "/nope", 0, 0, 1, STATUS_CALL_FAILED },
    { "nobody listening", "Echo.echo", "http://127.0.0.1:1/amf", 0, 0, 1, STATUS_CALL_FAILED },
  };
  for (const auto& c : cases) {
    // A new connection and Outcome for each row keep one row's result out of the next row's
    // counts.
    RemotingConnection connection(http, c.url.empty() ? url : c.url);
    Outcome o;
    connection.call(c.command, { AmfValue::null() }, record(o));
    settle(o);
    EXPECT_EQ(o.results, c.results) << c.name;
    EXPECT_EQ(o.faults, c.faults) << c.name;
    EXPECT_EQ(o.statuses, c.statuses) << c.name;
    if (c.statuses) { EXPECT_EQ(o.status.code, c.status) << c.name << ": " << o.status.description; }
  }
}

TEST_F(Gateway, FaultCarriesTheServersFaultObject) {
  RemotingConnection connection(http, url);
  Outcome o;
  connection.call("Echo.fault", {}, record(o));
  settle(o);
  ASSERT_EQ(o.faults, 1);
  EXPECT_EQ(o.fault["code"], "Server.Fault");
  EXPECT_EQ(o.fault["description"], "refused");
}

TEST_F(Gateway, CallsRunSideBySideAndRepliesFindTheirCalls) {
  RemotingConnection connection(http, url);
  Outcome slow, fast;
  connection.call("Echo.slow", { AmfValue(300) }, record(slow));
  connection.call("Echo.echo", { AmfValue("quick") }, record(fast));
  // Stops as soon as the quick call ends, well before the slow one's delay of 300 is over, so the
  // zero checked below is meaningful.
  runtime.runUntil([&] { return fast.total() > 0; }, 10000);
  EXPECT_EQ(fast.results, 1);
  EXPECT_EQ(slow.total(), 0);  // the quick call did not wait behind the slow one
  settle(slow);
  EXPECT_EQ(slow.results, 1);
  EXPECT_EQ(slow.reply["slept"], 300);
}

TEST_F(Gateway, CancelledAndClosedCallsStaySilent) {
  Outcome cancelled, closed, destroyed;
  RemotingConnection connection(http, url);
  CallId id = connection.call("Echo.slow", { AmfValue(100) }, record(cancelled));
  EXPECT_TRUE(connection.cancel(id));
  // The first cancel already removed the call, so the same id is refused the second time.
  EXPECT_FALSE(connection.cancel(id));
  connection.call("Echo.slow", { AmfValue(100) }, record(closed));
  runtime.runUntil([] { return false; }, 20);  // the request is on its way
  connection.close();
  {
    // Leaving this block destroys the connection while its call is still unanswered, the third way
    // to silence a call after cancel and close.
    RemotingConnection shortLived(http, url);
    shortLived.call("Echo.slow", { AmfValue(100) }, record(destroyed));
  }
  // Runs well past the delay of 100 given to each call, so a reply that was wrongly passed on
  // would be counted by now.
  runtime.runUntil([] { return false; }, 400);
  // Counts are never negative, so a sum of zero means that each of the three stayed silent.
  EXPECT_EQ(cancelled.total() + closed.total() + destroyed.total(), 0);
  EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(Gateway, ASilentGatewayTimesOutAsAFailedCall) {
  RemotingConnection connection(http, url);
  // Much shorter than the 2000 the gateway is told to wait, so the timeout ends the call and not a
  // late reply.
  connection.setIdleTimeoutMs(150);
  Outcome o;
  connection.call("Echo.slow", { AmfValue(2000) }, record(o));
  settle(o);
  ASSERT_EQ(o.statuses, 1);
  EXPECT_EQ(o.status.code, STATUS_CALL_FAILED);
  EXPECT_EQ(o.total(), 1);
}
