// The battle figures of a character combatant: its own record, the gear that no debuff has disabled, its active
// buffs and debuffs, and for maximum HP and CP the talent and senjutsu bonuses of its effects engine.
#include <cmath>

#include "Managers/BattleStatUnit.h"
#include "Managers/ChanceModifier.h"
#include "Managers/StatManager.h"
#include "Managers/StatRows.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"

namespace dw {

using statrows::number;

namespace {

// Nested battle HP (CP) figures give the base figure while one is under way.
bool battle_hp_guard = false;
bool battle_cp_guard = false;

WornGear wornGear(const BattleStatUnit& unit) {
  return { unit.getWeapon(), unit.getBackItem(), unit.getAccessory(), unit.getClothing(), unit.getHair() };
}

bool itemsDisabled(const BattleStatEffects* fx) { return fx && fx->hadEffect("disable_items_effect"); }
bool weaponDisabled(const BattleStatEffects* fx) { return fx && fx->hadEffect("disable_weapon_effect"); }

// The gear that counts in battle: none while items are disabled; without the weapon (rows and set tally) while the
// weapon is disabled.
EffectGroups battleGear(const BattleStatUnit& unit, bool withSets) {
  const BattleStatEffects* fx = unit.effects();
  if (itemsDisabled(fx)) return {};
  return EffectGroups::build(StatTables::game(), wornGear(unit), !weaponDisabled(fx), withSets);
}

// During a clan battle a combatant with a clan record gains 30 percent per level of one of its buildings.
int32_t clanWarShare(const BattleStatUnit& unit, int32_t figure, std::string_view building) {
  const Value* clan = unit.characterClanData();
  if (!Character::is_clan_war || !clan || !clan->is_object()) return figure;
  const int32_t percent = platform::toInt(number(clan, building) * 30);
  return platform::toInt(figure + std::floor(static_cast<double>(figure) * percent / 100));
}

// Scratch list for the active records of a kind: figures are asked one after another on the one game thread.
std::vector<const Value*>& scratch() {
  static std::vector<const Value*> records;
  records.clear();
  return records;
}

struct ChanceSpec {
  StatFigure figure;
  std::string_view kind;  // kind of buffs and debuffs
  std::string_view statName;  // stat name given to modifyChance
  bool passivesTest;  // talents and senjutsu are left out while passives are disabled
};

int32_t chanceFigure(BattleStatUnit& unit, const ChanceSpec& spec, int32_t water, int32_t wind, int32_t lightning) {
  BattleStatEffects* fx = unit.effects();
  const bool passivesOff = spec.passivesTest && fx && fx->arePassivesDisabled();
  const EffectGroups gear = battleGear(unit, true);
  StatRequest request;
  request.level = unit.getLevel();
  request.water = water;
  request.wind = wind;
  request.lightning = lightning;
  if (!passivesOff) {
    request.talents = unit.getTalentSkillsString();
    request.senjutsu = unit.getSenjutsuSkillsString();
  }
  request.gear = &gear;
  const double figure = StatManager::figure(spec.figure, request);

  int32_t value;
  if (spec.figure == StatFigure::agility)
    value = platform::toInt(platform::roundHalfUp(figure + (fx ? fx->getGearAgilityFromMaxHp() : 0)));
  else
    value = platform::toInt(StatManager::roundToTenth(figure));  // the one-decimal figure, fraction cut
  if (!fx) return value;

  std::vector<const Value*>& records = scratch();
  fx->getActiveBuff(spec.kind, records);
  value = modifyChance(records, "ADD", value, spec.statName);
  records.clear();
  fx->getActiveDebuff(spec.kind, records);
  return modifyChance(records, "RM", value, spec.statName);
}

// Calls f(row) for every row of the unit's gear as its effects engine gathers it (weapon, back item, accessory;
// no set rows); without an effects engine, all of its gear.
template <class F>
void forEachGearRow(BattleStatUnit& unit, F&& f) {
  if (BattleStatEffects* fx = unit.effects()) {
    const Value& groups = fx->getAllCharacterSetEffects();
    if (!groups.is_array()) return;
    for (const Value& group : groups)
      if (group.is_array())
        for (const Value& row : group) f(row);
    return;
  }
  const EffectGroups gear = battleGear(unit, false);
  for (size_t g = 0; g < EffectGroups::COUNT; ++g)
    for (const Value& row : gear.group(g)) f(row);
}

// A whole-number sum of one field over the gear rows of the listed effects, cut after each addition.
int32_t gearChance(BattleStatUnit& unit, std::initializer_list<std::string_view> effects, std::string_view key) {
  int32_t sum = 0;
  forEachGearRow(unit, [&](const Value& row) {
    const std::string_view effect = statrows::text(row, "effect");
    for (std::string_view e : effects)
      if (e == effect) sum = platform::toInt(sum + number(&row, key));
  });
  return sum;
}

}  // namespace

int32_t StatManager::getHp(BattleStatUnit& unit) {
  const int32_t base = getBaseHp(unit.getLevel(), unit.getEarthAttributes());
  if (battle_hp_guard) return base;
  statrows::GuardFlag guard(battle_hp_guard);
  int32_t hp = base;
  if (unit.isActionsManagerLoaded()) {
    if (BattleStatEffects* fx = unit.effects()) {
      hp = platform::toInt(static_cast<double>(hp) + fx->getIncreaseMaxHPByTalent(hp));
      hp = platform::toInt(static_cast<double>(hp) + fx->getIncreaseMaxHPBySenjutsu(hp));
    }
    hp = platform::toInt(applyPassiveStat(StatFigure::hp, hp, unit.getTalentSkillsString(),
                                          unit.getSenjutsuSkillsString(), StatTables::game()));
    hp = platform::toInt(calculateItemStat(StatFigure::hp, hp, battleGear(unit, false)));
  }
  return clanWarShare(unit, hp, "hot_spring");
}

int32_t StatManager::getCp(BattleStatUnit& unit) {
  const int32_t base = getBaseCp(unit.getLevel(), unit.getWaterAttributes());
  if (battle_cp_guard) return base;
  statrows::GuardFlag guard(battle_cp_guard);
  int32_t cp = base;
  BattleStatEffects* fx = unit.effects();
  const bool loaded = unit.isActionsManagerLoaded();
  const double t = loaded && fx ? fx->getIncreaseMaxCPByTalent() : 0;
  if (t > 0) cp = platform::toInt(cp + std::floor(cp * t / 100));
  if (loaded && fx) cp = platform::toInt(static_cast<double>(cp) + fx->getIncreaseMaxCPBySenjutsu(cp));
  cp = platform::toInt(applyPassiveStat(StatFigure::cp, cp, unit.getTalentSkillsString(),
                                        unit.getSenjutsuSkillsString(), StatTables::game()));
  cp = platform::toInt(calculateItemStat(StatFigure::cp, cp, battleGear(unit, false)));
  return clanWarShare(unit, cp, "temple");
}

// A battle's SP pool is the base of the level, and none under level 55, where the base is below 0 (a pool below 0
// would drain by its turn gain and no co-op snapshot could hold it).
int32_t StatManager::getSp(BattleStatUnit& unit) { return std::max(0, getBaseSp(unit.getLevel())); }

int32_t StatManager::getAgility(BattleStatUnit& unit) {
  return chanceFigure(unit, { StatFigure::agility, "agility", "", true }, 0, unit.getWindAttributes(), 0);
}

int32_t StatManager::getPurify(BattleStatUnit& unit) {
  const int32_t value =
      chanceFigure(unit, { StatFigure::purify, "purify", "purify", true }, unit.getWaterAttributes(), 0, 0);
  const BattleStatEffects* fx = unit.effects();
  return platform::toInt(static_cast<double>(value) + (fx ? fx->checkForIncreasePurifyFromHPPercentage() : 0));
}

int32_t StatManager::getCritical(BattleStatUnit& unit) {
  return chanceFigure(unit, { StatFigure::critical, "critical", "critical", false }, 0, 0,
                      unit.getLightningAttributes());
}

int32_t StatManager::getDodge(BattleStatUnit& unit) {
  return chanceFigure(unit, { StatFigure::dodge, "dodge", "dodge", false }, 0, unit.getWindAttributes(), 0);
}

int32_t StatManager::getAccuracy(BattleStatUnit& unit) {
  return chanceFigure(unit, { StatFigure::accuracy, "accuracy", "accuracy", false }, 0, 0, 0);
}

int32_t StatManager::getBlockChance(BattleStatUnit& unit) {
  const BattleStatHealth* health = unit.health();
  int32_t sum = 0;
  forEachGearRow(unit, [&](const Value& row) {
    const std::string_view effect = statrows::text(row, "effect");
    if (effect == "block_damage") {
      sum = platform::toInt(sum + number(&row, "amount"));
    } else if (effect == "guard_below_hp" && health &&
               health->getCurrentHP() < health->getMaxHP() * number(&row, "amount") / 100) {
      sum = platform::toInt(sum + number(&row, "chance"));
    }
  });
  return sum;
}

int32_t StatManager::getIgnoreBlockChance(BattleStatUnit& unit) {
  return gearChance(unit, { "ignore_block_damage" }, "amount");
}

int32_t StatManager::getConvertChance(BattleStatUnit& unit) {
  return gearChance(unit, { "convert_fulldmg_to_hp", "convert_damage_taken_hp" }, "chance");
}

int32_t StatManager::getConvertChanceCP(BattleStatUnit& unit) {
  return gearChance(unit, { "convert_damage_taken_cp" }, "chance");
}

bool StatManager::canCheckWpnEffects(const BattleStatUnit& unit) {
  const BattleStatEffects* fx = unit.effects();
  return !itemsDisabled(fx) && !weaponDisabled(fx);
}

}  // namespace dw
