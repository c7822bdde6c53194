#pragma once
// The action bar of one character unit in a PvE battle, and the owner of that character's skill animations.
// Every character unit makes one (team, slot, itself) and calls init() once its record has arrived and its health
// is filled. The set-up loads the movie of every equipped jutsu, talent skill, the class skill and every senjutsu,
// one after another, wraps each clip in a skill handler and, for a unit the local player controls, fills the slots
// of its bar clip. all_loaded turns true when the chain has ended; the battle's first turn waits for it.
//
// Art: the battle screen's "actionBar" (slot 0), "actionBar1" (slot 1), "actionBar2" (slot 2)
// (fixtures/art/BattleScreen.cpp). Named parts of a bar:
//   btnAttack, btnDodge, btnCharge    weapon attack, dodge (pass the turn), charge
//   btnRun (optional)                 run away; only a bar that has it offers running
//   skill_0..7                        jutsu slots, in the order of the equipped list
//   senjutsu_0..7                     senjutsu slots, shown in place of the jutsu row while that row is open
//   bl_0..3, se_4..7                  active talents (plain; of type "secret")
//   pass_0..11                        passive talents and senjutsu (tooltip only)
//   btnClassSkill_1                   the class skill
//   starMC, boardMC, bloodline_Logo   the passive board's art; the logo of the first talent
//   btn_senjutsu, btn_ninjutsu        open the senjutsu row; back to the jutsu row
// Every slot holds `holder` (its icon) and, all but the passive ones, the text `cdTxt` (cooldown). The bar writes on
// a slot, as display properties: `item_id` (std::string), `filled`, `is_talent`, `is_passive`, `is_secondary`,
// `is_senjutsu`, `is_class`, `enabled` (bool) and `skill_handler` (std::shared_ptr<SkillHandler>).
//
// Actions are reached by a click (a click event is given) or by code (none). A click stops the turn timer and shows
// a message for each refusal; code is refused silently and, where a ready skill is unaffordable, acts instead (a
// charge when CP is short, a weapon attack when SP is short). A successful action hides the bar at once.
//
// Loading: each skill movie goes through `loadSkillMovie`; a movie that fails to load is treated as a movie without
// a skill clip, so one broken movie never stalls the battle's start.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Combat/CharacterModelActions.h"
#include "com/utils/EventHandler.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "platform/value/Value.h"

namespace platform::movie {
class Movie;
}
namespace platform::display {
class Stage;
}

namespace dw {

class Battle;
class Combatant;
class Screen;
class SkillHandler;

class ActionsManager : public std::enable_shared_from_this<ActionsManager> {
 public:
  using DisplayObjectPtr = platform::display::DisplayObjectPtr;
  using HandlerPtr = std::shared_ptr<SkillHandler>;
  using Click = platform::display::Event;

  static constexpr int JUTSU_SLOTS = 8;
  static constexpr int TALENT_SLOTS = 4;
  static constexpr int PASSIVE_SLOTS = 12;
  static constexpr const char* SKILL_FOLDER = "skills/";
  static inline int32_t AI_CLASS_HEAL_HP_PCT = 70;

  // One loaded skill movie: its exported definitions and its root content. Empty when the movie failed to load.
  struct SkillMovie {
    std::shared_ptr<const platform::movie::Movie> movie;
    std::shared_ptr<platform::display::DisplayObjectContainer> content;
    explicit operator bool() const { return movie != nullptr; }
  };
  using SkillMovieDone = std::function<void(SkillMovie)>;
  // How a skill's movie is fetched: (skill id, completion). The completion runs exactly once, later or at once,
  // with an empty movie on failure. When none is set, the shell's battle skill loader (main::battleLoadSkillSWF).
  static inline std::function<void(const std::string& skillId, SkillMovieDone done)> loadSkillMovie;
  // Fetches a skill's movie the way the bar does (loadSkillMovie, else the shell's loader).
  static void fetchSkillMovie(const std::string& skillId, SkillMovieDone done);

  // An entry of the talent and senjutsu lists: the skill id and the owned level (text).
  struct SkillEntry {
    std::string item_id;
    std::string item_level;
  };
  // A talent or senjutsu placed in a bar slot, for the cooldown displays.
  struct SkillSlotInfo {
    int32_t mc_index { 0 };
    std::string action_bar_prefix;
    std::string skill_index;
  };

  ActionsManager(std::string team, int32_t slot, const std::shared_ptr<Combatant>& unit);
  ~ActionsManager();

  // --- set-up (loading chain) -------------------------------------------------------------------------------------
  void init();
  void fillActionBar();
  void hideTalents();
  void getEquippedSkillsAndLoad();
  void loadEquippedSkills();
  void getTalentSkillsAndLoad();
  void loadTalentSkills(const std::vector<SkillEntry>* entries = nullptr);
  void getSenjutsuSkillAndLoad();
  void loadSenjutsuSkills(const std::vector<SkillEntry>* entries = nullptr);
  void onSkillSWFLoaded(const SkillMovie& loaded);
  void onTalentSkillSWFLoaded(const SkillMovie& loaded);
  void onClassSkillSWFLoaded(const SkillMovie& loaded);
  void onSenjutsuSkillSWFLoaded(const SkillMovie& loaded);
  // Rebuilds the talent slots and handlers (bar units only); the rest stays loaded.
  void reloadTalentsOnly();
  void reloadInfo();

  // --- rows -------------------------------------------------------------------------------------------------------
  void hideSenjutsu();
  void showSenjutsu();
  void toggleSenjutsu(const Click* click = nullptr);
  // The senjutsu row is open while `skill_0` is hidden.
  bool isSenjutsuRowOpen() const;

  // --- basic actions ----------------------------------------------------------------------------------------------
  void addButtonListeners();
  bool isAbleToUseWeaponAttack() const;
  bool isAbleToUseCharge() const;
  void onWeaponAttack(const Click* click = nullptr, bool forced = false, bool fallback = false);
  void onDodgeTurn(const Click* click = nullptr);
  void onChargeUsed(const Click* click = nullptr, bool forced = false, bool fallback = false);
  void handleChaos();
  void handleTease();
  void onRun(const Click* click = nullptr);
  void onRunConfirm();
  void onRunClose();
  void playRunAnimation();
  // The gear-bag button is always hidden; the sage-mode button and the bar take the visibility (the bar keeps its
  // own when the sage-mode button is missing). Hiding also turns the keyboard shortcuts off.
  void setActionBarVisible(bool visible = true);

  // --- using skills -----------------------------------------------------------------------------------------------
  // A click names its slot; code gives an index. True when the skill was cast, or (by code) the fallback was made.
  bool onUseSkill(const Click& click);
  bool onUseSkill(int index, bool selfOnly = false);
  bool useTalentSkill(const Click& click);
  bool useTalentSkill(int index, bool selfOnly = false);
  bool useSenjutsuSkill(const Click& click);
  bool useSenjutsuSkill(int index, bool selfOnly = false);
  bool onUseClassSkill(const Click* click = nullptr);
  void checkFillOutfit(const HandlerPtr& handler);
  // Takes the outfit off the skill dressed last for a cast (not `next`) once its clip has left the stage: not the
  // class skill's, nor a clip still waiting for its cast to start. Its parts then dress the next clip.
  void undressLastCast(const HandlerPtr& next = nullptr);
  void playTheSkill(const HandlerPtr& handler);
  void playTheTalentSkill(const HandlerPtr& handler);
  void playTheSenjutsuSkill(const HandlerPtr& handler);
  // The skill test lab's cast: loads the skill's movie, builds the skill from a copy of its record (the catalogue
  // row when it has `anims`, else the senjutsu and then the talent level rows from level 10 down), fills the
  // caster's CP ("SkillTest CP +") and plays it against the current target through the normal skill path. A clip
  // the movie lacks, and a load that cannot start, are told in the battle's message line.
  void debugCastSkill(const std::string& skillId);
  void reduceHPForUsingTaijutsu();
  bool isOneOrMoreTeammateDead() const;
  // The talent number: the id without "skill_10" as an integer ("skill_1029" gives 29); 0 without that text.
  static int32_t talentNumber(std::string_view skillId);

  // --- lists and questions ----------------------------------------------------------------------------------------
  void addTalentSkillMcToArray(const HandlerPtr& handler, const std::string& slotName = "");
  void addTalentPassiveSkillMcToArray(const SkillEntry& entry);
  const std::vector<HandlerPtr>& getTalentSkillsMC() const { return character_talent_skills_mc; }
  const std::vector<SkillEntry>& getTalentPassiveSkills() const { return character_talent_passive_skills_mc; }
  void addSenjutsuSkillMcToArray(const HandlerPtr& handler, const std::string& slotName = "");
  void addSenjutsuPassiveSkillMcToArray(const SkillEntry& entry);
  const std::vector<HandlerPtr>& getSenjutsuSkillsMC() const { return character_senjutsu_skills_mc; }
  const std::vector<SkillEntry>& getSenjutsuPassiveSkills() const { return character_senjutsu_passive_skills_mc; }
  int32_t getTarget() const;
  std::string getEnemyTeam() const;
  bool hasBar() const { return action_bar != nullptr; }
  std::shared_ptr<Combatant> playerModel() const { return player_model.lock(); }

  // --- cooldowns --------------------------------------------------------------------------------------------------
  // The count-down at the unit's turn start (n = 1) or a refresh of the slots (n = 0): a counter never goes below 0;
  // a slot is dimmed while its skill cools down and its `cdTxt` shows the turns left ("" at 0). A unit without a bar
  // counts down the same, touching no slot.
  void updateSkillsCooldownDisplay(int32_t n = 1);
  void updateTalentSkillsCooldownDisplay(int32_t n = 1);
  void updateSenjutsuSkillsCooldownDisplay(int32_t n = 1);
  // "disable" dims a slot's icon, "enable" undims it; only on a controllable unit's bar, a missing slot ignored.
  void helpForActionBar(std::string_view action, std::string_view slotName);
  void greyOutLockedPassiveSkills();
  void greyOutPassiveOrochiSkills();
  void greyOutPassiveEOMSkills();
  static std::vector<HandlerPtr> removeEmptyIndices(const std::vector<HandlerPtr>& list);
  // Changes made by effects. Lowering never goes below 0, raising has no limit.
  void reduceRandomSkillCoolDown(int32_t n, int32_t tries = 0);
  void rewindCooldown(int32_t n, bool jutsu = true, bool talents = false);
  void increaseSkillTypeCds(int32_t n, int32_t type);
  void viceRapidCooldown(int32_t n, std::string_view text);
  void setCooldown(int32_t n, std::string_view skillId);
  void rapidGenjutusuCooldown(int32_t n);
  void reduceElementSkillsCD(int32_t n = 1, int32_t type = 0);
  void randomOblivion(int32_t n, std::string_view text);
  void setCooldownFromEffect(int32_t n, std::string_view text);
  void setSingleCooldownFromEffect(int32_t n, std::string_view text);

  // --- class skills, greying out and keyboard (ActionsManagerClass.cpp) -------------------------------------------
  // The local player's intelligence class plays its scouting skill once a battle at its first turn (at once spent
  // when the scouting animation setting is off); true when it was started now.
  bool checkUseIntelligenceClass();
  // The heavy-attack class counts its cooldown down by one at each controllable turn start; at 0 its button works.
  // Always false.
  bool reduceCooldownToHeavyAttackClass();
  // After the heavy attack: the class button is cleared and dimmed for the rest of the battle.
  void disableAttackClass();
  // Whether the local player's unit may still act with its exceptional skill (the sensor class, or the ready
  // talent "skill_1059") when an effect would take its turn.
  bool canUseExceptionalSkill(const std::shared_ptr<Combatant>& unit) const;
  // Greys the bar out but for the exceptional skill; the agility bar's next run gives the buttons back.
  void disableAllButClassSkill();
  // Talents, jutsu, the class skill (never the sensor class's), the row buttons from rank 8 on, the weapon and the
  // charge; under chaos the weapon and the charge stay enabled, so that a click runs the chaos choice.
  void greyOutActions(bool disable = true);
  // One slot: its `enabled` flag and click (when a click handler is given) and its dimmed look. A ready
  // "skill_1059" talent stays enabled.
  void toggleActionBarItem(std::string_view slotName, bool disable, std::function<void(const Click&)> onClick = {});
  void toggleSenjutsuButtons(bool disable);
  // The Shadow War squad effect at the unit's first controllable turn: the leading squad's arena buff when the
  // enemy's squad leads, its debuff when the player's does; a failed lookup is tried again next turn.
  void checkEffectForShadowWar();
  // The digit keys 1 to 8 use the slot at that position of the open row, 9 switches the rows. One listener, on the
  // stage the battle stood on when it was switched on.
  void enableKeyboardShortcuts();
  void disableKeyboardShortcuts();
  void onKeyDown(const platform::display::KeyboardEvent& key);

  // --- auto battle (ActionsManagerAuto.cpp) -----------------------------------------------------------------------
  // Whether this bar is the local player's: in co-op the local co-op slot only; offline the local player's slot,
  // and every player-side slot while the teammates are controllable.
  bool isMainPlayerOrControllable() const;
  // The match runs, the unit exists and its bar is showing: the turn has not been used yet.
  bool canStillAct() const;
  // Plays the current turn: a charge when chakra runs low without a preset, else a pick from the ready and
  // affordable skills (by the preset's order when there is one), performed after a short random delay.
  void autoSelectAction();
  // 0: the preset's fallback (weapon attack unless it says charge or skip), 1: weapon attack, 2: charge, 3: sage
  // mode; under chaos the chaos action. A disabled weapon slot makes it a skipped turn.
  void autoFallbackAction(int mode = 0);
  // One candidate action: "class", "skill", "talent", "senjutsu" (a handler by index), "attack", "charge" or "sage".
  struct AutoEntry {
    std::string kind;
    int idx { 0 };
    std::string key() const { return kind + ":" + std::to_string(idx); }
  };
  struct AutoPools {
    std::vector<AutoEntry> normal, talent, senjutsu;
  };
  AutoPools autoPools() const;
  // The same, into pools given (their room kept from turn to turn).
  void fillAutoPools(AutoPools& pools) const;
  bool autoClassWanted() const;
  std::vector<std::string> autoBrokeIds() const;
  // SP full, the weapon slot on, the status panel's sage-mode button showing and live, and not in sage mode yet.
  bool autoSageReady() const;
  std::optional<AutoEntry> autoPriorityPick(const AutoPools& pools);
  // The picker's memory for this battle: the keys of the last two random picks and the place in the preset's order.
  std::vector<std::string> auto_recent;
  int auto_sequence { 0 };

  // --- computer control -------------------------------------------------------------------------------------------
  // Whether computer control should use the class skill now: the sensor class under a lasting debuff, the medical
  // class below AI_CLASS_HEAL_HP_PCT of its HP, any other class whenever it may.
  bool shouldAiUseClassSkill() const;
  // The bar's skills and basic actions as computer control asks for them (CharacterModelActions.h); each call goes
  // through the bar's own rules. Holds the bar weakly.
  std::unique_ptr<CharacterActions> computerControls();

  // Every listener, handler and icon released; the bar's slots emptied.
  void destroy();

  // --- fields -----------------------------------------------------------------------------------------------------
  std::string player_team;
  int32_t player_number { 0 };
  std::weak_ptr<Combatant> player_model;  // the unit owns its bar
  DisplayObjectPtr action_bar;
  std::vector<HandlerPtr> character_skills_mc;
  std::vector<HandlerPtr> character_talent_skills_mc;
  std::vector<SkillEntry> character_talent_passive_skills_mc;
  std::vector<HandlerPtr> character_senjutsu_skills_mc;
  std::vector<SkillEntry> character_senjutsu_passive_skills_mc;
  std::vector<SkillSlotInfo> character_talent_skills_info, character_senjutsu_skills_info;
  std::string class_skill_id;
  HandlerPtr class_skill;
  std::vector<std::string> equipped_skills;  // phase 1
  std::vector<SkillEntry> equipped_entries;  // phases 2 and 4
  int32_t loading_skill_number { 0 };
  std::string loading_skill_id;
  bool all_loaded { false };
  bool can_use_class_skill { false }, can_use_talent_skill { false };
  bool intelligence_class_used { false };
  bool shadow_war_effect_applied { false };
  bool talent_reload { false };
  std::vector<DisplayObjectPtr> skill_icons, talent_icons, senjutsu_icons;
  DisplayObjectPtr specialclass_icon;
  std::shared_ptr<Screen> confirmation_mc;
  HandlerPtr last_used_skill_mc;
  // The skill dressed last for a cast (see checkFillOutfit).
  std::weak_ptr<SkillHandler> dressed_skill_mc;
  bool keyboard_enabled { false };
  std::weak_ptr<platform::display::Stage> keyboard_stage;
  platform::display::EventListenerId keyboard_listener { 0 };
  // Ids of the jutsu movies loaded, in order, for the battle result's integrity part.
  std::vector<std::string> loaded_skill_movies;

 private:
  enum class Phase { Jutsu, Talent, ClassSkill, Senjutsu };

  // A numbered part of the bar: numbered("skill_", 2) is "skill_2".
  static std::string numbered(std::string_view prefix, size_t i) { return std::string(prefix) + std::to_string(i); }
  std::shared_ptr<Battle> battle() const;
  std::shared_ptr<platform::display::DisplayObjectContainer> barPart(std::string_view name) const;
  DisplayObjectPtr screenPart(std::string_view name) const;
  bool isControllable() const;
  bool isClick(const Click* click) const { return click != nullptr; }
  bool unitHas(std::string_view effect) const;
  bool unitUnderChaos() const;
  void stopTurnTimer();
  void message(std::string_view text);
  void sendSubmitAction(std::string_view type, std::string_view skillId, int32_t target);
  void advanceTutorial(std::string_view step);
  void request(const std::string& skillId, Phase phase);
  void debugCastLoaded(const std::string& skillId, const SkillMovie& loaded);
  // Phases 2 and 4: the given entries (or the ones in loading) and the movie of the one at loading_skill_number;
  // false once they are all loaded.
  bool requestNextEntry(const std::vector<SkillEntry>* entries, Phase phase);
  void onLoaded(Phase phase, const std::string& skillId, const SkillMovie& loaded);
  void completeLoading();
  DisplayObjectPtr resolveClip(const SkillMovie& loaded, const std::string& skillId, bool detach);
  static DisplayObjectPtr resolveIcon(const SkillMovie& loaded);
  static void prepareClip(const DisplayObjectPtr& clip);
  HandlerPtr makeHandler(const SkillMovie& loaded, const DisplayObjectPtr& clip, const platform::Value& record);
  void putIcon(const std::shared_ptr<platform::display::DisplayObjectContainer>& slot, const DisplayObjectPtr& icon);
  void addClick(const DisplayObjectPtr& slot, std::function<void(const Click&)> onClick);
  // The slot's card while the pointer rests on it (BattleTooltip).
  void addTooltipHover(const DisplayObjectPtr& slot);
  bool placePassive(const DisplayObjectPtr& icon, const std::string& skillId, bool senjutsu);
  void drawTalentLogo();
  bool slotEnabled(const Click& click) const;
  static std::string slotName(const Click& click);
  static HandlerPtr slotHandler(const Click& click);
  bool useJutsu(const Click* click, int index, bool selfOnly);
  bool useTalent(const Click* click, int index, bool selfOnly);
  bool useSenjutsu(const Click* click, int index, bool selfOnly);
  bool isReady(const HandlerPtr& handler) const;
  void startCast(const HandlerPtr& handler);
  // A use that goes ahead: announced in co-op, the clip dressed, the cost spent and the cast started by `play`, the
  // bar hidden; a click also stops the turn timer and, for talents and senjutsu, returns to the jutsu row.
  void goAhead(const Click* click, const HandlerPtr& handler, const std::string& skillId,
               void (ActionsManager::*play)(const HandlerPtr&), bool backToJutsuRow);
  void releaseSlot(const DisplayObjectPtr& slot);
  void showCooldownText(std::string_view slotName, int32_t counter);
  void showSlotCooldown(std::string_view slotName, int32_t counter);
  // helpForActionBar's looks; a live slot refreshed is dimmed and made live again in one step.
  enum class SlotLook { Dimmed, Live, DimmedThenLive };
  void showSlotLook(std::string_view slotName, SlotLook look);
  void greyOutPassives(const std::function<bool(const std::string& skillId)>& dims);
  std::vector<HandlerPtr> allSkillHandlers() const;
  void showCooldownEffect(const std::string& text, bool toPet);
  // The fields of a talent's level row that a use reads (CP costs, target, name), with its CP cost as a use spends
  // it (the row's cost times the unit's level).
  platform::Value talentCostRecord(const HandlerPtr& handler) const;
  // Only the two cost fields of talentCostRecord, into a record kept from call to call: what the CP test reads.
  void talentCostFields(const HandlerPtr& handler, platform::Value& into) const;
  bool autoSlotOn(std::string_view name) const;
  bool autoTalentSlotOn(const HandlerPtr& handler) const;
  bool autoAffordable(const AutoEntry& entry) const;
  HandlerPtr autoHandler(const AutoEntry& entry) const;
  std::string autoEntryId(const AutoEntry& entry) const;

  // The auto picker's lists, kept from turn to turn.
  AutoPools m_autoPools;
  std::vector<AutoEntry> m_autoPool, m_autoCandidates;
  mutable platform::Value m_autoTalentCost;

  EventHandler m_events;
  std::weak_ptr<Battle> m_battle;
  // Each request carries the serial of the chain it belongs to; a completion of an older chain is dropped.
  uint64_t m_chain { 0 };
  bool m_destroyed { false };
  std::weak_ptr<ActionsManager> weakSelf() { return weak_from_this(); }
};

}  // namespace dw
