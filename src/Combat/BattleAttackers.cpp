// Who acts and who is hit in the current action, the ends of the units' attacks, the queued deaths, and the
// torment-spirit follow-ups.
#include "Combat/AgilityBarManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/HealthManager.h"
#include "com/utils/Log.h"

namespace dw {

namespace {

// A missing unit and a unit without a health manager both count as not living, so callers may pass
// the result of getUnit unchecked.
bool living(const Battle::UnitPtr& unit) { return unit && unit->health_manager && !unit->isDead(); }

// The holder side of a unit: pets stand in their own holders.
std::string holderTeam(const Combatant& unit) {
  // A pet of team "enemy" gives "enemy_pet", its owner plain "enemy"; getUnit takes this name
  // together with the slot.
  return unit.isPet() ? unit.getPlayerTeam() + "_pet" : unit.getPlayerTeam();
}

}  // namespace

// When the slot holds no unit the previous defender stays. Dodge and critical are worked out for
// the pair as it stands, so attacker_model has to be set before this call.
void Battle::setDefender(std::string_view team, int slot) {
  if (UnitPtr unit = getUnit(team, slot)) defender_model = unit;
  if (defender_model && attacker_model) {
    BattleVars::calculateDodge(*defender_model, *attacker_model);
    BattleVars::calculateCritical(*defender_model, *attacker_model);
  }
}

// The list filled is the opposite of the side named: "defender" fills attacker_models with the
// units facing the defender, "attacker" fills defender_models in the same way. Without the
// matching model the list is left as it was.
void Battle::fillPlayers(std::string_view side) {
  if (side == "defender") {
    if (defender_model)
      attacker_models = defender_model->getPlayerTeam() == "player" ? enemy_team_players : character_team_players;
  } else if (side == "attacker") {
    if (attacker_model)
      defender_models = attacker_model->getPlayerTeam() == "player" ? enemy_team_players : character_team_players;
  }
}

void Battle::fillMasterModel() {
  if (!attacker_model) return;
  // A pet's number is the index of its owner, while a character's master is index 0. Enemy pet 2
  // leads to enemy_team_players[2], enemy character 2 to enemy_team_players[0]. A negative number
  // turns into a huge size_t and fails the bounds check below, leaving master_model unchanged.
  const size_t slot = attacker_model->isPet() ? static_cast<size_t>(attacker_model->getPlayerNumber()) : 0;
  const std::string team = attacker_model->getPlayerTeam();
  const auto& side = team == "player" ? character_team_players : enemy_team_players;
  if ((team == "player" || team == "enemy") && slot < side.size()) master_model = side[slot];
}

void Battle::weaponAttackFinish() { afterAttackChecks("weapon", false, true); }
void Battle::enemyAttacked() { afterAttackChecks("", false, true); }
void Battle::petAttacked() { afterAttackChecks("", false, true); }
void Battle::npcAttacked() { afterAttackChecks("", false, true); }

// --- torment spirits ------------------------------------------------------------------------------------------

void Battle::prepareTormentSpiritFollowUps(bool defenderDodged, bool defenderDead) {
  // A running chain must not start another: the spirits attack through attacker_model too, and a
  // second start would overwrite the saved originals.
  if (torment_spirit_active || !torment_spirit_queue.empty() || BattleVars::TORMENT_SPIRIT_FOLLOWUP) return;
  if (BattleVars::IS_ONLINE_PVE) return;
  const UnitPtr attacker = attacker_model;
  if (!attacker || !attacker->isCharacter() || !defender_model) return;
  if (defenderDodged || defenderDead || BattleVars::IS_SELF_SKILL || total_damage <= 0) return;
  const std::string team = attacker->getPlayerTeam();
  const int32_t slot = attacker->getPlayerNumber();
  for (const UnitPtr& unit : team == "player" ? character_team_players : enemy_team_players)
    if (unit && unit->is_torment_spirit && unit->isLiveTormentSpiritOf(team, slot))
      torment_spirit_queue.push_back(unit);
  if (torment_spirit_queue.empty()) return;
  torment_original_attacker = attacker;
  torment_original_defender = defender_model;
  // The target is kept by holder and number, so playNextTormentSpirit can look it up afresh before
  // each attack.
  torment_target_team = holderTeam(*defender_model);
  torment_target_number = defender_model->getPlayerNumber();
  // The spirits attack with no skill id set; finishTormentSpiritFollowUps puts the saved one back.
  torment_saved_skill_id = BattleVars::SKILL_USED_ID;
  BattleVars::SKILL_USED_ID.clear();
}

void Battle::playNextTormentSpirit() {
  UnitPtr spirit;
  while (!torment_spirit_queue.empty() && !spirit) {
    // Taken off the queue before it attacks, so a spirit that died meanwhile is dropped and the
    // chain gets shorter at each step.
    UnitPtr next = torment_spirit_queue.front();
    torment_spirit_queue.erase(torment_spirit_queue.begin());
    if (living(next)) spirit = next;
  }
  if (!spirit || !living(getUnit(torment_target_team, torment_target_number))) {
    finishTormentSpiritFollowUps();
    return;
  }
  torment_spirit_active = true;
  BattleVars::TORMENT_SPIRIT_FOLLOWUP = true;
  // The attacker goes first, since setDefender computes dodge and critical against it.
  attacker_model = spirit;
  setDefender(torment_target_team, torment_target_number);
  // A spirit that could not attack is already off the queue, so the retry goes on to the next one
  // or finishes the chain.
  if (!spirit->performTormentAttack(torment_target_team, torment_target_number))
    scheduleTimeout(100, [this] { playNextTormentSpirit(); });
}

void Battle::tormentSpiritAttacked() {
  BattleVars::CAN_NOT_DODGE = false;
  BattleVars::IS_DODGED = false;
  BattleVars::IS_CRITICAL = false;
  // Deaths queued by this hit are played before the defender is tested; a dead defender then
  // empties the queue and ends the chain.
  checkPlayDeadAnimation();
  if (!living(defender_model)) torment_spirit_queue.clear();
  if (!torment_spirit_queue.empty()) {
    // During the pause only this flag drops. TORMENT_SPIRIT_FOLLOWUP stays set, so
    // prepareTormentSpiritFollowUps still refuses to start.
    torment_spirit_active = false;
    scheduleTimeout(250, [this] { playNextTormentSpirit(); });
    return;
  }
  finishTormentSpiritFollowUps();
}

void Battle::finishTormentSpiritFollowUps() {
  torment_spirit_queue.clear();
  torment_spirit_active = false;
  BattleVars::TORMENT_SPIRIT_FOLLOWUP = false;
  BattleVars::CAN_NOT_DODGE = false;
  if (!torment_saved_skill_id.empty()) {
    BattleVars::SKILL_USED_ID = torment_saved_skill_id;
    torment_saved_skill_id.clear();
  }
  if (torment_original_attacker) attacker_model = torment_original_attacker;
  if (torment_original_defender) defender_model = torment_original_defender;
  torment_original_attacker = torment_original_defender = nullptr;
  torment_target_team.clear();
  torment_target_number = -1;
  // Last, so that the run resumes with the original attacker, defender and skill id back in place.
  BattleManager::startRun();
}

// --- deaths ---------------------------------------------------------------------------------------------------

void Battle::checkPlayDeadAnimation() {
  std::vector<BattleVars::PendingDeath> deaths;
  // The loop works on its own list: a death queued while these animations start lands in the
  // emptied queue and cannot disturb the iteration.
  deaths.swap(BattleVars::PENDING_DEATHS);
  for (const BattleVars::PendingDeath& death : deaths) {
    UnitPtr unit = getUnit(death.team, death.number);
    if (!unit) continue;
    // Caught per unit, so one failing animation does not keep the other deaths from being played.
    try {
      if (death.kind == "CHAR")
        unit->playAnimation("standby");
      else
        unit->deadFrame();
      if (unit->health_manager) unit->health_manager->playDeadAnimation();
    } catch (const std::exception& error) { Log::warning(this, "checkPlayDeadAnimation", error.what()); }
  }
  // The queue's room back to it when nothing was queued meanwhile, so that a later death makes no new list.
  deaths.clear();
  if (BattleVars::PENDING_DEATHS.empty() && BattleVars::PENDING_DEATHS.capacity() < deaths.capacity())
    BattleVars::PENDING_DEATHS.swap(deaths);
}

}  // namespace dw
