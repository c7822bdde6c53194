#pragma once
// The battle screen of a PvE battle: one clip that carries every holder, bar, panel and button of the battle, and
// the one object that holds the battle in progress. Registered as "Combat.Battle"; a feature makes it with
// main.loadPanel("Combat.Battle", true) and hands it to BattleManager::init. Art: "Combat.Battle"
// (fixtures/art/BattleScreen.cpp).
//
// Named parts of its art (all placed in the art; none made by code):
//   charMc_0..2, enemyMc_0..2       unit holders (body `charMc`, `hpBar`, `nameTxt`, `rankMC`, `targetArrow`,
//                                   skill layer `skillMc`); clicking an enemy holder chooses the target
//   charPetMc_0..2, enemyPetMc_0..2 the pets' holders (body `charMc`, `hpBar`)
//   scrollDisplayMc_0..2            five-scroll indicators, hidden for the whole battle
//   actionBar, actionBar1, actionBar2  the action bars of player slots 0..2; `actionBar` holds the scouting boxes
//                                   `enemyMcInfo_0..2` and the buttons `btn_senjutsu`, `btn_ninjutsu`
//   atbBar                          the agility bar; its child `holder` takes the heads
//   char_hpcp                       the status panel (`btn_activate_senjutsu`, `txt_sp`, `spBar`, `spBarBg`,
//                                   `spIcon`, `black_bg`)
//   atk_turnTimerTxt                the turn countdown (`txt`)
//   bgHolder                        the layer of the background movie
//   btn_UI_Gear, btnOption, btn_WorldChat, btn_AutoBattle (optional), logo   buttons
//   dh_hint (`captureBtn`), sushiMc, totalDamageHint, senjutsuTransition, teamMc, teamTxt, rekrut, versionTxt,
//   woodFrame
//
// Every delay of the screen is a one-shot timer made with scheduleTimeout, so that destroying the screen cancels
// them all; callbacks hold a weak reference to the screen.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Combat/EffectTooltipData.h"
#include "Combat/FloatingTexts.h"
#include "Combat/SkillCast.h"
#include "Combat/UnitBattle.h"
#include "com/utils/EventHandler.h"
#include "com/utils/HtmlText.h"
#include "components/ChatLog.h"
#include "platform/display/KeptBounds.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"
#include "shell/ScreenRegistry.h"

namespace platform::movie {
class Movie;
}

namespace dw {

class AgilityBarManager;
class Animation;
class Combatant;
class SkillHandler;

class Battle : public Screen, public FloatingTextHost {
 public:
  using DisplayObjectPtr = platform::display::DisplayObjectPtr;
  using UnitPtr = std::shared_ptr<Combatant>;

  // --- constants --------------------------------------------------------------------------------------------------
  static constexpr int64_t CACHE_RETRY_MS = 2500;
  static constexpr int COOP_TURN_OPEN_MAX_MS = 1500;
  static constexpr int COOP_TURN_WAIT_MS = 10'000;
  // Every player's client loads and reports ready well within this; a first turn later than it will not come.
  static constexpr int COOP_FIRST_TURN_WAIT_MS = 30'000;
  static constexpr double DH_HP_TRACK_WIDTH = 140;
  // Settable at run time, read at each use.
  static inline int CHAIN_WAIT_TIMEOUT_MS = 4000;
  static inline int CAST_WATCHDOG_MS = 15000;
  static inline int CAST_WATCHDOG_MAX_EXTENDS = 6;
  static inline double TARGET_ANCHOR_X = 125;
  static inline double TARGET_ANCHOR_DY = 0;
  static constexpr const char* DEBUG_TARGET_BOX_NAME = "__debugTargetBox";
  static constexpr const char* DEBUG_TARGET_ANCHOR_NAME = "__debugTargetAnchor";

  static constexpr std::string_view NAME = "Combat.Battle";

  explicit Battle(main& shell, const platform::Value& argument = nullptr);
  ~Battle() override;

  // --- set-up -----------------------------------------------------------------------------------------------------
  // The background starts loading, the interface is hidden, the player team's chain starts, the music plays.
  void setupView();
  // The units and their managers reach this battle from now on (done by setupView).
  void linkUnits();
  // Controls wired, the agility bar made (its first run 500 ms later), the bodies primed. Once per screen; nothing
  // on a torn-down screen.
  void setupAgilityBar();
  static bool isAutoBattleAllowedForMode(std::string_view mode);
  bool isAutoBattleAllowed() const;

  // --- units ------------------------------------------------------------------------------------------------------
  // A unit's body goes into the holder of its side ("player", "enemy", "player_pet", "enemy_pet") and slot as
  // `charMc`, the holder is shown, and the holder carries the unit from then on.
  void placeUnit(std::string_view team, int slot, const UnitPtr& unit, const DisplayObjectPtr& body);
  // A unit could not load what it needs: the load ends with a notice.
  void unitLoadFailed(const std::string& identifier, std::string_view why);
  // Ends the load: the battle stops, the loading overlay goes, the notice shows, and the shell returns to the
  // village.
  void abortLoad(std::string_view notice);
  // The holder of a side and slot ("charMc_1", "enemyPetMc_0", ...), or none.
  DisplayObjectPtr getObjectHolder(std::string_view team, int slot) const override;

  // --- turns ------------------------------------------------------------------------------------------------------
  // Opens the turn of the unit of that side and slot.
  void setupViewForAmbush(const std::string& team, int slot);
  void setActionsAvailable(const std::string& team, int slot, std::string_view kind = "");
  void handleSkipTurns(std::string_view word, const std::string& team, int slot);
  void ensureLivingTarget();
  void resetVarsForNextTurn(const std::string& team, int slot);
  void addToResetNewAmountOnNextTurn(const std::shared_ptr<platform::Value>& record, const std::string& team, int slot);
  void resetNewAmountOnNextTurn(const std::string& team, int slot);
  void handleBlockDamage();
  // The disperse family of a hit's effect records on the target ("disperse", "disperse_all",
  // "single_disperse_all", each with its own chance when it has one); always false.
  bool handleDisperse(const platform::Value& effects, const UnitPtr& target);
  // Removes one removable record from the list, chosen uniformly: "disperse" spares what cannot be dispersed,
  // any other mode what cannot be purified; records marked no_disperse always stay.
  static void removeOneRandomEffect(std::vector<std::shared_ptr<platform::Value>>& effects, std::string_view mode);
  // Once per turn: a parrying defender stuns the acting unit for the longest "block_damage" of its gear sets.
  void stunOnParry(const UnitPtr& defender);
  // Hides the three action bars; raises the holder of that unit above the other children.
  void hideActionBars();
  void handleObjectLayers(const UnitPtr& unit);
  static std::string getActionBarName(int slot);
  bool isMainPlayerOrControllable(std::string_view team, int slot) const;

  // --- in-battle controls (BattleControls.cpp) --------------------------------------------------------------------
  // Enemy holders choose the target; the chat, gear-bag, options and auto-battle buttons; the switch's look.
  void wireControls();
  // The auto-battle switch: refused in the tutorial and where auto battle is not allowed; otherwise flipped, kept
  // in the client settings, shown, and when the player can act now the bar picks an action at once.
  void toggleAutoBattle();
  void updateAutoBattleButton();
  static constexpr uint32_t AUTO_BATTLE_GLOW = 0x67E8F9;
  // The world chat, gear bag and options over the battle; the lead's keyboard shortcuts are off while one is open.
  void openWorldChat();
  void onOpenGear();
  void openSettings();
  // The jounin stage-4 element stages: a new element unlike the current one, the background showing it, and the
  // enemies switched to it once their elements have been set.
  void setRandomStage();
  void setStageBGTo(const std::string& element);
  void setElementsForStage4();
  std::vector<std::string> battle_stages_fllw { "wind", "fire", "thunder", "earth", "water" };
  bool can_set_elements { false };

  // The enemy holder's arrow of the slot (or of the player's target below 0) plays "show"; every arrow "idle".
  void showTargetArrow(int slot = -1);
  void resetTargetArrows();
  // The player's target and its master target become the slot, and its arrow shows.
  void targetEnemy(int32_t slot);
  // A text rises over the unit of that side and slot ("Parry", "Purify", "Combustion"), over its pet while a pet
  // acts, through the battle's queue of floating texts.
  void showEffectInfo(std::string_view team, int slot, const std::string& text);

  // A unit's body reached the end of its death.
  void enemyDead() {}

  // --- floating texts ---------------------------------------------------------------------------------------------
  // The battle's one queue of floating texts: started when the view is set up, stopped by the teardown alone, so
  // no unit's teardown silences the others. Texts rise on a layer of this screen right above its art, so that no
  // body drawn after them hides a part of one, and under what the screen adds over its art (a popup, a hint). They
  // stand on the stage inside its wooden frame, and keep clear of what the player goes on reading and clicking while
  // they rise: the units' name plates and buttons, the status panel, the agility bar, the timer, the top buttons,
  // the hints and panels shown, the action bars and a raid's chat box.
  FloatingTexts& floatingTexts();
  platform::display::DisplayObjectContainer* textLayer() override;
  bool showsInterface() const override { return showGUI; }
  std::string attackerType() const override;
  DisplayObjectPtr makeTextClip(std::string_view className) override;
  // How far the wooden frame of the art reaches in from the stage's edges.
  static constexpr double TEXT_FRAME_PX = 12;
  // How many interface parts the texts keep clear of, whole, at the most: those Battle.cpp names and a raid's chat box.
  static constexpr size_t KEPT_INTERFACE_PARTS = 16;
  std::optional<platform::display::Rectangle> textRoom() override;
  void textObstacles(std::vector<platform::display::Rectangle>& out) override;

  // --- the tutorial battle (BattleTutorial.cpp) -------------------------------------------------------------------
  static constexpr int64_t TUTORIAL_END_DELAY_MS = 1500;
  static constexpr const char* TUTORIAL_TOOLTIP_NAME = "__tutorialTooltip";
  // The action bar reports a use of a jutsu ("skill"), the weapon ("weapon") or charge ("charge"): the expected one
  // moves the tutorial on; anything else, and any call outside the tutorial, changes nothing.
  void advanceTutorialStep(std::string_view action);
  // The hint bubble shown now, or none.
  DisplayObjectPtr _tutorialTooltip;

  // --- the end of the battle (BattleFinish.cpp, BattleFinishReply.cpp) -------------------------------------------
  // The battle is decided: it stops running, the turn timer stops, and END_DELAY_MS later the finish request of its
  // mode or event goes out, the next battle of its chain takes over, or the loss shows. A battle ends once: a
  // second end is ignored, unless the battle was handed to an ambush run (continueAmbush), whose goal ends it again.
  void endBattle(bool won);
  // Watches every end that is acted on (tests and the staff tools).
  std::function<void(bool won)> onBattleEnd;
  bool ended() const { return m_ended; }
  // An ambush run takes over this ended battle and will end it once more when the runner reaches the goal.
  void continueAmbush() { m_ended = false; }
  // The answers to the finish requests.
  void onBattleFinishAmf(const platform::Value& reply);
  void finishClanBattleRes(const platform::Value& reply);
  // The clan result's transition clip on the screen host, while it plays and the battle lives.
  std::shared_ptr<Animation> animation;
  // Its removal from the screen host (or the battle's teardown) forgets it and its listener.
  void animationRemoved();
  void playClanTransition();
  void reportedClanLoss(const platform::Value& reply);
  void finishCrewBattle(const platform::Value& reply);
  // The per-battle flags of the shell and the record are cleared (at every end and every way out of a battle).
  void resetGameModes();
  // Back to the village (co-op raids).
  void backToVillage();
  // A click on the logo: the overlay (status panel, agility bar, buttons, frames, the units' bars, names and rank
  // badges) hides, or shows again; the action bars stay as they are. A non-character enemy's rank badge stays hidden.
  void hideUI();
  // The player side's HP, CP, SP, revive and unyielding state, for the next battle of a chain.
  std::vector<platform::Value> carryOverList();
  // What the player's side did to the enemies in this battle.
  double getTotalDamageDoneToEnemies() const { return total_damage_done; }
  void addToTotalDamageDoneToEnemies(double amount) { total_damage_done += amount; }

  // --- capture, dragon hunt hints and the damage hint (BattleCapture.cpp) -----------------------------------------
  // The boss (enemy slot 0) lies inside the capturable range now, bounds included, each bound rounded up.
  bool checkSealEnemy();
  // The boss plays its death; the capture is recorded (its HP in percent, rounded up) and the battle ends as won.
  void preCaptureEnemy();
  void captureEnemy();
  // The scan panel with the boss's exact HP; closing it hands the turn on (once: the bar's turn token).
  void showPercentageHpOfEnemy();
  void onCloseSushiMc();
  // Dragon hunt and Chinese New Year battles: the capture hint, shown at each player turn's start.
  void showDragonHuntHint();
  void updateDragonHuntHpBar();
  void hideDragonHuntHint();
  // Ramadhan battles: the damage total and the player's turns left; with none left the battle ends as won, once.
  void showTotalDamageHint();
  static bool isCaptureBattle();

  // --- effect tooltips of the holders and priming of the bodies (BattleEffectTooltips.cpp) -----------------------
  // The limb clips of a body that the limb cache visits, in this order.
  static constexpr const char* CHARACTER_LIMBS[21] = { "head",
                                                       "upper_body",
                                                       "lower_body",
                                                       "skirt",
                                                       "back",
                                                       "back_hair",
                                                       "left_upper_arm",
                                                       "left_lower_arm",
                                                       "left_hand",
                                                       "right_upper_arm",
                                                       "right_lower_arm",
                                                       "right_hand",
                                                       "left_upper_leg",
                                                       "left_lower_leg",
                                                       "left_shoe",
                                                       "right_upper_leg",
                                                       "right_lower_leg",
                                                       "right_shoe",
                                                       "weapon",
                                                       "weapon1",
                                                       "shadow" };
  // Each player and enemy holder's info button shows the unit's tooltip while the pointer rests on it.
  void setupBattleEffectTooltips();
  void clearBattleEffectTooltips();
  // What the tooltip shows of the unit of a side ("character" or "enemy") and slot: its bars, the seven live
  // stats for player slot 0, its buffs then debuffs that have turns left. Zeros and no rows without a unit or
  // effects manager.
  EffectTooltipData getEffectTooltipData(std::string_view side, int slot);
  // One decimal, halves up, no point when whole ("7", "12.5", "-7.2").
  static std::string formatStat(double value);
  // The turns a record lists: `shown_duration` when above 0, else `display_duration` when present (whatever its
  // value), else `duration`; cut to a whole number, 0 for none.
  static int32_t displayDurationOf(const platform::Value* record);
  // Priming when the bar is set up: effect icons and HP bars, the enemies' idle animations, the still limbs of
  // every body drawn once into cached pictures (animated limbs are left alone).
  void primeEffectsTooltipButtons();
  void primeEnemyIdleAnimations();
  void primeCharacterPartCache();
  DisplayObjectPtr resolveEffectInfoButton(const DisplayObjectPtr& holder);
  void restoreHolderMouse(const DisplayObjectPtr& holder);
  void prepareEffectInfoButton(const DisplayObjectPtr& button);
  void bindEffectTooltip(const DisplayObjectPtr& button, const std::string& side, int slot);

  // --- co-op room chat --------------------------------------------------------------------------------------------
  // In a co-op raid the screen carries a chat box (art "Combat.CoopChatBox": input `chatInputMc`, output
  // `pvp_match_chat_outputMC`) above itself. Enter sends the typed line as a room message, at most one every
  // COOP_CHAT_GAP_MS; lines show only as the co-op server sends them back (through the chat markup allow-list), the
  // last COOP_CHAT_LINES of them, drawn once a frame however many come.
  static constexpr int64_t COOP_CHAT_GAP_MS = 3000;
  static constexpr size_t COOP_CHAT_LINES = 25;
  static constexpr uint32_t ENTER_CHAR = 13;
  // Top centre, under the agility bar: clear of all six units, their name plates and the action bar.
  static constexpr double COOP_CHAT_X = 670, COOP_CHAT_Y = 110;
  // Sends one record over the co-op connection; set by the co-op client while it exists, none otherwise.
  static inline std::function<void(const platform::Value&)> coopSend;
  // A room line as the co-op server sent it.
  void onCoopRoomMessage(std::string_view text);
  // A key released in the chat box (its character code).
  void onCoopChatKey(uint32_t charCode);

  // --- debug drawing aids -----------------------------------------------------------------------------------------
  void showDebugTargetBox(const DisplayObjectPtr& clip);
  void clearDebugTargetBox();
  void showDebugTargetAnchor(double x, double y);
  void clearDebugTargetAnchor();

  // --- timers -----------------------------------------------------------------------------------------------------
  // A one-shot timer that the teardown cancels; the callback does not run on a destroyed screen.
  platform::TimerId scheduleTimeout(int64_t delayMs, std::function<void()> callback);
  // The same, calling back only while the owner's guard lets it too.
  platform::TimerId scheduleTimeout(int64_t delayMs, std::function<void()> callback, platform::TimerGuard owner);
  void clearTimeout(platform::TimerId id);
  platform::Runtime& runtime() const;

  // --- skill casting (SkillCast.cpp) -----------------------------------------------------------------------------
  // The battle operations that skill frames and the cast watchdog call by name, each with the caster's team, slot
  // and the skill id: the hit operations ("playHitAnimation", "hitByTalentSkill", "hitBySenjutsuSkill",
  // "hitBySpecialSkill"), the finish operations ("skillAttackFinished", "talentSkillAttackFinished",
  // "senjutsuSkillAttackFinished", "specialSkillAttackFinished"), "resolveDeathTriggerDamage" and
  // "afterAttackChecks" (the watchdog's forced finish; the skill id is the cast id). The hit resolution registers
  // them here. false when no operation of that name is registered.
  using SkillOperation = std::function<void(const std::string& team, int32_t slot, const std::string& skillId)>;
  std::map<std::string, SkillOperation, std::less<>> skillOperations;
  bool callSkillOperation(std::string_view name, const std::string& team, int32_t slot, const std::string& skillId);
  // Fills skillOperations with this battle's hit resolution and after-attack chain (done by setupView).
  void registerSkillOperations();
  // Starts a cast: the watchdog is armed, the caster's holder raised, and 250 ms later the caster's body hidden and
  // the clip shown in its skill layer, wired and played. A cast with a missing clip or holder ends the turn as a
  // skill without a clip does (endCastWithoutClip).
  void playTheSkillAnimation(const std::shared_ptr<platform::display::MovieClip>& clip,
                             const DisplayObjectPtr& defenderHolder, const DisplayObjectPtr& casterHolder);
  void hideCharacterAndShowSkill(const DisplayObjectPtr& casterHolder,
                                 const std::shared_ptr<platform::display::MovieClip>& clip,
                                 const DisplayObjectPtr& defenderHolder);
  void startSkillClip(const std::shared_ptr<platform::display::MovieClip>& clip);
  static void playItemAtFrameOne(const std::shared_ptr<platform::display::MovieClip>& clip);
  // The target anchor of a clip at the target's present place; none when the clip has no registered target.
  DisplayObjectPtr getCompatTargetClip(const DisplayObjectPtr& clip);
  // Makes now what the casts of a clip that this battle will cast need (a handler made for it asks, while the battle
  // loads): its effect layer, and the room of the cast's probe among the clip's listeners. Its first cast makes none.
  void prepareSkillClip(const std::shared_ptr<platform::display::MovieClip>& clip);
  void armCastWatchdog(const std::string& castId, const std::shared_ptr<platform::display::MovieClip>& clip);
  void clearCastWatchdog();
  // Destroys the follow-up's handler.
  void clearCopySkillMC();
  // A cast that cannot play: the watchdog is cleared, a pending death trigger's damage released, the turn handed on.
  void endCastWithoutClip();
  // The end of a cast whose battle has no finish operation for its kind, and the watchdog's forced finish when no
  // after-attack chain is registered: the caster shows again, its skill layer empties, the follow-up's handler goes,
  // and the turn is handed on.
  void finishCast(const std::string& skillId);
  std::shared_ptr<SkillHandler> copySkillMC;
  SkillCastState skill_cast;

  // --- what the units ask of the battle ------------------------------------------------------------------------
  // The unit that the holder of that side and slot carries, or none.
  UnitPtr getUnit(std::string_view team, int32_t slot);
  // The same for a side by its number in UnitBattle::SIDES (0 to 3).
  UnitPtr getUnitOnSide(int side, int32_t slot);
  // The pending death trigger, or none.
  DeathTrigger* deathTriggerPending() { return deathTrigger ? &*deathTrigger : nullptr; }

  // --- attackers and defenders (BattleAttackers.cpp) ----------------------------------------------------------
  // The holder's unit of that side and slot becomes the defender and the dodge and critical rolls are made; a
  // missing holder or unit keeps the current defender.
  void setDefender(std::string_view team, int slot);
  UnitPtr getDefender() const { return defender_model; }
  UnitPtr getAttacker() const { return attacker_model; }
  // "attacker": defender_models = the side opposite the attacker; "defender": attacker_models = the side opposite
  // the defender.
  void fillPlayers(std::string_view side);
  // The character a pet (its own slot) or an NPC (slot 0) fights for.
  void fillMasterModel();
  // The units' end-of-attack calls.
  void weaponAttackFinish();
  void enemyAttacked();
  void petAttacked();
  void npcAttacked();
  void tormentSpiritAttacked();
  // After a character's damaging, undodged, non-fatal hit: its living torment spirits queue up to strike the same
  // target one after another (never in co-op, never while a chain runs).
  void prepareTormentSpiritFollowUps(bool defenderDodged, bool defenderDead);
  void playNextTormentSpirit();
  void finishTormentSpiritFollowUps();
  // Plays the deaths the health managers queued, each once.
  void checkPlayDeadAnimation();

  // --- hit resolution (BattleHits.cpp) ------------------------------------------------------------------------
  // Hit frames of the unit kinds; each resolves the acting unit's attack result.
  void weaponAttack();
  void hitPlayer();
  void hitByPet();
  void hitEnemyNpc();
  // One hit of the attacker's attack result: purify, dodge rolls, per-target disperse, debuffs and damage, gear
  // triggers, recoil, the hit's effects, and the co-op snapshot.
  void handleDamageAndEffects();
  // Removes, last to first, every record of the list that the mode may remove ("disperse", "purify", or any other
  // word for everything but "unyielding"); records marked no_disperse stay. The number removed.
  static int removeEffect(std::vector<std::shared_ptr<platform::Value>>& list, std::string_view mode);
  // A gear record's passive turned active on the defender (debuff) or the attacker (buff). Works on a copy: the
  // gear record itself keeps its passive id.
  void handlePassiveToActiveEffect(const platform::Value& record);
  static std::string geetTarget(bool selfTarget) { return selfTarget ? "attacker" : "defender"; }

  // --- skill hits (SkillHits.cpp) -----------------------------------------------------------------------------
  void hitByTalentSkill(const std::string& team, int slot, const std::string& skillId);
  void hitBySenjutsuSkill(const std::string& team, int slot, const std::string& skillId);
  void hitBySpecialSkill(const std::string& team, int slot, const std::string& skillId);
  void talentSkillAttackFinished(const std::string& team, int slot, const std::string& skillId);
  void senjutsuSkillAttackFinished(const std::string& team, int slot, const std::string& skillId);
  // Every attack source passes its effect list through here; the dispersal itself happens per target.
  static const platform::Value& checkForDisperse(const platform::Value& effects) { return effects; }
  // REDUCED_HP_AS_DAMAGE: the list carries a percent-of-HP effect.
  static void checkForReduceHpAsDamage(const platform::Value& effects);
  // The HP percentage the skill's stored records take from the target; clears REDUCED_HP_AS_DAMAGE.
  static int32_t handleReduceHpAsDamage(std::string_view skillId, const UnitPtr& target);

  // --- after-attack chain (AfterAttack.cpp) -------------------------------------------------------------------
  // Hit frame of an ordinary jutsu: cooldown cuts, the skill's damage and effects, then the hit resolution.
  void playHitAnimation(const std::string& team, int slot, const std::string& skillId);
  void skillAttackFinished(const std::string& team, int slot, const std::string& skillId);
  void specialSkillAttackFinished(const std::string& team, int slot, const std::string& skillId);
  // After every action: one follow-up cast 250 ms later (Titan, Emberstep, Overload, counter, copy, steal, in
  // that priority), torment-spirit strikes, or the hand-over to the agility bar.
  void afterAttackChecks(const std::string& skillId = "", bool allowCopy = false, bool attackEnded = false);
  // A cooldown cut of the acting unit's last used skill, spending one of the side's and slot's allowance.
  void updateCooldown(std::string_view team, int slot, int32_t amount);
  // The attacker's elemental extras, appended to the list in place.
  platform::Value& getElementalEffects(platform::Value& effects, int32_t skillType);
  void checkUltimateStringActive();
  // A cast that no action bar chose: the caster (the attacker when none) becomes the acting unit and the skill's
  // movie is loaded and cast (onSkillSWFLoaded); nothing is cast once the match is over.
  void copySkill(const std::string& skillId, const UnitPtr& caster = nullptr);
  // Replaces the load and cast of the movie that copySkill prepared (BattleVars::COPY_SKILL_ID), for tests.
  std::function<void(const std::string& skillId)> onFollowUpCast;

  // --- revives, death triggers and follow-up casts (BattleFollowUps.cpp) ------------------------------------------
  // A fallen character's EOM revive ("skill_1023") or Unyielding Saint stand ("skill_1050"): the run and the turn
  // stop, the unit becomes the attacker and casts 250 ms later.
  void revivePlayer(Combatant& unit);
  void activateUnyielding(Combatant& unit);
  // The strike of an armed death trigger: cast 250 ms later; its damage lands at the strike's hit or end, or at the
  // latest 9 s later while the same trigger is still pending.
  void playDeathTriggerSkill(const UnitPtr& unit, const std::string& skillId);
  // The pending death trigger's damage on each living unit of the other side, once.
  void resolveDeathTriggerDamage();
  // Releases the pending damage when the skill is the running death-trigger strike; true when it was.
  bool releaseDeathTriggerOf(const std::string& skillId);
  // The defender of a hit by a unit of that side: the unit a counter strike or copied jutsu was aimed at, else the
  // side's target.
  void takeDefenderFor(const std::string& team);
  void loadFollowUpCast(const std::string& skillId);
  void onSkillSWFLoaded(const std::string& skillId, const std::shared_ptr<const platform::movie::Movie>& movie,
                        const std::shared_ptr<platform::display::DisplayObjectContainer>& content);
  // The cast of a follow-up whose clip is made (null: none could be).
  void castFollowUpClip(const std::string& skillId, const std::shared_ptr<platform::display::MovieClip>& clip);
  // The cast record of a follow-up: the caster's talent or senjutsu level row when it owns the skill so, else the
  // skill record.
  platform::Value followUpRecord(const std::string& skillId);
  // The records of the follow-ups a character casts at most once a battle (its EOM revive and Unyielding stand),
  // copied from its level rows while the battle loads; a cast takes the one of its row when the row still reads the
  // same (but for the members added to it), else it copies the row then.
  struct PreparedRecord {
    std::string skill_id;
    bool senjutsu { false };
    int32_t level { 0 };
    uint64_t generation { 0 };  // SkillLevelTable::generation() of the copy
    platform::Value record;  // with the members its clip's driver adds for itself (SkillHandlerBase::addOwnMembers)
    uint8_t added { 0 };  // those of them the row did not have, a bit each
  };
  std::vector<PreparedRecord> prepared_records;
  void prepareFollowUpRecords();
  // The movies of those follow-ups, fetched while the battle loads (one for each caster and skill), each with the clip
  // its cast takes, made then with the room of its frame scripts. A cast takes one that has arrived, as its movie
  // would come again: at once when the fetch answered at once, else after a timer pass, as the shell answers for a
  // movie it holds. Without one (not arrived, or no clip in it) the cast fetches its movie then.
  struct KeptFollowUpMovie {
    std::string skill_id;
    std::shared_ptr<platform::display::MovieClip> clip;  // holds its movie
    bool answered_at_once { false };
  };
  std::vector<KeptFollowUpMovie> kept_follow_up_movies;
  void keepFollowUpMovies();
  // The Titan, Emberstep and Overload follow-ups after an action with a skill id ("weapon" after a weapon attack).
  int32_t resolveSkillBaseDamage(const std::string& skillId);
  bool checkTitanMode(const std::string& skillId);
  bool checkEmberstepDemonic(const std::string& skillId);
  bool checkOverloadMode(const std::string& skillId);
  bool isTitanFollowup(const std::string& skillId) const;
  int32_t base_damage { 0 };
  // The former attacker a counter strike or copied jutsu is aimed at, while that cast runs.
  std::weak_ptr<Combatant> follow_up_target;
  // Counts the death-trigger records made, so that a fallback releases only its own.
  uint64_t death_trigger_serial { 0 };
  // A copied jutsu may be copied back this often in one turn; after that the exchange stops.
  static constexpr int MAX_COPY_EXCHANGES = 1;

  // --- co-op snapshot (CoopSnapshot.cpp) ----------------------------------------------------------------------
  // The host's record of every unit's HP, CP, SP and timed effects, stamped with the battle and a sequence number.
  platform::Value buildHpSnapshot();
  // Every unit's HP, CP, SP and timed effects as a snapshot lists them (what the host sends, what a guest holds after
  // taking one; both are logged with the snapshot's number).
  platform::Value unitsReport();
  static platform::Value buildEffectReport(Combatant& unit);
  static platform::Value buildCcReport(Combatant& unit);
  static bool isReconcilableEffect(const platform::Value* record);
  static platform::Value packEffect(const platform::Value& record, bool buff);
  static platform::Value unpackEffect(const platform::Value& packed);
  // A guest receives a snapshot: taken and applied only when it names the room's host as its sender and this battle,
  // and its sequence number is newer than the last one taken. True when it was taken.
  bool onlineSetAttackResults(const platform::Value& attackResults);
  static void reconcileEffects(Combatant& unit, const platform::Value& packed);
  // Writes a snapshot's figures (clamped to each unit's ranges) and effects onto the units.
  void _applyHpSnapshot(const platform::Value& snapshot);
  // The co-op room's host (its character id) and this battle's code, set by the co-op client when the raid battle
  // starts; a host stamps its snapshots with them.
  std::string coopHostId, coopBattleId;
  // The host's end-of-action relay, after the snapshot.
  void sendAfterAttackRelay(const std::string& skillId);
  // Another player's action from the co-op server ({actionType, skillId, target, actorTeam, actorSlot}): played for
  // that unit when this client waits for it, else kept (one place) until the running action's chain has ended.
  void onServerExecuteAction(const platform::Value& action);
  // A guest receives the host's end-of-action relay.
  void onHostAfterAttackRelay();
  // The co-op server gives the next turn ({actorTeam, actorSlot, atbState, enemyAction, enemySkipped}): the bar's
  // heads move to the server's places and the turn opens when the actor's head arrives, COOP_TURN_OPEN_MAX_MS after
  // the message at the latest, once, and only while no later "startTurn" has come and the match runs. A dead
  // player-side actor's turn is handed on at once ("submitAction" auto). A message whose actor is no slot is
  // dropped, and so is one whose actor is a player slot this raid has no unit in; when no usable turn follows it
  // within COOP_TURN_WAIT_MS, the raid cannot go on: the player is told (COOP_TURN_UNREADABLE) and goes to the
  // village, as on a lost connection.
  void onServerStartTurn(const platform::Value& message);
  // The raid's first run has gone out: when no turn at all comes within COOP_FIRST_TURN_WAIT_MS, the raid cannot
  // start; the player is told (COOP_NO_FIRST_TURN) and goes to the village. Called at every run, it waits once.
  void awaitFirstCoopTurn();
  int64_t serverTurnSeq() const { return _serverTurnSeq; }
  // The opened turn of a unit this client does not control in a raid: another player's character waits for its
  // "executeAction"; an enemy plays the server's action (its own choice without one); an NPC or pet is played by the
  // host, which then tells the guests ("setActionUsed"), and waited for by a guest.
  void setCoopActionsAvailable(const UnitPtr& unit);
  // The server's enemy action of this turn ({attackIndex, targetPlayerSlot, damage, crit}) played by that enemy; an
  // action whose figures do not stand, or an actor that is no enemy, falls back to the unit's own choice.
  void playServerEnemyAction(const UnitPtr& unit);
  // The host ran an NPC's or pet's turn: a guest waiting for it lets that unit act; a guest not waiting keeps the
  // word until the turn opens. The host ignores it.
  void onlineSetActionUsed(const std::string& actionUsed);
  // The co-op server ends the raid ({won, reason, bossId, fightMode, turnCount, isHost}): a win is settled with
  // "PveService.finishPveBattle", a run or a loss opens the reward screen with "Run" or "Lost". Once per battle.
  void onlinePveBattleEnd(const platform::Value& data);
  // The answer to "PveService.finishPveBattle": the reward screen with the gains and, with a score, the season score.
  void onPveFinish(const platform::Value& reply);
  // The raid's connection closed while the raid was still undecided: the player is told and goes to the village.
  void onCoopConnectionLost();
  static constexpr std::string_view COOP_CONNECTION_LOST = "The connection to the raid was lost.";
  static constexpr std::string_view COOP_TURN_UNREADABLE = "The raid could not go on: its turn could not be read.";
  static constexpr std::string_view COOP_NO_FIRST_TURN = "The raid could not start: its first turn did not come.";
  bool waitingEnemyAction() const { return _waitingEnemyAction; }
  const std::deque<std::string>& bufferedActionUsedQueue() const { return _bufferedActionUsedQueue; }
  // Ends an undecided raid that cannot go on: the player goes to the village and is told the text.
  void abandonCoopRaid(std::string_view notice, const std::string& why);
  // A client that waits for another player's follow-up hands the turn on when none has come in time.
  void armChainWaitWatchdog(const std::string& reason);
  void clearChainWaitWatchdog();

  // --- the battle in progress -------------------------------------------------------------------------------------
  std::vector<UnitPtr> character_team_players, enemy_team_players;
  std::shared_ptr<AgilityBarManager> agility_bar_manager;
  UnitPtr attacker_model, defender_model, master_model;
  std::vector<UnitPtr> attacker_models, defender_models;
  int32_t total_damage { 0 };
  double total_damage_done { 0 };
  struct NewAmountEntry {
    std::shared_ptr<platform::Value> record;
    std::string team;
    int slot { 0 };
  };
  std::vector<NewAmountEntry> reset_new_amount_objects;
  UnitPtr _blockHolder;
  bool _parryStunDone { false };
  int32_t current_round { 0 };
  bool showGUI { true };
  DisplayObjectPtr gear, option, world_chat;
  int32_t _tutorialStep { 0 };
  // follow-up state
  std::vector<UnitPtr> torment_spirit_queue;
  bool torment_spirit_active { false };
  UnitPtr torment_original_attacker, torment_original_defender;
  std::string torment_target_team;
  int32_t torment_target_number { -1 };
  std::string torment_saved_skill_id;
  std::vector<std::string> titan_queue;
  int32_t titan_base_damage { 0 };
  UnitPtr stealJutsuThief;
  int copyExchanges { 0 };
  // co-op follow-ups and snapshots
  bool _waitingForExecuteAction { false };
  platform::Value _pendingExecuteAction;
  std::optional<platform::Value> _lastHpSnapshot;
  int64_t hpSnapshotSeq { 0 }, lastAppliedSnapshotSeq { 0 };
  // co-op turn state
  bool _pendingHostStartRun { false };
  platform::Value _serverEnemyActions, _serverEnemySkipped;
  int64_t _serverTurnSeq { 0 };  // "startTurn" messages handled
  int64_t _serverTurnsHeard { 0 };  // "startTurn" messages received, read or not
  bool _awaitingFirstTurn { false };
  bool _waitingEnemyAction { false };  // a guest waits for the host's word on an NPC's or pet's turn
  UnitPtr _pendingEnemyModel;
  std::deque<std::string> _bufferedActionUsedQueue;  // words that came before their turn opened, oldest first
  // co-op chat box
  DisplayObjectPtr coopChat;
  std::shared_ptr<platform::display::TextField> coopChatIn, coopChatOut;
  ChatLog coopChatLog { COOP_CHAT_LINES, [this](const std::deque<std::string>& lines) { drawCoopChat(lines); },
                        [](const std::string& line) { return HtmlText::allowSimpleMarkup(line); } };
  std::optional<int64_t> coopChatLastSend;  // none until the first line is sent
  std::vector<platform::TimerId> pendingTimeouts;
  // The pending death trigger of the battle.
  std::optional<DeathTrigger> deathTrigger;

  // Called when the battle screen opens a turn for a unit the player controls, and for every other unit; the
  // action bars and the units' own choice of action hang on these (tests watch them).
  std::function<void(const UnitPtr&, std::string_view kind)> onPlayerTurn;

 protected:
  // Timers, the bar, the units and the link to them are released; the facade is torn down last.
  void teardown() override;

 private:
  // steps of a hit
  void handlePurify(const platform::Value& effects, UnitPtr receiver);
  void displayDodge(const UnitPtr& unit);
  void handlingExtraEffects(const std::string& skillId);
  void handlingDamage(const UnitPtr& target, int32_t damage);
  bool checkForReboundDamage(const UnitPtr& attacker, const UnitPtr& target, int32_t damage);
  void initiateAssaultClass(const UnitPtr& target, int32_t damage);
  void handleThornedStrike(int32_t damage, const UnitPtr& target);
  void handlingWeaponAttackEffect();
  static bool shouldActivateEffect(const platform::Value& record, std::string_view kind);
  void handleAbsorbAgility(const platform::Value& record);
  void handlingEffect(const platform::Value& effects);
  void setEffect(const std::string& kind, const platform::Value& record);
  void applyEffect(const std::vector<UnitPtr>& receivers, const platform::Value& record, const std::string& kind);
  // steps of the after-attack chain
  // The caster's body shows again and its skill layer is emptied.
  void showCasterAgain(const std::string& team, int slot);
  bool isLocalActor() const;
  // Takes the queued action of another player and plays it; false when none is queued.
  bool runQueuedCoopAction();
  void onChainWaitExpired(const std::string& reason);
  platform::TimerId chainWaitId { 0 };
  void scheduleFollowUp(const std::string& skillId, const UnitPtr& caster);

  std::weak_ptr<Battle> weakSelf();
  std::map<std::string, UnitPtr, std::less<>> m_holderUnits;
  // A unit holder of the parts table by team and slot: its name made once, the holder found on first need (the
  // table does not change). Null for a team or slot that has none.
  struct HolderSlot {
    std::string name;
    platform::display::DisplayObjectContainer* holder { nullptr };
    bool found { false };
    // The holder's entry of m_holderUnits (null: none) as it stood at version unitsSeen.
    const UnitPtr* unit { nullptr };
    uint32_t unitsSeen { 0 };
  };
  uint32_t m_holderUnitsVersion { 1 };  // moves on whenever m_holderUnits gains, changes or loses an entry
  std::vector<HolderSlot> m_holderSlots;
  HolderSlot* holderSlot(std::string_view team, int32_t slot);
  HolderSlot* holderSlot(int side, int32_t slot);
  UnitPtr unitIn(HolderSlot& known);
  void onTargetChange(const platform::display::Event& click);
  void openOverBattle(DisplayObjectPtr& field, const std::string& name, const platform::Value& argument = nullptr);
  void restoreKeyboard();
  void closeScreensOverBattle();
  void interruptForCast(Combatant& unit);
  void castAfterDelay(const std::string& skillId);
  void castAfterDelay(const char* skillId);  // an id of static storage: the timer holds its address
  bool isUnderSkipTurnEffect(const UnitPtr& unit);
  void handlePlayerTurn(const UnitPtr& unit);
  void handleNonControllableAttacker(const UnitPtr& unit);
  void runAfterAbort();
  void _setupTutorialStep();
  void _showTutorialTooltip(std::string_view text, std::string_view button);
  void removeTutorialTooltip();
  void endBattleAndCallAmf(bool won);
  void finishWon(const std::string& payload);
  void finishLost(const std::string& payload);
  void finishMissionChain(const std::string& payload);
  void finishEvent(const std::string& payload);
  void finishClan(const std::string& payload, bool won);
  void finishCrew(const std::string& payload);
  void finishExamChain();
  void sendFinish(const struct FinishRequest& request);
  void finishFailed(const platform::Value& message, const platform::Value& code, bool toErrorScreen);
  void setupCoopChat();
  void keepCoopChatOnTop();
  void drawCoopChat(const std::deque<std::string>& lines);
  platform::TimerId watchCast(uint64_t token);
  void onCastWatchdogExpired(uint64_t token);
  void startCastProbe(const std::shared_ptr<platform::display::MovieClip>& clip);
  void stopCastProbe();
  void onCastProbeFrame();
  void syncCasterVisibility();
  void restoreCasterVisibility();
  DisplayObjectPtr rigOf(const DisplayObjectPtr& x) const;
  DisplayObjectPtr anchorFor(const DisplayObjectPtr& x);
  void wireFxLayer(const std::shared_ptr<platform::display::MovieClip>& clip);
  void teardownSkillCast();

  std::shared_ptr<UnitBattle> m_unitLink;
  std::shared_ptr<FloatingTexts> m_texts;
  std::shared_ptr<platform::display::Sprite> m_textLayer;
  // The interface parts' places in the text layer, measured again only when a part changed: the action bars alone
  // hold some six hundred objects, and a text may appear every 200 ms while they mostly stay as they were.
  platform::display::KeptBounds m_interfaceBounds { KEPT_INTERFACE_PARTS };
  // What the walk of each other shown part of the art found for the texts to keep clear of (its rectangles lie in
  // `rects` from `from` on), kept while the part looks as it did and stands where it stood, and the art, the text
  // layer and the measurer stay as they were: the units' bodies hold a few hundred objects, and those of the units
  // not acting mostly stay as they were between two texts.
  struct KeptWalk {
    const DisplayObject* object { nullptr };
    uint64_t look { 0 };
    platform::display::Matrix place;
    size_t from { 0 }, count { 0 };
  };
  struct KeptWalks {
    std::vector<KeptWalk> parts;
    std::vector<platform::display::Rectangle> rects;
    platform::display::Matrix own, layer;
    const DisplayObject* top { nullptr };
    const platform::display::TextMeasurer* measurer { nullptr };
  };
  static constexpr size_t KEPT_WALKED_PARTS = 64, KEPT_WALKED_RECTS = 512;
  // The buttons met on the walks of the parts that changed (a unit's own buttons stay as they were while its body
  // moves), each measured again only when it changed or moved.
  static constexpr size_t KEPT_WALKED_BUTTONS = 48;
  platform::display::KeptBounds m_walkedButtons { KEPT_WALKED_BUTTONS };
  // The walks of the last text, and those of the text appearing now; they trade places after each text.
  KeptWalks m_walks, m_walksNow;
  bool m_agilityBarSetUp { false };
  bool m_loadAborted { false };
  bool m_ended { false };
};

}  // namespace dw
