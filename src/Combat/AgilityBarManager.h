#pragma once
// The agility bar: who acts next. Every unit on the field has a head on a bar 600 long; each pass moves every
// living head forward by a step proportional to its agility, and the first head to reach the end takes the turn.
// Before each set of passes the bar runs the revive checks and the win and loss test.
//
// One bar per battle, made by the battle screen when both teams have loaded and destroyed with it. A turn ends with
// BattleManager::startRun, which reaches startRun here. Each opened turn hands out one turn token, and startRun
// spends it: a second startRun for the same turn is ignored (with a log line) instead of opening a second turn.
// Tokens are also handed out for the first run and when a run stops for a revival, whose end continues the battle.
//
// A set of passes in which no living unit can advance (every step 0) would never find an actor: the battle then
// ends as lost instead of looping. The first run waits for every character's action bar to load its skills, at
// most ACTION_BARS_MAX_WAITS polls; past that the load ends with a notice.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/tween/Tweener.h"
#include "platform/value/Value.h"

namespace dw {

class Battle;
class Combatant;

class AgilityBarManager : public std::enable_shared_from_this<AgilityBarManager> {
 public:
  static constexpr int ATB_HEAD_MAX = 75;
  static constexpr int FIRST_TURN_GRACE_MS = 1000;
  static constexpr int ENEMY_LOAD_MAX_WAITS = 25;
  static constexpr int FIRST_RUN_DELAY_MS = 500;
  static constexpr int POLL_MS = 200;
  static constexpr int ACTION_BARS_MAX_WAITS = 150;
  static constexpr double HEAD_MOVE_SECONDS = 0.8;
  static constexpr const char* HOLDER_KEYS[12] = { "enemy_0",      "player_0",    "player_1",     "enemy_1",
                                                   "player_2",     "enemy_2",     "player_pet_0", "enemy_pet_0",
                                                   "player_pet_1", "enemy_pet_1", "player_pet_2", "enemy_pet_2" };

  struct HeadEntry {
    std::string key;
    platform::display::DisplayObjectPtr head;
    int32_t agility { 0 };
    std::shared_ptr<Combatant> unit;
    double saved { 0 };
  };

  AgilityBarManager();
  // Registers the heads, shows the bar and schedules the first run 500 ms later.
  void start();

  void startRun(int delayMs = 0);
  void stopRun() { is_running = false; }
  // "WON", "LOST" or ""; also moves the player's target off dead enemies.
  std::string checkForBattleStatus();
  bool checkActivateUnyielding();
  bool checkReviveEOM();
  bool checkDeathTriggerAnimation();
  bool checkAllActionsManagerLoaded();
  // Co-op: every enemy of the set-up is there with its body (characters need none).
  bool checkAllEnemiesLoaded();
  // The battle-start banner on the shell's screen host, played once; it takes itself off at its last frame.
  static void playStartBanner();
  // Co-op: the heads move to the positions the server sends ({players, enemies, playerPets} with `barX`, pets by
  // `ownerSlot`); the winner's head goes to the end of the bar and only its move calls onWinner (at once when no
  // head is the winner's or there is no state).
  void updateFromServerAtbState(const platform::Value& atbState, const std::string& winnerKey = "",
                                std::function<void()> onWinner = {});
  void updateAgilityToActionBar();
  void checkAmbush();
  void onAmbush(const platform::display::DisplayObjectPtr& head, int index, int actorIndex);
  void playWinAnimationToSelfAndTeammates();
  void playRunAnimationAll();
  void destroy();

  // Splits a holder key into team and slot: "enemy_2" gives ("enemy", 2), "player_pet_1" ("player_pet", 1).
  static std::pair<std::string, int> teamAndSlot(const std::string& key);

  platform::display::DisplayObjectPtr action_bar;
  std::string ambush_team;
  int ambush_num { -1 };
  int action_bar_width { 600 };
  int action_bar_divider { 20 };
  int to_repeat_number { 0 };
  int last_ambush_index { -1 };
  int turns { 0 };
  int enemy_load_waits { 0 };
  int player_turns { 7 };
  bool is_running { false };
  bool enable_actions { false };
  std::vector<HeadEntry> team_headMc_agility;
  std::vector<double> plus_x_next_round = std::vector<double>(6, 0);
  std::vector<double> tie_rank;
  bool destroyed { false };
  // Passes computed to find the last actor (what a trace or a test reads).
  int last_pass_count { 0 };

 private:
  void run();
  void coopRun();
  // Tells the co-op server that the run is ready: the enemy it should target next (-1 none living), the slots of the
  // enemies down and the ids of the player characters down. False when no co-op connection is there to send it.
  bool sendRunReady(int newEnemyTargetIndex, const std::vector<int>& deadEnemySlots,
                    const platform::Value& deadPlayerCharacterIds);
  void registerHeads();
  double& carry(size_t index);
  void moveHeads(int actorIndex);
  std::shared_ptr<Battle> battle() const;

  std::weak_ptr<Battle> m_battle;
  std::unique_ptr<platform::Tweener> m_tweens;
  bool m_runToken { true };
  int m_actionBarWaits { 0 };
  uint64_t m_moveSerial { 0 };
  // The latest set of moves: the heads as they were when it began, and the index of the actor's head. A head's
  // arrival finds them here, so its callback holds only the manager's address (the manager owns the tweener that
  // calls it), the set's serial and the head's index, and takes no heap block.
  std::vector<platform::display::DisplayObjectPtr> m_movingHeads;
  int m_moveActor { -1 };
  // Each head's place after the pass being worked out (checkAmbush's, kept from turn to turn).
  std::vector<double> m_nextPlaces;
  struct HeadArrived {
    AgilityBarManager* manager;
    uint32_t serial;
    uint32_t index;
    void operator()() const;
  };
};

}  // namespace dw
