// The test gateway behaves like a real connection: one outcome per call, none after cancel or close, and scripted
// answers never arrive inside call().
#include <gtest/gtest.h>

#include "platform/net/amf/ScriptedGateway.h"
#include "platform/runtime/Runtime.h"
#include "support/ListReads.h"

using namespace platform;
using namespace platform::amf;

namespace {
// One set of counters serves all calls of a test, and last is overwritten by results and faults
// alike, so it shows only the latest of them.
struct Scripted : ::testing::Test {
  std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
  Runtime runtime { clock };
  ScriptedGateway gateway { runtime };
  int results = 0, faults = 0, statuses = 0;
  Value last;
  NetStatus status;
  CallHandlers handlers() {
    return { [this](const Value& v) {
              ++results;
              last = v;
            },
             [this](const Value& v) {
               ++faults;
               last = v;
             },
             [this](const NetStatus& s) {
               ++statuses;
               status = s;
             } };
  }
};
}  // namespace

TEST_F(Scripted, RecordsCallsAndAnswersByHand) {
  auto connection = gateway.connect();
  connection->addHeader("rid", false, AmfValue("sig-1"));
  // The single parameter is itself a list, so parametersValue() gives it back one level deeper, as
  // [[123, "key"]].
  connection->call("SystemLogin.checkVersion", { fromValue(parseJson(R"([123, "key"])")) }, handlers());
  ASSERT_EQ(gateway.callCount(), 1u);
  auto call = gateway.last();
  EXPECT_EQ(call->command, "SystemLogin.checkVersion");
  EXPECT_EQ(call->header("rid"), "sig-1");
  EXPECT_EQ(call->parametersValue(), parseJson(R"([[123, "key"]])"));
  EXPECT_EQ(connection->pending(), 1u);
  // An answer given by hand reaches the handler before reply returns: the counts below are checked
  // without advancing the runtime.
  EXPECT_TRUE(gateway.reply(*call, { { "status", 1 } }));
  EXPECT_FALSE(gateway.fail(*call));  // a call ends once
  EXPECT_EQ(results, 1);
  EXPECT_EQ(statuses, 0);
  EXPECT_EQ(last["status"], 1);
  EXPECT_EQ(connection->pending(), 0u);
}

TEST_F(Scripted, ScriptedAnswersComeOnTheNextStep) {
  gateway.answerWith("Echo.ok", { { "status", 1 } });
  // The function decides per call: nullopt leaves Echo.hang open, and anything else that reaches
  // it gets a fault, as Other.call does. Echo.ok still gets its own result although this answer
  // was registered later.
  gateway.answer("", [](const ScriptedGateway::Call& c) -> std::optional<ScriptedGateway::Answer> {
    if (c.command == "Echo.hang") return std::nullopt;
    return ScriptedGateway::Answer { ScriptedGateway::Answer::Kind::Fault, { { "code", "Server.Fault" } }, {} };
  });
  auto connection = gateway.connect();
  connection->call("Echo.ok", {}, handlers());
  connection->call("Other.call", {}, handlers());
  connection->call("Echo.hang", {}, handlers());
  // Nothing may have arrived yet, because scripted answers wait for the runtime to advance; a
  // handler running inside call() would show up here.
  EXPECT_EQ(results + faults + statuses, 0);
  runtime.advance(1);
  EXPECT_EQ(results, 1);
  EXPECT_EQ(faults, 1);
  // Checked fatally because the next line reads element 0.
  ASSERT_EQ(gateway.unanswered().size(), 1u);
  EXPECT_EQ(ITEM_OF(gateway.unanswered(), 0)->command, "Echo.hang");
}

TEST_F(Scripted, CancelledClosedAndDestroyedConnectionsHearNothing) {
  // An answer is set up for these calls, so the silence checked below comes from cancel, close and
  // destruction and not from a lack of answers.
  gateway.answerWith("", { { "status", 1 } });
  auto a = gateway.connect();
  CallId id = a->call("A.cancelled", {}, handlers());
  EXPECT_TRUE(a->cancel(id));
  auto b = gateway.connect();
  b->call("B.closed", {}, handlers());
  b->close();
  auto c = gateway.connect();
  c->call("C.destroyed", {}, handlers());
  // Drops the test's pointer to the connection while its answer is still due.
  c.reset();
  runtime.advance(10);
  EXPECT_EQ(results + faults + statuses, 0);
  // Ended calls stay in the gateway's record, so all three are counted, yet none of them is listed
  // as waiting for an answer.
  EXPECT_EQ(gateway.callCount(), 3u);
  EXPECT_TRUE(gateway.unanswered().empty());
}
