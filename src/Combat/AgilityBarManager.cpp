/*
 * Decides whose turn comes next by moving a head for each fighter along an agility bar, and ends
 * the battle when a side has won or lost. Offline, startRun spends a one-use token and leads to
 * run, which handles revivals, checks the outcome and lets checkAmbush pick the next actor;
 * moveHeads animates the result, and the actor's arriving head makes onAmbush open the turn and
 * renew the token. In online co-op, coopRun reports the dead to the server instead, and
 * updateFromServerAtbState draws the positions it is given. The head list, tie ranks and carried
 * surplus share one index, so they must stay in step.
 */
#include "Combat/AgilityBarManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <type_traits>

#include "Combat/ActionsManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/HealthManager.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Log.h"
#include "platform/movie/ClassSpace.h"
#include "platform/tween/DisplayTween.h"
#include "shell/BattleClips.h"
#include "shell/main.h"

namespace dw {

AgilityBarManager::AgilityBarManager() : m_battle(BattleManager::getBattle()) {}

// Gives null once the battle is gone or marked destroyed, so a caller running from a timer or
// tween has one test to make before touching it.
std::shared_ptr<Battle> AgilityBarManager::battle() const {
  auto b = m_battle.lock();
  return b && !b->destroyed() ? b : nullptr;
}

// Splits a bar key at its first and last underscore. "enemy_2" gives { "enemy", 2 },
// "player_pet_1" gives { "player_pet", 1 }, and a key without an underscore gives slot 0. With two
// underscores, the middle part is not read: the team is the first part plus "_pet".
std::pair<std::string, int> AgilityBarManager::teamAndSlot(const std::string& key) {
  const size_t first = key.find('_');
  if (first == std::string::npos) return { key, 0 };
  const size_t last = key.rfind('_');
  const int slot = platform::parseInt(std::string_view(key).substr(last + 1));
  if (first == last) return { key.substr(0, first), slot };
  return { key.substr(0, first) + "_pet", slot };
}

// The surplus list grows on first use of an index, with new places at 0. The returned reference
// can dangle after a call with a larger index, so use it at once rather than keep it.
double& AgilityBarManager::carry(size_t index) {
  if (index >= plus_x_next_round.size()) plus_x_next_round.resize(index + 1, 0);
  return plus_x_next_round[index];
}

// The tweener and action_bar have to be set before the heads are registered and the first run
// starts: registerHeads looks up the holder inside action_bar, and the later moves use m_tweens
// without a null test.
void AgilityBarManager::start() {
  auto b = battle();
  if (!b) return;
  m_tweens = std::make_unique<platform::Tweener>(b->runtime());
  action_bar = b->part("atbBar");
  registerHeads();
  if (action_bar) action_bar->setVisible(true);
  startRun(FIRST_RUN_DELAY_MS);
}

void AgilityBarManager::registerHeads() {
  auto b = battle();
  int32_t largest = 0;
  for (const char* key : HOLDER_KEYS) {
    const auto [team, slot] = teamAndSlot(key);
    std::shared_ptr<Combatant> unit = b->getUnit(team, slot);
    if (!unit) continue;
    DisplayObjectPtr head = unit->getHead();
    // A unit without art still gets an empty sprite, so each entry has a head that the movement
    // code can use without a null test.
    if (!head) head = std::make_shared<Sprite>();
    head->setX(0);
    head->setY(std::string_view(key).find("player") != std::string_view::npos ? -30 : 7);
    head->setScaleX(unit->isCharacter() ? 0.5 : -0.5);
    head->setScaleY(0.5);
    if (ATB_HEAD_MAX > 0) {
      // The bounds are taken in the head's own space, before its scale, so the scale is multiplied
      // in by hand; abs is needed because a mirrored head has a negative x scale. Example: a 100
      // by 60 head at 0.5 measures 50 by 30; with a limit of 40, f is min(0.8, 1.33) = 0.8, and
      // both scales shrink alike, keeping proportions and mirroring. Smaller heads are not
      // enlarged.
      const auto bounds = head->getBounds(head.get());
      const double w = bounds.width * std::abs(head->scaleX()), h = bounds.height * std::abs(head->scaleY());
      if (w > 0 && h > 0) {
        const double f = std::min(ATB_HEAD_MAX / w, ATB_HEAD_MAX / h);
        if (f < 1) {
          head->setScaleX(head->scaleX() * f);
          head->setScaleY(head->scaleY() * f);
        }
      }
    }
    const int32_t agility = platform::toInt(unit->getAgility());
    team_headMc_agility.push_back({ key, head, agility, unit, 0 });
    // Drawn once per unit and pushed together with its head entry, so equal places on the bar are
    // settled the same way for the whole battle.
    tie_rank.push_back(BattleVars::random());
    largest = std::max(largest, agility);
  }
  to_repeat_number = largest / action_bar_divider;
  auto holder = action_bar
                    ? std::dynamic_pointer_cast<DisplayObjectContainer>(
                          std::dynamic_pointer_cast<DisplayObjectContainer>(action_bar)->getChildByName("holder"))
                    : nullptr;
  for (HeadEntry& entry : team_headMc_agility) {
    if (holder) holder->addChild(entry.head);
    entry.head->setCacheAsBitmap(true);
  }
}

// Entry point for ending a turn. Offline it needs the token that onAmbush or a revival in run has
// set; a call without it changes nothing, so one turn cannot start two runs.
void AgilityBarManager::startRun(int delayMs) {
  if (destroyed) return;
  // In a co-op raid the server orders the turns and opens each; the one-end-per-turn rule is the server's there.
  if (!m_runToken && !BattleVars::IS_ONLINE_PVE) {
    Log::warning(this, "startRun", "the turn was already handed on; a second end of it is ignored");
    return;
  }
  // Spent before the delay begins, not when the timer fires; otherwise a second call during the
  // wait would schedule another run.
  m_runToken = false;
  if (delayMs > 0) {
    auto b = battle();
    if (!b) return;
    std::weak_ptr<AgilityBarManager> weak = weak_from_this();
    b->scheduleTimeout(delayMs, [weak] {
      if (auto self = weak.lock()) self->run();
    });
    return;
  }
  run();
}

void AgilityBarManager::run() {
  if (destroyed) return;
  // A stopped match blocks runs after the first turn. While turns is still 0 the function goes on,
  // because the loading poll below calls it again.
  if (!BattleVars::MATCH_RUNNING && turns > 0) return;
  auto b = battle();
  if (!b) return;
  if (enable_actions) {
    enable_actions = false;
    const auto local = b->getUnit("player", BattleVars::localPlayerSlot());
    if (local && local->actions_manager) local->actions_manager->greyOutActions(false);
  }
  if (BattleVars::IS_ONLINE_PVE) {
    coopRun();
    return;
  }
  // Before the first turn, run polls itself every POLL_MS until the characters' actions managers
  // are loaded. The poll calls run directly, as startRun would refuse it for want of a token.
  // After ACTION_BARS_MAX_WAITS failed checks the load is aborted.
  if (turns == 0) {
    if (!checkAllActionsManagerLoaded()) {
      if (++m_actionBarWaits >= ACTION_BARS_MAX_WAITS) {
        b->abortLoad("The battle could not be loaded: a character's skills did not arrive.");
        return;
      }
      std::weak_ptr<AgilityBarManager> weak = weak_from_this();
      b->scheduleTimeout(POLL_MS, [weak] {
        if (auto self = weak.lock()) self->run();
      });
      return;
    }
    playStartBanner();
    BattleManager::loading(false);
  }
  if (auto gear = b->part("btn_UI_Gear")) gear->setVisible(false);
  if (auto sage = b->part("char_hpcp.btn_activate_senjutsu")) sage->setVisible(false);
  if (!BattleVars::MATCH_RUNNING) return;
  b->hideDragonHuntHint();

  // The chain stops at the first check that returns true, so at most one of the three kinds of
  // revival or death skill starts per run; the others get their chance on the next one.
  const bool revived = checkActivateUnyielding() || checkReviveEOM() || checkDeathTriggerAnimation();
  // Called even when a revival has begun, because it also moves the player's target off a dead
  // enemy. Its result is then ignored, so a "LOST" does not end the battle while a unit is being
  // revived.
  const std::string status = checkForBattleStatus();
  if (revived) {
    // The revival's own end continues the battle.
    m_runToken = true;
    return;
  }
  if (status.empty()) {
    ++turns;
    is_running = true;
    // Must come before checkAmbush, which takes its step sizes from the agilities and
    // to_repeat_number refreshed here.
    updateAgilityToActionBar();
    checkAmbush();
  } else if (status == "LOST") {
    b->endBattle(false);
  } else {
    playWinAnimationToSelfAndTeammates();
    b->endBattle(true);
  }
}

// Works in two phases told apart by turns. At 0 it polls until both sides are loaded, shows the
// banner and sets turns to 1 before calling itself again, so that the next pass goes on to the
// reporting phase. From then on it sends the server the state of both teams and picks no actor
// itself.
void AgilityBarManager::coopRun() {
  auto b = battle();
  if (!BattleVars::MATCH_RUNNING || !b || !BattleManager::getMain()) return;
  b->hideDragonHuntHint();
  std::weak_ptr<AgilityBarManager> weak = weak_from_this();
  auto again = [weak] {
    if (auto self = weak.lock()) self->coopRun();
  };
  if (turns == 0) {
    if (!checkAllActionsManagerLoaded() || !checkAllEnemiesLoaded()) {
      b->scheduleTimeout(POLL_MS, again);
      return;
    }
    playStartBanner();
    BattleManager::loading(false);
    turns = 1;
    if (FIRST_TURN_GRACE_MS > 0)
      b->scheduleTimeout(FIRST_TURN_GRACE_MS, again);
    else
      coopRun();
    return;
  }
  // Nothing is reported while a revival or death skill plays, so the server is not told of a death
  // that may be about to be undone.
  if (checkActivateUnyielding() || checkReviveEOM() || checkDeathTriggerAnimation()) return;
  std::vector<int> deadEnemies;
  platform::Value deadPlayers = platform::Value::array();
  int firstLiving = -1;
  // Example: with enemy 0 dead and enemies 1 and 2 alive, deadEnemies is [0] and firstLiving is 1.
  // With no living enemy firstLiving stays -1 and is sent as such.
  for (int i = 0; i < BattleVars::TEAM_SIZE; ++i) {
    auto enemy = b->getUnit("enemy", i);
    if (enemy && enemy->isDead())
      deadEnemies.push_back(i);
    else if (enemy && firstLiving < 0)
      firstLiving = i;
    auto player = b->getUnit("player", i);
    if (player && player->isDead()) deadPlayers.push_back(platform::at(player->character_info, "character_id"));
  }
  if (!sendRunReady(firstLiving, deadEnemies, deadPlayers)) return;
  // The server answers the run with the next turn; the first one it must give at all.
  b->awaitFirstCoopTurn();
}

// Returns false when no send hook is set, and the caller then does not start waiting for a turn.
// Enemies are reported by slot number, players by character id. One dead player and two dead
// enemies give playerTeamDead 1, totalDead 2 and totalDied 3.
bool AgilityBarManager::sendRunReady(int newEnemyTargetIndex, const std::vector<int>& deadEnemySlots,
                                     const platform::Value& deadPlayerCharacterIds) {
  if (!Battle::coopSend) return false;
  Battle::coopSend({ { "action", "pveManager" },
                     { "function", "runReady" },
                     { "newEnemyTargetIndex", newEnemyTargetIndex },
                     { "playerTeamDead", deadPlayerCharacterIds.size() },
                     { "playerTeamDeadCharacterIds", deadPlayerCharacterIds },
                     { "totalDead", deadEnemySlots.size() },
                     { "enemyTeamDeadCharacterIds", deadEnemySlots },
                     { "totalDied", deadPlayerCharacterIds.size() + deadEnemySlots.size() },
                     { "resetStop", false } });
  return true;
}

bool AgilityBarManager::checkAllEnemiesLoaded() {
  auto b = battle();
  bool ready = b && b->enemy_team_players.size() >= BattleManager::getEnemyTeam().size();
  // A non-character enemy is ready once it has its object_mc. Characters pass here because
  // checkAllActionsManagerLoaded, asked first by coopRun, covers them.
  if (ready)
    for (const auto& unit : b->enemy_team_players)
      if (!unit || (!unit->isCharacter() && !unit->object_mc)) ready = false;
  if (ready) {
    enemy_load_waits = 0;
    return true;
  }
  // The battle does not wait for ever for a body: after the last poll it starts all the same.
  if (++enemy_load_waits >= ENEMY_LOAD_MAX_WAITS) {
    enemy_load_waits = 0;
    return true;
  }
  return false;
}

// Moves the heads to the places the server sent. onWinner runs when the winner's head arrives, or
// at once if there are no places or no head matches winnerKey. A newer move raises m_moveSerial,
// and the callback of the older one is then dropped.
void AgilityBarManager::updateFromServerAtbState(const platform::Value& atbState, const std::string& winnerKey,
                                                 std::function<void()> onWinner) {
  std::map<std::string, int> lookup;
  if (atbState.is_object()) {
    // Builds keys in the same form as the head entries. Players and enemies are numbered by their
    // position in the list, pets by their owner's slot: the second player becomes "player_1", a
    // pet with ownerSlot 2 becomes "player_pet_2".
    auto add = [&](const char* list, const std::string& prefix, const char* slotField) {
      const platform::Value& entries = platform::at(atbState, list);
      if (!entries.is_array()) return;
      for (size_t i = 0; i < entries.size(); ++i) {
        const std::string slot =
            slotField ? platform::toString(platform::at(entries[i], slotField)) : std::to_string(i);
        lookup[prefix + slot] = platform::toInt(platform::at(entries[i], "barX"));
      }
    };
    add("players", "player_", nullptr);
    add("enemies", "enemy_", nullptr);
    add("playerPets", "player_pet_", "ownerSlot");
  }
  if (lookup.empty()) {
    if (onWinner) onWinner();
    return;
  }
  bool winnerFound = false;
  std::weak_ptr<AgilityBarManager> weak = weak_from_this();
  const uint64_t serial = ++m_moveSerial;
  for (HeadEntry& entry : team_headMc_agility) {
    auto it = lookup.find(entry.key);
    if (it == lookup.end()) continue;
    double target = it->second;
    const bool winner = !winnerKey.empty() && entry.key == winnerKey;
    if (winner) {
      target = action_bar_width;
      winnerFound = true;
    }
    // A target behind the head means the unit has begun a new lap, so the head restarts from 0
    // instead of sliding backwards. The running tween is killed first, or it would go on writing
    // the old x.
    if (target < entry.head->x()) {
      m_tweens->killTweensOf(entry.head.get());
      entry.head->setX(0);
    }
    platform::TweenOptions options;
    options.ease = platform::ease::linear;
    if (winner && onWinner)
      options.onComplete = [weak, serial, onWinner] {
        if (auto self = weak.lock(); self && !self->destroyed && self->m_moveSerial == serial) onWinner();
      };
    platform::tweenTo(*m_tweens, entry.head, HEAD_MOVE_SECONDS, { { "x", target } }, std::move(options));
    entry.saved = target;
  }
  if (!winnerFound && onWinner) onWinner();
}

// Returns "LOST", "WON" or an empty string for a battle that goes on, and keeps PLAYER_TARGET on a
// living enemy along the way. Defeat is tested first, so if both sides fall together the result is
// "LOST". In the jounin stages any counted teammate's death loses; otherwise slot 0 alone decides.
std::string AgilityBarManager::checkForBattleStatus() {
  auto b = battle();
  if (!b) return "";
  const bool jounin = Character::is_jounin_stage_4 || Character::is_jounin_stage_5_1 || Character::is_jounin_stage_5_2;
  auto counts = [](const std::shared_ptr<Combatant>& unit) {
    return unit && unit->health_manager && !unit->is_torment_spirit;
  };
  for (int i = 0; i < BattleVars::TEAM_SIZE; ++i) {
    auto unit = b->getUnit("player", i);
    if (counts(unit) && unit->isDead() && (i == 0 || jounin)) return "LOST";
  }
  int counted = 0, dead = 0;
  int firstLiving = -1;
  bool firstDead = false;
  for (int i = 0; i < BattleVars::TEAM_SIZE; ++i) {
    auto unit = b->getUnit("enemy", i);
    if (!counts(unit)) continue;
    ++counted;
    if (unit->isDead()) {
      ++dead;
      if (i == 0) firstDead = true;
      if (BattleVars::PLAYER_TARGET == i) {
        b->resetTargetArrows();
        BattleVars::PLAYER_TARGET = -1;
      }
    } else {
      if (firstLiving < 0) firstLiving = i;
      if (BattleVars::PLAYER_TARGET == -1) {
        BattleVars::MASTER_PLAYER_TARGET = BattleVars::PLAYER_TARGET = i;
        b->showTargetArrow(i);
      }
    }
  }
  if (counted > 0 && dead == counted) return "WON";
  if (jounin && firstDead) return "WON";
  // Covers a target that died after the living enemies had already been passed. Example: target 2
  // is dead and enemy 0 alive; at 0 the target was still 2, at 2 it became -1, and here it is set
  // to 0.
  if (firstLiving >= 0 && BattleVars::PLAYER_TARGET == -1) {
    BattleVars::MASTER_PLAYER_TARGET = BattleVars::PLAYER_TARGET = firstLiving;
    b->showTargetArrow(firstLiving);
  } else if (firstLiving < 0) {
    BattleVars::PLAYER_TARGET = 0;
  }
  return "";
}

namespace {
// Asks the player side first, then the enemy side, and stops at the first unit that answers yes.
// Units after it are not asked in this pass.
template <class Ask>
bool askEveryUnit(const std::shared_ptr<Battle>& b, Ask ask) {
  if (!b) return false;
  for (const char* team : { "player", "enemy" })
    for (int i = 0; i < BattleVars::TEAM_SIZE; ++i) {
      auto unit = b->getUnit(team, i);
      if (unit && unit->health_manager && ask(*unit->health_manager)) return true;
    }
  return false;
}
}  // namespace

bool AgilityBarManager::checkActivateUnyielding() {
  return askEveryUnit(battle(), [](HealthManager& health) { return health.checkActivateUnyielding(); });
}

bool AgilityBarManager::checkReviveEOM() {
  return askEveryUnit(battle(), [](HealthManager& health) { return health.checkReviveEOM(); });
}

bool AgilityBarManager::checkDeathTriggerAnimation() {
  if (!BattleVars::DEATH_TRIGGER_ARMED) return false;
  // Cleared before the other tests, so one arming gives one attempt even if there turns out to be
  // nothing to play.
  BattleVars::DEATH_TRIGGER_ARMED = false;
  auto b = battle();
  if (!b) return false;
  DeathTrigger* pending = b->deathTriggerPending();
  if (!pending) return false;
  auto owner = pending->owner.lock();
  if (!owner) return false;
  // The revive is reset once applied, so a later pass cannot apply it twice. A revive without a
  // skill returns false: there is no animation to wait for, and run goes straight on to the battle
  // status.
  if (pending->revive && owner->health_manager) {
    owner->health_manager->applyGenericRevive(*pending->revive);
    pending->revive.reset();
  }
  if (pending->skill_id.empty()) return false;
  b->playDeathTriggerSkill(owner, pending->skill_id);
  return true;
}

void AgilityBarManager::playStartBanner() {
  auto shell = BattleManager::getMain();
  auto host = shell ? shell->loader() : nullptr;
  if (!host) return;
  auto banner = std::dynamic_pointer_cast<Animation>(
      platform::movie::ClassSpace::applicationSpace()->make(Animation::CLASS_NAME));
  if (!banner) {
    Log::warning("AgilityBarManager", "playStartBanner", "the art has no battle-start banner");
    return;
  }
  banner->setUp({ {}, host }, false);
  host->addChild(banner);
  banner->gotoAndPlay(1);
}

bool AgilityBarManager::checkAllActionsManagerLoaded() {
  auto b = battle();
  if (!b) return false;
  for (const auto* side : { &b->character_team_players, &b->enemy_team_players })
    for (const auto& unit : *side)
      if (unit && unit->isCharacter() && !unit->isActionsManagerLoaded()) return false;
  return true;
}

void AgilityBarManager::updateAgilityToActionBar() {
  int32_t largest = 0;
  for (HeadEntry& entry : team_headMc_agility) {
    entry.agility = entry.unit ? platform::toInt(entry.unit->getAgility()) : 0;
    largest = std::max(largest, entry.agility);
  }
  to_repeat_number = largest / action_bar_divider;
}

// Adds steps pass by pass until someone reaches the end of the bar; nothing is drawn until the
// result is known. Example with a width of 100, undivided steps and agilities 30 and 40: after
// three passes the places are 90 and 120, so the second unit acts, is saved at 100 and carries 20.
// On the next turn it starts from 20, the first from 90.
void AgilityBarManager::checkAmbush() {
  if (destroyed || team_headMc_agility.empty()) return;
  const size_t n = team_headMc_agility.size();
  std::vector<double>& next = m_nextPlaces;
  next.assign(n, 0);
  for (int pass = 1;; ++pass) {
    double best = -1;
    size_t bestIndex = 0;
    bool anyStep = false;
    for (size_t i = 0; i < n; ++i) {
      HeadEntry& entry = team_headMc_agility[i];
      double cur = entry.saved;
      // The unit that acted last restarts from its surplus instead of the bar's end. The surplus
      // is zeroed here, or the test further down would add it a second time.
      if (static_cast<int>(i) == last_ambush_index) {
        last_ambush_index = -1;
        entry.head->setX(carry(i));
        cur = carry(i);
        carry(i) = 0;
      }
      double step = entry.agility;
      // Large agilities are divided so that one pass does not throw the heads far past the end.
      // The step is rounded to tenths: agility 50 with to_repeat_number 3 gives 500 / 3 = 166.7,
      // rounded to 167, so 16.7.
      if (to_repeat_number > 2) step = platform::roundHalfUp(entry.agility * 10.0 / to_repeat_number) / 10;
      double value = cur + step;
      if (carry(i) > 0) {
        value += carry(i);
        carry(i) = 0;
      }
      // A dead unit loses its progress and surplus, so if it is revived it starts again from 0.
      if (!entry.unit || entry.unit->isDead()) {
        entry.head->setX(0);
        value = 0;
      } else if (step > 0) {
        anyStep = true;
      }
      next[i] = value;
      if (value > best || (value == best && tie_rank[i] > tie_rank[bestIndex])) {
        best = value;
        bestIndex = i;
      }
    }
    int actor = -1;
    for (size_t i = 0; i < n; ++i) {
      // Several units may cross in one pass, but the furthest one acts. The others wait at the
      // full width with their surplus kept, so on the next turn they are already past the end and
      // the larger surplus still counts.
      if (next[i] >= action_bar_width) {
        if (actor < 0 && i == bestIndex) {
          actor = static_cast<int>(i);
          last_ambush_index = actor;
        }
        carry(i) = next[i] - action_bar_width;
        team_headMc_agility[i].saved = action_bar_width;
      } else {
        team_headMc_agility[i].saved = next[i];
      }
    }
    if (actor >= 0) {
      last_pass_count = pass;
      is_running = false;
      std::tie(ambush_team, ambush_num) = teamAndSlot(team_headMc_agility[actor].key);
      moveHeads(actor);
      return;
    }
    if (!anyStep) {
      // Nobody alive can move: the battle cannot go on.
      Log::warning(this, "checkAmbush", "no living unit can advance on the agility bar; the battle ends");
      is_running = false;
      if (auto b = battle()) b->endBattle(false);
      return;
    }
  }
}

void AgilityBarManager::HeadArrived::operator()() const {
  // A move of an earlier set that ends after a new set began (a turn lost at once) opens nothing.
  auto self = manager->weak_from_this().lock();
  if (!self || static_cast<uint32_t>(self->m_moveSerial) != serial || index >= self->m_movingHeads.size()) return;
  // A copy, not a reference into the list: opening the turn can lead to a new moveHeads, which
  // clears m_movingHeads while onAmbush still uses the head.
  const DisplayObjectPtr head = self->m_movingHeads[index];
  self->onAmbush(head, static_cast<int>(index), self->m_moveActor);
}

// Raising the serial makes arrivals of an earlier set void. The heads are copied into
// m_movingHeads so that each callback can carry an index instead of a shared pointer, which would
// break the trivially copyable rule asserted below.
void AgilityBarManager::moveHeads(int actorIndex) {
  const uint64_t serial = ++m_moveSerial;
  m_moveActor = actorIndex;
  m_movingHeads.clear();
  for (const HeadEntry& entry : team_headMc_agility) m_movingHeads.push_back(entry.head);
  static_assert(std::is_trivially_copyable_v<HeadArrived> && sizeof(HeadArrived) <= 2 * sizeof(void*),
                "held inside a std::function without a heap block");
  for (size_t i = 0; i < m_movingHeads.size(); ++i) {
    platform::TweenOptions options;
    options.ease = platform::ease::linear;
    options.onComplete = HeadArrived { this, static_cast<uint32_t>(serial), static_cast<uint32_t>(i) };
    platform::tweenTo(*m_tweens, m_movingHeads[i], HEAD_MOVE_SECONDS, { { "x", team_headMc_agility[i].saved } },
                      std::move(options));
  }
}

// Runs once for each arriving head, but the actor's head alone opens the turn.
void AgilityBarManager::onAmbush(const DisplayObjectPtr& head, int index, int actorIndex) {
  if (destroyed) return;
  if (m_tweens && head) m_tweens->killTweensOf(head.get());
  if (index != actorIndex || !BattleVars::MATCH_RUNNING) return;
  auto b = battle();
  if (!b) return;
  // Copied because setupViewForAmbush may end the turn at once and start another, which would
  // overwrite ambush_team and ambush_num before the last test here.
  const std::string team = ambush_team;
  const int slot = ambush_num;
  // Set before the view is opened: a turn that is lost immediately calls for the next run from
  // inside that call, and startRun would refuse it without the token.
  m_runToken = true;
  b->setupViewForAmbush(team, slot);
  if (team == "player" && slot == 0) --player_turns;
}

void AgilityBarManager::playWinAnimationToSelfAndTeammates() {
  auto b = battle();
  if (!b) return;
  for (int i = 0; i < BattleVars::TEAM_SIZE; ++i) {
    auto unit = b->getUnit("player", i);
    if (unit && unit->health_manager && !unit->is_torment_spirit && !unit->isDead()) unit->playWin();
  }
}

void AgilityBarManager::playRunAnimationAll() {
  auto b = battle();
  if (!b) return;
  for (int i = 0; i < BattleVars::TEAM_SIZE; ++i) {
    auto unit = b->getUnit("player", i);
    if (unit && !unit->isDead()) unit->playRun();
  }
}

void AgilityBarManager::destroy() {
  if (destroyed) return;
  // Set first, so that timers and callbacks still pending find it and return. Repeated calls do
  // nothing.
  destroyed = true;
  is_running = false;
  if (m_tweens) m_tweens->killAll();
  // The heads are taken off the bar while action_bar is still held; afterwards there would be no
  // way to reach the holder.
  if (auto bar = std::dynamic_pointer_cast<DisplayObjectContainer>(action_bar))
    if (auto holder = bar->getChild<DisplayObjectContainer>("holder")) holder->removeChildren();
  action_bar = nullptr;
  team_headMc_agility.clear();
  m_movingHeads.clear();
  plus_x_next_round.clear();
  tie_rank.clear();
}

}  // namespace dw
