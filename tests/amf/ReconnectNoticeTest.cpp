// The reconnect notice of the real shell against the local server: calls made while the server is down wait behind
// one notice in the screen host; once the server is back on its port, the notice's button sends every waiting call
// again and each gets its own answer.
#include <gtest/gtest.h>

#include "../shell/FeedbackFixture.h"
#include "Managers/AmfManager.h"
#include "amf/amfConnect.h"
#include "net/Deployment.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/AppManager.h"
#include "support/DevServer.h"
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
  // The notice in the screen host, or none.
  std::shared_ptr<DisplayObjectContainer> notice() const {
    for (const auto& child : shell->loader()->children())
      if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(child); c && c->getChildByName("btn_reconnect"))
        return c;
    return nullptr;
  }
  std::shared_ptr<main> shell;
};

TEST_F(ReconnectNotice, TheButtonReSendsEveryWaitingCallOnceTheServerIsBack) {
  auto server = std::make_unique<DevServer>();
  ASSERT_TRUE(server->ok()) << server->error();
  const int port = server->port();
  Deployment::setWebHost(server->httpUrl());
  server.reset();  // the server goes down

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
  ASSERT_TRUE(shown) << "the notice stands in the screen host";
  auto text = shown->getChild<platform::display::TextField>("txt_msg");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "Connection error, please reconnect.");
  runtime.advance(60000);
  EXPECT_TRUE(replies.empty()) << "nothing is sent again until the player asks";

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
