#pragma once
// A shell whose calls go to a scripted gateway, with the art library, empty game data, the village and the HUD as
// recorded screens, and a chunin of the local server's kaito logged in: the set-up of the exam screens' tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../shell/FeedbackFixture.h"
#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/amfConnect.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "support/LoginFixture.h"
#include "support/ShellFixture.h"

namespace dw::test {

class GatewayShellTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    recording = std::make_shared<RecordingMain>(services());
    shell = recording;
    for (const char* name : { "Panels.Village", "Panels.HUD" }) addScreen(name);
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    Character::char_id = 70001;
    Character::sessionkey = "session-1";
    Character::character_skill_set = "skill_1";
    Character::character_rank = "3";
    stage->addChild(shell);
  }
  void TearDown() override {
    amfConnect::useGateway({});
    amfConnect::resetAll();
    ShellTest::TearDown();
  }

  // The latest call of the command, or null.
  std::shared_ptr<platform::amf::ScriptedGateway::Call> lastCall(const std::string& command) {
    for (auto it = gateway.calls().rbegin(); it != gateway.calls().rend(); ++it)
      if ((*it)->command == command) return *it;
    return nullptr;
  }
  size_t callsOf(const std::string& command) {
    size_t n = 0;
    for (const auto& call : gateway.calls()) n += call->command == command ? 1 : 0;
    return n;
  }
  bool overlayUp() const { return shell->feedback && shell->feedback->loadingOverlay(); }

  std::shared_ptr<RecordingMain> recording;
  platform::amf::ScriptedGateway gateway { runtime };
};

}  // namespace dw::test
