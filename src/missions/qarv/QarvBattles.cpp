// A community mission's battles (ordinary PvE battles in mode "EXAM"), the hits and ends the battle engine reports,
// and the adapters through which the mission's script sees the client.
#include <regex>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/EnemyModel.h"
#include "Combat/HealthManager.h"
#include "Storage/Character.h"
#include "Storage/EnemyInfo.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "missions/qarv/QarvAdapters.h"
#include "missions/qarv/QarvMission.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw {

namespace {

// Only this one id is swapped, and the comparison is on the whole string, so "ene_1790" passes
// through remapEnemy unchanged.
constexpr std::string_view REMAPPED_FROM = "ene_179", REMAPPED_TO = "ene_01";

// Script values pass through text on their way here, so a null can arrive as the word "null" and
// is refused along with the empty string.
bool usable(const std::string& id) { return !id.empty() && id != "null"; }

}  // namespace

std::string QarvMission::remapEnemy(std::string_view id) { return std::string(id == REMAPPED_FROM ? REMAPPED_TO : id); }

// Collects the ids startBattle can field, in the script's order and with duplicates kept, so two
// entries with the same swfName give two enemies. An empty result means that there is nothing to
// fight.
std::vector<std::string> QarvMission::usableEnemies(const Value& event) {
  std::vector<std::string> ids;
  const Value& enemies = platform::at(event, "enemies");
  if (!enemies.is_array()) return ids;
  for (const Value& entry : enemies) {
    const Value& name = platform::at(entry, "swfName");
    if (name.is_null()) continue;
    std::string id = remapEnemy(platform::toString(name));
    if (usable(id)) ids.push_back(std::move(id));
  }
  return ids;
}

// --- a battle ------------------------------------------------------------------------------------------------------

void QarvMission::startBattle(const Value& event) {
  auto shell = m_main.lock();
  if (!shell || destroyed()) return;
  const Value& enemies = platform::at(event, "enemies");
  if (!enemies.is_array() || enemies.empty()) {
    log("EVT_BATTLE with no enemies - skipping");
    // The spawn is let go before the script hears of the end; while it is set, clickSpawn refuses
    // further clicks. The skipped battle is then reported as finished, so a script waiting for it
    // can go on.
    m_activeSpawn = nullptr;
    dispatchGameEvent(BATTLE_FINISH);
    return;
  }
  const std::vector<std::string> ids = usableEnemies(event);
  if (ids.empty()) {
    log("EVT_BATTLE: no resolvable enemy swfName - skipping");
    m_activeSpawn = nullptr;
    dispatchGameEvent(BATTLE_FINISH);
    return;
  }
  // Takes down the map and its markers but leaves m_mapSpawns alone, so the remaining spawn points
  // can be placed again by showMap after the battle.
  clearMap();
  if (m_holder) m_holder->setVisible(false);
  // The mission's identity goes into Character's static fields before the panel is loaded and the
  // battle is set up.
  Character::mission_id = std::string(MOVIE_PREFIX) + m_missionId;
  Character::battle_code = std::string(MOVIE_PREFIX) + m_missionId;
  Character::mission_level = platform::parseInt(Character::character_lvl);
  Character::is_hard_mode = false;
  m_combat = std::dynamic_pointer_cast<Battle>(shell->loadPanel("Combat.Battle", true));
  // Opening the battle empties the screen host; the run's holder waits under the battle, hidden.
  if (m_holder && shell->loader()) shell->loader()->addChildAt(m_holder, 0);
  BattleManager::init(m_combat, shell.get(), BattleVars::EXAM_MATCH, m_battleBg);
  BattleManager::addPlayerToTeam("player", "char_" + platform::toString(Character::char_id));
  for (const std::string& id : ids) {
    // A missing row is only logged; the id is still handed to the battle.
    if (!EnemyInfo::hasEntry(id)) platform::Log::warning("[QARV] " + m_missionId + ": no enemy row for " + id);
    BattleManager::addPlayerToTeam("enemy", id);
  }
  // The count in the log stops at 3: five ids are logged as 3 enemies, though the loop above has
  // passed on all five.
  log("battle on " + m_battleBg + " against " + std::to_string(std::min<size_t>(ids.size(), 3)) + " enemies");
  BattleManager::startBattle();
}

// The unit is stored before the event goes out because the script's handler asks for it through
// getDefender, which ends in wrapDefender. It stays the defender until the next hit is reported.
void QarvMission::onAttackHit(const std::shared_ptr<Combatant>& unit) {
  if (destroyed() || !m_mission || !unit) return;
  m_defender = unit;
  dispatchGameEvent(BATTLE_ATK_HIT);
}

void QarvMission::onBattleEnd(bool won) {
  // The script's handlers below may end the run; this reference keeps the object alive until the
  // method returns.
  auto keep = shared_from_this();
  log(won ? "battle won" : "battle lost");
  auto shell = m_main.lock();
  if (shell && shell->combat) {
    if (auto* screen = dynamic_cast<Destroyable*>(shell->combat.get())) screen->destroy();
    // Tested again because destroy() may already have cleared the shell's pointer.
    if (shell->combat) shell->combat->removeFromParent();
    shell->combat = nullptr;
  }
  m_combat = nullptr;
  // The battle screen above is removed even for a run that has ended; only what follows needs a
  // living run.
  if (destroyed() || !shell) return;
  if (m_holder) {
    // A holder that lost its parent while the battle was open is put back before it is shown.
    if (!m_holder->parent() && shell->loader()) shell->loader()->addChild(m_holder);
    m_holder->setVisible(true);
  }
  fitHolder();
  // A won spawn fight goes to spawnCleared instead of BATTLE_FINISH: the script hears of the new
  // map, and of MAP_MISSION_FINISH after the last spawn.
  if (m_activeSpawn && won) {
    spawnCleared();
    return;
  }
  // After a loss the spawn is no longer active but is still listed in m_mapSpawns, so it gets its
  // marker again if the map is shown once more.
  m_activeSpawn = nullptr;
  const bool answered = dispatchGameEvent(won ? BATTLE_FINISH : BATTLE_LOSE);
  if (answered || destroyed()) return;
  if (won) {
    log("battle win unhandled by BattleFinish - re-entering map");
    // Gives the script a second chance to move on, since no handler took the win.
    dispatchGameEvent(MAP_ENTER);
  } else {
    // Nothing would take the player off the empty holder.
    log("battle loss unhandled by BattleLose - failing");
    failMission();
  }
}

void QarvMission::onBattleFled() {
  if (destroyed()) return;
  log("fled a battle");
  m_combat = nullptr;
  // The battle's "You ran away !" screen takes the player back to the village.
  end(false);
}

// --- what the script is told of units ------------------------------------------------------------------------------

std::string QarvMission::modelName(const Combatant* unit) {
  const auto* enemy = dynamic_cast<const EnemyModel*>(unit);
  if (!enemy) return "";
  const Value& name = platform::at(enemy->enemy_info, "enemy_name");
  // enemy_name is preferred; when it is null or the text "null", the plain name field is tried.
  // Units that are not an EnemyModel, a null unit included, have already returned "".
  if (!name.is_null() && platform::toString(name) != "null") return platform::toString(name);
  const Value& plain = platform::at(enemy->enemy_info, "name");
  return plain.is_null() ? "" : platform::toString(plain);
}

// A null unit, or one without a health manager, counts as not dead.
bool QarvMission::modelIsDead(const Combatant* unit) {
  return unit && unit->health_manager && unit->health_manager->isDead();
}

std::vector<std::shared_ptr<QarvParticipant>> QarvMission::wrapEnemyArr() const {
  std::vector<std::shared_ptr<QarvParticipant>> out;
  auto battle = BattleManager::getBattle();
  if (!battle) return out;
  std::string line;
  for (size_t slot = 0; slot < battle->enemy_team_players.size(); ++slot) {
    const auto& unit = battle->enemy_team_players[slot];
    // Empty slots are left out, so an index in the result need not be the battle slot: with slots
    // 0 and 2 filled, the second participant is slot 2. The log line names the real slots.
    if (!unit) continue;
    out.push_back(std::make_shared<QarvParticipant>(unit));
    line += " " + std::to_string(slot) + ":" + modelName(unit.get()) + (out.back()->isDead ? " DEAD" : "");
  }
  log("enemies" + line);
  return out;
}

// Before the first hit m_defender is null; the script then gets a participant without a model, not
// a null pointer.
std::shared_ptr<QarvParticipant> QarvMission::wrapDefender() const {
  return std::make_shared<QarvParticipant>(m_defender);
}

std::shared_ptr<QarvParticipant> QarvMission::wrapAttacker() const {
  auto battle = BattleManager::getBattle();
  return std::make_shared<QarvParticipant>(battle ? battle->getAttacker() : nullptr);
}

// Takes the first run of digits in the key as the enemy's number: "name_179_2" gives "ene_179",
// which remapEnemy turns into "ene_01". With no digits, no entry, no name or an exception, the
// key's own text comes back.
std::string QarvMission::enemyNameForLangKey(const Value& key) {
  if (key.is_null()) return "";
  const std::string text = platform::toString(key);
  static const std::regex digits("[0-9]+");
  std::smatch found;
  if (!std::regex_search(text, found, digits)) return text;
  const std::string id = remapEnemy("ene_" + found.str());
  try {
    if (!EnemyInfo::hasEntry(id)) return text;
    const EnemyRecord copy = EnemyInfo::getCopy(id);
    if (!copy.enemy_name.present() || copy.enemy_name.isNull()) return text;
    return copy.enemy_name.toString();
  } catch (const std::exception& e) {
    platform::Log::warning("[QARV] enemy name of " + text + ": " + e.what());
    return text;
  }
}

// --- participants --------------------------------------------------------------------------------------------------

QarvParticipant::QarvParticipant(std::shared_ptr<Combatant> unit)
    : isDead(QarvMission::modelIsDead(unit.get())), model(std::move(unit)) {}

std::string QarvParticipant::getCharacterName() const { return QarvMission::modelName(model.get()); }

void QarvParticipant::setBattleBuff(const Value& buff) const {
  if (buff.is_null() || !model || !model->effects_manager) return;
  const Value& a = platform::at(buff, "amount");
  const Value& d = platform::at(buff, "duration");
  // An amount of 250 with a duration of 0 becomes 100 percent for 1 turn; a buff with neither
  // field gives the same.
  const int32_t amount = std::min(a.is_null() ? 100 : platform::toInt(a), 100);
  const int32_t duration = std::max(d.is_null() ? 1 : platform::toInt(d), 1);
  // Removed first so that a second call replaces the protection instead of adding to it.
  model->effects_manager->removeEffect(PROTECTION);
  model->effects_manager->addEffect("Buff", PROTECTION, PROTECTION_NAME, amount, "percent", duration, 100, "never");
  platform::Log::debug("[QARV] protection " + std::to_string(amount) + " on " + getCharacterName());
}

void QarvParticipant::removeBattleBuff() const {
  if (!model || !model->effects_manager) return;
  model->effects_manager->removeEffect(PROTECTION);
  platform::Log::debug("[QARV] protection off " + getCharacterName());
}

// --- the adapters --------------------------------------------------------------------------------------------------

void QarvMainAdapter::AmfClient::service(const std::string& call, const Value&) const {
  platform::Log::debug("[QARV] amf (stubbed): " + call);
}

std::string QarvMainAdapter::LangLib::enemyDataTxt(const Value& key) const {
  return QarvMission::enemyNameForLangKey(key);
}

void QarvMainAdapter::showInfo(const std::string& text) const {
  auto run = m_mission.lock();
  if (!run || run->destroyed()) return;
  if (auto shell = run->shell()) shell->showMessage(text);
}

void QarvMainAdapter::gotoMap() const {
  // The locked pointer keeps the run alive while destroy() works.
  if (auto run = m_mission.lock()) run->destroy();
}

void QarvBattleAdapter::setBattleBg(const Value& value) const {
  auto run = m_mission.lock();
  if (!run || value.is_null()) return;
  // A string names the background for the next battle; an object with a symbol supplies art from
  // the movie, which buildMap puts under the map. Other values are ignored.
  if (value.is_string())
    run->setBattleBg(value.get<std::string>());
  else if (platform::has(value, "symbol"))
    run->setBattleBg(run->getClip(platform::getString(value, "symbol")));
}

std::shared_ptr<QarvParticipant> QarvBattleAdapter::getAttacker() const {
  auto run = m_mission.lock();
  // Once the run is gone the script still gets an empty participant, whose methods cope with a
  // missing model.
  return run ? run->wrapAttacker() : std::make_shared<QarvParticipant>(nullptr);
}

std::shared_ptr<QarvParticipant> QarvBattleAdapter::getDefender() const {
  auto run = m_mission.lock();
  return run ? run->wrapDefender() : std::make_shared<QarvParticipant>(nullptr);
}

std::vector<std::shared_ptr<QarvParticipant>> QarvBattleAdapter::getEnemyArr() const {
  auto run = m_mission.lock();
  return run ? run->wrapEnemyArr() : std::vector<std::shared_ptr<QarvParticipant>>();
}

}  // namespace dw
