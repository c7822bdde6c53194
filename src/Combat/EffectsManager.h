#pragma once
// The effect engine of one battle unit: its active buffs and debuffs, and the questions the battle, the health
// manager and the unit models ask about them.
//
// What a caller may rely on:
//   - Records are open key-value objects shared by reference: a change made through any reader is the record's
//     change. dataBuff and dataDebuff keep insertion order and may be read and spliced directly.
//   - A record is active while its `duration` is above 0; one at 0 stays listed until the next countdown removes it
//     (so it still counts in its stat family).
//   - Queries never fail: an absent id gives false, an empty record (never none), or an empty list.
//   - The unit is found through the battle at the moment of each call (getCurrentModel), unless setModel fixed it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Managers/BattleStatUnit.h"
#include "platform/value/Value.h"

namespace dw {

class Combatant;

using EffectRecord = std::shared_ptr<platform::Value>;
using EffectList = std::vector<EffectRecord>;

// A new shared record holding a copy of the value.
EffectRecord makeEffectRecord(platform::Value value);
// The plain pointers modifyChance takes.
std::vector<const platform::Value*> recordPointers(const EffectList& records);

class EffectsManager : public BattleStatEffects {
 public:
  EffectsManager(std::string team, int32_t slot);

  std::string user_team;
  int32_t user_number { 0 };
  EffectList dataBuff;
  EffectList dataDebuff;
  // Passives stay off while the unit lies dead after dying under disabled passives.
  bool passives_off_at_death { false };

  // --- queries ----------------------------------------------------------------------------------------------------
  // A record of that id with duration above 0 is listed.
  bool hadEffect(std::string_view id) const override;
  // The first such record (buffs first), or a new empty record.
  EffectRecord getEffect(std::string_view id) const;
  // The buffs followed by the debuffs.
  EffectList getActiveEffects() const;
  // The records of the family's ids, in list order, whatever their duration.
  EffectList getActiveBuff(std::string_view family = "") const;
  EffectList getActiveDebuff(std::string_view family = "") const;
  static std::span<const std::string_view> getEnabledBuffsFor(std::string_view family);
  static std::span<const std::string_view> getEnabledDebuffsFor(std::string_view family);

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
  // The level row of a talent (senjutsu) at the unit's level of it: a copy, or an empty object.
  platform::Value talentRow(const Combatant* unit, std::string_view talentId) const;
  platform::Value senjutsuRow(const Combatant* unit, std::string_view skillId) const;
  // The first row of that effect id in a list, or null.
  static const platform::Value* findEffectRow(const platform::Value& list, std::string_view effectId);
  // The sum of the talents' and senjutsu's passive-stat rows of a field ("number" or "percent"), in scope.
  double sumPassiveStatFor(const Combatant* unit, std::string_view field, std::string_view kind) const;
  // (base + number sum) x (1 + percent sum / 100); the base untouched when both sums are 0.
  double applyPassiveSheetStat(const Combatant* unit, std::string_view field, double base) const;

  platform::Value getActivateUnyielding() const;
  platform::Value getActivateEOMRevive() const;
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
  // The gear rows whose effect raises (or lowers) the family.
  platform::Value getEquippedSetForEffects(std::string_view family, bool raising = true);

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

  platform::Value allSetEffects = platform::Value::array();
  bool lastDisableWeaponState { false };
  bool lastDisableItemsState { false };

  void destroy();

 private:
  bool passiveRowInScope(const platform::Value& row) const;
  double sumPassiveStatIn(std::string_view list, bool isTalent, std::string_view field, std::string_view kind) const;
  bool builtGear_ { false };

  std::weak_ptr<Combatant> model_;
  bool hasModel_ { false };
};

// The list a record belongs in when the lists are rebuilt.
bool belongsInBuffs(const platform::Value& record);

}  // namespace dw
