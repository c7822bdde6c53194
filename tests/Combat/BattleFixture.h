#pragma once
// A PvE battle run headless: the document object on a virtual clock, the battle screen made by its registered
// name with its placeholder art, backgrounds from the generated content folder, and small units of every kind that
// load like the real ones (body placed after a load time, the chain handed on after the kind's delay) and play
// their turns by a script the test sets.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <memory>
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
#include "net/Network.h"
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
  FieldUnit(UnitKind kind, std::string team, int slot, std::string id) : m_kind(kind), m_team(std::move(team)), m_slot(slot) {
    player_identification = std::move(id);
    const std::string managers = kind == UnitKind::Pet ? m_team + "_pet" : m_team;
    health_manager = std::make_shared<HealthManager>(managers, slot);
    effects_manager = std::make_shared<EffectsManager>(managers, slot);
    health_manager->max_hp = health_manager->original_max_hp = health_manager->current_hp = 100;
  }
  double getAgility() override { return agility; }
  void getAttack() override {
    ++attacks;
    if (onAttack) onAttack(*this);
  }
  void handleChaos() override {
    ++chaos;
    BattleManager::startRun();
  }
  void handleTease() override { ++teases; }
  int32_t getLevel() override { return level; }
  bool isCharacter() const override { return m_kind == UnitKind::Character; }
  bool isPet() const override { return m_kind == UnitKind::Pet; }
  bool isEnemy() const override { return m_kind == UnitKind::Enemy; }
  bool isNpc() const override { return m_kind == UnitKind::Npc; }
  bool isActionsManagerLoaded() const override { return actionBarLoaded; }
  std::string getPlayerTeam() const override { return m_team; }
  int32_t getPlayerNumber() const override { return m_slot; }
  void playWin() override { ++wins; }
  void playAnimation(std::string_view label) override { played.emplace_back(label); }
  double getPurify() override { return purify; }
  int32_t checkBlockDamage() override { return block; }
  int32_t getAccuracy() override { return accuracy; }
  int32_t getDodgeRate() override { return dodge; }
  int32_t getCriticalChance() override { return critical; }
  int32_t checkIgnoreBlockDamage() override { return ignoreBlock; }
  int32_t getCombustionChance() override { return combustion; }

  void die() { health_manager->current_hp = 0; }

  double agility { 10 };
  int32_t purify { 0 }, combustion { 0 }, block { 0 }, ignoreBlock { 0 }, accuracy { 0 }, dodge { 0 }, critical { 0 };
  int32_t level { 1 };
  bool actionBarLoaded { true };
  int attacks { 0 }, wins { 0 }, chaos { 0 }, teases { 0 };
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
    int64_t loadMs { 30 };      // until its body is placed
    bool arrives { true };      // false: its record or movie never comes
    bool actionBarLoaded { true };
    std::function<void(FieldUnit&)> onAttack;
  };

  void SetUp() override {
    Character::reset();
    BattleVars::resetAll();
    runtime.makeCurrent();
    http = std::make_unique<platform::HttpClient>(runtime);
    Network::use(http.get());
    assets = std::make_unique<platform::AssetLoader>(Network::http(),
                                                     "file://" + std::string(DW_BINARY_DIR) + "/content/");
    main::Platform services;
    services.store = platform::store::LocalStore::inMemory();
    services.assets = assets.get();
    shell = main::create(services);
    static auto library = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/library.dwm");
    ASSERT_TRUE(library) << "build the dw_content target";
    platform::movie::ClassSpace::applicationSpace()->addMovie(library.movie);
    Library::constructData(platform::Value::parse("[]"));
    SkillLibrary::constructData(platform::Value::parse("[]"));
    SkillBuffs::constructData(platform::Value::parse("[]"));
    BattleLoader::makers.character = maker(UnitKind::Character, 0);
    BattleLoader::makers.npc = maker(UnitKind::Npc, 100);
    BattleLoader::makers.enemy = maker(UnitKind::Enemy, 100);
  }

  void TearDown() override {
    if (auto b = BattleManager::getBattle()) b->destroy();
    BattleManager::destroyCombat();
    BattleLoader::makers = {};
    AppManager::reset();
    // Calls still in flight hold this test's HTTP client, which goes with the fixture: end them first, or the
    // next test's reset would cancel them on a client that is gone.
    amfConnect::resetAll();
    Network::use(nullptr);
    Character::reset();
    BattleVars::resetAll();
    Library::reset();
    SkillLibrary::reset();
    SkillBuffs::reset();
  }

  int64_t now() const { return clock->nowMs(); }

  // A maker of one kind: the unit is made at once, its body placed after its load time, and the next step of
  // its side scheduled after the kind's delay (a character 0 ms, an NPC or enemy 100 ms).
  BattleLoader::Maker maker(UnitKind kind, int64_t continueMs) {
    return [this, kind, continueMs](const std::string& side, int slot, const std::string& id) {
      Script script = scripts.count(id) ? scripts[id] : Script {};
      auto unit = std::make_shared<FieldUnit>(kind, side, slot, id);
      unit->agility = script.agility;
      unit->actionBarLoaded = script.actionBarLoaded;
      unit->onAttack = script.onAttack;
      units.push_back(unit);
      journal.note(now(), "made " + side + " " + std::to_string(slot) + " " + id);
      if (!script.arrives) return std::static_pointer_cast<Combatant>(unit);
      auto battle = BattleManager::getBattle();
      std::weak_ptr<FieldUnit> weak = unit;
      battle->scheduleTimeout(script.loadMs, [this, weak, side, slot, id, continueMs] {
        auto u = weak.lock();
        auto b = BattleManager::getBattle();
        if (!u || !b) return;
        auto body = std::make_shared<platform::display::Shape>();
        body->graphics().beginFill(0x888888, 1);
        body->graphics().drawRect(-40, -200, 80, 200);
        body->graphics().endFill();
        b->placeUnit(side, slot, u, body);
        journal.note(now(), "placed " + side + " " + std::to_string(slot));
        b->scheduleTimeout(continueMs, [side, slot] {
          if (side == "player") BattleManager::loadPlayerTeam(slot + 1);
          else BattleManager::loadEnemyTeam(slot + 1);
        });
      });
      return std::static_pointer_cast<Combatant>(unit);
    };
  }

  // Opens the battle screen as a feature does, sets it up and adds the teams.
  std::shared_ptr<Battle> openBattle(const std::string& mode, const std::vector<std::string>& players,
                                     const std::vector<std::string>& enemies, const std::string& background = "mission_1") {
    auto screen = std::dynamic_pointer_cast<Battle>(shell->loadPanel("Combat.Battle", true));
    if (!screen) return nullptr;
    shell->combat = screen;
    BattleManager::init(screen, shell.get(), mode, background);
    for (const std::string& id : players) BattleManager::addPlayerToTeam("player", id);
    for (const std::string& id : enemies) BattleManager::addPlayerToTeam("enemy", id);
    screen->onPlayerTurn = [this](const std::shared_ptr<Combatant>& unit, std::string_view kind) {
      journal.note(now(), "turn " + unit->getPlayerTeam() + " " + std::to_string(unit->getPlayerNumber()) +
                              (kind.empty() ? "" : " " + std::string(kind)));
    };
    screen->onBattleEnd = [this](bool won) { journal.note(now(), won ? "won" : "lost"); };
    return screen;
  }

  // The unit made for an identifier (the last one made).
  std::shared_ptr<FieldUnit> unit(const std::string& id) {
    for (auto it = units.rbegin(); it != units.rend(); ++it)
      if ((*it)->player_identification == id) return *it;
    return nullptr;
  }

  // The journal lines that start with a prefix.
  std::vector<std::string> linesStarting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : journal.lines)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }

  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  std::shared_ptr<platform::display::Stage> stage = platform::display::Stage::create(&runtime);
  std::unique_ptr<platform::HttpClient> http;
  std::unique_ptr<platform::AssetLoader> assets;
  std::shared_ptr<main> shell;
  std::map<std::string, Script> scripts;
  std::vector<std::shared_ptr<FieldUnit>> units;
  BattleJournal journal;
};

}  // namespace dw::test
