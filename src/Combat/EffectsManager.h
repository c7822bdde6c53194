#pragma once
// The effect engine of one battle unit: its active buffs and debuffs, and the questions the battle, the health
// manager and the unit models ask about them.
//
// What a caller may rely on:
//   - Records are open key-value objects shared by reference: a change made through any reader is the record's
//     change. buffs() and debuffs() keep insertion order; they are read in place and changed only through the
//     manager's own calls (pushBuff, pushDebuff, editBuffs, editDebuffs and the list maintenance below). The
//     manager finds records by their `effect`, which a stored record keeps: an effect of another id is another
//     record.
//   - A record is active while its `duration` is above 0; one at 0 stays listed until the next countdown removes it
//     (so it still counts in its stat family).
//   - Queries never fail: an absent id gives false, an empty record (never none), or an empty list.
//   - The unit is found through the battle at the moment of each call (getCurrentModel), unless setModel fixed it.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Managers/BattleStatUnit.h"
#include "platform/value/Value.h"

namespace dw {

class Combatant;
class HealthManager;

using EffectRecord = std::shared_ptr<platform::Value>;
using EffectList = std::vector<EffectRecord>;

// A new shared record holding a copy of the value.
EffectRecord makeEffectRecord(platform::Value value);
// The plain pointers modifyChance takes.
std::vector<const platform::Value*> recordPointers(const EffectList& records);

class EffectsManager : public BattleStatEffects {
 public:
  EffectsManager(std::string team, int32_t slot);

  // The unit's side and slot, fixed when it is made.
  const std::string user_team;
  const int32_t user_number { 0 };
  // The stored records, in the order they landed.
  const EffectList& buffs() const { return dataBuff; }
  const EffectList& debuffs() const { return dataDebuff; }
  // A record stored as it is, at the end of its list (no refusal, refresh or copy: that is addBuff's work).
  void pushBuff(EffectRecord record);
  void pushDebuff(EffectRecord record);
  // f(list) may erase, reorder or add records of that list.
  template <class F>
  void editBuffs(F&& f) {
    listsChanged();
    f(dataBuff);
    listsChanged();
  }
  template <class F>
  void editDebuffs(F&& f) {
    listsChanged();
    f(dataDebuff);
    listsChanged();
  }
  // Passives stay off while the unit lies dead after dying under disabled passives.
  bool passives_off_at_death { false };
  // Blank copies of every catalogue entry and the catalogue's ids. The copies are never written, so every unit reads
  // one shared set, made once, instead of copying the catalogue for each unit it builds.
  using BlankCopies = std::map<std::string, platform::Value, std::less<>>;
  const BlankCopies& user_buffs;
  const BlankCopies& user_debuffs;
  std::span<const std::string_view> all_buffs_name_array, all_debuffs_name_array;
  // Damage banked by "defer" and the internal-injury turns due with it.
  int32_t deferred_damage { 0 };
  int32_t deferred_heal_block { 0 };
  // The buff-landed recoveries ran since the unit's last turn start; the action of the last debuff-landed one.
  bool has_added_health_from_buff { false };
  bool has_added_cp_from_buff { false };
  int32_t debuffRecoverySeq { -1 };
  // The battle-wide action counter: it grows at every unit's turn start and is only compared for equality.
  static int32_t actionSeq;

  // Ids that a debuff hands to the instant handler before any resistance.
  static const std::array<std::string_view, 27> RESIST_EXEMPT_INSTANT;
  struct StatusResist {
    std::string_view field;
    std::string_view text;
    std::vector<std::string_view> ids;
    std::vector<std::string_view> gear;
  };
  // Per-status resistances, first matching row decides.
  static const std::array<StatusResist, 5> STATUS_RESISTS;

  // --- queries ----------------------------------------------------------------------------------------------------
  // The index key of an id text: its length and its first and last eight bytes, mixed. Equal texts give equal keys;
  // a key match is confirmed on the record, so texts that share a key only cost that second look. Worked out where
  // the query is asked: for the written ids of most queries the compiler works it out once.
  [[gnu::always_inline]] static uint64_t idKey(std::string_view id) {
    const size_t n = id.size();
    uint64_t head = 0, tail = 0;
    if (n >= 8) {
      std::memcpy(&head, id.data(), 8);
      std::memcpy(&tail, id.data() + n - 8, 8);
    } else {
      for (size_t i = 0; i < n; ++i) head |= uint64_t(static_cast<unsigned char>(id[i])) << (8 * i);
    }
    return (head * 0x9E3779B97F4A7C15ull) ^ ((tail + n) * 0xC2B2AE3D27D4EB4Full);
  }
  // The bit of a key in the lists' mask of the ids they hold: most queries ask for an id that no record of the unit
  // has, and the mask answers those without walking the lists.
  [[gnu::always_inline]] static uint64_t idBit(uint64_t key) {
    return uint64_t { 1 } << ((key * 0xD6E8FEB86659FD93ull) >> 58);
  }

  // A record of that id with duration above 0 is listed. Final, so that the engine's own callers ask it in place.
  [[gnu::always_inline]] bool hadEffect(std::string_view id) const final { return activeRecord(id) != nullptr; }
  // Which of the ids (bit i for the i-th, at most 32) are active, in one walk of the lists.
  [[gnu::always_inline]] uint32_t activeEffects(std::initializer_list<std::string_view> ids) const {
    uint64_t wanted = 0;
    for (const std::string_view id : ids) wanted |= idBit(idKey(id));
    return mayHoldAnyOf(wanted, true, true) ? activeEffectsListed(ids) : 0;
  }
  bool hadAnyEffect(std::initializer_list<std::string_view> ids) const { return activeEffects(ids) != 0; }
  // The bits of a set of ids, for a caller that walks the lists for the same ids on every hit (worked out once);
  // false when the buffs (debuffs) surely hold no record of any of them, whatever its duration.
  static uint64_t idBits(std::span<const std::string_view> ids);
  [[gnu::always_inline]] bool mayHoldAnyOf(uint64_t bits, bool buffs, bool debuffs) const {
    index();
    return ((buffs ? m_presentBits[0] : 0) | (debuffs ? m_presentBits[1] : 0)) & bits;
  }
  // The first such record (buffs first), or a new empty record.
  EffectRecord getEffect(std::string_view id) const;
  // The same record where the list holds it, or null: hadEffect and getEffect in one walk, and nothing made.
  [[gnu::always_inline]] platform::Value* activeRecord(std::string_view id) const {
    const uint64_t key = idKey(id);
    return mayHoldAnyOf(idBit(key), true, true) ? activeRecordListed(key, id) : nullptr;
  }
  // The buffs followed by the debuffs.
  EffectList getActiveEffects() const;
  // The records of the family's ids, in list order, whatever their duration.
  EffectList getActiveBuff(std::string_view family = "") const;
  EffectList getActiveDebuff(std::string_view family = "") const;
  // The ids of a stat family; "" is every catalogue buff (debuff) id.
  std::span<const std::string_view> getEnabledBuffsFor(std::string_view family) const;
  std::span<const std::string_view> getEnabledDebuffsFor(std::string_view family) const;
  // One of the catalogue's lock effects is active.
  bool isUnderLockDebuffs() const;
  // Sum of the family's active buff amounts less its active debuff amounts.
  double getNetStatModifier(std::string_view family) const;
  // The skill a "titan_mode" record copies; the distinct copies of the active ones, buffs first.
  static std::string titanCopyOf(const platform::Value& record);
  std::vector<std::string> getTitanCopySkills() const;
  bool hasTitanCopy(std::string_view skillId) const;

  // --- torment spirits (EffectsTorment.cpp) ----------------------------------------------------------------------
  // The summoning skills, each with whether a recast needs the caster's spirits dead; the slots spirits may take.
  static const std::map<std::string, bool, std::less<>>& TORMENT_SKILLS();
  static constexpr int32_t TORMENT_FIRST_SLOT = 1, TORMENT_LAST_SLOT = 2;
  // The skill is an id ("skill_1325", anything from ":" on cut off) or a record with `skill_id` or `id`.
  static bool isTormentSpiritSkill(const platform::Value& skill);
  static bool tormentRecastNeedsDeath(const platform::Value& skill);
  // Whether this unit may use the skill now; with showMessages the refusal is told in a message box.
  bool canUseTormentSpiritSkill(const platform::Value& skill, bool showMessages = true);
  // The summon effect landed on the owner: spirits are refilled or made in the free slots 1 and 2 of its side.
  void handleTormentSpirits(const std::shared_ptr<Combatant>& owner, const platform::Value& effect);

  // --- applying ---------------------------------------------------------------------------------------------------
  // Builds the record and hands it to addBuff or addDebuff; rolls nothing.
  void addEffect(std::string_view kind, std::string_view id, std::string_view name, int32_t amount,
                 std::string_view calcType = "", int32_t duration = 0, int32_t chance = 100,
                 std::string_view countdown = "immediately");
  // Apply a record to the unit (the given one, else this manager's). The record is the caller's: the engine writes
  // into it (catalogue name, lock flag, source) and stores a copy. A second application of a stored id refreshes
  // that record in place instead of stacking. A record handed over (an rvalue) becomes the stored one itself, with
  // the same fields the copy would have had. A record only lent (const) is never written: it is copied where it is
  // stored or where the engine must change it, and lands as the caller's own would.
  void addBuff(platform::Value& record, const std::shared_ptr<Combatant>& unit = nullptr);
  void addBuff(platform::Value&& record, const std::shared_ptr<Combatant>& unit = nullptr);
  void addBuff(const platform::Value& record, const std::shared_ptr<Combatant>& unit = nullptr);
  void addDebuff(platform::Value& record, const std::shared_ptr<Combatant>& unit = nullptr, bool = false);
  void addDebuff(platform::Value&& record, const std::shared_ptr<Combatant>& unit = nullptr);
  void addDebuff(const platform::Value& record, const std::shared_ptr<Combatant>& unit = nullptr);
  // One roll; on success every buff (debuff) of the catalogue gains the record's amount in turns.
  void handleAddBuffDuration(const platform::Value& record);
  void handleAddDebuffDuration(const platform::Value& record);

  // --- resistances and rebounds -----------------------------------------------------------------------------------
  // The talent "skill_1110" sets the unit's one-hit resist flag by a roll.
  void getDebuffResistByTalent();
  int32_t getResistPoisonPrcByTalent() const;
  // False when the unit refuses a stun that a strike-back would give it.
  bool getAcceptChance(std::string_view id);
  // A genjutsu cast at this character rebounds onto its caster.
  bool checkReboundEffects();
  // Asked on the attacker's manager when a poison lands on the target: its talent may add chaos and a pending heal.
  void getChanceToInflictChaosByTalent(const std::shared_ptr<Combatant>& target);
  static bool hasDebuffResist(const Combatant* unit);

  // --- skill-use rules, purify, wake and landed-effect recoveries ---------------------------------------------------
  // False, with a message when the trigger was a click, when a locking debuff forbids the skill.
  bool canPlayerUseSkill(std::string_view team, int32_t slot, const platform::Value& skillInfo, bool clicked);
  void purifyPlayer(std::string_view text = "Purify", std::string_view source = "");
  void checkRecoverHPAfterPurified();
  void checkRecoverCPAfterPurified();
  void wakePlayer();
  void showCombustion();
  void checkAddHealthAfterGotBuff();
  void checkAddCPAfterGotBuff();
  // A new action of this unit: the action counter grows and the buff-landed recoveries may run again.
  void resetHasAddedHpCpEffects();
  // The gear recovery over the rows of those ids: percent rows take their share of the maximum.
  int32_t sumGearRecovery(std::initializer_list<std::string_view> ids, int32_t maximum, std::string_view field);

  // --- unit -------------------------------------------------------------------------------------------------------
  std::shared_ptr<Combatant> getCurrentModel() const;
  void setModel(const std::shared_ptr<Combatant>& unit);

  // --- list maintenance -------------------------------------------------------------------------------------------
  // Takes every record of that id out of both lists and sorts the rest back into buffs and debuffs.
  void removeEffect(std::string_view id);
  void clearAllEffect();
  // Redraws the shield overlays of the unit's holder.
  void refreshBuffDebuffIcons();
  // Sorts the records (buffs first, then debuffs) into the two lists by their type and routing flags.
  void rebuildLists(const EffectList& records);

  // --- passive queries of talents, senjutsu and gear (characters; other kinds get the neutral answer) ---------------
  // Passives are off: switched off at death while HP is at most 0, or by "disable_passives" /
  // "disable_passive_talent".
  bool arePassivesDisabled(const Combatant* unit) const;
  bool arePassivesDisabled() const override;
  // The unit has a character record, has learned the talent, and its passives are on.
  bool passiveTalentOn(const Combatant* unit, std::string_view talentId) const;
  // The entries of a talent or senjutsu list text ("id:level" joined by ","), cut at ":"; shorter entries skipped.
  static std::vector<std::pair<std::string, std::string>> skillEntries(std::string_view list);
  // The first row of that effect id in a list, or null.
  static const platform::Value* findEffectRow(const platform::Value& list, std::string_view effectId);
  // The sum of the talents' and senjutsu's passive-stat rows of a field ("number" or "percent"), in scope.
  double sumPassiveStatFor(const Combatant* unit, std::string_view field, std::string_view kind) const;
  // (base + number sum) x (1 + percent sum / 100); the base untouched when both sums are 0.
  double applyPassiveSheetStat(const Combatant* unit, std::string_view field, double base) const;

  // Talent-row queries: the named fields of the level row of a talent that is on; the neutral value otherwise.
  int32_t getReduceTaijutsuImprove() const;
  int32_t getIncreaseAccuracyByTalent() const;
  int32_t getIncreaseDodgeByTalent() const;
  platform::Value checkIncreaseRecoverItemFromTalent() const;
  // A talent's roll as figures: asked on every hit, so it makes no record.
  struct TalentRoll {
    double chance { 0 }, amount { 0 }, duration { 0 };
  };
  TalentRoll getChanceToRecoverPercentHPCP() const;  // chance, amount
  TalentRoll getCaptureChanceFromSilhouette() const;
  TalentRoll getWeakenEnemyChanceByAttack() const;  // chance, amount, duration
  TalentRoll getFreezeEnemyChanceByAttack() const;  // chance, duration
  TalentRoll getRecoverHPAfterDealingDmgByTalent() const;  // chance_to_recover, amount_recover_hp
  int32_t getResistStunPrcByTalent() const;
  TalentRoll getReboundAndReboundAmountChance() const;  // chance_to_rebound, amount_rebound
  double getReboundAsDamageByTalent() const;
  double getStunChanceAfterReboundByTalent() const;
  int32_t getIgnoreDodgeBySenjutsu() const;
  // The first (every passive, duration 0) effect row of that id in the learned talents' level rows, read in place
  // (it stands until the level tables are filled anew), or null.
  const platform::Value* getTalentPassiveEffect(const Combatant* unit, std::string_view effectId) const;
  platform::Value getTalentPassiveEffects(const Combatant* unit, std::string_view effectId) const;
  // The effect row of that id for a skill: from the caster's talent or senjutsu level row, else the skill's rows.
  std::optional<platform::Value> getCastSkillEffect(const Combatant* unit, std::string_view skillId,
                                                    std::string_view effectId) const;
  // The attacker's "attack_extra_accuracy" amount times the defender's buffs.
  static int32_t getAttackExtraAccuracy(const Combatant* attacker, const Combatant* defender);
  // The attack in progress counts as taijutsu.
  bool isTaijutsuAttack() const;
  // After paying a jutsu's or talent's CP: the passive cast heals of that skill.
  void checkCastHeal(std::string_view skillId);
  double getReduceDamageTakenByTalent(const Combatant* unit) const;
  int32_t getRecoverCPAmountFromDealtDmg() const;
  // Gear queries.
  int32_t getDodgeIgnore();
  int32_t getParryStunTurns();
  platform::Value getRecoverHPFromPassive();
  platform::Value getPassiveSenjutsuSkills() const;

  platform::Value getActivateUnyielding() const;
  platform::Value getActivateEOMRevive() const;
  // Whether the level row above names effects, asked without copying it (the death rules ask on every loss).
  bool activatesUnyielding() const;
  bool activatesEOMRevive() const;
  platform::Value getActivateDeathTrigger() const;
  int32_t getIncreaseChargeCPByTalent() const;
  double getIncreaseChargeCPByEquippedSet();
  double getIncreaseChargeCPByEffect() const;
  double getDecreaseChargeCPByEffect() const;
  int32_t getCpReductionBySenjutsu() const;
  int32_t getUseChanceToUseSkillWithoutCP() const;
  // The talent "skill_1057" waives a skill's cost when its chance is at least a roll ("Future Vision").
  bool noCPCostFromTalent();
  // Gear that heals on charging ("charge_hp_recover", "increase_hp_charge").
  void checkRecoverHPAfterCharge(int32_t cpGained);

  // --- gear effect lists ------------------------------------------------------------------------------------------
  // Weapon, back item and accessory rows (fewer under "disable_weapon_effect", none under "disable_items_effect"),
  // rebuilt when either switch changes.
  const platform::Value& getAllCharacterSetEffects() override;
  // The same lists, held: a rebuild makes new lists and leaves the held ones as they were.
  std::shared_ptr<const platform::Value> heldSetEffects();
  // The gear rows whose effect raises (or lowers) the family.
  platform::Value getEquippedSetForEffects(std::string_view family, bool raising = true);
  // The same rows, in place: they stand until the gear lists are rebuilt.
  void getEquippedSetForEffects(std::string_view family, bool raising, std::vector<const platform::Value*>& out);
  // The weapon's base damage raised by the passive "weapon_damage" percent.
  int32_t applyWeaponBaseDamage(int32_t damage);
  // The gear critical-damage bonus of that calc type.
  int32_t getIncreaseCriticalByPassiveEffects(std::string_view calcType);

  // --- instant effects and drains -----------------------------------------------------------------------------------
  // The talent "skill_1054" heal of a unit that takes HP or CP from another: its amount when the roll passes.
  int32_t getRecoverWhenHPReducedByTalent();
  static void drainHP(Combatant& victim, Combatant& taker, const platform::Value& record);
  static void drainCP(Combatant& victim, Combatant& taker, const platform::Value& record);
  static void drainSP(Combatant& victim, Combatant& taker, const platform::Value& record);
  static void absorbHpToSP(Combatant& victim, Combatant& taker, const platform::Value& record);
  static void drainPetSP(Combatant& victim, Combatant& master, const platform::Value& record);
  static void reduceSPFromEffect(Combatant& unit, const platform::Value& record);
  // Called at the very start of the unit's turn: "snake_shadow" at 5, 3 or 1 turns left brings chaos.
  void checkForSnakeShadow(const std::shared_ptr<Combatant>& unit);
  // The drain of a "parasite" record: its source heals what the unit whose turn starts loses.
  void parasiteDrain(const platform::Value& record);

  // --- the damage of a hit and its triggers -------------------------------------------------------------------------
  // The battle's damage step calls these for every target that takes a hit. The attacker and defender that the
  // triggers name are the battle's current ones at the call.
  using UnitRef = std::shared_ptr<Combatant>;
  // What a collector of damage terms gives: damage points, and percentages applied one after another in list order
  // (each application rounded, so the order is part of the result).
  struct ModifierPair {
    int32_t additive { 0 };
    std::vector<double> multiplicative;
  };
  // The most that a defender's summed passive cutting percentages may remove.
  static constexpr int32_t PASSIVE_DAMAGE_REDUCTION_CAP = 75;
  // On the attacker's manager: the hit's base damage through the raising terms, the clan training hall, the
  // critical multiplier and the cutting terms, to the damage the defender is asked to take. Never below 0; shows
  // nothing.
  int32_t calculateDamage(int32_t damage, const UnitRef& defender);
  // The first and last of those stages on their own.
  int32_t increaseDamage(int32_t damage, Combatant* defender);
  int32_t decreaseDamage(int32_t damage, Combatant* defender);
  // On the attacker's manager, for jutsu hits: the per-enemy element rule on the base damage.
  int32_t addElementalDamage(int32_t damage, int32_t skillType, const UnitRef& defender);
  // The collectors of the pipeline's terms.
  ModifierPair increaseDamageFromPassive_Buff(Combatant* attacker);
  ModifierPair decreaseDamageFromPassive_Buff(Combatant* defender);
  // The talent and senjutsu damage rules of the unit (0 when the rule does not apply).
  double checkIncreaseDamageFromChakraConvergence(Combatant* unit) const;
  double checkIncreaseDamageFromUltimateEvolution(Combatant* unit) const;
  double checkIncreaseDamageFromEssenceOfTime(Combatant* unit) const;
  double checkIncreaseDamageFromMarionette(Combatant* unit) const;
  double checkIncreaseDamageFromExtrimities(Combatant* unit) const;
  double checkIncreaseDamageFromExplosiveLava(Combatant* unit) const;
  double checkIncreaseDamageFromMountainFlavor(Combatant* unit) const;
  double checkIncreaseDamageFromSlugEarthMastery(Combatant* unit) const;
  // Reactive-force chance points of senjutsu "skill_3204" for the manager's own unit.
  double getIncreaseReactiveFromSlugEarthMastery() const;
  // The value of one "power_up_by_hp" gear row for the unit.
  static int32_t applyPowerUpByHP(const Combatant& unit, const platform::Value& row);
  // The summed `increase_critical_damage` of the unit's talent levels; 0 while its passives are off.
  double talentCriticalDamageFor(const Combatant* unit) const;
  // The stored level row of a talent (senjutsu) at the unit's level of it, read in place and never written; an
  // empty object when there is none.
  const platform::Value& talentLevel(const Combatant* unit, std::string_view talentId) const;
  const platform::Value& senjutsuLevel(const Combatant* unit, std::string_view skillId) const;

  // The triggered-effect builder: one roll, and on a chance at least the roll the record is given to the target as
  // a debuff (or a buff). The eleventh argument is accepted for its callers and not read.
  void checkPassiveEffectToActiveAfterBeingHit(const UnitRef& target, int32_t chance, int32_t duration, int32_t amount,
                                               std::string_view calcType, std::string_view effectId,
                                               bool isDebuff = true, bool switchAttDef = false,
                                               std::string_view name = "", bool passive = false, bool ignored = false,
                                               bool noDisperse = false);
  // On the hit unit's manager: the defender's effects that strike back at the attacker, the attacker's capture
  // talent, and the attacker's theft debuff (its HP cost paid once per action, its gain to every target).
  void checkRandomLock();
  void checkBurnAfterDidDamage();
  void checkLavaShield();
  void checkCapture();
  void checkBleedingAfterDidDamage();
  void checkStunAfterDidDamage();
  void checkDisorientAttacker();
  void checkSlowAttacker();
  void checkReduceHPAttacker();
  void checkTheft();
  // A hit character's buffs and gear that answer the hit; other kinds have none. The third argument is accepted
  // for the battle's call and changes nothing.
  void checkPassiveEffectsAfterBeingHit(const UnitRef& hitUnit, const UnitRef& attacker, bool zeroHit = false);
  // On the damaged unit's manager once a plain hit has really lowered its HP, in this order.
  void checkDeductAttackerCP();
  void checkInstantDeductAttackerHP();
  void checkRecoverEnemyHPAfterDidDamage();
  void checkRecoverHpIfUserIsUnderBloodlust();
  void checkReduceWindCD();
  // Critical-hit triggers from the attacker's gear: the first two given to the target, the last two to the attacker.
  void checkBurnAfterCritical(const UnitRef& target);
  void checkStunAfterCritical(const UnitRef& target);
  void checkRecoverHPAfterCritical(const UnitRef& attacker);
  void checkConcentrationAfterCritical(const UnitRef& attacker);
  // Dodge triggers, on the manager of the unit that dodged.
  void checkAddHPAfterDodge();
  void checkStrengthenAfterDodgedTheAttack();
  // On the hit unit's manager after its HP loss, with the damage handed to it: reactive force, rebound, reflect.
  void checkReboundAfterHPDeduct(int32_t damage);
  // The whole-number reactive-force chance of a unit (0 for none).
  int32_t getReactiveForceChance(const UnitRef& model);
  // After every CP loss the health manager applies: the Meridian Kekkai talent may hurt and stun the attacker.
  void activateMeridianKekkai(int32_t cpLoss, std::string_view label, int32_t cpBefore);
  void checkForReboundAsDamage(int32_t cpLoss, int32_t cpBefore);

  // --- on-hit-taken, low-CP and after-damage triggers (EffectsTriggers.cpp) -----------------------------------------
  // The trigger objects a character's talent and senjutsu level rows hold under the key, in list order (talents
  // first), each with `skill_id` set to the skill holding it when it has none; empty while its passives are off.
  platform::Value getOnHitTakenTriggers(const Combatant* model, std::string_view key = "on_hit_taken") const;
  // The same triggers read in place, with the id of the skill holding each: f(id, trigger), nothing copied.
  template <class F>
  void forEachLevelTrigger(const Combatant* model, std::string_view key, F&& f) const {
    std::string_view lists[2];
    if (!triggerLists(model, lists)) return;
    for (const bool talents : { true, false })
      for (const auto& [id, row] : levelRows(lists[talents ? 0 : 1], talents).rows)
        if (const platform::Value& trigger = platform::at(*row, key); trigger.is_object())
          f(std::string_view(id), trigger);
  }
  platform::Value getOnLowCpTriggers(const Combatant* model) const { return getOnHitTakenTriggers(model, "on_low_cp"); }
  // After a CP loss left the unit at currentCP: each low-CP trigger whose threshold is above it fires once a battle,
  // rolling its debuff (a stun by default) on every living opposing unit.
  void checkLowCpTrigger(int32_t currentCP);
  // The keys of the low-CP triggers that already fired for this unit.
  std::set<std::string, std::less<>> lowCpFired;
  // The defender's blind-and-numb talent may blind and numb the attacker.
  void checkBlindAttackerPassive(const UnitRef& defender, const UnitRef& attacker);
  // The hit unit's talent "skill_1107" raises a damage-cutting buff after a big enough hit.
  void calculateChanceFromTalent_Wolfram(int32_t damage);
  // The attacker's weaken and freeze talents and passive freeze chance, on the hit unit.
  void checkWeakenEnemy();
  void checkFreezeEnemy();
  // After a plain hit really lowered HP by damage: the attacker regains CP and HP from the damage it dealt, and the
  // hit character's gear may heal it.
  void checkRestoreCPAfterDealtDamage(int32_t damage);
  void checkRecoverHPAfterHealthDeduct(int32_t damage);
  void checkRecoverHPAfterAttacked(const UnitRef& model);

  // --- copy, steal and buff theft (EffectsTheft.cpp) -------------------------------------------------------------
  // The caster of "skill_3005" takes one of the defender's ready jutsu into BattleVars::STEAL_JUTSU_ID and puts it
  // on cooldown for the defender.
  bool checkStealJutsu();
  // The unit's action-bar jutsu that are off cooldown, in bar order; without any bar buttons, its equipped skills.
  static std::vector<std::string> checkEnemiesSkill(const Combatant& model);
  // Moves up to max randomly chosen buffs (never "unyielding" or one marked no_disperse) from victim to thief, as
  // they are; the number moved.
  static int32_t stealBuffsFrom(const UnitRef& thief, const UnitRef& victim, int32_t max);
  // The weapon attacker's talent "chance_to_absorb_buff" takes buffs from the defender.
  void checkStealBuffPassiveAfterDidDamage();

  // --- hit-side immunities, item bonus and teammate revive (EffectsHitChecks.cpp) --------------------------------
  bool isBurnImmune();
  // Each "immune_internal_injury" gear row passes on a plain uniform draw below its chance (100 without one).
  bool isInternalInjuryImmune();
  // A restoring item's amount of kind "hp" or "cp", raised by the talent "skill_1045" and then the gear, each bonus
  // on the amount already raised.
  int32_t increaseRecoverByEffects(int32_t amount, std::string_view kind);
  // The unit pays its share of HP and every fallen teammate of its side stands again with a share of its maxima.
  void reviveTeammates(const platform::Value& effect);
  // Effect actions of the hit step: the senjutsu "skill_3107" lets the hit unit shed the hit; the attacker's
  // "skill_3009" takes a share of its own max HP from the target; a "transform" costs the hit unit CP.
  bool checkForShedding();
  void checkForPowerofToad(const UnitRef& target);
  void handlingTransform(int32_t damage);
  // The skill type (1 to 5) an "increase_<element>_cd" id names; 0 for any other id.
  static int32_t checkIncreaseElementCooldown(std::string_view effectId);

  // --- what the after-attack chain asks of a hit unit --------------------------------------------------------------
  // Serene mind: a gear "serene_mind_item" row passes its chance, or "serene_mind" is active.
  bool checkSereneMind();
  // A character under "counter_effect" owning "skill_7036" ("skill_7037") saves "skill_7038" ("skill_7039") as the
  // counter strike in BattleVars::COPY_SKILL_ID_SAVE.
  bool dealCounterSkill();
  // A hit character copies the jutsu: its copy talent chance plus passive copy chance (at most 100) against a roll;
  // never after its talent revive or under a lock. The copied id (or "") goes to BattleVars::COPY_SKILL_ID_SAVE.
  bool checkCopySkill(std::string_view skillId);
  // The attacker's light-matter and dark-matter talents: a roll against the talent row's chance.
  bool handleLightMatter();
  bool handleDarkMatter();
  // After the unit's attack: its curse of that id costs it the amount per target hit (a percent of its maximum HP
  // for a percent record); the HP it actually lost.
  int32_t checkAoeAttackerDamage(std::string_view effectId, int32_t hits);
  // After a weapon attack: "weapon_attack_penalty" costs the unit HP and CP.
  void checkWeaponAttackPenalty();

  // --- the turn start ---------------------------------------------------------------------------------------------
  // The tick: every record acts once and shows its turns left; gives the turn-skip status ("" to act normally,
  // "stun", "chaos", "barrier", "meridian_seal", or the id of the last ticked lock record).
  std::string showActiveEffects();
  // One record's per-turn HP, CP and SP changes; appends its id to the list when it takes part in the status.
  std::vector<std::string>& handleEffectIfImmediately(const EffectRecord& record, std::vector<std::string>& statusIds);
  // base + the record's amount of that field, as a percent of total for a percent record.
  static int32_t increaseOrDecreaseByObject(double base, double total, const platform::Value* record,
                                            std::string_view field = "amount");
  // The countdown by each id's countdown type; ended records leave and the lists are rebuilt.
  void deductDurationOfEffects();
  void checkPurifyOnRoundStart();
  std::string skipStatusStillActive(const std::string& status) const;
  // The character's per-turn gear, set and passive effects.
  void checkPassiveEffects();
  int32_t checkRecoverHPFromTalent();
  int32_t checkRecoverCPFromTalent();
  double getRecoverHPPercectByTalent();

  // --- cooldown cuts of talents and senjutsu ------------------------------------------------------------------------
  bool getCooldownReduceFromTalent(std::string_view skillId);
  int32_t getCooldownReduceBySenjutsu(std::string_view skillId);
  int32_t getCooldownDecreaseForSkills();
  bool checkTempForTalent(std::string_view skillId);
  bool checkTempForSenjutsu(std::string_view skillId);
  std::vector<std::string> cooldownListFromTalent { "" }, cooldownListFromSenjutsu { "" };
  std::vector<bool> tempt_skills_used_for_talent { false }, tempt_skills_used_for_senjutsu { false };

  // --- maxima that ended effects raised or cut ----------------------------------------------------------------------
  // Turn-start restores: max CP cut by "meridian_cut_off", by "decrease_max_cp" and "botched", and the raises and
  // gear cuts of the effects that have ended (a "self_love" in its last turn stuns and bleeds its holder).
  void checkMeridianCutOffFinish();
  void checkDecreaseMaxCPFinish();
  void checkIncreaseMaxHPCPFinish();
  // Gives back every raise and cut whose effect is no longer active.
  void restoreEndedMaxima();

  // --- a plain hit on its way into HP, and damage moved elsewhere -------------------------------------------------
  // On the hit unit's manager, for a hit with the plain label "-" while "fast_forward" is not active: absorptions,
  // throw-backs and CP shields; gives the damage left for the HP shield and HP.
  int32_t checkReduceHealthEffects(const UnitRef& model, int32_t damage);
  // The talent's CP shield ("Snow CP Shield -") and the gear's ("Chakra Shield -"): the damage left.
  int32_t applyPassiveCpShield(const UnitRef& model, int32_t damage);
  int32_t applyGearCpShield(const UnitRef& model, int32_t damage);
  // On the defender's manager with the hit unit and the damage after the pipeline: gear that heals part of the hit
  // (the damage goes on unchanged), and gear and passives that turn it into CP.
  int32_t checkAbsorbDamage(const UnitRef& target, int32_t damage);
  void checkDamageToCP(const UnitRef& target, int32_t damage);
  // Banks what room the "defer" buff has left; gives the part not banked. The bank falls due, with its heal block,
  // at the first turn start after the buff has ended.
  int32_t bankDeferredDamage(int32_t damage);
  void checkDeferFinish();
  // While a skill's or talent's CP is paid: gear and passives that heal by the cost.
  void checkConsumeCPToHealth(HealthManager& health, int32_t cpCost);

  // --- turn-start grants and restores (EffectsTurnStart.cpp) -------------------------------------------------------
  // For this turn: a character with the senjutsu "skill_3006" at or below its level row's `hp_condition` percent of
  // health gets "toad_concentration" (`amount`) and "toad_attention" (`increase_accuracy`); each gear row
  // "accuracy_up_below_hp" whose `chance` percent of max HP the unit is below grants "increase_accuracy".
  void getCriticalAndAccuracyWhenHPBelow();
  void getAccuracyBelowHP();
  // Once this unit's "domain_expansion" has ended, the background it changed returns to the battle's first one.
  void checkBackgroundChangeFinish();

  // --- stored damage ("fast_forward") -----------------------------------------------------------------------------
  void calculateKnowledgeOfTime(int32_t damage);
  // Pays out the stored damage when "fast_forward" has at most one turn left.
  void resetKnowledgeOfTime();

  // --- the stat rules' questions ----------------------------------------------------------------------------------
  int32_t getIncreaseMaxHPByTalent(int32_t hp) override;
  int32_t getIncreaseMaxHPBySenjutsu(int32_t hp) override;
  int32_t getIncreaseMaxCPBySenjutsu(int32_t cp) override;
  double getIncreaseMaxCPByTalent() override;
  void getActiveBuff(std::string_view kind, std::vector<const platform::Value*>& out) const override;
  void getActiveDebuff(std::string_view kind, std::vector<const platform::Value*>& out) const override;
  int32_t checkForIncreasePurifyFromHPPercentage() const override;
  double getGearAgilityFromMaxHp() override;

  std::shared_ptr<const platform::Value> allSetEffects =
      std::make_shared<const platform::Value>(platform::Value::array());
  bool lastDisableWeaponState { false };
  bool lastDisableItemsState { false };

  void destroy();

 private:
  // A "+BUFF" or "+DEBUFF" line for the skill test lab's log.
  void labLine(std::string_view kind, const platform::Value& record) const;
  bool matterRoll(std::string_view talentId, std::string_view field) const;
  bool passiveRowInScope(const platform::Value& row) const;
  double sumPassiveStatIn(std::string_view list, bool isTalent, std::string_view field, std::string_view kind) const;
  // Adds the field's "number" and "percent" stats of one list to the sums given (a kind given no sum is passed by).
  void addPassiveStatsIn(std::string_view list, bool isTalent, std::string_view field, double* number,
                         double* percent) const;
  // sumPassiveStatFor of both kinds, from one look at the unit and one walk of each list.
  struct PassiveSums {
    double number { 0 };
    double percent { 0 };
  };
  PassiveSums sumPassiveStatsFor(const Combatant* unit, std::string_view field) const;
  bool m_builtGear { false };
  // The gear rows of each family asked for, worked out once per gear lists. The lists they were read from are held,
  // so lists made anew can never be taken for them.
  struct GearFamily {
    std::string family;
    bool raising { true };
    std::vector<const platform::Value*> rows;
  };
  std::shared_ptr<const platform::Value> m_gearFamiliesOf;
  std::vector<GearFamily> m_gearFamilies;
  // The skill that scopes the passive stat sums while a cast heal is worked out.
  std::string _passiveScopeSkill;

  std::shared_ptr<Combatant> unitFor(const std::shared_ptr<Combatant>& given) const;
  static EffectRecord cloneEffect(const platform::Value& record);
  // The stored form of a record that is handed over: moved, not copied, then given what cloneEffect gives a copy.
  static EffectRecord storeEffect(platform::Value&& record);
  // The record being applied and whose it is (EffectsApply.cpp).
  struct Incoming;
  void applyBuff(Incoming& record, const std::shared_ptr<Combatant>& given);
  void applyDebuff(Incoming& record, const std::shared_ptr<Combatant>& given);
  // lockFlag: the record counts as carrying `add_in_array` (a lent record is not given the field).
  bool replaceEffect(const EffectList& list, const platform::Value& incoming, Combatant& unit, bool lockFlag = false);
  // A maximum-CP raise takes the record's `amount_cp` when above 0, else its `amount`; the record is only read.
  void raiseMaxima(std::string_view id, const platform::Value& record, HealthManager& health);
  void cutMaxima(std::string_view id, const platform::Value& record, Combatant& unit, HealthManager& health);
  std::optional<std::string> immunityOf(Combatant& unit, std::string_view id);
  bool gearRowPresent(std::initializer_list<std::string_view> ids);
  bool immuneToInternalInjury();
  bool rollDebuffRebound(Combatant& target, Incoming& record);
  bool rollDebuffResist(Combatant& target);
  std::optional<std::string> rollStatusResist(Combatant& target, const platform::Value& record);
  int32_t gearStatusResist(const std::vector<std::string_view>& ids);
  void checkRandomS16(const platform::Value& record, const std::shared_ptr<Combatant>& unit);
  void onDebuffLanded(Combatant& unit);
  // Reads the record where it stands; the few effects that change it write through the Incoming (a lent one is
  // copied then).
  void handleInstantEffect(Incoming& record, Combatant& unit);
  platform::Value applyWeaponEfficiency(const Combatant* unit, platform::Value rows) const;

  // The damage stages and their collectors; a collector appends its terms to the pair it is given.
  int32_t increaseFromPassiveEffects_Clan(int32_t damage, Combatant* attacker);
  int32_t calculateCriticalDamage(int32_t damage);
  void collectPassiveRaising(Combatant* attacker, ModifierPair& out);
  void collectPassiveCutting(Combatant* defender, ModifierPair& out);
  void collectActiveRaising(Combatant* attacker, Combatant* defender, ModifierPair& out);
  void collectActiveCutting(Combatant* attacker, Combatant* defender, ModifierPair& out);
  void gearExposeDefence(Combatant* defender, ModifierPair& out);
  // The reactive debuffs that roll against the defender's record chance.
  void giveRolledReaction(std::string_view id, std::string_view effect, std::string_view name,
                          std::string_view countdown, bool ownCalc);
  // The terms of the stage in progress: one pair reused by every hit, so the hot path allocates nothing.
  ModifierPair m_scratch;
  // Room for the terms of a busy hit, made with the manager.
  static constexpr size_t TERMS_ROOM = 16;
  // Makes the game thread's kept room for the turn start's walks and texts, while a battle loads.
  static void keepTurnRoom();

  // f(id, row) for each entry of a talent or senjutsu list text that has a level row. The rows are looked up once
  // per list text and table contents and then read in place: the lists do not change within a battle.
  void forEachLevelRow(std::string_view list, bool talents,
                       const std::function<void(std::string_view, const platform::Value&)>& f) const;
  static const platform::Value& emptyLevelRow();
  // One `passive_stats` row of those levels, laid out for the sums: a row limited to an element or to skills keeps
  // a copy of itself for the scope test.
  struct PassiveStat {
    std::string field;
    bool percent { false };
    double amount { 0 };
    bool scoped { false };
    platform::Value scope;
  };
  struct LevelRows {
    std::vector<std::pair<std::string, std::shared_ptr<platform::Value>>> rows;
    std::vector<PassiveStat> stats;
    // The first `effects` row of each effect id (as findEffectRow compares it) over the levels, in list order.
    std::vector<std::pair<std::string, const platform::Value*>> firstEffects;
  };
  // Kept per list text for every unit alike, and dropped whenever a level table is filled anew.
  static const LevelRows& levelRows(std::string_view list, bool talents);
  // The talent and senjutsu list texts of a character whose passives are on; false for any other unit.
  bool triggerLists(const Combatant* model, std::string_view (&lists)[2]) const;

  // The stored records by id, buffs first and each list in its order: the queries compare keys here instead of
  // reading every record's `effect`, and read a record itself only where the key matches. Made again on the first
  // query after the lists change.
  struct Indexed {
    uint64_t key;
    EffectRecord record;
  };
  // Read on every query: made again only when the lists have changed.
  const std::vector<Indexed>& index() const { return m_indexStale ? rebuildIndex() : m_index; }
  // The walks of activeRecord and activeEffects, once the mask tells that the lists may hold the id(s).
  platform::Value* activeRecordListed(uint64_t key, std::string_view id) const;
  uint32_t activeEffectsListed(std::initializer_list<std::string_view> ids) const;
  const std::vector<Indexed>& rebuildIndex() const;
  // The entries of the buffs (the first ones) or of the debuffs.
  std::span<const Indexed> indexed(bool debuffs) const;
  // f(record) for each record of the buffs (debuffs) whose id is one of the stat family's, in list order.
  template <class F>
  void eachOfFamily(bool debuffs, std::string_view family, F&& f) const;
  void listsChanged() {
    m_index.clear();
    m_indexStale = true;
  }

  // The stored records, under the names the game's design gives the two lists.
  // NOLINTBEGIN(readability-identifier-naming)
  EffectList dataBuff;
  EffectList dataDebuff;
  // NOLINTEND(readability-identifier-naming)
  mutable std::vector<Indexed> m_index;
  mutable size_t m_indexedBuffs { 0 };
  // One bit (idBit) for each id the buffs (debuffs) hold, made with the index.
  mutable uint64_t m_presentBits[2] {};
  mutable bool m_indexStale { true };
  std::weak_ptr<Combatant> m_model;
  bool m_hasModel { false };
  // user_team's number among the four sides; a unit of another team name is looked for among the players.
  const int m_side;
};

// The list a record belongs in when the lists are rebuilt.
bool belongsInBuffs(const platform::Value& record);

}  // namespace dw
