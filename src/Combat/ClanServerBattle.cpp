/*
 * Plays back a battle that the clan service has worked out: begin and onTurnReply fill one queue
 * of events, and play takes them off one by one until it is empty, then claims the result or gives
 * the turn back. All of it shares the single State behind state(), so one battle runs at a time,
 * and submit does nothing before begin. Service callbacks and screen timers carry the generation
 * they started under and stop when it no longer matches. The battle and the shell are held weakly,
 * so they are locked anew at each use.
 */
#include "Combat/ClanServerBattle.h"

#include <deque>
#include <exception>

#include "Combat/ActionsManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleTimer.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/HealthManager.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Log.h"
#include "net/Clan.h"
#include "shell/main.h"

namespace dw {

namespace {

// awaiting lasts from a submit to its reply, finished from the last shown event of the final turn
// to the next reset or begin; either one keeps submit from sending.
struct State {
  bool active { false }, finished { false }, awaiting { false };
  Value outcome;
  std::string battleId;
  int32_t turnSeq { 0 };
  std::deque<Value> queue;
  std::weak_ptr<Battle> battle;
  std::weak_ptr<main> shell;
  // Grows at every begin and reset: a reply or timer of an earlier battle finds another number and does nothing.
  uint64_t generation { 0 };
};

State& state() {
  static State s;
  return s;
}

// Something else may still hold a battle whose screen was torn down, so a successful lock is not
// enough: a destroyed one counts as gone too.
std::shared_ptr<Battle> liveBattle() {
  auto b = state().battle.lock();
  return b && !b->destroyed() ? b : nullptr;
}

bool isTrue(const Value& record, std::string_view key) { return platform::toBoolean(platform::at(record, key)); }

// Without the member the last number stays, and the next turn is sent with it.
void takeTurnSeq(const Value& reply) {
  if (platform::has(reply, "turnSeq")) state().turnSeq = platform::toInt(platform::at(reply, "turnSeq"));
}

void queueEvents(const Value& reply) {
  const Value& events = platform::at(reply, "events");
  if (!events.is_array()) return;
  for (const Value& event : events) state().queue.push_back(event);
}

}  // namespace

// --- start and turns ------------------------------------------------------------------------------------------

void ClanServerBattle::begin(main& shell, const std::shared_ptr<Battle>& battle, const Value& start) {
  State& s = state();
  // Read before the State is replaced, which would set the counter back to 0. If the old battle
  // ran as 4, this one runs as 5, and a callback holding 4 is turned away.
  const uint64_t generation = s.generation + 1;
  s = State {};
  s.generation = generation;
  s.active = true;
  s.outcome = nullptr;
  s.shell = std::static_pointer_cast<main>(shell.shared_from_this());
  s.battle = battle;
  s.battleId = Character::battle_code;
  takeTurnSeq(start);
  if (platform::has(start, "state")) applyState(platform::at(start, "state"));
  queueEvents(start);
  // With no events queued this goes straight on to finishOrResume, so the start data alone can
  // open the action bar.
  play(generation, start);
}

bool ClanServerBattle::submit(const std::string& type, const std::string& skillId, int32_t targetSlot) {
  State& s = state();
  if (!s.active) return false;
  if (s.finished || s.awaiting) return true;
  // Set before the call goes out: if the reply came at once, setting it afterwards would leave the
  // battle waiting for good.
  s.awaiting = true;
  BattleTimer::stopTurnTimer();
  // A slot of 0 or more is sent as given; the default -1 becomes the player's current target.
  const Value action { { "type", type },
                       { "skillId", skillId },
                       { "targetTeam", "defender" },
                       { "targetSlot", targetSlot >= 0 ? targetSlot : BattleVars::PLAYER_TARGET } };
  const uint64_t generation = s.generation;
  Clan::instance().turnManualAttack(
      s.battleId, s.turnSeq, action,
      [generation](const std::optional<Value>& reply, const std::optional<std::string>& error) {
        onTurnReply(generation, reply, error.has_value());
      });
  return true;
}

void ClanServerBattle::onTurnReply(uint64_t generation, const std::optional<Value>& reply, bool failed) {
  State& s = state();
  // Tested before awaiting is cleared, or a late reply of an earlier battle would unlock this one
  // while its own turn is still pending.
  if (generation != s.generation) return;
  s.awaiting = false;
  // A failed call or an errorMessage leaves the turn number and the queue alone, so a repeated
  // submit carries the same number.
  if (!reply || failed || reply->is_null()) {
    notice("Connection problem. Please try again.");
    return;
  }
  if (platform::has(*reply, "errorMessage")) {
    notice(platform::toString(platform::at(*reply, "errorMessage")));
    return;
  }
  // A refused turn has no events to play: the number and health are brought in line with the
  // service, and resume is called directly.
  if (platform::has(*reply, "refused")) {
    takeTurnSeq(*reply);
    if (platform::has(*reply, "state")) applyState(platform::at(*reply, "state"));
    resume(*reply);
    return;
  }
  takeTurnSeq(*reply);
  queueEvents(*reply);
  if (const Value& outcome = platform::at(*reply, "outcome"); !outcome.is_null()) s.outcome = outcome;
  play(generation, *reply);
}

// --- showing the events ---------------------------------------------------------------------------------------

void ClanServerBattle::play(uint64_t generation, const Value& context) {
  // Shows at most one event per call. With three events they appear at 0, 220 and 440, and
  // finishOrResume follows at 660, so the last one gets its full spacing too. The context travels
  // along because its flags count only once the queue is empty.
  State& s = state();
  if (generation != s.generation) return;
  if (s.queue.empty()) {
    finishOrResume(context);
    return;
  }
  // Copied and removed before it is shown, so an event that throws is not met again and the chain
  // moves on.
  const Value event = s.queue.front();
  s.queue.pop_front();
  try {
    applyEvent(event);
  } catch (const std::exception& e) {
    Log::warning("ClanServerBattle", "an event that could not be shown is skipped: ", e.what());
  }
  // The chain runs on the screen's timers: a teardown stops it with the screen.
  if (auto battle = liveBattle())
    battle->scheduleTimeout(EVENT_SPACING, [generation, context] { play(generation, context); });
}

// The damage label is display only: HP changes through the stats at the end. A hit of 30 floats
// "-30", while a dodge carrying 30 floats nothing.
void ClanServerBattle::applyEvent(const Value& event) {
  const std::string type = platform::getString(event, "type");
  if (type == "weapon" || type == "skill" || type == "pet") {
    // A missing slot reads as -1, which findUnit rejects; a default of 0 would animate the wrong
    // unit.
    if (auto target = findUnit(platform::at(event, "targetTeam"), platform::getInt(event, "targetSlot", -1))) {
      const bool dodged = isTrue(event, "dodged");
      target->playAnimation(dodged ? "dodge" : "hit");
      const int32_t damage = platform::toInt(platform::at(event, "damage"));
      if (!dodged && damage > 0 && target->health_manager)
        target->health_manager->createDisplay("-" + std::to_string(damage));
    }
  } else if (type == "death") {
    if (auto unit = findUnit(platform::at(event, "team"), platform::getInt(event, "slot", -1)))
      if (unit->health_manager) unit->health_manager->playDeadAnimation();
  } else if (type == "skip" || type == "deathPrevented") {
    if (auto actor = findActor(platform::at(event, "actor")); actor && actor->health_manager) {
      std::string text = "Revive";
      if (type == "skip") {
        const Value& reason = platform::at(event, "reason");
        text = reason.is_null() || platform::toString(reason).empty() ? "Skip" : platform::toString(reason);
      }
      actor->health_manager->createDisplay(text);
    }
  }
  // Applied for unknown event types as well, so health stays right even when there is nothing to
  // animate.
  if (platform::has(event, "stats")) applyState(platform::at(event, "stats"));
}

void ClanServerBattle::finishOrResume(const Value& context) {
  if (isTrue(context, "finished")) {
    // Set before the claim, so no further turn can be sent while its reply is pending.
    state().finished = true;
    claim();
    return;
  }
  resume(context);
}

void ClanServerBattle::resume(const Value& context) {
  if (!isTrue(context, "awaitingHumanAction")) return;
  try {
    if (auto lead = findUnit("attacker", 0); lead && lead->actions_manager)
      lead->actions_manager->setActionBarVisible(true);
  } catch (const std::exception& e) { Log::warning("ClanServerBattle", "resume", e.what()); }
}

void ClanServerBattle::applyState(const Value& records) {
  if (!records.is_array()) return;
  for (const Value& record : records) {
    if (!record.is_object() || isTrue(record, "isPet")) continue;
    // Caught per record, so one bad record does not keep the others from being applied.
    try {
      auto unit = findUnit(platform::at(record, "team"), platform::toInt(platform::at(record, "slot")));
      if (!unit || !unit->health_manager) continue;
      HealthManager& health = *unit->health_manager;
      // The figures are totals, not changes: hp 80 sets 80 whatever stood there before.
      health.current_hp = platform::toInt(platform::at(record, "hp"));
      health.current_cp = platform::toInt(platform::at(record, "cp"));
      health.updateHealthBar();
    } catch (const std::exception& e) { Log::warning("ClanServerBattle", "applyState", e.what()); }
  }
}

// --- the claim ------------------------------------------------------------------------------------------------

void ClanServerBattle::claim() {
  State& s = state();
  // Without a shell no claim is sent, and the battle stays finished.
  if (!s.shell.lock()) return;
  const uint64_t generation = s.generation;
  Clan::instance().finishManualAttack(
      Value::array({ nullptr, Character::clan_attack_id, s.battleId, "" }),
      [generation](const std::optional<Value>& reply, const std::optional<std::string>&) {
        // The error is not looked at: a missing reply goes on as null, so the battle screen is
        // still given its result.
        onClaimReply(generation, reply.value_or(nullptr));
      });
}

void ClanServerBattle::onClaimReply(uint64_t generation, const Value& reply) {
  if (generation != state().generation) return;
  auto battle = liveBattle();
  // The screen is gone: the player stays finished until the next reset or begin.
  if (!battle) return;
  try {
    if (platform::has(reply, "reputation")) {
      if (!Character::clan_data.is_object()) Character::clan_data = Value::object();
      Character::clan_data["clan_reputation"] = platform::toInt(platform::at(reply, "reputation"));
    }
    if (platform::has(reply, "stamina")) {
      if (!Character::clan_char_data.is_object()) Character::clan_char_data = Value::object();
      Character::clan_char_data["stamina"] = platform::toInt(platform::at(reply, "stamina"));
    }
    Clan::instance().delayDestroy(false);
    battle->finishClanBattleRes(reply);
  } catch (const std::exception& e) { Log::warning("ClanServerBattle", "claim reply", e.what()); }
  // Outside the try, so a failure above cannot leave the battle finished for good; and last,
  // because it clears the outcome.
  reset();
}

// --- look-ups -------------------------------------------------------------------------------------------------

std::shared_ptr<Combatant> ClanServerBattle::findUnit(const Value& team, int32_t slot) {
  auto battle = liveBattle();
  // A null team must be ruled out here, since any text other than "attacker" means the enemy side:
  // "defender" with slot 1 gives enemy 1.
  if (!battle || team.is_null() || slot < 0) return nullptr;
  const std::string side = platform::toString(team) == "attacker" ? "player" : "enemy";
  if (!battle->getObjectHolder(side, slot)) return nullptr;
  return battle->getUnit(side, slot);
}

// Skips and prevented deaths name their actor by its unit id alone.
std::shared_ptr<Combatant> ClanServerBattle::findActor(const Value& id) {
  auto battle = liveBattle();
  if (!battle || id.is_null()) return nullptr;
  const std::string wanted = platform::toString(id);
  // The player's side is searched first, so it wins if an id occurs on both.
  for (const char* side : { "player", "enemy" })
    for (int slot = 0; slot < BattleVars::TEAM_SIZE; ++slot)
      if (auto unit = battle->getUnit(side, slot); unit && unit->player_identification == wanted) return unit;
  return nullptr;
}

void ClanServerBattle::notice(const std::string& text) {
  try {
    if (auto shell = state().shell.lock()) shell->getNotice(text);
  } catch (const std::exception&) {}
}

// --- state ----------------------------------------------------------------------------------------------------

bool ClanServerBattle::isActive() { return state().active; }
bool ClanServerBattle::isFinished() { return state().finished; }
// The reference points into the shared state, so the next begin or reset changes what it shows;
// copy the value to keep it.
const Value& ClanServerBattle::getOutcome() { return state().outcome; }
bool ClanServerBattle::isBusy() { return state().awaiting || state().finished; }
size_t ClanServerBattle::queuedEvents() { return state().queue.size(); }
int32_t ClanServerBattle::turnSeq() { return state().turnSeq; }

void ClanServerBattle::reset() {
  State& s = state();
  // The counter outlives the reset, so replies and timers still pending cannot match a later
  // battle.
  const uint64_t generation = s.generation + 1;
  s = State {};
  s.generation = generation;
}

}  // namespace dw
