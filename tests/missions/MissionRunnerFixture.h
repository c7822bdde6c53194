#pragma once
// The shell of the mission runners' tests: the document object recording its messages, stand-ins for the village,
// the HUD and the battle screen, the art library and empty game data, the player of the fixture accounts, and a
// scripted gateway for the runners' calls.
#include <gtest/gtest.h>

#include "Combat/BattleManager.h"
#include "Managers/AmfManager.h"
#include "amf/amfConnect.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/LoginFixture.h"
#include "support/ShellFixture.h"

namespace dw::test {

// The arguments of a call as the service receives them.
inline platform::Value argsOf(const platform::amf::ScriptedGateway::Call& call) {
  platform::Value v = call.parametersValue();
  return v.size() == 1 && ITEM_OF(v, 0).is_array() ? ITEM_OF(v, 0) : v;
}

class MissionRunnerTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    recording = std::make_shared<RecordingMain>(services());
    shell = recording;
    for (const char* name : { "Panels.Village", "Panels.HUD", "Combat.Battle" }) addScreen(name);
    ASSERT_TRUE(feedback_test::useArtLibrary());
    buildGameData();
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    Character::char_id = 70001;
    Character::sessionkey = "session-1";
    Character::character_tp = "10";
    Character::character_ss = 4;
    stage->addChild(shell);
  }
  void TearDown() override {
    BattleManager::destroyCombat();
    amfConnect::useGateway({});
    amfConnect::resetAll();
    ShellTest::TearDown();
  }

  platform::amf::ScriptedGateway gateway { runtime };
  std::shared_ptr<RecordingMain> recording;
};

}  // namespace dw::test
