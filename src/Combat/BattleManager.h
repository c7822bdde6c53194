#pragma once
// The facade of the one PvE battle. Every feature that starts a battle against computer-controlled units goes
// through it, and while a battle runs every part of the engine reaches the battle screen, the shell, the battle
// state and the loader through it. It holds nothing else.
//
// Start protocol of a feature:
//   1. obtain the battle code from its own server call and set the player-record fields its finish reads;
//   2. destroy a battle screen the shell still holds; 3. make the screen with main.loadPanel("Combat.Battle",
//   true) and keep it as main.combat; 4. init(screen, shell, mode, background, background class);
//   5. only now set the values init clears (co-op flags, IS_TUTORIAL, CUSTOM_ENEMY_OVERRIDES);
//   6. addPlayerToTeam("player", "char_" + own id) first, then fixed allies; 7. the enemies in slot order;
//   8. startBattle(), then close the feature's own screen.
//
// The loading chain, each step on the battle screen's one-shot timers (so a torn-down screen runs none of them):
// loadPlayerTeam(i) builds player slot i, whose unit calls loadPlayerTeam(i + 1) when it is ready; past the last
// slot the enemy side follows the same way. Every loadEnemyTeam call schedules checkStartMatch 100 ms later; the
// first check that finds both sides loaded clears the flags (so only it acts) and sets up the agility bar 100 ms
// after that. A step or check that fires after the teardown does nothing.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Combat/BattleVars.h"
#include "platform/value/Value.h"

namespace dw {

class Battle;
class BattleLoader;
class BattleTooltip;
class main;

class BattleManager {
 public:
  BattleManager() = delete;

  static constexpr int64_t CHECK_START_DELAY_MS = 100;
  static constexpr int64_t AGILITY_BAR_DELAY_MS = 100;

  // --- the references (none before the first battle and after destroyCombat) -------------------------------------
  static inline std::weak_ptr<Battle> BATTLE;
  static inline std::weak_ptr<main> MAIN;
  static inline std::shared_ptr<BattleVars> BATTLE_VARS;
  static inline std::shared_ptr<BattleLoader> BATTLE_LOADER;
  static inline std::shared_ptr<BattleTooltip> BATTLE_TOOLTIP;

  // --- set-up -----------------------------------------------------------------------------------------------------
  // Steps 2 and 3 of the start: the battle screen the shell still holds destroyed, a new one made and kept as
  // main.combat; that screen, or none when it is not a battle screen.
  static std::shared_ptr<Battle> openScreen(main& shell);
  // Step 2 alone: the battle screen the shell holds, if any, destroyed and let go.
  static void closeScreen(main& shell);
  // Prepares a battle: the references, a reset state, the mode and its auto-battle rule, the background and its
  // class name, the per-battle records, MATCH_RUNNING. The battle may be none (a stand-alone body for an exam map):
  // then only the state is prepared.
  static void init(const std::shared_ptr<Battle>& battle, main* shell, std::string_view mode,
                   std::string_view background, std::string_view backgroundClass = "BattleBG");
  static void addPlayerToTeam(std::string_view team, std::string identifier);
  // Recruits join the player side (the side's limit drops the surplus), the action log is emptied and the screen
  // starts loading with the loading overlay up; the overlay stays until the first turn.
  static void startBattle();

  // --- reading the battle -----------------------------------------------------------------------------------------
  static std::vector<std::string> getPlayerTeam();
  static std::vector<std::string> getEnemyTeam();
  static std::string getBackgound();
  static std::shared_ptr<main> getMain() { return MAIN.lock(); }
  static std::shared_ptr<Battle> getBattle() { return BATTLE.lock(); }
  // The last amount an HP reduction dealt; 0 without a battle.
  static int32_t getTotalDamage();

  // --- the loading chain ------------------------------------------------------------------------------------------
  static void loadPlayerTeam(int slot = 0);
  static void loadEnemyTeam(int slot = 0);
  static void checkStartMatch();
  static void loadBackground();
  static void hideEverything();

  // --- shell services ---------------------------------------------------------------------------------------------
  static void loading(bool show);
  static void showMessage(std::string_view text);
  static void giveMessage(std::string_view text);
  static void getNotice(std::string_view text);
  static void playBgm();

  // --- turns ------------------------------------------------------------------------------------------------------
  // On to the next turn: tells the agility bar when a battle screen with one exists; otherwise nothing.
  static void startRun();
  // The idle presets' resume of a category ("players", "enemies", "npcs", "all") in the running battle.
  static void resumeIdle(std::string_view category);

  // --- teardown ---------------------------------------------------------------------------------------------------
  // The loader and the state released, every reference dropped. The per-battle records keep their values until
  // the next init; MATCH_RUNNING stays as the battle's end left it.
  static void destroyCombat();

  // --- stat arithmetic --------------------------------------------------------------------------------------------
  // Applies effect records to a stat (operation "ADD" for buffs, "RM" for debuffs; see Combat/ChanceModifier.h).
  static int32_t modifyChance(std::span<const platform::Value* const> effects, std::string_view operation, double value,
                              std::string_view stat = "");
};

}  // namespace dw
