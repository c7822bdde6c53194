#pragma once
// What the battle stat figures read of a character combatant. The combatant's character manager implements
// BattleStatUnit; its model's effects engine implements BattleStatEffects and its health figures BattleStatHealth.
// Every figure is asked afresh, so a figure changes as soon as an effect lands or ends.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"

namespace dw {

// The unit's health figures.
class BattleStatHealth {
 public:
  virtual ~BattleStatHealth() = default;
  virtual int32_t getCurrentHP() const = 0;
  virtual int32_t getMaxHP() const = 0;
};

// The effect queries the stat rules make of a unit's effects engine.
class BattleStatEffects {
 public:
  virtual ~BattleStatEffects() = default;

  // True while the unit's buff or debuff list holds a record of the effect with a duration above 0.
  virtual bool hadEffect(std::string_view effect) const = 0;
  // True when passives are off: switched off at death with HP at 0 or less, or by an active "disable_passives" or
  // "disable_passive_talent".
  virtual bool arePassivesDisabled() const = 0;

  // Talent and senjutsu bonuses to maximum HP and CP, granted only while passives are on (whole numbers, cut).
  virtual int32_t getIncreaseMaxHPByTalent(int32_t hp) = 0;
  virtual int32_t getIncreaseMaxHPBySenjutsu(int32_t hp) = 0;
  virtual int32_t getIncreaseMaxCPBySenjutsu(int32_t cp) = 0;
  // A percentage of maximum CP: that of the last of "skill_1010", "skill_1061", "skill_100001" whose passive is on.
  virtual double getIncreaseMaxCPByTalent() = 0;

  // The active buff (debuff) records whose effect belongs to the kind ("agility", "purify", "critical", "dodge",
  // "accuracy"), in list order, appended to out. Records stay owned by the effects engine.
  virtual void getActiveBuff(std::string_view kind, std::vector<const platform::Value*>& out) const = 0;
  virtual void getActiveDebuff(std::string_view kind, std::vector<const platform::Value*>& out) const = 0;

  // 100 while an active "cp_shield_and_increase_purify" applies at the unit's present CP, else 0.
  virtual int32_t checkForIncreasePurifyFromHPPercentage() const = 0;
  // The agility the gear gives from the unit's maximum HP, unrounded.
  virtual double getGearAgilityFromMaxHp() = 0;
  // The unit's gear rows as the effects engine gathers them: an array of row arrays (weapon, back item, accessory),
  // honouring the weapon- and item-disabling debuffs; no set rows.
  virtual const platform::Value& getAllCharacterSetEffects() = 0;
};

// A character combatant as the stat rules see it (its character manager).
class BattleStatUnit {
 public:
  virtual ~BattleStatUnit() = default;

  virtual int32_t getLevel() const = 0;
  virtual int32_t getEarthAttributes() const = 0;
  virtual int32_t getWaterAttributes() const = 0;
  virtual int32_t getWindAttributes() const = 0;
  virtual int32_t getLightningAttributes() const = 0;

  // Ids of the worn gear; the clothing and hairstyle count only in the set tally.
  virtual std::string_view getWeapon() const = 0;
  virtual std::string_view getBackItem() const = 0;
  virtual std::string_view getAccessory() const = 0;
  virtual std::string_view getClothing() const = 0;
  virtual std::string_view getHair() const = 0;

  // Talent and senjutsu lists ("id:level" entries joined by ","): the signed-in character's for the player's own
  // unit, else the unit's own; "" when none.
  virtual std::string_view getTalentSkillsString() const = 0;
  virtual std::string_view getSenjutsuSkillsString() const = 0;

  // True once the unit's action bar has loaded every skill (the unit's battle record is then rebuilt).
  virtual bool isActionsManagerLoaded() const = 0;
  // The unit's clan record (building levels `hot_spring`, `temple`), or null.
  virtual const platform::Value* characterClanData() const = 0;

  // The unit model's effects engine and health figures; null when the model has none.
  virtual BattleStatEffects* effects() const = 0;
  virtual const BattleStatHealth* health() const = 0;
};

}  // namespace dw
