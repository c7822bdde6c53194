#pragma once
// A PvE battle run headless: the document object on a virtual clock, the battle screen made by its registered
// name with its placeholder art, backgrounds from the generated content folder, and small units of every kind that
// load like the real ones (body placed after a load time, the chain handed on after the kind's delay) and play
// their turns by a script the test sets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Combat/AgilityBarManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleLoader.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleRoll.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Combat/UnitBattle.h"
#include "Storage/Character.h"
#include "Storage/Library.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLibrary.h"
#include "amf/amfConnect.h"
#include "com/net/Network.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/LocalStore.h"
#include "shell/AppManager.h"
#include "shell/main.h"

namespace dw::test {

enum class UnitKind { Character, Npc, Enemy, Pet };

// What happened in the battle, in order, with the virtual time.
struct BattleJournal {
  std::vector<std::string> lines;
  std::vector<int64_t> times;
  void note(int64_t at, std::string line) {
    times.push_back(at);
    lines.push_back(std::move(line));
  }
};

class FieldUnit : public Combatant {
 public:
  FieldUnit(UnitKind kind, std::string team, int slot, std::string id);
  double getAgility() override;
  void getAttack() override;
  void handleChaos() override;
  void handleTease() override;
  int32_t getLevel() override;
  bool isCharacter() const override;
  bool isPet() const override;
  bool isEnemy() const override;
  bool isNpc() const override;
  bool isActionsManagerLoaded() const override;
  std::string getPlayerTeam() const override;
  int32_t getPlayerNumber() const override;
  void playWin() override;
  void playAnimation(std::string_view label) override;
  double getPurify() override;
  int32_t checkBlockDamage() override;
  int32_t getAccuracy() override;
  int32_t getDodgeRate() override;
  int32_t getCriticalChance() override;
  int32_t checkIgnoreBlockDamage() override;
  int32_t getCombustionChance() override;
  // With defenseSensor set, the unit's defence set-up answers a lost turn with its class skill.
  bool defenseSensorTurn() override;

  void die() { health_manager->current_hp = 0; }

  double agility { 10 };
  int32_t purify { 0 }, combustion { 0 }, block { 0 }, ignoreBlock { 0 }, accuracy { 0 }, dodge { 0 }, critical { 0 };
  int32_t level { 1 };
  bool actionBarLoaded { true };
  bool defenseSensor { false };
  int attacks { 0 }, wins { 0 }, chaos { 0 }, teases { 0 }, sensorTurns { 0 };
  std::vector<std::string> played;  // labels asked of the body, in order
  std::function<void(FieldUnit&)> onAttack;

 private:
  UnitKind m_kind;
  std::string m_team;
  int m_slot;
};

class BattleTest : public ::testing::Test {
 public:
  // How a unit of an identifier behaves; the test fills these before the battle starts.
  struct Script {
    double agility { 10 };
    int64_t loadMs { 30 };  // until its body is placed
    bool arrives { true };  // false: its record or movie never comes
    bool actionBarLoaded { true };
    std::function<void(FieldUnit&)> onAttack;
  };

  void SetUp() override;
  void TearDown() override;

  int64_t now() const { return clock->nowMs(); }

  // A maker of one kind: the unit is made at once, its body placed after its load time, and the next step of
  // its side scheduled after the kind's delay (a character 0 ms, an NPC or enemy 100 ms).
  BattleLoader::Maker maker(UnitKind kind, int64_t continueMs);

  // Opens the battle screen as a feature does, sets it up and adds the teams.
  std::shared_ptr<Battle> openBattle(const std::string& mode, const std::vector<std::string>& players,
                                     const std::vector<std::string>& enemies,
                                     const std::string& background = "mission_1");

  // The unit made for an identifier (the last one made).
  std::shared_ptr<FieldUnit> unit(const std::string& id);

  // The journal lines that start with a prefix.
  std::vector<std::string> linesStarting(const std::string& prefix) const;

  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  std::shared_ptr<platform::display::Stage> stage = platform::display::Stage::create(&runtime);
  std::unique_ptr<platform::HttpClient> http;
  std::unique_ptr<platform::AssetLoader> assets;
  std::shared_ptr<main> shell;
  std::map<std::string, Script> scripts;
  std::vector<std::shared_ptr<FieldUnit>> units;
  BattleJournal journal;
  // False: the shell starts as one past its start-up chain (set before SetUp).
  bool bootShell { true };
};

}  // namespace dw::test
