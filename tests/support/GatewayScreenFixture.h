#pragma once
// Screens on their generated art whose calls go to a scripted gateway: the shell of ShellTest with the art library,
// the fixture game data built, the call layer on the gateway and a remote-call manager, and the helpers that read
// what the screens asked and showed. A fixture derives from it, adds its own game data and record in its SetUp
// after GatewayScreenTest::SetUp, and resets its own tables before GatewayScreenTest::TearDown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Managers/AmfManager.h"
#include "Storage/GameData.h"
#include "amf/amfConnect.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/FeedbackServices.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"

namespace dw::test {

// The names the screens' tests read their parts and replies by.
using platform::Value;
using platform::amf::ScriptedGateway;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

class GatewayScreenTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
  }
  void TearDown() override {
    amfConnect::useGateway({});
    amfConnect::resetAll();
    GameData::reset();
    ShellTest::TearDown();
  }

  size_t callsOf(const std::string& command) const {
    size_t n = 0;
    for (const auto& c : gateway.calls()) n += c->command == command;
    return n;
  }
  // The first argument of the latest call of the command, or null.
  platform::Value lastArgs(const std::string& command) const {
    for (auto it = gateway.calls().rbegin(); it != gateway.calls().rend(); ++it)
      if ((*it)->command == command) return ITEM_OF((*it)->parametersValue(), 0);
    return nullptr;
  }
  // Answers the call with the reply when it comes.
  void answer(const std::string& command, platform::Value reply) { gateway.answerWith(command, std::move(reply)); }
  bool overlayUp() const { return shell->feedback && shell->feedback->loadingOverlay(); }
  std::vector<std::string> notices() const {
    std::vector<std::string> out;
    feedback_test::collectNotices(*shell, out);
    return out;
  }

  platform::amf::ScriptedGateway gateway { runtime };
};

}  // namespace dw::test
