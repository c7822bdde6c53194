// The co-op raid's turns as the co-op server gives them: "startTurn" moves the agility bar's heads and opens the
// actor's turn once; the turns of units this client does not control; the raid's end and its finish call.
#include <exception>
#include <memory>
#include <string>

#include "Combat/AgilityBarManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleTimer.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/EnemyModel.h"
#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/amfConnect.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Log.h"
#include "platform/log/Log.h"
#include "shell/main.h"
#include "tools/PositionLabLog.h"

namespace dw {

namespace {

constexpr Range SLOT { "actor slot", 0, 2 };
constexpr Range TARGET_SLOT { "target slot", 0, 2 };
// An index into the enemy's attack list; one past its list makes the enemy choose its own.
constexpr Range ATTACK_INDEX { "attack index", 0, 1000 };
// The upper end is the largest int32_t, because playServerEnemyAction casts the figure to that
// type. Negative damage is out of range, which leaves -1 free to mean that the server gave none.
constexpr Range DAMAGE { "damage", 0, 2147483647 };
constexpr Range BOSS { "boss", 0, 1000 };
constexpr Range TURNS { "turn count", 0, 1000000 };
constexpr Range SCORE { "season score", 0, range::EXACT };
// A raid may lower the season score, so the gain can be negative while the total cannot.
constexpr Range SCORE_GAIN { "score gain", -range::EXACT, range::EXACT };

void debug(const std::string& text) { platform::Log::debug("[PVE_DEBUG] " + text); }

}  // namespace

// Arms one timer for the raid's opening. It does nothing if the timer is already armed or a turn
// has been heard, so calling it again is harmless.
void Battle::awaitFirstCoopTurn() {
  if (_awaitingFirstTurn || _serverTurnsHeard > 0) return;
  _awaitingFirstTurn = true;
  // The timer holds only a weak pointer, so waiting does not keep a finished battle alive; the
  // callback gives up if the battle is gone.
  std::weak_ptr<Battle> weak = std::static_pointer_cast<Battle>(shared_from_this());
  scheduleTimeout(COOP_FIRST_TURN_WAIT_MS, [weak] {
    auto battle = weak.lock();
    if (!battle || battle->_serverTurnsHeard > 0 || !BattleVars::MATCH_RUNNING) return;
    battle->abandonCoopRaid(COOP_NO_FIRST_TURN, "no turn came after the raid's first run");
  });
}

// Reads the turn, settles the cases that need no opening (all players dead, or a dead actor), then
// moves the bar and opens the turn through setupViewForAmbush.
void Battle::onServerStartTurn(const Value& message) {
  if (!BattleVars::MATCH_RUNNING || destroyed()) return;
  // Counted before the message is read, so even an unreadable turn ends the wait of
  // awaitFirstCoopTurn. Such a turn starts a wait of its own below.
  ++_serverTurnsHeard;
  // A new turn ends any wait for a player's action left over from the one before; a stale action
  // must not be played into this turn.
  _waitingForExecuteAction = false;
  _pendingExecuteAction = nullptr;
  struct Turn {
    std::string team;
    int slot { 0 };
  };
  const Typed<Turn> turn = Reply(message).read([this, &message](Figures& f) {
    Turn t;
    t.team = platform::getString(message, "actorTeam");
    t.slot = static_cast<int>(f.get("actorSlot", SLOT));
    if (t.team != "player" && t.team != "enemy") f.refuse("its actor is on neither side");
    // A player slot is a player this raid has; the server gave the raid its players.
    if (f.ok() && t.team == "player" && !getUnit(t.team, t.slot))
      f.refuse("its actor is a player slot without a player");
    return t;
  });
  if (!turn) {
    Log::warning(this, "onServerStartTurn", "a turn that names no slot is dropped: " + turn.refusal());
    // The raid waits for the next usable turn, and not for ever.
    const int64_t seen = _serverTurnSeq;
    std::weak_ptr<Battle> weak = std::static_pointer_cast<Battle>(shared_from_this());
    scheduleTimeout(COOP_TURN_WAIT_MS, [weak, seen] {
      auto battle = weak.lock();
      // The number moves only when a turn gets as far as being opened. Another unreadable turn
      // leaves it unchanged, so this timer still runs out and the raid is given up.
      if (!battle || battle->_serverTurnSeq != seen || !BattleVars::MATCH_RUNNING) return;
      battle->abandonCoopRaid(COOP_TURN_UNREADABLE, "no usable turn came after one that could not be read");
    });
    return;
  }
  // Each turn as the server gave it, for a reader of the log to follow the raid against the server's.
  debug("server turn: " + turn->team + " " + std::to_string(turn->slot));
  bool anyPlayer = false, anyLiving = false;
  for (const UnitPtr& unit : character_team_players) {
    if (!unit) continue;
    anyPlayer = true;
    anyLiving = anyLiving || !unit->isDead();
  }
  // A side with no units at all is not a defeat; the battle is lost only when there are players
  // and none of them lives.
  if (anyPlayer && !anyLiving) {
    endBattle(false);
    return;
  }
  const UnitPtr actor = getUnit(turn->team, turn->slot);
  if (turn->team == "player" && actor && actor->isCharacter() && actor->isDead()) {
    // Every client hands a dead player's turn on, whoever owns the slot.
    if (coopSend)
      coopSend({ { "action", "pveManager" },
                 { "function", "submitAction" },
                 { "actionType", "auto" },
                 { "skillId", "" },
                 { "target", 0 } });
    BattleManager::startRun();
    return;
  }
  _serverEnemyActions = platform::at(message, "enemyAction");
  _serverEnemySkipped = platform::at(message, "enemySkipped");
  // The turn's ticket. The closure below compares it with the current number, so a turn overtaken
  // by a newer one does not open late.
  const int64_t seq = ++_serverTurnSeq;
  // The bar's callback and the timer both hold a copy of the closure. The flag is shared between
  // the copies, so whichever comes first opens the turn and the other does nothing.
  auto opened = std::make_shared<bool>(false);
  std::weak_ptr<Battle> weak = std::static_pointer_cast<Battle>(shared_from_this());
  const std::string team = turn->team;
  const int slot = turn->slot;
  auto open = [weak, seq, opened, team, slot] {
    auto battle = weak.lock();
    if (!battle || *opened) return;
    *opened = true;
    // A later turn, or the match's end, makes this one stale.
    if (seq != battle->_serverTurnSeq || !BattleVars::MATCH_RUNNING || battle->destroyed()) return;
    // A turn that cannot be set up must not stall the raid: the server's enemy action is dropped,
    // so no later unit plays it, and the run goes on.
    try {
      battle->setupViewForAmbush(team, slot);
    } catch (const std::exception& e) {
      Log::warning(battle.get(), "onServerStartTurn", std::string("the turn did not open: ") + e.what());
      if (PositionLabLog::open())
        PositionLabLog::logEvent(PositionLabLog::unitTag(team, slot),
                                 std::string("TURN SKIPPED \u2014 setupViewForAmbush failed: ") + e.what());
      battle->_serverEnemyActions = nullptr;
      BattleManager::startRun();
    }
  };
  // Armed before the bar starts to move, so the turn opens after this time at the latest, even if
  // the bar does not call back.
  scheduleTimeout(COOP_TURN_OPEN_MAX_MS, open);
  const Value& bar = platform::at(message, "atbState");
  if (agility_bar_manager && bar.is_object())
    agility_bar_manager->updateFromServerAtbState(bar, team + "_" + std::to_string(slot), open);
  else
    open();
}

// --- the turns of units this client does not control ----------------------------------------------------------------

void Battle::setCoopActionsAvailable(const UnitPtr& unit) {
  if (!unit) {
    BattleManager::startRun();
    return;
  }
  const std::string where = unit->getPlayerTeam() + " " + std::to_string(unit->getPlayerNumber());
  // The order of the tests matters. Player characters wait for their owner and enemies follow the
  // server; what is left, such as pets and NPCs, is played by the host and copied by the guests.
  if (unit->isCharacter() && unit->getPlayerTeam() == "player") {
    // Another player's character: its action comes from the co-op server.
    _waitingForExecuteAction = true;
    _pendingExecuteAction = nullptr;
    debug("turn of " + where + ": waiting for that player's action");
    if (onPlayerTurn) onPlayerTurn(unit, "");
    return;
  }
  if (unit->isEnemy()) {
    if (_serverEnemyActions.is_object()) {
      playServerEnemyAction(unit);
      return;
    }
    debug("turn of " + where + ": no server action, the enemy chooses its own");
    handleNonControllableAttacker(unit);
    return;
  }
  if (BattleVars::IS_ONLINE_HOST) {
    debug("turn of " + where + ": the host plays it");
    if (PositionLabLog::open())
      PositionLabLog::logEvent(unit->isPet() ? "PET" : "NPC", "HOST drives " + unit->player_identification);
    handleNonControllableAttacker(unit);
    // Sent only after the attack call has returned. On a guest the word reaches
    // onlineSetActionUsed, which lets the same unit act there.
    if (coopSend)
      coopSend({ { "action", "pveManager" },
                 { "function", "setActionUsed" },
                 { "actionUsed", "npc" },
                 { "extraSync", platform::Value::object() } });
    return;
  }
  // Both fields must be set before the queue is looked at; otherwise onlineSetActionUsed would
  // find nobody waiting and put the word back in the queue.
  _waitingEnemyAction = true;
  _pendingEnemyModel = unit;
  debug("turn of " + where + ": waiting for the host's word");
  if (!_bufferedActionUsedQueue.empty()) {
    // Copied before pop_front, which destroys the queue's own string.
    const std::string word = _bufferedActionUsedQueue.front();
    _bufferedActionUsedQueue.pop_front();
    onlineSetActionUsed(word);
  }
}

void Battle::playServerEnemyAction(const UnitPtr& unit) {
  // Taken out as it is read, so an action is used once. If it is refused below, or fails, it
  // cannot turn up again in another enemy's turn.
  const Value action = std::exchange(_serverEnemyActions, Value());
  struct Attack {
    int64_t index { 0 }, target { 0 }, damage { -1 };
    std::optional<bool> crit;
  };
  const Typed<Attack> got = Reply(action).read([&action](Figures& f) {
    Attack a;
    a.index = f.get("attackIndex", ATTACK_INDEX);
    a.target = f.get("targetPlayerSlot", TARGET_SLOT, 0);
    // A damage of 0 is a real result and is kept apart from no damage given: a missing or null
    // field becomes -1, while a sent 0 stays 0.
    a.damage =
        platform::has(action, "damage") && !platform::at(action, "damage").is_null() ? f.get("damage", DAMAGE) : -1;
    if (const Value& crit = platform::at(action, "crit"); !crit.is_null()) {
      if (!crit.is_boolean())
        f.refuse("its critical flag is no yes or no");
      else
        a.crit = crit.get<bool>();
    }
    return a;
  });
  auto* enemy = dynamic_cast<EnemyModel*>(unit.get());
  if (!got || !enemy) {
    Log::warning(this, "playServerEnemyAction",
                 got ? "the actor is no enemy; it chooses its own action"
                     : "the server's enemy action is dropped, the enemy chooses its own: " + got.refusal());
    handleNonControllableAttacker(unit);
    return;
  }
  debug("server enemy action of enemy " + std::to_string(unit->getPlayerNumber()) + ": " + action.dump());
  // The target, damage and critical flag go into statics, which must be filled before getAttack is
  // called below.
  BattleVars::ENEMY_TARGET = static_cast<int32_t>(got->target);
  EnemyModel::SERVER_DAMAGE = static_cast<int32_t>(got->damage);
  // Two flags carry three cases: no word from the server is false and false, a plain hit is true
  // and false, a critical hit is true and true.
  EnemyModel::SERVER_CRIT_SET = got->crit.has_value();
  EnemyModel::SERVER_CRIT = got->crit.value_or(false);
  BattleVars::ATTACKER_TYPE = "enemy";
  if (onPlayerTurn) onPlayerTurn(unit, "");
  try {
    enemy->getAttack(true, 0, static_cast<int>(got->index));
  } catch (const std::exception& e) {
    Log::warning(this, "playServerEnemyAction", std::string("the server's action did not play: ") + e.what());
    // The server's damage and critical flag are withdrawn before the enemy chooses for itself, so
    // they are not applied to a different attack. An exception from this second attack goes on to
    // the caller.
    EnemyModel::SERVER_DAMAGE = -1;
    EnemyModel::SERVER_CRIT_SET = false;
    enemy->getAttack();
  }
}

void Battle::onlineSetActionUsed(const std::string& actionUsed) {
  if (BattleVars::IS_ONLINE_HOST) return;
  // The host may be ahead of this guest. A word that comes before the unit's turn is kept, and
  // setCoopActionsAvailable takes the kept words in the order they came.
  if (!_waitingEnemyAction) {
    _bufferedActionUsedQueue.push_back(actionUsed);
    debug("setActionUsed kept for a turn to come (" + std::to_string(_bufferedActionUsedQueue.size()) + " waiting)");
    return;
  }
  // Cleared before the attack, so a word that arrives while the unit acts is queued for the next
  // turn and does not start this unit again.
  _waitingEnemyAction = false;
  const UnitPtr unit = std::exchange(_pendingEnemyModel, nullptr);
  if (!unit) {
    BattleManager::startRun();
    return;
  }
  debug("the host's word came: " + unit->getPlayerTeam() + " " + std::to_string(unit->getPlayerNumber()) + " acts");
  // A failed attack is tried once more; if that fails too, the run goes on without it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      handleNonControllableAttacker(unit);
      return;
    } catch (const std::exception& e) {
      Log::warning(this, "onlineSetActionUsed", std::string("the unit's attack failed: ") + e.what());
    }
  }
  BattleManager::startRun();
}

// --- the raid's end -------------------------------------------------------------------------------------------------

void Battle::onlinePveBattleEnd(const Value& data) {
  if (destroyed()) return;
  if (m_ended) {
    debug("battleEnd for a raid that already ended here: " + data.dump());
    return;
  }
  // Leaving for the village may drop the last other owner of this battle, so this pointer keeps it
  // alive until the method returns.
  auto keep = shared_from_this();
  // Set before anything else is done, so a second end message or a lost connection during the
  // steps below finds the raid ended and does nothing.
  m_ended = true;
  BattleVars::MATCH_RUNNING = false;
  BattleTimer::stopTurnTimer();
  clearChainWaitWatchdog();
  main& m = shell();
  struct End {
    int64_t bossId { 0 }, turns { 0 };
  };
  const Typed<End> end = Reply(data).read([](Figures& f) {
    return End { f.get("bossId", BOSS, 0), f.get("turnCount", TURNS, 0) };
  });
  if (!data.is_object() || !end) {
    const std::string why = data.is_object() ? end.refusal() : std::string("the raid's end came without its record");
    Log::warning(this, "onlinePveBattleEnd", why);
    m.leaveBattleToVillage();
    m.showMessage(why);
    return;
  }
  // Only a real boolean true is a win; the text "true" or the number 1 falls through to the
  // branches below.
  const bool won = platform::at(data, "won") == Value(true);
  const std::string reason = platform::getString(data, "reason");
  debug("battle end: " + data.dump());
  try {
    if (won) {
      if (agility_bar_manager) agility_bar_manager->playWinAnimationToSelfAndTeammates();
      BattleManager::loading(false);
      const std::string fightMode = platform::getString(data, "fightMode").empty()
                                        ? std::string("normal")
                                        : platform::getString(data, "fightMode");
      const bool isHost = platform::has(data, "isHost") ? platform::toBoolean(platform::at(data, "isHost"))
                                                        : BattleVars::IS_ONLINE_HOST;
      // The exception is caught at the end of this method, which then leads back to the village.
      if (!m.amf_manager) throw std::runtime_error("no call layer for the raid's finish");
      // Every reply reaches onPveFinish; with no result to show the reward screen opens empty, and its claim leads
      // back as after any battle.
      auto finished = [this](const Reply& reply) { onPveFinish(reply.raw()); };
      call("PveService.finishPveBattle", Value::array({ end->bossId, fightMode, isHost, end->turns }), finished,
           Call { .cover = false, .refused = finished, .faulted = [this](const Value& fault) {
                   platform::Log::warning("raid finish failed: " + amfConnect::faultText(fault));
                   shell().battleRewards("0", "0", Value::array(), false);
                 } });
    } else if (reason == "run") {
      if (agility_bar_manager) agility_bar_manager->playRunAnimationAll();
      BattleManager::loading(false);
      resetGameModes();
      m.battleRewards("0", "0", Value("Run"), false);
    } else {
      BattleManager::loading(false);
      m.battleRewards("0", "0", Value("Lost"), false);
    }
  } catch (const std::exception& e) {
    Log::warning(this, "onlinePveBattleEnd", std::string("the raid's end failed, back to the village: ") + e.what());
    backToVillage();
  }
}

void Battle::onPveFinish(const Value& reply) {
  // The reply can come after the battle was torn down; it is then dropped without touching the
  // screen.
  if (destroyed()) return;
  main& m = shell();
  const Reply r(reply);
  if (!r.ok()) {
    platform::Log::warning("raid finish: no result (" + reply.dump() + ")");
    m.battleRewards("0", "0", Value::array(), false);
    return;
  }
  // A reply without a season score goes to the ordinary reward path just as it came.
  if (!r.has("score")) {
    onBattleFinishAmf(reply);
    return;
  }
  struct Score {
    int64_t total { 0 }, gain { 0 };
  };
  const Typed<Score> score = r.read([&r](Figures& f) {
    Score s;
    s.total = f.get("score_total", SCORE);
    // The total stands at the top of the reply but the gain inside its score record, so that
    // record is tested before it is read.
    if (!r["score"].is_object())
      f.refuse("its score is no record");
    else
      s.gain = f.in(r["score"]).get("final_score", SCORE_GAIN);
    return s;
  });
  if (!score) {
    platform::Log::warning("raid finish: the reply was refused: " + score.refusal());
    m.leaveBattleToVillage();
    m.showMessage(score.refusal());
    return;
  }
  const Value& parts = r["score"];
  debug("season score: base " + platform::at(parts, "base_score").dump() + ", turn bonus " +
        platform::at(parts, "turn_bonus").dump() + ", party bonus " + platform::at(parts, "party_bonus").dump() + " (" +
        platform::at(parts, "party_pct").dump() + " %, party of " + platform::at(parts, "party_size").dump() +
        "), final " + std::to_string(score->gain) + ", total " + std::to_string(score->total));
  // Passes the season score on under the trophy fields. A total of 1200 with a gain of 80 gives
  // trophy 1200 and win_trophy 80; the reply itself is not changed.
  Value shown = reply;
  shown["trophy"] = score->total;
  shown["win_trophy"] = score->gain;
  shown["pveResult"] = true;
  onBattleFinishAmf(shown);
}

void Battle::onCoopConnectionLost() {
  abandonCoopRaid(COOP_CONNECTION_LOST, "the raid's connection closed before the raid ended");
}

void Battle::abandonCoopRaid(std::string_view notice, const std::string& why) {
  // Outside a co-op raid, or once the raid has ended by any path, this does nothing. So the timers
  // and the connection's loss may all call it, and only the first one shows a notice.
  if (destroyed() || m_ended || !BattleVars::IS_ONLINE_PVE) return;
  auto keep = shared_from_this();
  m_ended = true;
  BattleVars::MATCH_RUNNING = false;
  BattleTimer::stopTurnTimer();
  clearChainWaitWatchdog();
  Log::warning(this, "abandonCoopRaid", why);
  main& m = shell();
  BattleManager::loading(false);
  resetGameModes();
  // Told once the village stands: leaving clears the screen host.
  m.leaveBattleToVillage();
  m.getNotice(notice);
}

}  // namespace dw
