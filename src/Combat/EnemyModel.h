#pragma once
// The battle unit of every computer-made fighter that is neither a character nor an NPC: ordinary enemies, the parts
// of limb and triple bosses, enemy-kind units on the player's side, and torment spirits. It answers the combatant
// contract from its own copy of the enemy's catalogue row (`enemy_info`), draws the enemy movie enemy/<id> as its
// body, picks its own attacks and drives its body's frame scripts.
//
// What the battle relies on:
//   - The unit loader makes one per slot (EnemyModel::maker, registered as BattleLoader::makers.enemy); the unit
//     loads its movie, places its body in its holder, fills its health manager and asks for the next slot of its
//     side NEXT_SLOT_MS later. health_manager is none until then. A movie that fails to load or holds no usable
//     body still finishes the load, with a plain placeholder body and a log line, so the battle never hangs on it.
//   - getAttack() ends in exactly one of: an attack whose hit frames call Battle::hitPlayer and whose end calls
//     Battle::enemyAttacked exactly once (frame script, movie callback, the no-animation timers or the watchdog,
//     whichever comes first), or a passed turn (BattleManager::startRun) when the unit has no attack or only a
//     sleeping target to hit.
//   - An attack that never reaches its end frame is ended by the watchdog after ATTACK_WATCHDOG_MS, extended at
//     most ATTACK_WATCHDOG_MAX_EXTENDS times while the body's frame still advances.
//   - The three parts of a limb boss share slot 0's body; the attack state (finished flag, watchdog) lives on the
//     attack owner, slot 0, whose frame scripts serve every part.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Combat/BattleLoader.h"
#include "Combat/Combatant.h"
#include "Storage/data/JoinedText.h"
#include "platform/loader/AssetLoader.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"

namespace platform::display {
class MovieClip;
class DisplayObjectContainer;
}  // namespace platform::display
namespace platform::movie {
class Movie;
}

namespace dw {

class Battle;

class EnemyModel : public Combatant {
 public:
  using DisplayObjectPtr = std::shared_ptr<platform::display::DisplayObject>;
  using ClipPtr = std::shared_ptr<platform::display::MovieClip>;

  // --- constants ------------------------------------------------------------------------------------------------
  static constexpr const char* MOVIE_FOLDER = "enemy/";
  static constexpr double ENEMY_SCALE = 0.8;
  static constexpr double ATB_HEAD_BOX = 70;
  static inline double ATB_HEAD_CROP = 1;
  static constexpr int64_t NEXT_SLOT_MS = 100;
  static constexpr int64_t ATTACK_WATCHDOG_MS = 8000;
  static constexpr int ATTACK_WATCHDOG_MAX_EXTENDS = 6;
  // An attack without animation frames (offline): its hit and its end follow after these.
  static constexpr int64_t NO_ANIMATION_HIT_MS = 300, NO_ANIMATION_END_MS = 600;
  static constexpr int MAX_ATTACK_RETRIES = 15;
  // Triple boss parts 1 and 2 wait for their leader's limbs at most this many polls. A part is made only after the
  // leader's own load has finished, so a leader that has no limbs by then never gets them.
  static constexpr int64_t TRIPLE_POLL_MS = 100;
  static constexpr int TRIPLE_POLL_LIMIT = 50;

  // --- shared settings (one per program run) ----------------------------------------------------------------------
  static inline int32_t SERVER_DAMAGE { -1 };
  static inline bool SERVER_CRIT { false }, SERVER_CRIT_SET { false };
  static inline int32_t FORCE_ATTACK_INDEX { -1 }, FORCE_ATTACK_SLOT { -1 };
  // The staff animation timer: each attack with label frames measured from its start frame to the frame before the
  // next label, reported to the skill test lab's log while one is open. Unset until it is first asked (an attack's
  // start while a lab is open), then the debug-tools switch (animTimerDebug()); a player's battle never asks.
  static inline std::optional<bool> ANIM_TIMER_DEBUG;
  static bool animTimerDebug();
  struct Offset {
    double x { 0 }, y { 0 };
  };
  // Body offsets by id@label or id.
  static inline std::map<std::string, Offset, std::less<>> BATTLE_OFFSET { { "ene_270@standby", { 44, 0 } },
                                                                           { "ene_561@standby", { 110, 0 } },
                                                                           { "ene_570@standby", { 55, 0 } } };
  // The label a unit slot ("ene0", "npc1", ...) was last positioned for.
  static inline std::map<std::string, std::string, std::less<>> layoutLabels;
  // Notes that label for the slot of that prefix ("ene", "npc") and number.
  static void noteLayout(std::string_view prefix, int32_t slot, std::string_view label);
  // The body offset listed for an id at a label ("id@label"), or none.
  static const Offset* labelOffset(std::string_view id, std::string_view label);

  // --- the unit ---------------------------------------------------------------------------------------------------
  EnemyModel(std::string team, int32_t slot, std::string id);
  ~EnemyModel() override;
  // Makes a unit and starts loading its body.
  static std::shared_ptr<EnemyModel> create(const std::string& team, int32_t slot, const std::string& id);
  static BattleLoader::Maker maker();

  std::string player_team;
  int32_t player_number { 0 };
  std::string holder_prefix;
  platform::Value enemy_info;
  std::vector<DisplayObjectPtr> triple_limbs;  // a triple boss leader's three limbs (a missing one stays none)
  int32_t _lastAttackIndex { 0 };
  // --- torment spirits: a character's summons that strike after its damaging attacks (EnemyTorment.cpp) ---------
  std::string torment_owner_team;
  int32_t torment_owner_number { 0 };
  int32_t torment_level { 1 };
  int32_t torment_max_hp { 1 };
  double torment_attack_hp_percent { 0 };
  int32_t torment_stun_duration { 1 };
  double torment_bleeding_amount { 0 };
  int32_t torment_bleeding_duration { 1 };
  int32_t torment_death_damage { 0 };
  bool torment_taunt { true };
  int32_t torment_attack_index { 0 };  // strikes since it was configured: plain, stun, bleeding, plain, ...
  bool torment_attacking { false };  // between its strike's start and end
  bool torment_death_resolved { false };

  // --- combatant ------------------------------------------------------------------------------------------------
  double getAgility() override;
  DisplayObjectPtr getHead() override;
  int32_t getAccuracy() override;
  int32_t getDodgeRate() override;
  int32_t getCombustionChance() override;
  int32_t getCriticalChance() override;
  double getPurify() override;
  int32_t getReactiveForce() override;
  int32_t getLevel() override;
  // A stat through the chance rules: the base raised by the unit's active buffs of the family, then lowered by its
  // debuffs of it (the base cut to a whole figure without effects).
  static int32_t statWith(const EffectsManager* effects, std::string_view family, double base, std::string_view stat);
  bool isEnemy() const override { return true; }
  void handleChaos() override;
  std::string getPlayerTeam() const override { return player_team; }
  int32_t getPlayerNumber() const override { return player_number; }
  void destroy() override;

  // --- attack choice --------------------------------------------------------------------------------------------
  void getAttack() override { getAttack(true, 0, -1); }
  // Chooses and starts one attack; the chosen entry as the unit's record holds it (read it before the record
  // changes), or [0, [], false, false] when the unit gives up its turn.
  const platform::Value& getAttack(bool decrement, int retries = 0, int index = -1);
  int findSkillByOrder();
  // The base damage of an attack entry for this unit's level.
  int32_t attackDamage(const platform::Value& attack);
  static int32_t levelBase(int32_t level);
  void viceRapidCooldown(int32_t amount, std::string_view text) override;
  void randomOblivion(int32_t amount, std::string_view text, int32_t tries = 0) override;
  bool setModes(std::string_view stageElement, std::string_view ownElement);
  bool targetIsSleeping() override;

  // --- torment spirits ----------------------------------------------------------------------------------------
  // Makes this unit a spirit of the owner (a character) from the summon record; a figure the record lacks counts as
  // 0 before the floors apply.
  void configureTormentSpirit(const std::shared_ptr<Combatant>& owner, const platform::Value& effect);
  // The spirit's record: its name, level, HP and chances from the configuration.
  void applyTormentSpiritInfo(platform::Value& record);
  // Back to full HP at the configured maximum.
  void refillTormentSpirit();
  bool isLiveTormentSpiritOf(std::string_view team, int32_t slot) const override;
  // Strikes the unit of that side and slot with an undodgeable hit of a share of its own HP; false when it cannot.
  bool performTormentAttack(std::string_view team, int32_t slot) override;
  // Its HP reached 0: every other living unit takes its death damage, once per configuration.
  void triggerTormentDeathDamage() override;
  // The slot of the first living taunting spirit on the player side, else the slot given.
  static int32_t tormentTauntTarget(int32_t slot);

  // --- body and frame scripts -----------------------------------------------------------------------------------
  void setFrameScript();
  void clearFrameScript();
  void startIdleAnimation();
  void playAnimation(std::string_view label) override;
  void standByFrameEnd() override;
  void attackHit() override;
  void attackFinish() override;
  void dodgeFrame() override { standByFrameEnd(); }
  void attackedFrame() override { standByFrameEnd(); }
  void deadFrame() override;
  void addFullScreen();
  void removeFullScreen();
  void gotoAttackPos(const platform::Value& attack, int32_t targetSlot, bool multiHit);
  int idlePhaseOffset(int start, int end);
  // The attack is between its start and its one end.
  bool attackInProgress() const;

  // --- loading ------------------------------------------------------------------------------------------------
  // Starts loading the body (create does it; a unit made on its own starts here).
  void startLoading();
  void prepareEnemyInfo();
  // The movie has arrived (none: it failed to load or could not be read).
  void onEnemyLoaded(const std::shared_ptr<const platform::movie::Movie>& movie);
  void finishEnemyLoad(bool added);
  bool isLoaded() const { return static_cast<bool>(health_manager); }
  // The body's movie has been asked for and has not arrived.
  bool isLoading() const { return static_cast<bool>(m_queue); }

  // --- boss shapes ------------------------------------------------------------------------------------------------
  bool isLimbBoss() const;
  bool isTripleBossPart() const;
  bool isBossPart() const;
  // The unit whose frame scripts and attack state serve this one: slot 0 of a limb boss, else itself.
  EnemyModel& attackOwner();
  static std::string limbDisplayName(const platform::Value& record, std::string_view id, std::string_view part);
  bool allLimbsDead();

  // --- battle layers and heavy bodies -------------------------------------------------------------------------------
  // Stacking layer of an enemy holder by id#slot or id; holders without an entry keep their slot as layer.
  static inline std::map<std::string, int, std::less<>> BATTLE_LAYER { { "ene_268#1", 0 },
                                                                       { "ene_270#0", 1 },
                                                                       { "ene_269#2", 2 } };
  // Bodies that go to the front of the battle screen while they attack.
  static inline std::set<std::string, std::less<>> RAISE_ON_ATTACK { "ene_40568", "ene_40569" };
  // Bodies whose parts are drawn from cached bitmaps, down to CACHE_PARTS_DEPTH.
  static inline std::set<std::string, std::less<>> CACHE_PARTS_ENEMIES { "ene_570" };
  static constexpr int CACHE_PARTS_DEPTH = 3;
  // Heavy attacks ("id@label") that draw with the stage at low quality, and enemies that hold it low for the whole
  // battle; LOW_QUALITY_ENABLED switches both rules off.
  static inline std::set<std::string, std::less<>> LOW_QUALITY_ANIMS {
    "ene_570@attack_02", "ene_570@attack_04", "ene_570@attack_06",
    "ene_570@attack_07", "ene_570@attack_10", "ene_570@attack_11",
  };
  static inline std::set<std::string, std::less<>> LOW_QUALITY_ENEMIES;
  static inline bool LOW_QUALITY_ENABLED { true };
  static constexpr std::string_view LOW_QUALITY = "LOW";
  // Once at battle start: a listed enemy on the enemy side holds the stage at low quality for the whole battle.
  static void primeLowQualityForBattle();
  // Gives the stage its remembered quality back; without force, not while the whole-battle hold is on (force ends
  // it).
  static void endLowQuality(bool force = false);
  // The quality the stage had before it was lowered, while it is held low.
  static const std::optional<std::string>& heldQuality() { return _qualityHeld; }
  // Restacks the enemy holders that stand on the battle screen by their layers, highest in front, within the span
  // of indexes they held; nothing unless two or more take part and one has an entry.
  static void applyBattleLayers();
  void primeCachedParts();

  // --- what tests and the battle may read ---------------------------------------------------------------------------
  bool attackFinished() const { return _attackFinished; }
  int watchdogExtends() const { return _wdExtends; }
  const std::string& mode() const { return m_mode; }

 private:
  std::shared_ptr<Battle> battle() const;
  std::weak_ptr<EnemyModel> weakSelf();
  ClipPtr bodyClip() const;
  std::shared_ptr<platform::display::DisplayObjectContainer> holder() const;
  std::shared_ptr<platform::display::DisplayObjectContainer> holderBody() const;
  const platform::Value& attacks() const;
  size_t attackCount() const;
  platform::Value& counters();
  int32_t statWith(std::string_view family, double base, std::string_view stat);
  bool bothElements(std::string_view element) const;
  void applyCustomOverride(platform::Value& record);
  void applyDifficultyScaling(platform::Value& record);
  void loadFailed(const std::string& why);
  void placeBody(const DisplayObjectPtr& body);
  DisplayObjectPtr placeholderBody() const;
  void startAttackAnimation(const platform::Value& attack);
  void armWatchdog();
  void watchdogCheck(uint64_t token);
  void applyBattleOffset(std::string_view label);
  void playLabel(std::string_view label);
  void stopAtStandby();
  void takeLeaderBody(int polls);
  DisplayObjectPtr wrapLimb(const DisplayObjectPtr& limb);
  platform::TimerId schedule(int64_t ms, std::function<void()> callback);
  void showText(const std::string& text);
  void raiseLimbBody();
  static void lowerRaisedBody();
  // "id@label", the key of the tables by attack, written on the caller's stack (read it within the statement).
  static JoinedText<48> labelKey(std::string_view id, std::string_view label);
  // At an attack's start: a listed heavy attack lowers the stage's quality until the attack ends.
  void beginLowQuality(std::string_view label);
  static inline std::optional<std::string> _qualityHeld;
  static inline bool _qualityBattleHold { false };
  static inline std::weak_ptr<platform::display::DisplayObject> raisedBody;
  static inline int raisedFrom { -1 };

  // The lab's lines of an attack: built only while a lab is open and their switch is on.
  void startAnimTimer(const std::string& label, int first, int last);
  void sampleAnimTimer();
  void stopAnimTimer(bool report);
  struct AnimTimer {
    std::string label;
    int first { 0 }, last { 0 }, furthest { 0 }, jumps { 0 };
    bool inside { true };
    int64_t startMs { 0 };
    std::weak_ptr<platform::display::MovieClip> body;
    uint64_t listener { 0 };
  };
  std::optional<AnimTimer> m_animTimer;

  std::string m_stageMode, m_mode;
  bool _attackFinished { true };
  uint64_t _watchdogToken { 0 };
  int _wdMaxFrame { 0 };
  int _wdExtends { 0 };
  bool _idlePhased { false };
  DisplayObjectPtr fs_held;
  bool m_ownBody { false };  // the body is this unit's own (not a limb boss leader's or triple leader's)
  bool m_sharedBody { false };  // a limb boss part in slot 1 or 2 on slot 0's body
  bool m_scriptsSet { false };
  std::vector<int> m_scriptIndexes;
  std::shared_ptr<platform::LoaderQueue> m_queue;
  platform::LoaderQueue::ListenerToken m_loadComplete { 0 }, m_loadError { 0 };
  std::string m_loadKey;
  // The unit's timers still to come, in room for more than an attack keeps waiting at once.
  static constexpr size_t KEPT_TIMERS = 8;
  std::vector<platform::TimerId> m_timers;
  KeptAttackEffects m_keptEffects;
  bool m_destroyed { false };
};

}  // namespace dw
