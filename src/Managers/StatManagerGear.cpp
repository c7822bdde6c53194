// The profile's gear summary, passive sums and the short number text.
#include <algorithm>
#include <cmath>

#include "Managers/StatManager.h"
#include "Managers/StatRows.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"

namespace dw {

using statrows::field;
using statrows::has;
using statrows::number;
using statrows::SkillEntry;

namespace {

// The greatest percentage of damage reduction that passive sources may give.
constexpr double PASSIVE_DAMAGE_REDUCTION_CAP = 75;

// A row counts as lasting when it has no chance field or a chance of 100 or more. One with a lower
// chance can become a proc in getGearStats.
bool alwaysOn(const Value& row) {
  const Value* chance = field(&row, "chance");
  return !chance || platform::toNumber(*chance) >= 100;
}

// A recovery of an amount on a base: the amount itself for "number" rows, else that percentage of the base.
double recovery(const Value& row, double amount, double base) {
  // Any calc_type other than "number", a missing one included, is taken as a percentage and
  // rounded down: 3 percent of a base of 1250 is 37.5, giving 37.
  if (statrows::text(row, "calc_type") == "number") return platform::cut(amount);
  return std::floor(base * amount / 100);
}

// Walks the groups in enum order and rows in their stored order, which matters to the compounding
// sums in applyRow. The group index is handed on because some effects count differently by slot.
template <class F>
void forEachRow(const EffectGroups& gear, F&& f) {
  for (size_t g = 0; g < EffectGroups::COUNT; ++g)
    for (const Value& row : gear.group(g))
      if (!row.is_null()) f(g, row);
}

bool isOneOf(std::string_view effect, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), effect) != names.end();
}

// Adds one row to the running totals. Effects with no branch here add nothing, and neither do the
// percent-bound ones when their calc_type differs. The critical damage effects have no branch
// because getGearStats sums them in a pass of its own.
void applyRow(GearStats& s, const GearSummaryInputs& in, size_t group, const Value& row, double amount) {
  const std::string_view effect = statrows::text(row, "effect");
  const std::string_view calc = statrows::text(row, "calc_type");
  const bool percent = calc == "percent";
  if (isOneOf(effect, { "increase_combustion", "combustion_increase" })) {
    // Each row adds its amount, then that percentage of the new total.
    s.combustion = platform::toInt(s.combustion + platform::cut(amount));
    // With a total of 20 and an amount of 10, the line before gives 30 and this one adds 10
    // percent of 30, ending at 33.
    s.combustion = platform::toInt(s.combustion + platform::roundHalfUp(s.combustion * amount / 100));
  } else if (isOneOf(effect, { "increase_reactive", "reactive_increase", "weapon_reactive_force", "reflect" })) {
    s.reactive = platform::toInt(s.reactive + platform::cut(amount));
  } else if (effect == "damage_increase" && percent) {
    // Two rows of 10 and 20 give 10, then 10 + 110 x 20 / 100 = 32, the same as 1.1 x 1.2.
    s.damageBonus += (100 + s.damageBonus) * amount / 100;  // bonuses multiply
  } else if (effect == "damage_reduce" && percent) {
    // Reductions add up plainly here; the cap is applied in getGearStats once talents and passives
    // have joined them.
    s.damageReduce += amount;
  } else if (isOneOf(effect, { "hp_recover", "recover_hp_every_turn" })) {
    s.hpRegen += recovery(row, amount, in.hp);
  } else if (effect == "hp_cp_recover") {
    s.hpRegen += recovery(row, amount, in.hp);
    // The CP part has its own amount when the row carries amount_cp, else it shares the HP amount.
    // Both parts follow the row's one calc_type.
    const Value* cpAmount = field(&row, "amount_cp");
    s.cpRegen += recovery(row, cpAmount ? platform::toNumber(*cpAmount) : amount, in.cp);
  } else if (effect == "cp_recover") {
    s.cpRegen += recovery(row, amount, in.cp);
  } else if (effect == "sp_recover") {
    s.spRegen += recovery(row, amount, in.sp);
  } else if (effect == "block_damage") {
    s.block += amount;
  } else if (effect == "reduce_cp_consumption" && percent) {
    s.cpCostReduce += amount;
  } else if (isOneOf(effect, { "cp_shield_weapon", "weapon_cp_shield" })) {
    // Each weapon row takes its percentage of what earlier rows left: 50 and 50 give 75, so
    // amounts up to 100 cannot lift the total above 100. The same effect on another slot is
    // matched here but adds nothing.
    if (group == EffectGroups::WEAPON) s.cpShield += (100 - s.cpShield) * amount / 100;
  } else if (effect == "reduce_cp_consumption_prc") {
    // The figure is the row's chance, not its amount. Such rows arrive here even below 100 percent
    // because the effect has no entry in PROC_LABEL.
    s.freeSkillChance += number(&row, "chance");
  }
}

// Turns a recovery percentage into points for the label text: 5 percent on 2000 HP shows as 100.
// Other effects keep the amount as the row gives it.
double procAmount(const Value& row, const GearSummaryInputs& in, double amount) {
  const std::string_view effect = statrows::text(row, "effect");
  if (isOneOf(effect, { "hp_recover", "recover_hp_every_turn" })) return recovery(row, amount, in.hp);
  if (effect == "cp_recover") return recovery(row, amount, in.cp);
  if (effect == "sp_recover") return recovery(row, amount, in.sp);
  return amount;
}

}  // namespace

// Besides giving the text, this table decides which effects can be procs: a row with a chance
// below 100 goes to the proc list if its effect is here, and to the lasting totals if not. Adding
// an entry therefore moves such rows out of the totals, and the array size in the header has to
// grow with it.
const std::array<StatManager::ProcLabel, 9> StatManager::PROC_LABEL = { {
    { "damage_reduce", "to take {a}% less damage" },
    { "damage_increase", "to deal {a}% more damage" },
    { "block_damage", "to block the attack" },
    { "hp_recover", "to recover {a} HP" },
    { "recover_hp_every_turn", "to recover {a} HP" },
    { "cp_recover", "to recover {a} CP" },
    { "sp_recover", "to recover {a} SP" },
    { "cp_shield_weapon", "to take {a}% of the damage as CP" },
    { "weapon_cp_shield", "to take {a}% of the damage as CP" },
} };

// Senjutsu skills whose increase_damage counts towards the damage bonus; the same field on another
// skill's level row is ignored by getGearStats.
const std::array<std::string_view, 1> StatManager::SENJUTSU_DAMAGE_READERS = { "skill_3001" };

// The pointer leads into the static table, so callers may keep it.
const std::string_view* StatManager::procLabel(std::string_view effect) {
  for (const ProcLabel& label : PROC_LABEL)
    if (label.effect == effect) return &label.text;
  return nullptr;
}

GearStats StatManager::getGearStats(const GearSummaryInputs& in) {
  static const EffectGroups NO_GEAR;
  const EffectGroups& gear = in.gear ? *in.gear : NO_GEAR;
  const StatTables& tables = in.source();
  GearStats s;
  // The element shares come first because combustion rows also add a percentage of the running
  // total. Fire is rounded up and earth is cut: 6 points give 2.4 each, so 3 combustion but 2
  // reactive.
  s.combustion = platform::toInt(std::ceil(in.fire * 0.4));
  s.reactive = platform::toInt(in.earth * 0.4);

  forEachRow(gear, [&](size_t group, const Value& row) {
    // A row without an amount is passed over, even for effects read by chance. One that is not a
    // number is dropped too, since a single NaN would spread through the whole sum it joined.
    const Value* amountField = row.is_object() && row.contains("amount") ? &row["amount"] : nullptr;
    if (!amountField) return;
    const double amount = platform::toNumber(*amountField);
    if (std::isnan(amount)) return;
    const std::string_view effect = statrows::text(row, "effect");
    // This test must stay ahead of the proc test: damage_reduce has a label, so a flat row with a
    // chance of 30 would otherwise be listed as a proc and be missing from the flat sum.
    if (group != EffectGroups::SET && isOneOf(effect, { "damage_reduce", "flat_damage_reduce" }) &&
        statrows::text(row, "calc_type") == "number") {
      s.damageReduceFlat += amount;  // whatever its chance
    } else if (!alwaysOn(row) && procLabel(effect)) {
      s.procs.push_back({ std::string(effect), procAmount(row, in, amount), number(&row, "chance") });
    } else {
      applyRow(s, in, group, row, amount);
    }
  });

  // Senjutsu damage multiplies with the gear bonus.
  double running = s.damageBonus;
  // A gear bonus of 20 and an increase of 10 give 20 + 120 x 10 / 100 = 32. Entries without a
  // level are skipped, as there is no level row to look up.
  statrows::forEachEntry(in.senjutsu, [&](const SkillEntry& e) {
    if (!e.hasLevel || std::find(SENJUTSU_DAMAGE_READERS.begin(), SENJUTSU_DAMAGE_READERS.end(), e.id) ==
                           SENJUTSU_DAMAGE_READERS.end())
      return;
    const Value* increase = field(tables.senjutsuLevelRow(e.id, e.level), "increase_damage");
    if (increase && increase->is_number() && increase->get<double>() > 0)
      running += (100 + running) * increase->get<double>() / 100;
  });
  s.damageBonus += running - s.damageBonus;

  double talentReduce = 0;
  statrows::forEachEntry(in.talents, [&](const SkillEntry& e) {
    if (!e.hasLevel || e.id == "skill_1107") return;
    const Value* row = tables.talentLevelRow(e.id, e.level);
    if (has(row, "reduce_damage_taken")) talentReduce += number(row, "reduce_damage_taken");
  });
  // Rounded once after summing: two talents of 2.4 give 4.8 and so 5, where rounding each would
  // give 4.
  talentReduce = platform::roundHalfUp(talentReduce);
  if (talentReduce > 0) s.damageReduce += talentReduce;
  // The last argument also counts rows bound to an element or to skills, which passiveSum leaves
  // out.
  const PassiveSum passive = passiveTotals("damage_reduction", in.talents, in.senjutsu, tables, true);
  const double passivePct = platform::roundHalfUp(passive.pct);
  if (passivePct > 0) s.damageReduce += passivePct;
  // The cap holds for gear, talents and passives together: 50 + 20 + 10 becomes 75. The flat
  // reduction and the procs stay outside it.
  s.damageReduce = std::min(s.damageReduce, PASSIVE_DAMAGE_REDUCTION_CAP);
  s.damageReduceFlat = platform::roundHalfUp(s.damageReduceFlat + passive.flat);

  double pct = 0;
  double flat = 0;
  // A second pass over all four groups, set rows included, that ignores chance. Each amount is
  // rounded down before it is added.
  forEachRow(gear, [&](size_t, const Value& row) {
    if (!isOneOf(statrows::text(row, "effect"), { "attacker_critical_damage_bonus", "mortal" })) return;
    const std::string_view calc = statrows::text(row, "calc_type");
    if (calc == "percent") pct += std::floor(number(&row, "amount"));
    if (calc == "number") flat += std::floor(number(&row, "amount"));
  });
  const PassiveSum critical = passiveTotals("critical_damage", in.talents, in.senjutsu, tables, true);
  pct += critical.pct;
  flat += critical.flat;
  if (!in.talents.empty()) {
    const double talents = getCriticalDamageFromTalent(in.talents, tables);
    // An unreadable talent sum is left out so that it cannot turn the whole critical damage figure
    // into NaN.
    if (!std::isnan(talents)) pct += talents;
  }
  // The lightning share and the summed percentages are rounded apart: 10 lightning and 12.5
  // percent give 150 + 8 + 13 = 171.
  s.critDamage = 150 + platform::roundHalfUp(in.lightning * 0.8) + platform::roundHalfUp(pct);
  s.critDamageFlat = platform::roundHalfUp(flat);
  return s;
}

std::vector<Value> StatManager::equippedRows(const EffectGroups& gear) {
  std::vector<Value> rows;
  forEachRow(gear, [&](size_t, const Value& row) { rows.push_back(row); });
  return rows;
}

int32_t StatManager::gearResist(const EffectGroups& gear, std::span<const std::string_view> effects) {
  int32_t sum = 0;
  forEachRow(gear, [&](size_t, const Value& row) {
    if (std::find(effects.begin(), effects.end(), statrows::text(row, "effect")) == effects.end()) return;
    const double amount = number(&row, "amount");
    // Each row is cut before adding, so 2.9 and 3.9 give 5, not 6. Adding in double keeps the
    // addition itself from overflowing an int.
    sum = platform::toInt(double(sum) + platform::toInt(amount > 0 ? amount : number(&row, "chance")));
  });
  return sum;
}

// The sum is left unrounded; getGearStats rounds it together with the gear and passive
// percentages.
double StatManager::getCriticalDamageFromTalent(std::string_view talents, const StatTables& tables) {
  double sum = 0;
  statrows::forEachEntry(talents, [&](const SkillEntry& e) {
    if (e.hasLevel) sum += talentCriticalDamageByLvl(e.id, e.level, tables);
  });
  return sum;
}

double StatManager::talentCriticalDamageByLvl(std::string_view skillId, std::string_view level,
                                              const StatTables& tables) {
  return number(tables.talentLevelRow(skillId, level), "increase_critical_damage");
}

std::string StatManager::formatNumber(double value) {
  // Infinity would pass through the divisions and pick up a suffix, so non-finite values are
  // written as they are.
  if (!std::isfinite(value)) return platform::numberToString(value);
  static constexpr const char* SUFFIX[] = { "", "K", "M", "B" };
  int divisions = 0;
  // Stops at billions, so 5e12 becomes "5000B". Negative values do not enter the loop and stay
  // plain numbers however large.
  while (value >= 1000 && divisions < 3) {
    value /= 1000;
    ++divisions;
  }
  if (divisions == 0) return platform::numberToString(value);
  // Rounding down first keeps a value from reaching the next unit: 999950 shows as "999.9K", where
  // rounding 999.95 could give "1000K".
  std::string text = oneDecimal(std::floor(value * 10) / 10);
  if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text + SUFFIX[divisions];
}

// Values that are not numbers are returned as their text, without a suffix.
std::string StatManager::formatNumber(const Value& value) {
  if (!value.is_number()) return platform::toString(value);
  return formatNumber(value.get<double>());
}

// --- the signed-in character ---------------------------------------------------------------------------------------

EffectGroups StatManager::recordGear() {
  return EffectGroups::build(
      StatTables::game(), { Character::character_weapon, Character::character_back_item, Character::character_accessory,
                            Character::character_set, Character::character_hair });
}

// The request keeps a pointer to the gear and views of the skill lists, so the gear must outlive
// it and the record's lists must not change while it is in use. With tables left null, the game's
// catalogues are read.
StatRequest StatManager::recordRequest(const EffectGroups& gear) {
  StatRequest r;
  r.level = Character::intOf(Character::character_lvl);
  r.earth = Character::atrrib_earth;
  r.water = Character::atrrib_water;
  r.wind = Character::atrrib_wind;
  r.lightning = Character::atrrib_lightning;
  r.talents = Character::character_talent_skills;
  r.senjutsu = Character::character_senjutsu_skills;
  r.gear = &gear;
  return r;
}

// The gear stays in a local because both the request and the inputs point to it. HP, CP and SP are
// worked out first, gear and passives included, as they are the bases for percentage recovery.
// Fire is read from the record directly because a StatRequest has no field for it.
GearStats StatManager::getGearStats() {
  const EffectGroups gear = recordGear();
  const StatRequest request = recordRequest(gear);
  GearSummaryInputs in;
  in.gear = &gear;
  in.hp = platform::toInt(figure(StatFigure::hp, request));
  in.cp = platform::toInt(figure(StatFigure::cp, request));
  in.sp = platform::toInt(figure(StatFigure::sp, request));
  in.fire = Character::atrrib_fire;
  in.earth = Character::atrrib_earth;
  in.lightning = Character::atrrib_lightning;
  in.talents = request.talents;
  in.senjutsu = request.senjutsu;
  return getGearStats(in);
}

PassiveSum StatManager::passiveSum(std::string_view fieldName) {
  return passiveTotals(fieldName, Character::character_talent_skills, Character::character_senjutsu_skills,
                       StatTables::game(), false);
}

// The temporary gear lasts until the call returns, and the result holds copies of the rows, so
// nothing refers back to it.
std::vector<Value> StatManager::equippedRows() { return equippedRows(recordGear()); }

int32_t StatManager::gearResist(std::span<const std::string_view> effects) { return gearResist(recordGear(), effects); }

double StatManager::getCriticalDamageFromTalent() {
  return getCriticalDamageFromTalent(Character::character_talent_skills, StatTables::game());
}

double StatManager::talentCriticalDamageByLvl(std::string_view skillId, std::string_view level) {
  return talentCriticalDamageByLvl(skillId, level, StatTables::game());
}

}  // namespace dw
