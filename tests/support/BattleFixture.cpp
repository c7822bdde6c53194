#include "support/BattleFixture.h"

#include "net/AssetLoaders.h"
#include "shell/Tolvenhart.h"

namespace dw::test {

FieldUnit::FieldUnit(UnitKind kind, std::string team, int slot, std::string id)
    : m_kind(kind), m_team(std::move(team)), m_slot(slot) {
  player_identification = std::move(id);
  const std::string managers = kind == UnitKind::Pet ? m_team + "_pet" : m_team;
  health_manager = std::make_shared<HealthManager>(managers, slot);
  effects_manager = std::make_shared<EffectsManager>(managers, slot);
  health_manager->max_hp = health_manager->original_max_hp = health_manager->current_hp = 100;
}

double FieldUnit::getAgility() { return agility; }
void FieldUnit::getAttack() {
  ++attacks;
  if (onAttack) onAttack(*this);
}
void FieldUnit::handleChaos() {
  ++chaos;
  BattleManager::startRun();
}
void FieldUnit::handleTease() { ++teases; }
bool FieldUnit::defenseSensorTurn() {
  if (!defenseSensor) return false;
  ++sensorTurns;
  return true;
}
int32_t FieldUnit::getLevel() { return level; }
bool FieldUnit::isCharacter() const { return m_kind == UnitKind::Character; }
bool FieldUnit::isPet() const { return m_kind == UnitKind::Pet; }
bool FieldUnit::isEnemy() const { return m_kind == UnitKind::Enemy; }
bool FieldUnit::isNpc() const { return m_kind == UnitKind::Npc; }
bool FieldUnit::isActionsManagerLoaded() const { return actionBarLoaded; }
std::string FieldUnit::getPlayerTeam() const { return m_team; }
int32_t FieldUnit::getPlayerNumber() const { return m_slot; }
void FieldUnit::playWin() { ++wins; }
void FieldUnit::playAnimation(std::string_view label) { played.emplace_back(label); }
double FieldUnit::getPurify() { return purify; }
int32_t FieldUnit::checkBlockDamage() { return block; }
int32_t FieldUnit::getAccuracy() { return accuracy; }
int32_t FieldUnit::getDodgeRate() { return dodge; }
int32_t FieldUnit::getCriticalChance() { return critical; }
int32_t FieldUnit::checkIgnoreBlockDamage() { return ignoreBlock; }
int32_t FieldUnit::getCombustionChance() { return combustion; }

void BattleTest::SetUp() {
  Character::reset();
  BattleVars::resetAll();
  runtime.makeCurrent();
  http = std::make_unique<platform::HttpClient>(runtime);
  Network::use(http.get());
  assets =
      std::make_unique<platform::AssetLoader>(Network::http(), "file://" + std::string(DW_BINARY_DIR) + "/content/");
  main::Platform services;
  services.store = platform::store::LocalStore::inMemory();
  services.assets = assets.get();
  shell = main::create(services);
  // A client that is past its start: the shell finds the app manager there as it comes on the stage and runs no
  // start-up chain (whose calls nobody here answers, and whose retries and notices would go on beside the battle).
  // TearDown ends it.
  if (!bootShell) new AppManager(*shell, *stage);
  // On the stage, so that a test clicks the battle where the player does.
  stage->addChild(shell);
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

void BattleTest::TearDown() {
  if (auto b = BattleManager::getBattle()) b->destroy();
  // A test may have let the manager forget its battle (destroyCombat) while the screen still stands: the screen
  // ends here too, with the turn countdown it keeps on this test's runtime, or the next test's battle would ask a
  // runtime that is gone whether that countdown still runs.
  if (auto b = std::dynamic_pointer_cast<Battle>(shell ? shell->combat : nullptr)) b->destroy();
  BattleManager::destroyCombat();
  BattleLoader::makers = {};
  AppManager::reset();
  // Calls still in flight hold this test's HTTP client, which goes with the fixture: end them first, or the
  // next test's reset would cancel them on a client that is gone.
  amfConnect::resetAll();
  // The icon hub's loader and requests, and the asset loader made on first use, belong to this test's client and
  // runtime: they end before them.
  Tolvenhart::reset();
  AssetLoaders::reset();
  Network::use(nullptr);
  Character::reset();
  BattleVars::resetAll();
  Library::reset();
  SkillLibrary::reset();
  SkillBuffs::reset();
}

BattleLoader::Maker BattleTest::maker(UnitKind kind, int64_t continueMs) {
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
        if (side == "player")
          BattleManager::loadPlayerTeam(slot + 1);
        else
          BattleManager::loadEnemyTeam(slot + 1);
      });
    });
    return std::static_pointer_cast<Combatant>(unit);
  };
}

std::shared_ptr<Battle> BattleTest::openBattle(const std::string& mode, const std::vector<std::string>& players,
                                               const std::vector<std::string>& enemies, const std::string& background) {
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

std::shared_ptr<FieldUnit> BattleTest::unit(const std::string& id) {
  for (auto it = units.rbegin(); it != units.rend(); ++it)
    if ((*it)->player_identification == id) return *it;
  return nullptr;
}

std::vector<std::string> BattleTest::linesStarting(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& line : journal.lines)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

}  // namespace dw::test
