// The reconnect notice of the real shell against the local server: calls made while the server is down wait behind
// one notice in the screen host; once the server is back on its port, the notice's button sends every waiting call
// again and each gets its own answer. Against a hostile server (its rules set by "DevServer.hostile"): the notice of a
// call made under the loading overlay stands above the overlay and takes the click, a server that does not answer a
// call the player waits for is told on the overlay within seconds, and a fault of a call that asked for no fault callback is still told and takes
// the overlay down.
#include <gtest/gtest.h>

#include <optional>

#include "Managers/AmfManager.h"
#include "amf/amfConnect.h"
#include "com/net/Deployment.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/AppManager.h"
#include "shell/FeedbackServices.h"
#include "shell/LoadingMC.h"
#include "support/ClosedPort.h"
#include "support/DevServer.h"
#include "support/FeedbackFixture.h"
#include "support/GameHarness.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;

class ReconnectNotice : public ::testing::Test, protected GameHarness {
 protected:
  void SetUp() override {
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    start();
    amfConnect::resetAll();
    shell = main::create(services());
    stage->addChild(shell);
  }
  void TearDown() override {
    amfConnect::resetAll();
    shell.reset();
    AppManager::reset();
    stop();
  }
  // The notice on the shell, above its screen host and its overlay slot, or none.
  std::shared_ptr<DisplayObjectContainer> notice() const {
    for (const auto& child : shell->children())
      if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(child); c && c->getChildByName("btn_reconnect"))
        return c;
    return nullptr;
  }
  // Sets the local server's hostile rules, and waits for it to take them.
  void hostileRules(const Value& rules) {
    bool set = false;
    amfConnect::create()->service("DevServer.hostile", Value::array({ rules }), [&set](const Value&) { set = true; });
    ASSERT_TRUE(runtime.runUntil([&] { return set; }, 5000));
  }
  std::shared_ptr<LoadingMC> overlay() const { return shell->feedback ? shell->feedback->loadingOverlay() : nullptr; }
  std::shared_ptr<main> shell;
};

TEST_F(ReconnectNotice, UnderTheLoadingOverlayTheNoticeStandsAboveItAndTakesTheClick) {
  DevServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  Deployment::setWebHost(server.httpUrl());
  // An HTTP 500 and a reply nested too deep, four times each.
  for (const char* kind : { "http500", "deep" }) {
    SCOPED_TRACE(kind);
    hostileRules(
        Value::array({ { { "target", "DevServer.echo" }, { "kind", kind }, { "depth", 1000 }, { "times", 4 } } }));
    shell->loading(true);
    std::vector<Value> replies;
    auto call = amfConnect::create();
    call->service("DevServer.echo", Value::array({ "under" }), [&](const Value& r) {
      shell->loading(false);
      replies.push_back(r);
    });
    for (int s = 0; s < 60 && !amfConnect::noticeShown(); ++s) {
      ASSERT_TRUE(runtime.runUntil([&] { return !call->sending(); }, 5000));
      runtime.advance(1000);
    }
    ASSERT_TRUE(amfConnect::noticeShown());
    EXPECT_EQ(overlay()->statusLine()->text(), "Reconnecting...") << "the overlay said what it does meanwhile";
    // Not in the screen host beneath the overlay: on the shell, above it, and above an overlay raised later.
    for (const auto& child : shell->loader()->children())
      if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(child)) {
        EXPECT_FALSE(c->getChildByName("btn_reconnect"));
      }
    std::shared_ptr<DisplayObjectContainer> shown = notice();
    ASSERT_TRUE(shown);
    shell->loading(true);
    ASSERT_TRUE(overlay());
    EXPECT_GT(shell->getChildIndex(shown.get()), shell->getChildIndex(overlay().get()));
    // What a click at the button's centre reaches is the button.
    auto button = shown->getChildByName("btn_reconnect");
    const auto box = button->getBounds(stage.get());
    auto hit = stage->hitTarget(box.x + box.width / 2, box.y + box.height / 2);
    ASSERT_TRUE(hit);
    bool onButton = false;
    for (auto* at = hit.get(); at; at = at->parent()) onButton = onButton || at == button.get();
    EXPECT_TRUE(onButton) << "the click lands on " << hit->name();
    platform::display::MouseEvent click { std::string(platform::display::MouseEvent::CLICK) };
    button->dispatchEvent(click);
    ASSERT_TRUE(runtime.runUntil([&] { return replies.size() == 1; }, 10000));
    EXPECT_EQ(platform::getInt(replies[0], "status"), 1);
    EXPECT_FALSE(overlay());
    amfConnect::resetAll();
  }
}

TEST_F(ReconnectNotice, AServerThatDoesNotAnswerIsToldOnTheOverlayWithinSeconds) {
  DevServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  Deployment::setWebHost(server.httpUrl());
  hostileRules(Value::array({ { { "target", "DevServer.echo" }, { "kind", "never" }, { "times", 0 } } }));
  shell->loading(true);
  auto call = amfConnect::create();
  call->service("DevServer.echo", Value::array({ "held" }), [](const Value&) {});
  runtime.advance(amfConnect::SLOW_CALL - 1);
  EXPECT_EQ(overlay()->statusLine() ? overlay()->statusLine()->text() : "", "");
  runtime.advance(1);
  ASSERT_TRUE(overlay()->statusLine());
  EXPECT_EQ(overlay()->statusLine()->text(), "Waiting for the server to answer...");
  EXPECT_FALSE(call->ended());
  // A call with no overlay up (a poll behind the player's back) stays quiet.
  shell->loading(false);
  auto second = amfConnect::create();
  second->service("DevServer.echo", Value::array({ "held" }), [](const Value&) {});
  runtime.advance(amfConnect::SLOW_CALL);
  EXPECT_FALSE(feedback_test::showsMessage(*shell->loader(), *stage, "Waiting for the server to answer..."));
}

TEST_F(ReconnectNotice, AFaultOfACallWithoutAFaultCallbackIsToldAndTheOverlayGoes) {
  DevServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  Deployment::setWebHost(server.httpUrl());
  const std::string longText(5000, 'w');
  struct Case {
    Value rule;
    std::string told;
  } cases[] = {
    { { { "target", "DevServer.echo" }, { "kind", "fault" }, { "reply", "Server busy" } }, "Server busy" },
    // the server's text is shown, bounded
    { { { "target", "DevServer.echo" }, { "kind", "fault" }, { "reply", longText } },
      std::string(amfConnect::FAULT_TEXT_MOST, 'w') + "..." },
  };
  for (const Case& c : cases) {
    hostileRules(Value::array({ c.rule }));
    shell->loading(true);
    bool answered = false;
    amfConnect::create()->service("DevServer.echo", Value::array({ "x" }), [&](const Value&) { answered = true; });
    ASSERT_TRUE(runtime.runUntil([&] { return amfConnect::inFlightCount() == 0; }, 5000));
    EXPECT_FALSE(answered);
    EXPECT_FALSE(overlay()) << "the screen under the overlay is the player's again";
    EXPECT_TRUE(feedback_test::showsMessage(*shell->loader(), *stage, c.told));
    runtime.advance(20000);
  }
}

TEST_F(ReconnectNotice, TheButtonReSendsEveryWaitingCallOnceTheServerIsBack) {
  auto server = std::make_unique<DevServer>();
  ASSERT_TRUE(server->ok()) << server->error();
  const int port = server->port();
  Deployment::setWebHost(server->httpUrl());
  server.reset();  // the server goes down
  std::optional<dw::test::ClosedPort> held(port);
  ASSERT_TRUE(held->ok()) << "the stopped server's port is held closed";

  std::vector<Value> replies;
  std::vector<std::shared_ptr<amfConnect>> calls;
  for (const char* word : { "first", "second" }) {
    auto call = amfConnect::create();
    call->service("DevServer.echo", Value::array({ word }), [&replies](const Value& r) { replies.push_back(r); });
    calls.push_back(call);
  }
  // Each attempt is refused at once; the retries come after 3, 5 and 10 s, then the calls wait.
  for (int s = 0; s < 60 && !amfConnect::noticeShown(); ++s) {
    for (const auto& call : calls) ASSERT_TRUE(runtime.runUntil([&] { return !call->sending(); }, 5000));
    runtime.advance(1000);
  }
  ASSERT_TRUE(amfConnect::noticeShown());
  // Every call of the client waits behind the one notice: ours and the start-up's own.
  for (const auto& call : calls) EXPECT_FALSE(call->ended());
  EXPECT_GE(amfConnect::waitingCount(), 2u);
  EXPECT_EQ(amfConnect::waitingCount(), amfConnect::inFlightCount());
  auto shown = notice();
  ASSERT_TRUE(shown) << "the notice stands above the screen host";
  auto text = shown->getChild<platform::display::TextField>("txt_msg");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "Connection error, please reconnect.");
  runtime.advance(60000);
  EXPECT_TRUE(replies.empty()) << "nothing is sent again until the player asks";

  held.reset();
  DevServer::Options again;
  again.port = port;
  DevServer restarted(again);
  ASSERT_TRUE(restarted.ok()) << restarted.error();
  platform::display::MouseEvent click { std::string(platform::display::MouseEvent::CLICK) };
  shown->getChildByName("btn_reconnect")->dispatchEvent(click);
  EXPECT_FALSE(amfConnect::noticeShown());
  EXPECT_EQ(shown->parent(), nullptr);
  EXPECT_EQ(shown->numChildren(), 0) << "the closed notice is emptied";

  EXPECT_EQ(amfConnect::waitingCount(), 0u);
  ASSERT_TRUE(runtime.runUntil([&] { return replies.size() == 2 && amfConnect::inFlightCount() == 0; }, 10000));
  // Each call got the answer to its own arguments.
  EXPECT_NE(replies[0].dump().find("first") != std::string::npos, replies[1].dump().find("first") != std::string::npos);
  for (const Value& r : replies) EXPECT_EQ(platform::getInt(r, "status"), 1) << r.dump();
}

}  // namespace
}  // namespace dw::test
