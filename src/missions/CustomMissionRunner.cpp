/*
 * Drives a server-defined mission as a chain of asynchronous steps: load the data, show the start
 * dialogue, start a battle, report its win, then either show the middle dialogue and start the
 * next battle or show the end dialogue and the rewards. Each step is begun by the reply or the
 * closed dialogue box before it, so the battle index, the token and the mission data kept in the
 * runner carry the state between them. Server replies pass through one guard that drops them once
 * the run has ended, and cleanup is the common end of failed and completed runs.
 */
#include "missions/CustomMissionRunner.h"

#include <cmath>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Log.h"
#include "missions/MissionGain.h"
#include "shell/main.h"

namespace dw {

namespace {

// The fallback is static because a reference is returned; a local empty list would be gone before
// the caller read it.
const Value& listOr(const Value& v) {
  static const Value empty = Value::array();
  return v.is_array() ? v : empty;
}

// A whole number of the entry, the default when missing, 0, empty or not a number.
int32_t wholeOr(const Value& entry, const char* key, int32_t fallback) {
  const Value& v = platform::at(entry, key);
  if (v.is_null()) return fallback;
  const double n = platform::toNumber(v);
  const int32_t whole = platform::toInt(v);
  return std::isnan(n) || whole == 0 ? fallback : whole;
}

// The same fallback rule as wholeOr but without cutting to a whole number, so a size of 0.5 stays
// 0.5 while 0 becomes the fallback.
double realOr(const Value& entry, const char* key, double fallback) {
  const Value& v = platform::at(entry, key);
  if (v.is_null()) return fallback;
  const double n = platform::toNumber(v);
  return std::isnan(n) || n == 0 ? fallback : n;
}

// The list may arrive as an array or as JSON text. Parsing runs with exceptions off, so malformed
// text gives a value that is not an array and ends as an empty list.
Value attacksOf(const Value& entry) {
  Value attacks = platform::at(entry, "attacks");
  if (attacks.is_string()) attacks = Value::parse(attacks.get<std::string>(), nullptr, false);
  return attacks.is_array() ? attacks : Value::array();
}

}  // namespace

// The constructor is private, so make_shared cannot reach it. The runner must be owned by a
// shared_ptr from the start, because its callbacks and cleanup take pointers to it from that
// owner.
std::shared_ptr<CustomMissionRunner> CustomMissionRunner::create(main& shell, std::string missionId) {
  return std::shared_ptr<CustomMissionRunner>(new CustomMissionRunner(shell, std::move(missionId)));
}

// The shell is held weakly because the shell owns the runner; a strong pointer here would keep
// both alive in a cycle.
CustomMissionRunner::CustomMissionRunner(main& shell, std::string missionId)
    : m_main(std::static_pointer_cast<main>(shell.shared_from_this())), m_missionId(std::move(missionId)) {}

// Turns a member function into a reply handler. The lock keeps the runner alive for the length of
// the call, and a reply that comes after cleanup, or after the runner is gone, does nothing.
template <class F>
auto CustomMissionRunner::guarded(F f) {
  std::weak_ptr<CustomMissionRunner> self = weak_from_this();
  return [self, f](const Value& reply) {
    if (auto runner = self.lock(); runner && !runner->m_ended) (runner.get()->*f)(reply);
  };
}

void CustomMissionRunner::start() {
  auto shell = m_main.lock();
  if (!shell) return;
  shell->loading(true);
  shell->amf()->service("CustomMission.getData",
                        Value::array({ Character::char_id, Character::sessionkey, m_missionId }),
                        guarded(&CustomMissionRunner::onGetData));
}

// Picks the first text that is not empty from the reply's "result", its "error" and the fallback.
// The run is ended before the message is shown.
void CustomMissionRunner::fail(const Value& raw, const char* fallback) {
  Reply reply(raw);
  std::string text = reply.text("result");
  if (text.empty()) text = reply.text("error");
  if (text.empty()) text = fallback;
  auto shell = m_main.lock();
  cleanup();
  if (shell) shell->showMessage(text);
}

void CustomMissionRunner::onGetData(const Value& raw) {
  auto shell = m_main.lock();
  if (!shell) return;
  shell->loading(false);
  if (!Reply(raw).ok()) {
    fail(raw, LOAD_FAILED);
    return;
  }
  m_missionData = platform::at(raw, "mission");
  std::weak_ptr<CustomMissionRunner> self = weak_from_this();
  showDialogueSequence(listOr(platform::at(m_missionData, "start_dialogue")), [self] {
    if (auto runner = self.lock(); runner && !runner->m_ended) runner->startCurrentBattle();
  });
}

// Shows one box and calls itself with the next index when that box closes. With two entries it
// shows index 0, then 1, and at index 2 runs the continuation; an empty list runs it at once. The
// entries are taken by value, so each waiting box has its own copy and does not depend on the
// mission data.
void CustomMissionRunner::showDialogueSequence(Value entries, std::function<void()> then, size_t index) {
  auto shell = m_main.lock();
  if (!shell) return;
  if (index >= entries.size()) {
    if (then) then();
    return;
  }
  const Value& entry = entries[index];
  std::string portrait = platform::toString(platform::at(entry, "character"));
  if (platform::at(entry, "character").is_null() || portrait.empty()) portrait = "shin";
  const Value& text = platform::at(entry, "text");
  std::weak_ptr<CustomMissionRunner> self = weak_from_this();
  shell->showDialogue(
      { text.is_null() ? std::string() : platform::toString(text) },
      [self, entries, then, index] {
        if (auto runner = self.lock(); runner && !runner->m_ended)
          runner->showDialogueSequence(entries, then, index + 1);
      },
      portrait);
}

void CustomMissionRunner::startCurrentBattle() {
  auto shell = m_main.lock();
  if (!shell) return;
  shell->loading(true);
  shell->amf()->service("CustomMission.startBattle",
                        Value::array({ Character::char_id, Character::sessionkey, m_missionId, m_currentBattleIndex }),
                        guarded(&CustomMissionRunner::onBattleStarted));
}

// Keyed by enemy id, so when a stage lists the same id twice the later entry's stats replace the
// earlier ones and hold for both fighters. An entry without an id gets no record here, though it
// still joins the battle as the default enemy.
Value CustomMissionRunner::enemyOverrides(const Value& stage) {
  Value table = Value::object();
  for (const Value& entry : listOr(platform::at(stage, "enemies"))) {
    const Value& id = platform::at(entry, "enemy_id");
    const std::string enemyId = id.is_null() ? std::string() : platform::toString(id);
    if (enemyId.empty()) continue;
    const Value& name = platform::at(entry, "name");
    const std::string shown = name.is_null() ? std::string() : platform::toString(name);
    table[enemyId] = Value { { "enemy_id", enemyId },
                             { "name", shown.empty() ? enemyId : shown },
                             { "hp", wholeOr(entry, "hp", 100) },
                             { "cp", wholeOr(entry, "cp", 50) },
                             { "agility", wholeOr(entry, "agility", 9) },
                             { "size_x", realOr(entry, "size_x", 1) },
                             { "size_y", realOr(entry, "size_y", 1) },
                             { "attacks", attacksOf(entry) } };
  }
  return table;
}

void CustomMissionRunner::onBattleStarted(const Value& raw) {
  auto shell = m_main.lock();
  if (!shell) return;
  shell->loading(false);
  if (!Reply(raw).ok()) {
    fail(raw, START_FAILED);
    return;
  }
  // Belongs to this battle only: it is sent back with the finish call, and the next started battle
  // replaces it.
  m_currentToken = Reply(raw).text("token");
  const Value& battles = listOr(platform::at(m_missionData, "battles"));
  // The index comes from the server after the first battle. The negative test must come before the
  // cast, which would turn -1 into a huge unsigned number.
  if (m_currentBattleIndex < 0 || static_cast<size_t>(m_currentBattleIndex) >= battles.size()) {
    // The server named a battle the mission does not have: the run cannot go on.
    Log::warning("CustomMissionRunner", m_missionId + " has no battle " + std::to_string(m_currentBattleIndex));
    fail(Value::object(), START_FAILED);
    return;
  }
  const Value& stage = battles[static_cast<size_t>(m_currentBattleIndex)];
  std::string background = Reply(m_missionData).text("background");
  if (background.empty()) background = DEFAULT_BACKGROUND;
  if (shell->combat) {
    if (auto* d = dynamic_cast<Destroyable*>(shell->combat.get())) d->destroy();
    shell->combat = nullptr;
  }
  Character::mission_id = m_missionId;
  // Mission "7" at its first battle gives "custom_7_0".
  Character::battle_code = "custom_" + m_missionId + "_" + std::to_string(m_currentBattleIndex);
  shell->combat = shell->loadPanel("Combat.Battle", true);
  BattleManager::init(std::dynamic_pointer_cast<Battle>(shell->combat), shell.get(), BattleVars::MISSION_MATCH,
                      background);
  // After the set-up, which empties the table, and before any enemy joins.
  BattleVars::CUSTOM_ENEMY_OVERRIDES = enemyOverrides(stage);
  BattleManager::addPlayerToTeam("player", "char_" + platform::toString(Character::char_id));
  for (const Value& entry : listOr(platform::at(stage, "enemies"))) {
    const Value& id = platform::at(entry, "enemy_id");
    const std::string enemyId = id.is_null() ? std::string() : platform::toString(id);
    BattleManager::addPlayerToTeam("enemy", enemyId.empty() ? DEFAULT_ENEMY : enemyId);
  }
  BattleManager::startBattle();
}

// Reports the win with the index and token of the battle just fought; the index moves on only when
// the reply names a next battle.
void CustomMissionRunner::onBattleComplete() {
  auto shell = m_main.lock();
  if (!shell || m_ended) return;
  shell->loading(true);
  shell->amf()->service(
      "CustomMission.finishBattle",
      Value::array({ Character::char_id, Character::sessionkey, m_missionId, m_currentBattleIndex, m_currentToken }),
      guarded(&CustomMissionRunner::onBattleFinished));
}

void CustomMissionRunner::onBattleFinished(const Value& raw) {
  auto shell = m_main.lock();
  if (!shell) return;
  shell->loading(false);
  Reply reply(raw);
  if (!reply.ok()) {
    fail(raw, FINISH_FAILED);
    return;
  }
  std::weak_ptr<CustomMissionRunner> self = weak_from_this();
  if (reply.flag("has_next")) {
    m_currentBattleIndex = reply.integer("next_battle_index");
    showDialogueSequence(listOr(reply["mid_dialogue"]), [self] {
      if (auto runner = self.lock(); runner && !runner->m_ended) runner->startCurrentBattle();
    });
    return;
  }
  const Typed<MissionGain> gain = readMissionGain(reply);
  if (!gain) {
    // The run ends as a failed finish does, told why.
    cleanup();
    shell->showMessage(gain.refusal());
    return;
  }
  const std::string xp = std::to_string(gain->xp);
  const std::string gold = std::to_string(gain->gold);
  const bool levelUp = reply.flag("level_up");
  // Done before the end dialogue, so the gain does not wait for the player to close the boxes.
  keepMissionGain(*gain);
  std::weak_ptr<main> weakShell = m_main;
  // The figures and the shell are captured apart from the runner, because cleanup runs first and
  // may release it before the rewards are shown.
  showDialogueSequence(listOr(platform::at(m_missionData, "end_dialogue")), [self, weakShell, xp, gold, levelUp] {
    if (auto runner = self.lock()) runner->cleanup();
    if (auto s = weakShell.lock()) s->battleRewards(xp, gold, Value::array(), levelUp);
  });
}

void CustomMissionRunner::cleanup() {
  // Clearing the shell's pointer below may drop the last owner, so this reference keeps the object
  // alive until the method returns.
  auto keep = shared_from_this();
  m_ended = true;
  BattleVars::CUSTOM_ENEMY_OVERRIDES = nullptr;
  m_missionData = nullptr;
  auto shell = m_main.lock();
  // Unregisters only itself: if another runner has taken the place, that one stays registered.
  if (shell && shell->customMissionRunner.get() == this) shell->customMissionRunner = nullptr;
}

}  // namespace dw
