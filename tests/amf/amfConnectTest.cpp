// The call layer against the local server on a virtual clock: the retry time-line of a call that is never answered
// and of one whose connection fails at once, the shared notice and its re-send, and how each call ends.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/amfConnect.h"
#include "com/net/Deployment.h"
#include "com/net/Network.h"
#include "platform/log/Log.h"
#include "platform/net/amf/Remoting.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "platform/runtime/Runtime.h"
#include "support/ClosedPort.h"
#include "support/DevServer.h"
#include "support/FakeShell.h"

namespace dw {
namespace {

using platform::Log;
using platform::Value;
using namespace std::chrono_literals;

struct Outcome {
  int replies = 0;
  int faults = 0;
  Value reply;
  Value fault;
  int total() const { return replies + faults; }
};

amfConnect::ReplyCallback onReply(Outcome& o) {
  return [&o](const Value& v) {
    ++o.replies;
    o.reply = v;
  };
}
amfConnect::FaultCallback onFault(Outcome& o) {
  return [&o](const Value& v) {
    ++o.faults;
    o.fault = v;
  };
}

struct Send {
  int64_t at;
  std::string rid;
};

class CallLayer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new test::DevServer(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(server->ok()) << server->error();
    runtime.makeCurrent();
    Network::use(&http);
    shell.install();
    amfConnect::resetAll();
    Character::sessionkey.clear();
    Deployment::setWebHost(server->httpUrl());
    Log::setSink([this](Log::Level, std::string_view line) {
      constexpr std::string_view prefix = "AMF send ";
      if (line.substr(0, prefix.size()) != prefix) return;
      size_t rid = line.find(" rid ");
      size_t end = line.find(" retry ");
      sends.push_back({ clock->nowMs(), std::string(line.substr(rid + 5, end - rid - 5)) });
    });
  }
  void TearDown() override {
    amfConnect::resetAll();
    amfConnect::useGateway({});
    Log::setSink({});
    Network::use(nullptr);
  }

  // Lines of the server for attempts carrying this "rid".
  size_t serverLinesFor(const std::string& rid) const {
    size_t n = 0;
    const std::string tail = " " + rid;
    for (const auto& line : server->lines()) {
      n += line.rfind("CallTest ", 0) == 0 && line.size() >= tail.size() &&
           line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    }
    return n;
  }
  // Waits (in real time) until the server has seen every attempt sent so far.
  void awaitServer() {
    auto seenAll = [&] {
      for (const auto& s : sends) {
        size_t sent = 0;
        for (const auto& t : sends) sent += t.rid == s.rid;
        if (serverLinesFor(s.rid) < sent) return false;
      }
      return true;
    };
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!seenAll() && std::chrono::steady_clock::now() < deadline) {
      runtime.step();
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(seenAll());
  }
  // Moves the clock on, one second at a time, until the notice is up or the limit passes; an attempt that is on
  // the wire is first given the real time it needs to reach the server (held calls) or to fail (dead peers).
  int64_t driveToNotice(const std::vector<std::shared_ptr<amfConnect>>& calls, bool held, int64_t limitMs = 300000) {
    while (!amfConnect::noticeShown() && clock->nowMs() < limitMs) {
      if (held) {
        awaitServer();
      } else {
        for (const auto& call : calls) {
          EXPECT_TRUE(runtime.runUntil([&] { return !call->sending(); }, 5000));
        }
      }
      if (amfConnect::noticeShown()) break;
      runtime.advance(1000);
    }
    return clock->nowMs();
  }
  // Every connection is refused at once, as with no network.
  void pointAtAStoppedServer() {
    ASSERT_TRUE(closed.ok());
    Deployment::setWebHost(closed.httpUrl());
  }
  std::vector<int64_t> sendTimes() const {
    std::vector<int64_t> out;
    for (const auto& s : sends) out.push_back(s.at);
    return out;
  }
  void pressReconnect() {
    ASSERT_EQ(shell.m_loader->numChildren(), 1);
    auto notice = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(shell.m_loader->getChildAt(0));
    ASSERT_TRUE(notice);
    auto text = notice->getChild<platform::display::TextField>("txt_msg");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Connection error, please reconnect.");
    platform::display::MouseEvent click { std::string(platform::display::MouseEvent::CLICK) };
    notice->getChildByName("btn_reconnect")->dispatchEvent(click);
  }

  static inline test::DevServer* server = nullptr;
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  platform::HttpClient http { runtime };
  test::FakeShell shell { &runtime };
  std::vector<Send> sends;
  test::ClosedPort closed;
};

TEST_F(CallLayer, UnansweredCallRetriesOnItsScheduleThenWaitsBehindTheNoticeUntilReSent) {
  Outcome o;
  auto call = amfConnect::create();
  call->service("CallTest.holdThenAnswer", Value::array({ 7, "key" }), onReply(o), true, onFault(o));

  EXPECT_EQ(driveToNotice({ call }, true), 146000);
  EXPECT_EQ(sendTimes(), (std::vector<int64_t> { 0, 35000, 72000, 114000 }));
  EXPECT_EQ(shell.messageTimes, (std::vector<int64_t> { 32000, 67000, 104000 }));
  for (const auto& m : shell.messages) EXPECT_EQ(m, "Reconnecting...");
  EXPECT_EQ(o.total(), 0);
  EXPECT_EQ(amfConnect::waitingCount(), 1u);
  EXPECT_EQ(amfConnect::inFlightCount(), 1u);
  EXPECT_FALSE(call->sending());

  pressReconnect();
  EXPECT_FALSE(amfConnect::noticeShown());
  EXPECT_EQ(shell.m_loader->numChildren(), 0);
  ASSERT_TRUE(runtime.runUntil([&] { return o.total() > 0; }, 5000));
  EXPECT_EQ(o.replies, 1);
  EXPECT_EQ(o.faults, 0);
  // The server saw the same "rid" on all five attempts, the last of which it answered.
  EXPECT_EQ(o.reply["attempts"], 5);
  ASSERT_EQ(sends.size(), 5u);
  for (const auto& s : sends) EXPECT_EQ(s.rid, call->rid());
  EXPECT_EQ(o.reply["rids"], Value::array({ sends[0].rid, sends[0].rid, sends[0].rid, sends[0].rid, sends[0].rid }));
  EXPECT_EQ(amfConnect::inFlightCount(), 0u);
  EXPECT_EQ(amfConnect::waitingCount(), 0u);
}

TEST_F(CallLayer, CallsFailingAtOnceRetryAt3And8And18Seconds) {
  pointAtAStoppedServer();
  Outcome o;
  auto call = amfConnect::create();
  call->service("DevServer.ping", nullptr, onReply(o), false, onFault(o));
  EXPECT_EQ(driveToNotice({ call }, false), 18000);
  EXPECT_EQ(sendTimes(), (std::vector<int64_t> { 0, 3000, 8000, 18000 }));
  // 3 and 8 s after the first message are not more than 8 s: one message in all.
  EXPECT_EQ(shell.messageTimes, (std::vector<int64_t> { 0 }));
  EXPECT_EQ(o.total(), 0);
  EXPECT_EQ(amfConnect::waitingCount(), 1u);
}

TEST_F(CallLayer, CallsGivingUpTogetherShareOneMessagePerRoundAndOneNotice) {
  Outcome a, b;
  auto first = amfConnect::create();
  auto second = amfConnect::create();
  first->service("CallTest.holdThenAnswer", Value::array({ 1 }), onReply(a), false, onFault(a));
  second->service("CallTest.holdThenAnswer", Value::array({ 2 }), onReply(b), false, onFault(b));
  EXPECT_EQ(driveToNotice({ first, second }, true), 146000);
  EXPECT_EQ(shell.messages.size(), 3u);
  EXPECT_EQ(amfConnect::waitingCount(), 2u);
  EXPECT_EQ(shell.m_loader->numChildren(), 1);

  const size_t before = sends.size();
  pressReconnect();
  ASSERT_EQ(sends.size(), before + 2);
  // Re-sent in the order in which they gave up, each with its own "rid".
  EXPECT_EQ(sends[before].rid, first->rid());
  EXPECT_EQ(sends[before + 1].rid, second->rid());
  EXPECT_NE(first->rid(), second->rid());
  EXPECT_EQ(first->reconnectAttempt(), 0);
  ASSERT_TRUE(runtime.runUntil([&] { return a.total() + b.total() == 2; }, 5000));
  EXPECT_EQ(a.replies + b.replies, 2);
}

TEST_F(CallLayer, EveryRetriedStatusReSendsOnTheScheduleAndOnlyThoseDo) {
  struct Case {
    const char* code;
    bool retried;
  } cases[] = {
    { platform::amf::STATUS_CALL_FAILED, true },    { platform::amf::STATUS_CONNECT_CLOSED, true },
    { platform::amf::STATUS_CONNECT_FAILED, true }, { platform::amf::STATUS_BAD_VERSION, true },
    { "NetConnection.Connect.Rejected", false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    sends.clear();
    platform::amf::ScriptedGateway gateway { runtime };
    amfConnect::useGateway([&] { return gateway.connect(); });
    const int64_t start = clock->nowMs();
    Outcome o;
    auto call = amfConnect::create();
    call->service("Shop.buy", Value::array({ 5 }), onReply(o), false, onFault(o));
    // Each attempt fails with the status the moment it is sent; the clock then moves on one second at a time.
    while (!call->ended() && !amfConnect::noticeShown() && clock->nowMs() - start < 30000) {
      for (const auto& open : gateway.unanswered()) gateway.fail(*open, c.code);
      if (!call->ended() && !amfConnect::noticeShown()) runtime.advance(1000);
    }
    std::vector<int64_t> at;
    for (const auto& s : sends) at.push_back(s.at - start);
    if (c.retried) {
      EXPECT_EQ(at, (std::vector<int64_t> { 0, 3000, 8000, 18000 }));
      EXPECT_TRUE(amfConnect::noticeShown());
      EXPECT_EQ(amfConnect::waitingCount(), 1u);
      EXPECT_EQ(o.total(), 0) << "a retried status is no fault";
    } else {
      EXPECT_EQ(at, (std::vector<int64_t> { 0 }));
      EXPECT_TRUE(call->ended());
      EXPECT_FALSE(amfConnect::noticeShown());
    }
    amfConnect::resetAll();
    amfConnect::useGateway({});
  }
}

TEST_F(CallLayer, RepliesFaultsAndUnknownStatusesEachEndTheCallOnce) {
  // A reply with status 0 is a reply; a fault is never retried; a reply callback may start a new call.
  Outcome error, fault, chained;
  AmfManager manager;
  manager.service("CallTest.error", Value::array({ 1 }), onReply(error), false, onFault(error));
  manager.service("CallTest.noSuchMethod", Value::array({ 1 }), onReply(fault), false, onFault(fault));
  manager.service("DevServer.ping", nullptr, [&](const Value&) {
    manager.service("DevServer.echo", Value::array({ "again" }), onReply(chained));
  });
  manager.service("DevServer.ping", nullptr);  // no callback at all
  ASSERT_TRUE(runtime.runUntil([&] { return chained.total() && amfConnect::inFlightCount() == 0; }, 5000));
  runtime.advance(60000);
  runtime.runUntil([] { return false; }, 50);

  EXPECT_EQ(error.replies, 1);
  EXPECT_EQ(error.reply["error"], "110");
  EXPECT_EQ(fault.faults, 1);
  EXPECT_EQ(fault.replies, 0);
  EXPECT_EQ(fault.fault["code"], "Server.ResourceNotFound");
  EXPECT_EQ(chained.replies, 1);
  EXPECT_EQ(chained.reply["result"], Value::array({ Value::array({ "again" }) }));
  EXPECT_EQ(sends.size(), 5u);  // one attempt each
  EXPECT_EQ(amfConnect::inFlightCount(), 0u);
  EXPECT_TRUE(shell.messages.empty());
}

TEST_F(CallLayer, AnUnexpectedConnectionStatusEndsInTheFaultCallback) {
  Outcome o;
  auto call = amfConnect::create();
  call->service("CallTest.hold", Value::array({ 1 }), onReply(o), false, onFault(o));
  awaitServer();
  call->connectionHandler({ "NetConnection.Connect.Rejected", "error", "refused" });
  EXPECT_EQ(o.faults, 1);
  EXPECT_EQ(o.fault["code"], "NetConnection.Connect.Rejected");
  EXPECT_TRUE(call->ended());
  runtime.advance(200000);
  EXPECT_EQ(o.total(), 1);
  EXPECT_EQ(sends.size(), 1u);
  EXPECT_EQ(amfConnect::inFlightCount(), 0u);
}

TEST_F(CallLayer, WithoutAShellForTheNoticeTheCallGivesUpWithTheCallFailedFault) {
  pointAtAStoppedServer();
  setShell(nullptr);

  Outcome o;
  auto call = amfConnect::create();
  call->service("DevServer.ping", nullptr, onReply(o), false, onFault(o));
  for (int i = 0; i < 30 && !call->ended(); ++i) {
    runtime.runUntil([&] { return !call->sending(); }, 5000);
    runtime.advance(1000);
  }
  EXPECT_TRUE(call->ended());
  EXPECT_EQ(o.faults, 1);
  EXPECT_EQ(o.fault, (Value { { "code", platform::amf::STATUS_CALL_FAILED } }));
  EXPECT_EQ(sends.size(), 4u);
  EXPECT_EQ(amfConnect::waitingCount(), 0u);
}

TEST_F(CallLayer, ThePressReSendsOnlyTheWaitingCallsWithTheirRidAndArgumentsAsOneParameter) {
  platform::amf::ScriptedGateway gateway { runtime };
  amfConnect::useGateway([&] { return gateway.connect(); });
  gateway.answer("Shop.buy", [](const platform::amf::ScriptedGateway::Call&) {
    return platform::amf::ScriptedGateway::Answer { platform::amf::ScriptedGateway::Answer::Kind::Status,
                                                    {},
                                                    { platform::amf::STATUS_CONNECT_FAILED, "error", "down" } };
  });
  Outcome early, late;
  auto first = amfConnect::create();
  first->service("Shop.buy", Value::array({ 5, "key", Value::array({ "item_1" }) }), onReply(early), false,
                 onFault(early));
  runtime.advance(17000);
  auto second = amfConnect::create();
  second->service("Shop.buy", Value::array({ 6 }), onReply(late), false, onFault(late));
  // Scripted answers arrive on the step after the attempt, so the first call gives up a little after 18 s.
  runtime.advance(1200);
  ASSERT_TRUE(amfConnect::noticeShown());
  EXPECT_EQ(amfConnect::waitingCount(), 1u);
  EXPECT_EQ(second->reconnectAttempt(), 1);

  gateway.answer("Shop.buy", [](const platform::amf::ScriptedGateway::Call&) {
    return std::optional<platform::amf::ScriptedGateway::Answer> {};  // later calls are the test's to answer
  });
  pressReconnect();
  auto open = gateway.unanswered();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0]->header("rid"), first->rid());
  EXPECT_EQ(open[0]->parametersValue(), Value::array({ Value::array({ 5, "key", Value::array({ "item_1" }) }) }));
  gateway.reply(*open[0], Value { { "status", 1 } });
  EXPECT_EQ(early.replies, 1);
  EXPECT_EQ(late.total(), 0);
  // A late answer for an attempt of a call that has ended is not heard.
  EXPECT_FALSE(gateway.reply(*open[0], Value { { "status", 1 } }));
  EXPECT_EQ(early.replies, 1);
}

}  // namespace
}  // namespace dw
