// The own profile's stat sheet: the eight sections of the Stats tab, the worn gear and the passive talents and
// senjutsu skills, and the icon loader the overlay draws them with.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "Combat/Effects.h"
#include "Managers/StatManager.h"
#include "Managers/StatRows.h"
#include "Storage/Character.h"
#include "Storage/Library.h"
#include "Storage/SkillLevelTables.h"
#include "com/utils/DisplayNames.h"
#include "profile/UI_Profile.h"
#include "shell/Tolvenhart.h"

namespace dw {

namespace statsheet {

namespace {
// A value that converts to NaN counts as 0, so one unreadable figure does not spoil the text built
// from it.
double figure(const Value& v) {
  const double n = platform::toNumber(v);
  return std::isnan(n) ? 0 : n;
}
// Multiplying by ten moves the first decimal to the units place for rounding: 12.34 becomes 123.4,
// rounds to 123 and comes back as 12.3.
double tenth(double value) { return platform::roundHalfUp(value * 10) / 10; }
}  // namespace

// Gives one decimal and a percent sign, zero included: 7.46 prints as "7.5%" and 7 as "7.0%".
std::string sp(double value) {
  if (std::isnan(value)) value = 0;
  char buffer[64];
  // Adding 0.0 turns a negative zero, which rounding a tiny negative value can leave, into plain
  // zero, so the text does not read "-0.0%".
  std::snprintf(buffer, sizeof buffer, "%.1f%%", tenth(value) + 0.0);
  return buffer;
}

std::string sp(const Value& value) { return sp(figure(value)); }

// Unlike sp, this adds no percent sign and drops the decimal of a whole number: 5 gives "5" and
// 7.46 gives "7.5". Callers append the unit themselves.
std::string pct(double value) {
  if (std::isnan(value)) value = 0;
  const double t = tenth(value) + 0.0;
  char buffer[64];
  // The test uses the rounded value, so 4.98 becomes 5 first and prints as "5", not "5.0".
  if (t == std::floor(t)) {
    std::snprintf(buffer, sizeof buffer, "%.0f", t);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.1f", t);
  }
  return buffer;
}

// Chance that at least one of several independent chances comes up, found by multiplying the
// chances that each fails. 20 and 50 give 0.8 * 0.5 = 0.4, hence 60. An empty list leaves the
// product at 1 and gives 0.
double anyChance(const std::vector<double>& chances) {
  double none = 1;
  // The clamp keeps each factor between 0 and 1; a chance above 100 would otherwise make the
  // factor negative and could flip the sign of the product.
  for (double c : chances) none *= 1 - std::clamp(std::isnan(c) ? 0.0 : c, 0.0, 100.0) / 100;
  return 100 * (1 - none);
}

// Joins a percent part and a flat part, leaving out whichever is 0. 5 and 30 with the unit " HP"
// give "+5.0% +30 HP", and 0 and 30 give "+30 HP". With both at 0 the row reads "0.0%" and is
// marked as not owned.
StatRow comboValue(std::string label, double pctPart, double flatPart, std::string_view unit) {
  std::string text;
  if (pctPart != 0) text = "+" + sp(pctPart);
  if (flatPart != 0) text += (text.empty() ? "+" : " +") + pct(flatPart) + std::string(unit);
  const bool owned = !text.empty();
  return { std::move(label), owned ? text : "0.0%", owned };
}

// Builds the On Attack label from one effect row, preferring its effect_name and otherwise the
// effect id with spaces for underscores. An unnamed "purify_with_attack" row with amount 10,
// calc_type "percent" and duration 2 becomes "Purify with attack 10% (2 turns)".
std::string attackLabel(const Value& row) {
  std::string label(statrows::text(row, "effect_name"));
  if (label.empty()) {
    label = statrows::text(row, "effect");
    std::replace(label.begin(), label.end(), '_', ' ');
  }
  const Value& amount = platform::at(row, "amount");
  const double a = platform::toNumber(amount);
  // A null, unreadable or zero amount is left out of the label, so effects without a figure read
  // as a bare name.
  if (!amount.is_null() && !std::isnan(a) && a != 0)
    label += " " + pct(a) + (statrows::text(row, "calc_type") == "percent" ? "%" : "");
  const int32_t turns = statrows::whole(&row, "duration");
  if (turns > 0) label += " (" + std::to_string(turns) + (turns > 1 ? " turns" : " turn") + ")";
  // toupper is undefined for negative char values other than EOF, hence the cast to unsigned char.
  // The empty check keeps the code from writing over the terminator of an empty string.
  if (!label.empty()) label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
  return label;
}

}  // namespace statsheet

namespace {

using statsheet::anyChance;
using statsheet::comboValue;
using statsheet::pct;
using statsheet::sp;

bool isOneOf(std::string_view effect, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), effect) != names.end();
}

// Reads a field as a number with NaN turned into 0, because the scan adds and multiplies these
// figures and a single NaN would spread through the whole total.
double num(const Value& row, std::string_view key) {
  const double n = statrows::number(&row, key);
  return std::isnan(n) ? 0 : n;
}

// Formats a number as an integer text. statrows::whole is a different function that reads an
// integer field from a row.
std::string whole(double value) { return std::to_string(platform::toInt(value)); }

// A skill of the character's talent or senjutsu list, at the level the list gives it.
struct OwnedSkill {
  Value row;
  bool owned { false };
  // A skill that is not owned reads as 0 for each key, so callers can add its figures, or use them
  // in a factor such as 1 + x / 100, without testing owned first.
  double operator[](std::string_view key) const { return owned ? num(row, key) : 0; }
};

// Finds a skill in a stored list and loads its table row for the listed level. When the id is
// absent, the result keeps owned at false and its figures read as 0.
template <class Table>
OwnedSkill ownedSkill(std::string_view list, std::string_view skillId) {
  OwnedSkill out;
  bool found = false;
  statrows::forEachEntry(list, [&](const statrows::SkillEntry& e) {
    // The first entry with the id decides; later duplicates are skipped, so they can't replace its
    // level.
    if (found || e.id != skillId) return;
    found = true;
    out.row = Table::getCopy(skillId, Field(e.level));
    // Being in the list is not enough: the table must also return a row with an "id" field,
    // otherwise the skill counts as not owned.
    out.owned = statrows::has(&out.row, "id");
  });
  return out;
}
OwnedSkill talent(std::string_view id) { return ownedSkill<TalentSkillLevel>(Character::character_talent_skills, id); }
OwnedSkill senjutsu(std::string_view id) {
  return ownedSkill<SenjutsuSkillLevel>(Character::character_senjutsu_skills, id);
}

// A row owned by a test value: a number other than 0.
StatRow statRow(std::string label, double test, std::string value) {
  // The test value only decides whether the row counts as owned. The text is shown either way, so
  // callers must pass one that also reads well at zero.
  return { std::move(label), std::move(value), test != 0 };
}
// For figures that belong to each character, which count as owned even when they are 0.
StatRow always(std::string label, std::string value) { return { std::move(label), std::move(value), true }; }
StatRow chanceRow(std::string label, double chance) {
  // Only the text is capped: a sum of 130 shows as "100.0%", while ownership is judged on the
  // uncapped value.
  return { std::move(label), sp(std::min(chance, 100.0)), chance != 0 };
}
StatRow comboRow(std::string label, std::string_view field, std::string_view unit) {
  const PassiveSum s = StatManager::passiveSum(field);
  return comboValue(std::move(label), s.pct, s.flat, unit);
}
// For fields whose flat and percent parts both mean percentage points, so they can simply be
// added: flat 5 and percent 10 make 15.
double both(std::string_view field) {
  const PassiveSum s = StatManager::passiveSum(field);
  return s.flat + s.pct;
}

// What the scan of the worn effect rows gathers.
struct Scan {
  double flatDamage = 0;
  // Percent cuts multiply into cpFactor, which therefore starts at 1, while flat CP cuts add up in
  // cpCut. They stay apart because they are printed as separate parts of one row.
  double cpFactor = 1, cpCut = 0;
  std::vector<double> freeJutsu;
  // Holds a single row: when several worn effects give this bonus, the last one scanned is shown.
  std::optional<Value> dodgeBonus;
  double absorbFlat = 0, absorbPct = 0;
  double chargeCp = 0;
  int32_t chargeHp = 0;
  // Factors that start at 1, meaning no bonus. Gear multiplies into them first and the skill_1045
  // effects follow in buildStatSections.
  double itemHp = 1, itemCp = 1;
  bool burnImmune = false;
  std::vector<StatRow> onHit, onAttack;
};

// Sorts each worn effect row into one bucket. The first matching branch takes the row, so the
// order of the tests matters where an effect could fit two of them, and rows that match nothing
// are left out. maxHp is needed to turn a percent HP charge into points.
Scan scanRows(double maxHp) {
  Scan s;
  for (const Value& row : StatManager::equippedRows()) {
    const std::string_view effect = statrows::text(row, "effect");
    const bool percent = statrows::text(row, "calc_type") == "percent";
    const double amount = num(row, "amount");
    if (isOneOf(effect, { "damage_increase", "increase_damage_number" })) {
      // Only "number" rows add to the flat bonus. Another calc_type is still used up by this
      // branch and so does not appear under On Attack.
      if (statrows::text(row, "calc_type") == "number") s.flatDamage += amount;
    } else if (isOneOf(effect, { "reduce_cp_cost", "reduce_cp_consumption" })) {
      if (percent) {
        // Percent cuts compound instead of adding: 10 and 20 give 0.9 * 0.8 = 0.72, a cut of 28
        // and not 30.
        s.cpFactor *= 1 - amount / 100;
      } else {
        // The two effects keep their flat figure in different fields: "reduce_cp_cost" in amount,
        // "reduce_cp_consumption" in cost_cp.
        s.cpCut += effect == "reduce_cp_cost" ? amount : num(row, "cost_cp");
      }
    } else if (effect == "reduce_cp_consumption_prc") {
      // The chances are kept apart here because they are combined by anyChance later, not summed.
      s.freeJutsu.push_back(num(row, "chance"));
    } else if (effect == "dodge_damage_bonus") {
      s.dodgeBonus = row;
    } else if (isOneOf(effect, { "absorb_damage_to_cp", "convert_damage_taken_cp" })) {
      // An effect with a stated chance of 100 or more is certain and joins the Damage Taken to CP
      // total in the Defense section. The rest are listed under On Hit with their own chance.
      if (statrows::has(&row, "chance") && num(row, "chance") >= 100) {
        (percent ? s.absorbPct : s.absorbFlat) += amount;
      } else {
        s.onHit.push_back(
            always(percent ? "Recover " + pct(amount) + "% of damage taken as CP" : "Recover " + pct(amount) + " as CP",
                   sp(num(row, "chance"))));
      }
    } else if (isOneOf(effect, { "charge_cp_bonus", "increase_cp_charge" })) {
      s.chargeCp += amount;
    } else if (isOneOf(effect, { "charge_hp_recover", "increase_hp_charge" })) {
      // Assigned and not added, so the last such row wins. A percent is taken of max HP and
      // rounded down: 5 with 1230 HP is 61.5, giving 61.
      s.chargeHp = percent ? platform::toInt(std::floor(platform::cut(amount) * maxHp / 100)) : platform::toInt(amount);
    } else if (effect == "item_restore_hp_bonus") {
      s.itemHp *= 1 + amount / 100;
    } else if (effect == "item_restore_cp_bonus") {
      s.itemCp *= 1 + amount / 100;
    } else if (isOneOf(effect, { "burn_protection", "immune_burn" })) {
      // One such row is enough; the Burn Resist row then shows 100 whatever the passive sum says.
      s.burnImmune = true;
    } else if (Effects::doesEffectGoesToActiveAfterPassive(effect) ||
               isOneOf(effect, { "sp_recover_with_attack", "purify_with_attack", "absorb_agility" })) {
      // A row without a chance field is taken to trigger on each attack and shows 100%.
      s.onAttack.push_back(
          always(statsheet::attackLabel(row), sp(statrows::has(&row, "chance") ? num(row, "chance") : 100)));
    }
  }
  return s;
}

}  // namespace

// Collects everything first and formats afterwards: gear totals, then the worn effect rows, then
// talents, senjutsu and gear procs folded into the same Scan. The sections read that Scan, so a
// new source must be added before the first section that uses it. The order of the push_back calls
// is the order of the sections in the result.
std::vector<StatSection> UI_Profile::buildStatSections() {
  const GearStats g = StatManager::getGearStats();
  const double maxHp = platform::toNumber(StatManager::calculate_stats_with_data("hp"));
  const double maxCp = platform::toNumber(StatManager::calculate_stats_with_data("cp"));
  Scan s = scanRows(maxHp);

  const OwnedSkill t1045 = talent("skill_1045");
  if (t1045.owned)
    for (const Value& e : platform::at(t1045.row, "effects")) {
      const std::string_view effect = statrows::text(e, "effect");
      // Multiplies onto what the gear already gave: a gear bonus of 10 and a talent bonus of 20
      // make 1.1 * 1.2 = 1.32, shown as "+32.0%".
      if (effect == "item_restore_hp_bonus") s.itemHp *= 1 + num(e, "amount") / 100;
      if (effect == "item_restore_cp_bonus") s.itemCp *= 1 + num(e, "amount") / 100;
    }
  const OwnedSkill s3101 = senjutsu("skill_3101");
  // The senjutsu cut is rounded to a whole percent before it compounds with the cuts from the
  // gear.
  if (s3101.owned) s.cpFactor *= 1 - platform::roundHalfUp(s3101["reduce_cp_cost"]) / 100;
  s.chargeCp += talent("skill_1010")["increase_charge"];
  for (const GearProc& proc : g.procs) {
    const std::string_view* text = StatManager::procLabel(proc.effect);
    // An effect for which procLabel returns null gets no row at all.
    if (!text) continue;
    std::string label(*text);
    // Replaces each "{a}" with the amount. The loop ends because the text from pct cannot itself
    // contain "{a}".
    for (size_t at; (at = label.find("{a}")) != std::string::npos;) label.replace(at, 3, pct(proc.amount));
    if (!label.empty()) label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    // Procs are appended after the rows the scan put in this list, so they come last under On Hit.
    s.onHit.push_back(always(label, sp(proc.chance)));
  }

  auto stat = [](std::string_view name) { return platform::toNumber(StatManager::calculate_stats_with_data(name)); };
  std::vector<StatSection> out;

  out.push_back({ "Basic",
                  { always("Max HP", whole(maxHp)), always("Max CP", whole(maxCp)),
                    always("Max SP", platform::toString(StatManager::calculate_stats_with_data("sp"))),
                    always("Agility", StatManager::oneDecimal(StatManager::agilityExact())) } });

  std::vector<StatRow> offense;
  offense.push_back(always("Critical Chance", sp(stat("critical"))));
  offense.push_back(
      always("Critical Damage",
             sp(g.critDamage) + (g.critDamageFlat > 0 ? " +" + platform::numberToString(g.critDamageFlat) : "")));
  offense.push_back(always("Accuracy", sp(stat("accuracy"))));
  offense.push_back(always("Damage Bonus", "+" + sp(g.damageBonus)));
  offense.push_back(statRow("Flat Damage Bonus", s.flatDamage, "+" + pct(s.flatDamage)));
  offense.push_back(comboRow("Passive Damage", "damage", ""));
  {
    const PassiveSum taijutsu = StatManager::passiveSum("taijutsu_damage");
    // Talent and passive percents multiply, and the 1 taken off leaves only the bonus: 20 and 10
    // give 1.2 * 1.1 - 1, or 32 percent. The passive part is rounded to a whole percent first. The
    // flat part stays separate.
    const double part =
        ((1 + talent("skill_1001")["amount_increase"] / 100) * (1 + platform::roundHalfUp(taijutsu.pct) / 100) - 1) *
        100;
    offense.push_back(comboValue("Taijutsu Damage", part, taijutsu.flat, ""));
  }
  const double weapon = StatManager::passiveSum("weapon_damage").pct;
  offense.push_back(statRow("Weapon Base Damage", weapon, "+" + sp(weapon)));
  const double weaponAccuracy = StatManager::passiveSum("weapon_accuracy").pct;
  offense.push_back(statRow("Weapon Effect Accuracy", weaponAccuracy, "+" + sp(weaponAccuracy)));
  // The row is pushed in both cases, so it keeps its place in the section and merely turns to not
  // owned without the effect.
  if (s.dodgeBonus) {
    offense.push_back(always("Damage After Dodge", "+" + sp(num(*s.dodgeBonus, "amount")) + " / " +
                                                       std::to_string(statrows::whole(&*s.dodgeBonus, "duration")) +
                                                       " turn"));
  } else {
    offense.push_back({ "Damage After Dodge", "+0.0%", false });
  }
  offense.push_back(statRow("Combustion Chance", g.combustion, sp(g.combustion)));
  // Turns the remaining cost factor back into a cut: 0.72 gives 28. With a flat cut of 15 the row
  // reads "28.0% -15 CP", and either part alone is enough to make it owned.
  const double cut = (1 - s.cpFactor) * 100;
  offense.push_back(
      statRow("CP Cost Reduction", cut + s.cpCut, sp(cut) + (s.cpCut > 0 ? " -" + pct(s.cpCut) + " CP" : "")));
  const double cooldown = s3101["cooldown_decrease"];
  offense.push_back(statRow("First Cooldown Cut", cooldown, "-" + whole(cooldown) + " turn"));
  // Several sources count as independent chances: 10 and 20 show as 28.0%, not 30.0%.
  offense.push_back(chanceRow("Free Jutsu Chance", anyChance(s.freeJutsu)));
  offense.push_back(chanceRow("Free Cast Chance", StatManager::passiveSum("free_cast_chance").flat));
  offense.push_back(comboRow("Lifesteal", "lifesteal", " HP"));
  {
    const double freeze = both("freeze_chance");
    // The duration is rounded and then held at 1 turn or more, so the text does not read "0 turn"
    // when no duration bonus exists.
    const int32_t turns = std::max(1, platform::toInt(platform::roundHalfUp(both("freeze_duration"))));
    offense.push_back(
        statRow("Freeze Chance", freeze, sp(std::min(freeze, 100.0)) + " / " + std::to_string(turns) + " turn"));
  }
  out.push_back({ "Offense", std::move(offense) });

  std::vector<StatRow> defense;
  defense.push_back(always("Dodge Chance", sp(stat("dodge"))));
  defense.push_back(always("Purify Chance", sp(stat("purify"))));
  defense.push_back(always("Damage Reduction", sp(g.damageReduce)));
  defense.push_back(statRow("Flat Damage Reduction", g.damageReduceFlat, whole(g.damageReduceFlat) + " / hit"));
  defense.push_back(statRow("Reactive Force Chance", g.reactive, sp(g.reactive)));
  defense.push_back(statRow("Block Chance", g.block, sp(g.block)));
  defense.push_back(statRow("CP Shield", g.cpShield, sp(g.cpShield)));
  {
    const OwnedSkill t1015 = talent("skill_1015");
    // The split is about the text: a skill that is not owned shows a plain "0.0%" in place of a
    // chance and amount pair of zeros.
    if (t1015.owned) {
      defense.push_back(statRow("Damage Rebound", t1015["chance_to_rebound"],
                                sp(t1015["chance_to_rebound"]) + " / " + pct(t1015["amount_rebound"]) + "%"));
    } else {
      defense.push_back({ "Damage Rebound", "0.0%", false });
    }
  }
  defense.push_back(comboRow("Damage Reflect", "damage_reflect", " HP"));
  {
    const PassiveSum toCp = StatManager::passiveSum("damage_taken_to_cp");
    // Passive sums and the certain absorb effects from the scan meet here; absorbs with a lower
    // chance appear under On Hit and are not counted in this row.
    defense.push_back(comboValue("Damage Taken to CP", toCp.pct + s.absorbPct, toCp.flat + s.absorbFlat, " CP"));
  }
  out.push_back({ "Defense", std::move(defense) });

  std::vector<StatRow> recovery;
  {
    const PassiveSum hp = StatManager::passiveSum("hp_regen");
    const PassiveSum cp = StatManager::passiveSum("cp_regen");
    // Flat sources are added as they are, and the percent part is taken of max HP and rounded down
    // on its own: 3 percent of 1250 is 37.5 and adds 37. skill_1045 and skill_1051 add 0 when not
    // owned.
    recovery.push_back(always("HP Regen", whole(g.hpRegen + t1045["amount"] + talent("skill_1051")["amount"] + hp.flat +
                                                std::floor(hp.pct * maxHp / 100)) +
                                              " / turn"));
    recovery.push_back(always("CP Regen", whole(g.cpRegen + cp.flat + std::floor(cp.pct * maxCp / 100)) + " / turn"));
  }
  recovery.push_back(statRow("SP Regen", g.spRegen, whole(g.spRegen) + " / turn"));
  {
    const OwnedSkill t1046 = talent("skill_1046");
    // The threshold in the label comes from the skill's own row, so without the skill a general
    // label is used.
    const std::string label =
        t1046.owned ? "HP Regen (HP < " + whole(t1046["chance"]) + "%)" : std::string("HP Regen (low HP)");
    // The amount is printed as the table holds it, not run through a number format, which is why
    // the text "null" has to be replaced by "0" below. Ownership is still judged on the numeric
    // reading.
    const std::string amount = t1046.owned ? platform::toString(platform::at(t1046.row, "amount")) : "0";
    recovery.push_back(statRow(label, t1046["amount"], (amount == "null" ? "0" : amount) + " / turn"));
  }
  const double halfHp = talent("skill_1024")["recover_after_half_hp"];
  recovery.push_back(statRow("HP Regen (HP < 50%)", halfHp, sp(halfHp) + " / turn"));
  {
    const OwnedSkill t1052 = talent("skill_1052");
    const std::string label =
        t1052.owned ? "CP Regen (CP < " + whole(t1052["chance"]) + "%)" : std::string("CP Regen (low CP)");
    recovery.push_back(statRow(label, t1052["amount"], sp(t1052["amount"]) + " / turn"));
  }
  // The water points serve twice: as the heal bonus here and as the Water Jutsu row of the Element
  // Bonus section, one percent a point in both.
  recovery.push_back(statRow("Heal Bonus", Character::atrrib_water, "+" + sp(Character::atrrib_water)));
  // Taking 1 off the factor gives exactly 0 when nothing raised it, which marks the row as not
  // owned.
  recovery.push_back(statRow("Item HP Recovery", s.itemHp - 1, "+" + sp((s.itemHp - 1) * 100)));
  recovery.push_back(statRow("Item CP Recovery", s.itemCp - 1, "+" + sp((s.itemCp - 1) * 100)));
  recovery.push_back(statRow("Charge CP Bonus", s.chargeCp, "+" + sp(s.chargeCp)));
  recovery.push_back(statRow("Charge HP Recovery", s.chargeHp, "+" + std::to_string(s.chargeHp)));
  recovery.push_back(comboRow("HP from CP Spent", "recover_hp_by_cp_cost", " HP"));
  {
    const PassiveSum hp = StatManager::passiveSum("cast_heal_hp");
    const PassiveSum cp = StatManager::passiveSum("cast_heal_cp");
    // The sum of flat and percent only tells whether there is an effect at all; the shown figure
    // turns the percent into HP first, rounded down.
    recovery.push_back(
        statRow("HP on Cast", hp.flat + hp.pct, "+" + whole(hp.flat + std::floor(hp.pct * maxHp / 100))));
    recovery.push_back(
        statRow("CP on Cast", cp.flat + cp.pct, "+" + whole(cp.flat + std::floor(cp.pct * maxCp / 100))));
  }
  out.push_back({ "Recovery", std::move(recovery) });

  // Both spellings are passed to gearResist as keys for the same resistance. Dropping one would
  // leave out what is stored under it.
  constexpr std::string_view STUN[] = { "stun_resistance", "stun_resistion" };
  constexpr std::string_view SLOW[] = { "slow_resistance", "slow_resistion" };
  auto flat = [](std::string_view field) { return StatManager::passiveSum(field).flat; };
  // Sources are combined in two ways here. Debuff and stun resistance treat gear and talent as
  // separate chances, so 20 and 10 make 28, while the two rows with a rounded passive part add the
  // talent directly and rely on chanceRow to cap the text at 100.
  out.push_back(
      { "Resistance",
        { chanceRow("Debuff Resist",
                    anyChance({ flat("debuff_resist_chance"), talent("skill_1110")["resist_debuff_chance"] })),
          chanceRow("Debuff Rebound", flat("debuff_rebound_chance")),
          chanceRow("Genjutsu Rebound",
                    talent("skill_1019")["chance"] + platform::roundHalfUp(flat("genjutsu_rebound_chance"))),
          chanceRow("Copy Jutsu", talent("skill_1018")["chance"] + platform::roundHalfUp(flat("copy_jutsu_chance"))),
          chanceRow("Chaos Resist", both("chaos_resist_chance")),
          chanceRow("Burn Resist", s.burnImmune ? 100 : both("burn_resist_chance")),
          chanceRow("Blaze Resist", both("blaze_resist_chance")),
          chanceRow("Stun Resist", anyChance({ both("stun_resist_chance") + StatManager::gearResist(STUN),
                                               talent("skill_1014")["increase_resist_stun"] })),
          chanceRow("Slow Resist", both("slow_resist_chance") + StatManager::gearResist(SLOW)) } });

  // One point is shown as one percent: 25 points read "+25.0%". The integer selects the double
  // overload of sp, as a standard conversion beats one to Value.
  auto element = [](std::string label, int32_t points) { return statRow(std::move(label), points, "+" + sp(points)); };
  out.push_back(
      { "Element Bonus",
        { element("Wind Jutsu", Character::atrrib_wind), element("Fire Jutsu", Character::atrrib_fire),
          element("Thunder Jutsu", Character::atrrib_lightning), element("Water Jutsu", Character::atrrib_water),
          element("Earth Jutsu", Character::atrrib_earth) } });
  // The lists are moved out of the Scan, so nothing after this may read them.
  out.push_back({ "On Hit", std::move(s.onHit) });
  out.push_back({ "On Attack", std::move(s.onAttack) });
  return out;
}

// Lists the worn weapon, back item and accessory in that order. An empty slot, or an item the
// library can't name, is skipped, so the result may be shorter than the slot table or empty.
std::vector<StatGearEntry> UI_Profile::buildStatGear() {
  std::vector<StatGearEntry> out;
  const std::pair<const std::string*, const char*> slots[] = { { &Character::character_weapon, "Weapon" },
                                                               { &Character::character_back_item, "Back Item" },
                                                               { &Character::character_accessory, "Accessory" } };
  for (const auto& [id, slot] : slots) {
    if (id->empty()) continue;
    const Library::Ptr item = Library::getItemInfo(*id);
    // A name can be missing, null or the literal text "null"; each case drops the entry.
    if (!item || !item->item_name.present() || item->item_name.isNull() || item->item_name.sameAs("null")) continue;
    std::string level = "Lv " + std::to_string(item->item_level.toInt());
    // The string_view makes this compare the characters; == on two char pointers would compare
    // addresses.
    if (std::string_view(slot) == "Weapon") level += "   Damage " + std::to_string(item->item_damage.toInt());
    const bool described = item->item_description.present() && !item->item_description.isNull();
    out.push_back({ *id, slot, item->item_name.toString(), level, described ? item->item_description.toString() : "" });
  }
  return out;
}

// Lists passive talents first, then passive senjutsu. Passive is inferred from a cooldown of 0 in
// the table row for the owned level, and entries without a level are skipped because no row can be
// chosen for them.
std::vector<StatPassiveEntry> UI_Profile::buildStatPassives() {
  std::vector<StatPassiveEntry> out;
  // The field must be present and equal 0; a missing cooldown does not count as zero.
  auto isZero = [](const Value& row, std::string_view key) {
    return statrows::has(&row, key) && platform::toNumber(row[std::string(key)]) == 0;
  };
  auto text = [](const Value& row, std::string_view key) {
    const Value* v = statrows::field(&row, key);
    return v ? platform::toString(*v) : std::string();
  };
  statrows::forEachEntry(Character::character_talent_skills, [&](const statrows::SkillEntry& e) {
    if (!e.hasLevel || e.level.empty()) return;
    const Value row = TalentSkillLevel::getCopy(e.id, Field(e.level));
    if (!statrows::has(&row, "talent_skill_name")) return;
    // For talents a 0 in either cooldown field is enough, and the two named ids are listed
    // whatever their cooldown says.
    if (!isZero(row, "cooldown") && !isZero(row, "skill_cooldown") && e.id != "skill_1023" && e.id != "skill_1050")
      return;
    out.push_back({ text(row, "talent_skill_name"), "Lv " + std::string(e.level), text(row, "talent_skill_description"),
                    std::string(e.id) });
  });
  statrows::forEachEntry(Character::character_senjutsu_skills, [&](const statrows::SkillEntry& e) {
    if (!e.hasLevel || e.level.empty()) return;
    const Value row = SenjutsuSkillLevel::getCopy(e.id, Field(e.level));
    // Senjutsu rows have one cooldown field to pass and no exceptions by id.
    if (!statrows::has(&row, "name") || !isZero(row, "cooldown")) return;
    out.push_back({ text(row, "name"), "Lv " + std::string(e.level), text(row, "description"), std::string(e.id) });
  });
  return out;
}

// Chooses the icon folder from the id prefix alone, so a new kind of gear id needs its prefix
// added here or it is looked up among the skills.
void UI_Profile::loadStatIcon(const std::string& id,
                              const std::shared_ptr<platform::display::DisplayObjectContainer>& holder) {
  const std::string_view v(id);
  if (v.starts_with("wpn_") || v.starts_with("back_") || v.starts_with("accessory_")) {
    Tolvenhart::loadIconSWF("items", id, holder);
  } else {
    Tolvenhart::loadIconSWF("skills", id, holder, IconType("with_holder"));
  }
}

}  // namespace dw
