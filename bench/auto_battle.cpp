// Whole PvE battles played by the auto-battle picker, headless on the virtual clock without a renderer: three
// characters with their action bars (two jutsu each, cast through the battle's skill casting and hit resolution)
// against three enemies that strike back. Reported: the game-thread time per action (goal: under 0.25 ms, 1 % of
// a 40 fps frame) and battles per second on one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Combat/ActionsManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleLoader.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleRoll.h"
#include "Combat/BattleVars.h"
#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Storage/Character.h"
#include "Storage/Library.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLibrary.h"
#include "shell/PM_PRNG.h"
#include "net/Network.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "platform/net/http/HttpClient.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/LocalStore.h"
#include "shell/AppManager.h"
#include "shell/main.h"

namespace {

using namespace dw;
using platform::Value;

// A fixture unit: a character plays through its action bar (its weapon attack strikes the side's target), an
// enemy strikes a living character for a tenth of its health.
class Unit : public Combatant {
 public:
  Unit(bool character, std::string team, int slot) : m_character(character), m_team(std::move(team)), m_slot(slot) {
    player_identification = (character ? "char_" : "ene_") + std::to_string(slot);
    health_manager = std::make_shared<HealthManager>(m_team, slot);
    effects_manager = std::make_shared<EffectsManager>(m_team, slot);
    auto& h = *health_manager;
    h.max_hp = h.original_max_hp = h.current_hp = character ? 3000 : 1500;
    h.max_cp = h.current_cp = 300;
    h.max_sp = 100;
  }
  double getAgility() override { return 20 + 7 * m_slot + (m_character ? 5 : 0); }
  int32_t getLevel() override { return 20; }
  bool isCharacter() const override { return m_character; }
  bool isEnemy() const override { return !m_character; }
  std::string getPlayerTeam() const override { return m_team; }
  int32_t getPlayerNumber() const override { return m_slot; }
  bool isActionsManagerLoaded() const override { return !actions_manager || actions_manager->all_loaded; }
  void handleChaos() override {
    if (actions_manager) actions_manager->handleChaos();
    else BattleManager::startRun();
  }
  void getAttack() override {
    auto b = BattleManager::getBattle();
    if (!b) return;
    for (int i = 0; i < 3; ++i) {
      auto target = b->getUnit("player", (m_slot + i) % 3);
      if (target && !target->isDead()) {
        target->health_manager->reduceHealth(150);
        break;
      }
    }
    BattleManager::startRun();
  }
  void attackWithWeapon() override {
    auto b = BattleManager::getBattle();
    if (!b) return;
    b->attacker_model = shared_from_this();
    b->setDefender("enemy", BattleVars::PLAYER_TARGET);
    attack_result = { 60, Value::array(), false, false };
    b->weaponAttack();
    b->weaponAttackFinish();
  }
  void chargePlayer() override {
    health_manager->chargePlayer(30, "Charge");
    BattleManager::startRun();
  }

 private:
  bool m_character;
  std::string m_team;
  int m_slot;
};

struct Harness {
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  std::shared_ptr<platform::display::Stage> stage = platform::display::Stage::create(&runtime);
  std::unique_ptr<platform::HttpClient> http;
  std::unique_ptr<platform::AssetLoader> assets;
  std::shared_ptr<main> shell;
  std::map<std::string, std::shared_ptr<const platform::movie::Movie>> movies;
  std::vector<std::shared_ptr<Unit>> units;
  int actions { 0 };
  bool ended { false };

  Harness() {
    runtime.makeCurrent();
    http = std::make_unique<platform::HttpClient>(runtime);
    Network::use(http.get());
    assets = std::make_unique<platform::AssetLoader>(Network::http(),
                                                     "file://" + std::string(DW_BINARY_DIR) + "/content/");
    main::Platform services;
    services.store = platform::store::LocalStore::inMemory();
    services.assets = assets.get();
    shell = main::create(services);
    stage->addChild(shell);
    static auto library = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/library.dwm");
    if (library) platform::movie::ClassSpace::applicationSpace()->addMovie(library.movie);
    Library::constructData(Value::parse("[]"));
    SkillBuffs::constructData(Value::parse("[]"));
    SkillLibrary::constructData(Value::parse(R"([
      {"id":"skill_1","name":"Wind Blade","type":"1","cp_cost":20,"cooldown":3,"damage":120,"target":"Single",
       "anims":{"hit":[24]}},
      {"id":"skill_2","name":"Fire Ball","type":"2","cp_cost":30,"cooldown":2,"damage":160,"target":"Single",
       "anims":{"hit":[24]}}])"));
    for (const char* id : { "skill_1", "skill_2" }) {
      auto movie = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/skills/" + id + ".dwm");
      if (movie) movies[id] = movie.movie;
    }
    ActionsManager::loadSkillMovie = [this](const std::string& id, ActionsManager::SkillMovieDone done) {
      auto it = movies.find(id);
      if (it == movies.end()) return done({});
      done({ it->second, it->second->makeRoot() });
    };
    BattleLoader::makers.character = [this](const std::string& side, int slot, const std::string&) {
      return make(true, side, slot);
    };
    BattleLoader::makers.enemy = [this](const std::string& side, int slot, const std::string&) {
      return make(false, side, slot);
    };
  }
  ~Harness() {
    BattleLoader::makers = {};
    ActionsManager::loadSkillMovie = nullptr;
    AppManager::reset();
    Network::use(nullptr);
    Character::reset();
    BattleVars::resetAll();
    Library::reset();
    SkillLibrary::reset();
    SkillBuffs::reset();
  }

  std::shared_ptr<Combatant> make(bool character, const std::string& side, int slot) {
    auto unit = std::make_shared<Unit>(character, side, slot);
    units.push_back(unit);
    auto battle = BattleManager::getBattle();
    std::weak_ptr<Unit> weak = unit;
    battle->scheduleTimeout(20, [weak, side, slot, character] {
      auto u = weak.lock();
      auto b = BattleManager::getBattle();
      if (!u || !b) return;
      auto body = std::make_shared<platform::display::Shape>();
      body->graphics().beginFill(0x888888, 1);
      body->graphics().drawRect(-40, -200, 80, 200);
      body->graphics().endFill();
      b->placeUnit(side, slot, u, body);
      if (character) {
        u->character_manager = std::make_shared<CharacterManager>(
            Value { { "character_data", Value { { "character_level", 20 } } },
                    { "character_sets", Value { { "skills", "skill_1,skill_2" } } } });
        u->character_manager->setModel(u);
        u->actions_manager = std::make_shared<ActionsManager>(side, slot, u);
        u->actions_manager->init();
      }
      b->scheduleTimeout(character ? 0 : 100, [side, slot] {
        if (side == "player") BattleManager::loadPlayerTeam(slot + 1);
        else BattleManager::loadEnemyTeam(slot + 1);
      });
    });
    return unit;
  }

  // One battle from its set-up to its end; the game-thread time of its turns in `played`.
  void playOne(std::chrono::nanoseconds& played) {
    Character::reset();
    BattleVars::resetAll();
    Character::auto_battle = true;
    Character::teammate_controllable = true;
    units.clear();
    actions = 0;
    ended = false;
    auto screen = std::dynamic_pointer_cast<Battle>(shell->loadPanel("Combat.Battle", true));
    if (!screen) return;
    shell->combat = screen;
    BattleManager::init(screen, shell.get(), "FRIENDLY", "mission_1");
    for (int i = 0; i < 3; ++i) BattleManager::addPlayerToTeam("player", "char_" + std::to_string(i));
    for (int i = 0; i < 3; ++i) BattleManager::addPlayerToTeam("enemy", "ene_" + std::to_string(i));
    screen->onPlayerTurn = [this](const std::shared_ptr<Combatant>&, std::string_view) { ++actions; };
    screen->onBattleEnd = [this](bool) { ended = true; };
    BattleManager::startBattle();
    // Loading is not part of the turns.
    for (int i = 0; i < 200 && actions == 0 && !ended; ++i) runtime.advance(25);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 40 * 60 * 30 && !ended; ++i) runtime.advance(25);
    played += std::chrono::steady_clock::now() - start;
    screen->destroy();
    BattleManager::destroyCombat();
    shell->combat = nullptr;
  }
};

void BM_AutoBattle3v3(benchmark::State& state) {
  Harness harness;
  PM_PRNG seeded(20270101);
  BattleRollSource rolls(seeded);
  std::chrono::nanoseconds played { 0 };
  int64_t actions = 0, battles = 0, unfinished = 0;
  for (auto _ : state) {
    harness.playOne(played);
    actions += harness.actions;
    ++battles;
    if (!harness.ended) ++unfinished;
  }
  const double ms = std::chrono::duration<double, std::milli>(played).count();
  state.counters["actions_per_battle"] = battles ? static_cast<double>(actions) / battles : 0;
  state.counters["ms_per_action"] = actions ? ms / static_cast<double>(actions) : 0;
  state.counters["turn_battles_per_s"] = ms > 0 ? battles / (ms / 1000) : 0;
  state.SetItemsProcessed(battles);  // items_per_second: whole battles, set-up and loading included
  state.counters["unfinished"] = static_cast<double>(unfinished);
}
BENCHMARK(BM_AutoBattle3v3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
