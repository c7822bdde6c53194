// The co-op raid's turns as the co-op server gives them: "startTurn" moves the agility bar's heads and opens the
// actor's turn once.
#include <exception>
#include <memory>
#include <string>

#include "Combat/AgilityBarManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "amf/Reply.h"
#include "shell/Log.h"

namespace dw {

using platform::Value;

namespace {

constexpr Range SLOT { "actor slot", 0, 2 };

}  // namespace

void Battle::onServerStartTurn(const Value& message) {
  if (!BattleVars::MATCH_RUNNING || destroyed()) return;
  _waitingForExecuteAction = false;
  _pendingExecuteAction = nullptr;
  struct Turn {
    std::string team;
    int slot { 0 };
  };
  const Typed<Turn> turn = Reply(message).read([&message](Figures& f) {
    Turn t;
    t.team = platform::getString(message, "actorTeam");
    t.slot = static_cast<int>(f.get("actorSlot", SLOT));
    if (t.team != "player" && t.team != "enemy") f.refuse("its actor is on neither side");
    return t;
  });
  if (!turn) {
    Log::warning(this, "onServerStartTurn", "a turn that names no slot is dropped: " + turn.refusal());
    return;
  }
  bool anyPlayer = false, anyLiving = false;
  for (const UnitPtr& unit : character_team_players) {
    if (!unit) continue;
    anyPlayer = true;
    anyLiving = anyLiving || !unit->isDead();
  }
  if (anyPlayer && !anyLiving) {
    endBattle(false);
    return;
  }
  const UnitPtr actor = getUnit(turn->team, turn->slot);
  if (turn->team == "player" && actor && actor->isCharacter() && actor->isDead()) {
    // Every client hands a dead player's turn on, whoever owns the slot.
    if (coopSend)
      coopSend({ { "action", "pveManager" }, { "function", "submitAction" }, { "actionType", "auto" },
                 { "skillId", "" }, { "target", 0 } });
    BattleManager::startRun();
    return;
  }
  _serverEnemyActions = platform::at(message, "enemyAction");
  _serverEnemySkipped = platform::at(message, "enemySkipped");
  const int64_t seq = ++_serverTurnSeq;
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
    try {
      battle->setupViewForAmbush(team, slot);
    } catch (const std::exception& e) {
      Log::warning(battle.get(), "onServerStartTurn", std::string("the turn did not open: ") + e.what());
      battle->_serverEnemyActions = nullptr;
      BattleManager::startRun();
    }
  };
  scheduleTimeout(COOP_TURN_OPEN_MAX_MS, open);
  const Value& bar = platform::at(message, "atbState");
  if (agility_bar_manager && bar.is_object())
    agility_bar_manager->updateFromServerAtbState(bar, team + "_" + std::to_string(slot), open);
  else
    open();
}

}  // namespace dw
