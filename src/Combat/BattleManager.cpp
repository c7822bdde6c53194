/*
 * Ties one battle together through static references: init fills them, startBattle settles the
 * recruits and hands control to the screen, and destroyCombat drops them all. The screen and the
 * shell are held weakly, so methods that need them lock the reference first and do nothing, or
 * give an empty value, once the object is gone. The state, the loader and the tooltip are held by
 * shared pointers and tested for null in the same way. The load flags in BattleVars are what lets
 * checkStartMatch move from loading to the agility bar.
 */
#include "Combat/BattleManager.h"

#include <exception>

#include "Combat/AgilityBarManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleLoader.h"
#include "Combat/BattleTooltip.h"
#include "Combat/Combatant.h"
#include "Managers/ChanceModifier.h"
#include "Storage/Character.h"
#include "com/utils/GF.h"
#include "shell/main.h"
#include "tools/FpsDebug.h"

namespace dw {

// The idle presets' resume: every unit of the category in the running PvE battle (the player side, then the enemy
// side) and its pet go back into their standby, each unit's own animation code deciding from the switches whether
// it loops. A unit that cannot play it is passed over.
void BattleManager::resumeIdle(std::string_view category) {
  auto battle = getBattle();
  if (!battle) return;
  for (const auto* side : { &battle->character_team_players, &battle->enemy_team_players })
    for (const auto& unit : *side) {
      if (!unit) continue;
      // A unit that is an NPC counts as "npcs" whichever side it fights on, so "players" and
      // "enemies" reach only the units that are not NPCs.
      const std::string_view kind = unit->isNpc()                             ? "npcs"
                                    : side == &battle->character_team_players ? "players"
                                                                              : "enemies";
      if (category != "all" && category != kind) continue;
      // The pet goes by its owner's category. The list holds its own copies of both pointers, so
      // the bodies stay alive while their animation call runs.
      for (const auto& body : { unit, unit->pet_model })
        if (body) try {
            body->playAnimation("standby");
          } catch (const std::exception&) {
            // The next unit still resumes.
          }
    }
}

void BattleManager::closeScreen(main& shell) {
  if (!shell.combat) return;
  // destroy() runs while the shell still holds the panel; a panel that is not Destroyable is
  // simply let go.
  if (auto* d = dynamic_cast<Destroyable*>(shell.combat.get())) d->destroy();
  shell.combat = nullptr;
}

std::shared_ptr<Battle> BattleManager::openScreen(main& shell) {
  closeScreen(shell);
  shell.combat = shell.loadPanel("Combat.Battle", true);
  // With a panel of another type the cast gives null, yet the shell keeps that panel as combat.
  return std::dynamic_pointer_cast<Battle>(shell.combat);
}

void BattleManager::init(const std::shared_ptr<Battle>& battle, main* shell, std::string_view mode,
                         std::string_view background, std::string_view backgroundClass) {
  BATTLE = battle;
  FpsDebug::resumeIdle = &BattleManager::resumeIdle;
  // Must be set before the tooltip is made below, because the BattleTooltip constructor fetches
  // its card through getMain(). The shell has to be owned by a shared_ptr already, or
  // shared_from_this throws.
  MAIN = shell ? std::static_pointer_cast<main>(shell->shared_from_this()) : nullptr;
  // The tooltip outlives a single battle: it is made anew only when there is none or when it
  // belongs to another shell, which keeps one click listener per shell.
  if (shell && (!BATTLE_TOOLTIP || !BATTLE_TOOLTIP->belongsTo(*shell)))
    BATTLE_TOOLTIP = std::make_shared<BattleTooltip>(*shell);
  // An existing state object is reset in place, so a holder of the pointer sees the new battle's
  // state.
  if (BATTLE_VARS)
    BATTLE_VARS->reset();
  else
    BATTLE_VARS = std::make_shared<BattleVars>();
  BATTLE_VARS->BATTLE_MODE = std::string(mode);
  // Both the player's setting and the mode must agree; with the setting on and a mode that refuses
  // it, the battle starts in manual play.
  BattleVars::AUTO_BATTLE = Character::auto_battle && Battle::isAutoBattleAllowedForMode(mode);
  BATTLE_VARS->BATTLE_BACKGROUND = std::string(background);
  BATTLE_VARS->ORIGINAL_BATTLE_BACKGROUND = std::string(background);
  if (!BATTLE_LOADER) BATTLE_LOADER = std::make_shared<BattleLoader>();
  BattleLoader::BG_Linkage = std::string(backgroundClass);
  BattleVars::resetForBattle();
  // Raised after the reset, so the battle counts as running whatever the reset does to the flag.
  // BattleTimer reads it on each tick and on expiry.
  BattleVars::MATCH_RUNNING = true;
}

void BattleManager::addPlayerToTeam(std::string_view team, std::string identifier) {
  // An identifier added before init has made the state is dropped without notice.
  if (BATTLE_VARS) BATTLE_VARS->addPlayerToTeam(team, std::move(identifier));
}

void BattleManager::startBattle() {
  // Rank 5 loses the special class and rank 6 keeps it. This changes the player record itself, so
  // the class stays cleared after the battle.
  if (Character::intOf(Character::character_rank) < 6) Character::character_class = std::nullopt;
  loading(true);
  const bool crew = BATTLE_VARS && BATTLE_VARS->BATTLE_MODE == BattleVars::CREW_MATCH;
  // A filled temporary list wins over the player's own recruits. A crew match uses the temporary
  // list even when it is empty, so the player's own recruits do not slip into it.
  std::vector<std::string> recruits =
      !Character::temp_recruit_ids.empty() || crew ? Character::temp_recruit_ids : Character::character_recruit_ids;
  if (Character::is_independence_event && !Character::character_recruit_ids.empty()) {
    // The event's ally stays first and the player's first recruit follows it.
    if (recruits.size() < 2) recruits.resize(2);
    // With a temporary list of {A} and own recruits {R1, R2}, the list grows to {A, ""} and then
    // becomes {A, R1}; R2 is not taken. The resize above is what makes index 1 valid.
    recruits[1] = Character::character_recruit_ids.front();
    if (recruits[0].empty()) recruits.erase(recruits.begin());
  }
  auto shell = getMain();
  // The exam stages are read from the shell, so without one only the event flags and the battle
  // mode decide.
  const bool examWithoutRecruits = shell && (shell->is_exam_stage3 || shell->is_jounin_exam_stage2);
  const bool noRecruits = examWithoutRecruits || Character::is_clan_war || Character::is_ramadhan_event ||
                          Character::is_hanami_event ||
                          (BATTLE_VARS && BATTLE_VARS->BATTLE_MODE == BattleVars::SHADOWWAR_MATCH);
  if (!noRecruits)
    for (const std::string& id : recruits) addPlayerToTeam("player", id);
  Character::battle_logs.clear();
  BattleTooltip::reInitTooltip();
  // Comes last because the screen starts loading from the teams, which must be complete by now.
  if (auto battle = getBattle()) battle->setupView();
}

std::vector<std::string> BattleManager::getPlayerTeam() {
  // Callers get a copy, so changing it does not alter the team.
  return BATTLE_VARS ? BATTLE_VARS->PLAYER_TEAM : std::vector<std::string> {};
}

std::vector<std::string> BattleManager::getEnemyTeam() {
  return BATTLE_VARS ? BATTLE_VARS->ENEMY_TEAM : std::vector<std::string> {};
}

std::string BattleManager::getBackgound() { return BATTLE_VARS ? BATTLE_VARS->BATTLE_BACKGROUND : ""; }

int32_t BattleManager::getTotalDamage() {
  auto battle = getBattle();
  return battle ? battle->total_damage : 0;
}

void BattleManager::loadPlayerTeam(int slot) {
  if (BATTLE_LOADER) BATTLE_LOADER->loadPlayerTeam(slot);
}

void BattleManager::loadEnemyTeam(int slot) {
  if (!BATTLE_LOADER) return;
  BATTLE_LOADER->loadEnemyTeam(slot);
  // Scheduled for every slot, since this method does not know which call completes the side; a
  // check that comes too early returns at the flag test.
  if (auto battle = getBattle()) battle->scheduleTimeout(CHECK_START_DELAY_MS, [] { checkStartMatch(); });
}

void BattleManager::checkStartMatch() {
  auto battle = getBattle();
  if (!battle || !BATTLE_LOADER) return;
  if (!BattleVars::PLAYER_TEAM_LOADED || !BattleVars::ENEMY_TEAM_LOADED) return;
  BattleVars::PLAYER_TEAM_LOADED = false;
  BattleVars::ENEMY_TEAM_LOADED = false;
  // A strong pointer in the callback would keep the screen alive for the whole wait.
  std::weak_ptr<Battle> weak = battle;
  battle->scheduleTimeout(AGILITY_BAR_DELAY_MS, [weak] {
    if (auto b = weak.lock()) b->setupAgilityBar();
  });
}

void BattleManager::loadBackground() {
  if (BATTLE_LOADER) BATTLE_LOADER->loadBackground();
}

void BattleManager::hideEverything() {
  if (BATTLE_LOADER) BATTLE_LOADER->hideEverything();
}

void BattleManager::loading(bool show) {
  if (auto shell = getMain()) shell->loading(show);
}

void BattleManager::showMessage(std::string_view text) {
  if (auto shell = getMain()) shell->showMessage(text);
}

void BattleManager::giveMessage(std::string_view text) {
  if (auto shell = getMain()) shell->giveMessage(text);
}

void BattleManager::getNotice(std::string_view text) {
  if (auto shell = getMain()) shell->getNotice(text);
}

void BattleManager::playBgm() {
  auto shell = getMain();
  if (!shell) return;
  shell->stopAllBgm();
  shell->startBgm("battle");
}

void BattleManager::startRun() {
  auto battle = getBattle();
  if (battle && battle->agility_bar_manager) battle->agility_bar_manager->startRun();
}

void BattleManager::destroyCombat() {
  // The tooltip, loader and state are torn down before BATTLE and MAIN are reset, so getBattle()
  // and getMain() can still answer during their destroy calls.
  if (BATTLE_TOOLTIP) BATTLE_TOOLTIP->destroy();
  BATTLE_TOOLTIP = nullptr;
  if (BATTLE_LOADER) BATTLE_LOADER->destroy();
  if (BATTLE_VARS) BATTLE_VARS->destroy();
  BATTLE_VARS = nullptr;
  BATTLE_LOADER = nullptr;
  BATTLE.reset();
  MAIN.reset();
}

int32_t BattleManager::modifyChance(std::span<const platform::Value* const> effects, std::string_view operation,
                                    double value, std::string_view stat) {
  // The namespace must be spelled out: the bare name would find this member and call itself
  // without end.
  return dw::modifyChance(effects, operation, value, stat);
}

}  // namespace dw
