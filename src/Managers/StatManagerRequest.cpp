/*
 * Computes one named stat figure for a caller's explicit inputs or for the character's record, and
 * the record's unrounded agility with its HP-based share. Both paths fill a StatRequest with
 * level, attributes, skill lists and gear effect groups, then hand it to figure, which runs the
 * stages. The named path first installs the caller's skill lists as static overrides, and resultOf
 * shapes the double it gets back.
 */
#include <cmath>

#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"

namespace dw {

namespace {

// Puts the request's list overrides back when it ends, however it ends.
struct OverrideScope {
  // Copied at construction, so the scope must exist before new lists are assigned; after that
  // there would be nothing old to put back.
  std::optional<std::string> talents = StatManager::temp_talent_skills;
  std::optional<std::string> senjutsu = StatManager::temp_senjutsu_skills;
  ~OverrideScope() {
    StatManager::temp_talent_skills = std::move(talents);
    StatManager::temp_senjutsu_skills = std::move(senjutsu);
  }
};

// The first four figures come back as integers, the rest as text with one decimal: 12.25 becomes
// "12.3".
Value resultOf(StatFigure stat, double value) {
  switch (stat) {
    case StatFigure::hp:
    case StatFigure::cp:
    case StatFigure::sp:
    case StatFigure::agility: return platform::toInt(value);
    case StatFigure::none: return 0;
    default: return StatManager::oneDecimal(value);
  }
}

}  // namespace

Value StatManager::calculate_stats_with_data(std::string_view statType, int32_t level, int32_t earth, int32_t water,
                                             int32_t wind, int32_t lightning, std::string_view weaponId,
                                             std::string_view backItemId, std::string_view accessoryId,
                                             std::optional<std::string> talentSkills,
                                             std::optional<std::string> senjutsuSkills, std::string_view clothingId,
                                             std::string_view hairId) {
  StatFigure stat = statFigureFromName(statType);
  if (stat == StatFigure::none) return 0;
  OverrideScope scope;
  if (talentSkills) temp_talent_skills = std::move(talentSkills);
  if (senjutsuSkills) temp_senjutsu_skills = std::move(senjutsuSkills);

  StatRequest request;
  WornGear worn;
  // Either condition switches the whole request to the record; the attributes and other gear ids
  // passed in are then ignored, but the skill lists still count.
  if (weaponId.empty() || level == 0) {
    request.level = Character::intOf(Character::character_lvl);
    request.earth = Character::atrrib_earth;
    request.water = Character::atrrib_water;
    request.wind = Character::atrrib_wind;
    request.lightning = Character::atrrib_lightning;
    worn = { Character::character_weapon, Character::character_back_item, Character::character_accessory,
             Character::character_set, Character::character_hair };
  } else {
    request.level = level;
    request.earth = earth;
    request.water = water;
    request.wind = wind;
    request.lightning = lightning;
    worn = { weaponId, backItemId, accessoryId, clothingId, hairId };
  }
  // These are views, so the override strings and the record must stay unchanged until figure
  // returns.
  request.talents =
      temp_talent_skills ? std::string_view(*temp_talent_skills) : std::string_view(Character::character_talent_skills);
  request.senjutsu = temp_senjutsu_skills ? std::string_view(*temp_senjutsu_skills)
                                          : std::string_view(Character::character_senjutsu_skills);
  const EffectGroups gear = EffectGroups::build(StatTables::game(), worn, !worn.weapon.empty());
  request.gear = &gear;
  return resultOf(stat, figure(stat, request));
}

double StatManager::agilityExact() {
  const EffectGroups gear = recordGear();
  StatRequest request = recordRequest(gear);
  // Skips the rounding that ends the agility stages, so the gear stage starts from the fraction.
  request.exactAgility = true;
  double agility = figure(StatFigure::agility, request);
  double fromHp = 0;
  for (size_t g = 0; g < EffectGroups::COUNT; ++g)
    for (const Value& row : gear.group(g))
      if (platform::getString(row, "effect") == "agility_from_max_hp")
        fromHp += platform::toNumber(platform::at(row, "amount"));
  // A zero sum also saves the HP figure.
  if (fromHp == 0 || std::isnan(fromHp)) return agility;
  request.exactAgility = false;
  // Amounts summing to 5 with 2000 HP add 10.
  return agility + fromHp * figure(StatFigure::hp, request) / 1000;
}

}  // namespace dw
