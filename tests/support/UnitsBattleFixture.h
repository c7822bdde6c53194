#pragma once
// A PvE battle of the real character, NPC and pet units, headless: the battle fixture's screen and clock, a
// scripted gateway that answers the character record requests from the records the test keeps, and small
// catalogues (a weapon, the body animations, an NPC and a pet) that the placeholder movies match.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Combat/ActionsManager.h"
#include "Combat/CharacterManager.h"
#include "Combat/CharacterModel.h"
#include "Combat/NpcModel.h"
#include "Combat/PetModel.h"
#include "Managers/AmfManager.h"
#include "Storage/AnimationLibrary.h"
#include "Storage/NpcInfo.h"
#include "Storage/PetInfo.h"
#include "Storage/SkillLibrary.h"
#include "amf/amfConnect.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "support/BattleFixture.h"

namespace dw::test {

class UnitsBattleTest : public BattleTest {
 public:
  static constexpr const char* SESSION_KEY = "s3cr3t-session-key";
  static constexpr int OWN_ID = 70001;

  void SetUp() override;
  void TearDown() override;

  std::optional<platform::amf::ScriptedGateway::Answer> answerFor(int id);

  // A character record as the server sends it.
  static platform::Value record(int id, int level, const std::string& weapon = "wpn_01");

  // Movies arrive in real time and the chain runs on the virtual clock: waits for both, up to virtualMs.
  bool waitFor(const std::function<bool()>& ready, int64_t virtualMs = 2000);

  std::shared_ptr<CharacterModel> character(const std::string& team, int slot);

  platform::amf::ScriptedGateway gateway { runtime };
  std::map<int, platform::Value> records;
};

// Two jutsu in the catalogue, and the skill movies of the placeholder art read from the build's content folder as
// the content host serves them.
class UnitsWithSkillsTest : public UnitsBattleTest {
 public:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace dw::test
