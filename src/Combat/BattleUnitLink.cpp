/*
 * Passes what the units' managers ask or order on to the battle screen, to HealthDisplay, or to
 * the static state of BattleVars and BattleManager. Calls that need the screen go through battle()
 * or live() first: battle() keeps the screen alive for the length of the call, live() serves plain
 * reads and writes. Without a usable screen, look-ups give null, 0 or false and orders do nothing,
 * while makeDeathTriggerPending() falls back on a spare record. Calls answered from static state,
 * such as the skill flags, the revive marks and the death queue, do not test the screen and work
 * the same after it is gone.
 */
#include "Combat/BattleUnitLink.h"

#include "Combat/AgilityBarManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleTimer.h"
#include "Combat/BattleVars.h"
#include "Combat/BuffDebuffDisplay.h"
#include "Combat/Combatant.h"
#include "Combat/HealthDisplay.h"
#include "Combat/HealthManager.h"
#include "shell/main.h"

namespace dw {

// The returned pointer shares ownership, so battle code that drops the screen in the middle of a
// call cannot free it under the caller. A screen that still exists but has been destroyed counts
// as gone.
std::shared_ptr<Battle> BattleUnitLink::battle() const {
  auto b = m_battle.lock();
  return b && !b->destroyed() ? b : nullptr;
}

Battle* BattleUnitLink::live() const {
  // The expiry test has to come first: once the screen is freed, m_raw dangles, and asking it
  // destroyed() would read freed memory. As nothing is held here, a caller must not run code
  // through the result that could release the screen; such calls belong on battle().
  if (m_battle.expired() || !m_raw || m_raw->destroyed()) return nullptr;
  return m_raw;
}

std::shared_ptr<Combatant> BattleUnitLink::getUnit(std::string_view team, int32_t slot) {
  Battle* b = live();
  return b ? b->getUnit(team, slot) : nullptr;
}

std::shared_ptr<Combatant> BattleUnitLink::getUnitOnSide(int side, int32_t slot) {
  Battle* b = live();
  return b ? b->getUnitOnSide(side, slot) : nullptr;
}

std::shared_ptr<Combatant> BattleUnitLink::getAttacker() {
  Battle* b = live();
  return b ? b->attacker_model : nullptr;
}

std::shared_ptr<Combatant> BattleUnitLink::getDefender() {
  Battle* b = live();
  return b ? b->defender_model : nullptr;
}

std::shared_ptr<Combatant> BattleUnitLink::getMasterModel() {
  Battle* b = live();
  return b ? b->master_model : nullptr;
}

int32_t BattleUnitLink::getTotalDamage() {
  Battle* b = live();
  return b ? b->total_damage : 0;
}

// Before a battle's variables exist the mode is the empty string, so comparisons with a match type
// fail instead of reading through null.
std::string BattleUnitLink::battleMode() {
  return BattleManager::BATTLE_VARS ? BattleManager::BATTLE_VARS->BATTLE_MODE : "";
}

bool BattleUnitLink::isSelfSkill() { return BattleVars::IS_SELF_SKILL; }
bool BattleUnitLink::isCritical() { return BattleVars::IS_CRITICAL; }
std::string BattleUnitLink::attackType() { return BattleVars::ATTACK_TYPE; }
std::string BattleUnitLink::skillUsedId() { return BattleVars::SKILL_USED_ID; }
int32_t BattleUnitLink::skillUsedType() { return BattleVars::SKILL_USED_TYPE; }

const ShellBattleFlags* BattleUnitLink::shellFlags() { return BattleManager::getMain().get(); }

// The last argument, the kind of text, is ignored: the text looks the same for all kinds.
void BattleUnitLink::createDisplay(std::string_view team, int32_t slot, const std::string& text, std::string_view) {
  if (auto b = battle()) b->floatingTexts().showMcAndPlay(b->getObjectHolder(team, slot), text);
}

void BattleUnitLink::fillPlayerInfo(HealthManager& health) {
  if (auto b = battle()) HealthDisplay::fillPlayerInfo(*b, health);
}

void BattleUnitLink::updateHealthBar(HealthManager& health) {
  auto b = battle();
  if (!b) return;
  HealthDisplay::updateHealthBar(*b, health);
  // The dragon hunt bar follows enemy health, so a change on the player's side leaves it alone.
  if (health.player_team == "enemy") b->updateDragonHuntHpBar();
}

void BattleUnitLink::refreshShieldVisuals(HealthManager& health) {
  if (auto b = battle()) HealthDisplay::refreshShieldVisuals(*b, health);
}

void BattleUnitLink::refreshEffectPills(std::string_view team, int32_t slot,
                                        std::span<const platform::Value* const> buffs,
                                        std::span<const platform::Value* const> debuffs) {
  auto b = battle();
  if (!b || !BattleVars::DEBUG_BUFF_DEBUFF_DISPLAY) return;
  // The strip has to be a child of the unit's holder, so a holder that is missing or cannot have
  // children gets none.
  auto holder = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(b->getObjectHolder(team, slot));
  if (!holder) return;
  // Looking the strip up by name is what keeps it single: the first refresh adds it, later ones
  // find it again. Renaming it without PILLS_NAME would stack a new strip on the holder at each
  // refresh.
  auto strip = holder->getChild<BuffDebuffDisplay>(PILLS_NAME);
  if (!strip) {
    strip = std::make_shared<BuffDebuffDisplay>();
    strip->setName(std::string(PILLS_NAME));
    strip->setPosition(BuffDebuffDisplay::HOLDER_X, BuffDebuffDisplay::HOLDER_Y);
    holder->addChild(strip);
  }
  strip->refresh(buffs, debuffs);
}

void BattleUnitLink::showMessage(std::string_view text) { BattleManager::showMessage(text); }
void BattleUnitLink::getNotice(std::string_view text) { BattleManager::getNotice(text); }

void BattleUnitLink::setTotalDamage(int32_t amount) {
  if (Battle* b = live()) b->total_damage = amount;
}

void BattleUnitLink::addToTotalDamageDoneToEnemies(int32_t amount) {
  auto b = battle();
  if (!b) return;
  // The sum is raised before the hint is shown, so that the hint can count this blow.
  b->addToTotalDamageDoneToEnemies(amount);
  b->showTotalDamageHint();
}

bool BattleUnitLink::dragonCapturable() {
  auto b = battle();
  // The tests run from left to right, so checkSealEnemy() is asked only in a dragon hunt whose
  // DH_MODE is 2.
  return b && battleMode() == BattleVars::DRAGON_HUNT_MATCH && BattleVars::DH_MODE == 2 && b->checkSealEnemy();
}

// Goes to the static queue, which drops an entry equal to one already waiting, so reporting the
// same death twice is harmless.
void BattleUnitLink::queueDeath(std::string_view kind, std::string_view team, int32_t slot) {
  BattleVars::queueDeath(std::string(kind), std::string(team), slot);
}

void BattleUnitLink::checkForBattleStatus() {
  // The bar manager may be missing while the screen is already there, hence the second test;
  // stopRun() needs it too.
  if (auto b = battle(); b && b->agility_bar_manager) b->agility_bar_manager->checkForBattleStatus();
}

void BattleUnitLink::stopRun() {
  if (auto b = battle(); b && b->agility_bar_manager) b->agility_bar_manager->stopRun();
}

void BattleUnitLink::continueStage5Jounin() {
  auto b = battle();
  if (!b || b->destroyed()) return;
  // The match is marked as stopped and the turn timer halted before the shell takes over, so that
  // no turn runs out behind the dialogue. Without a shell the battle still stops, but no chain
  // continues.
  BattleVars::MATCH_RUNNING = false;
  BattleTimer::stopTurnTimer();
  if (auto shell = BattleManager::getMain()) shell->continueBattleChain("continueStage5Jounin");
}

void BattleUnitLink::activateUnyielding(Combatant& unit) {
  if (auto b = battle()) b->activateUnyielding(unit);
}

void BattleUnitLink::revivePlayer(Combatant& unit) {
  if (auto b = battle()) b->revivePlayer(unit);
}

bool BattleUnitLink::isRevived(std::string_view team, int32_t slot) {
  // The marks are arrays of TEAM_SIZE entries, so a slot outside 0 to TEAM_SIZE - 1 is answered
  // here and never used as an index. A team name other than "player" reads the enemy's marks.
  if (slot < 0 || slot >= BattleVars::TEAM_SIZE) return false;
  return team == "player" ? BattleVars::CHARACTER_REVIVED[slot] : BattleVars::ENEMY_REVIVED[slot];
}

bool BattleUnitLink::isGenericRevived(std::string_view team, int32_t slot) {
  if (slot < 0 || slot >= BattleVars::TEAM_SIZE) return false;
  return team == "player" ? BattleVars::CHARACTER_GENERIC_REVIVED[slot] : BattleVars::ENEMY_GENERIC_REVIVED[slot];
}

void BattleUnitLink::setGenericRevived(std::string_view team, int32_t slot) {
  // A slot out of range is dropped without a word; writing it would land outside the array.
  if (slot < 0 || slot >= BattleVars::TEAM_SIZE) return;
  (team == "player" ? BattleVars::CHARACTER_GENERIC_REVIVED : BattleVars::ENEMY_GENERIC_REVIVED)[slot] = true;
}

void BattleUnitLink::clearOverloadMode() { BattleVars::OVERLOAD_MODE = false; }

int32_t BattleUnitLink::playerTarget() { return BattleVars::PLAYER_TARGET; }

void BattleUnitLink::targetEnemy(int32_t slot) {
  if (auto b = battle()) b->targetEnemy(slot);
}

void BattleUnitLink::lockTalent(std::string_view team, int32_t slot, std::string_view talentId) {
  BattleVars::lockTalent(team, slot, talentId);
}

DeathTrigger* BattleUnitLink::deathTriggerPending() {
  auto b = battle();
  return b ? b->deathTriggerPending() : nullptr;
}

// The reference points into the battle's own record, or into the spare one, and stays in use by
// the caller after the local hold ends. A later call overwrites what it refers to, so fill it in
// at once and do not keep it.
DeathTrigger& BattleUnitLink::makeDeathTriggerPending() {
  auto b = battle();
  if (!b) {
    // No battle to hold it: the record is kept here and never played.
    m_orphanTrigger = {};
    return m_orphanTrigger;
  }
  // A record still pending is replaced, and the serial goes up with each new one, so two records
  // can be told apart although they stand in the same place.
  b->deathTrigger.emplace();
  ++b->death_trigger_serial;
  return *b->deathTrigger;
}

void BattleUnitLink::armDeathTrigger() { BattleVars::DEATH_TRIGGER_ARMED = true; }

void BattleUnitLink::changeBackground(std::string_view caster, const platform::Value& backgroundId) {
  // Without battle variables there is nowhere to keep the new id, so the change flag and the
  // caster stay untouched as well.
  if (!BattleManager::BATTLE_VARS) return;
  BattleVars::BACKGROUND_CHANGED = true;
  BattleVars::BACKGROUND_CHANGED_CASTER = std::string(caster);
  BattleManager::BATTLE_VARS->BATTLE_BACKGROUND = platform::toString(backgroundId);
  // Comes last because it takes no argument: the id must already stand in BATTLE_BACKGROUND.
  BattleManager::loadBackground();
}

void BattleUnitLink::setDispersed() { BattleVars::IS_DISPERSED = true; }

}  // namespace dw
