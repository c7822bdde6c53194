/*
 * Folds a list of buff and debuff records into one whole-number stat. Each record works on the
 * value the previous one left, so order counts and percentages compound: two ADD records of 10
 * percent take 100 to 110 and then to 121. Records that act alike in every mode finish early in
 * the loop; the rest reach the ADD/RM step at its end.
 */
#include "Managers/ChanceModifier.h"

#include <cmath>

#include "Managers/StatRows.h"
#include "com/utils/DisplayNames.h"

namespace dw {

using statrows::field;
using statrows::whole;

namespace {

bool isChanceStat(std::string_view stat) {
  return stat == "accuracy" || stat == "purify" || stat == "dodge" || stat == "critical" || stat == "reactive_force" ||
         stat == "combustion";
}

}  // namespace

int32_t modifyChance(std::span<const Value* const> effects, std::string_view mode, double start,
                     std::string_view stat) {
  int32_t value = platform::toInt(start);
  // Most stats are asked with no records at all: the cut start value, without reading the mode and stat names.
  if (effects.empty()) return value;
  const bool add = mode == "ADD";
  const bool remove = mode == "RM";
  const bool chanceStat = isChanceStat(stat);
  for (const Value* record : effects) {
    if (!record) continue;
    const std::string_view effect = statrows::text(*record, "effect");
    const std::string_view calc = statrows::text(*record, "calc_type");
    int32_t a = whole(record, "amount");
    if (effect == "transform" || effect == "pet_frenzy") {
      a = whole(record, "amount_cp");
    } else if (effect == "meditation") {
      a = whole(record, "amount_dodge");
    } else if (effect == "soul_chain") {
      // The agility amount wins when the record has one. The loss is rounded down before it is
      // taken: 55 with 10 percent loses 5, not 5.5, and becomes 50.
      a = field(record, "amount_agility") ? whole(record, "amount_agility") : whole(record, "amount_cp");
      value = platform::toInt(value - std::floor(static_cast<double>(value) * a / 100));
      continue;
    } else if (effect == "slow" || effect == "slow_oil") {
      // A flat slow reads the amount with its fraction and cuts only the result: 10 less 2.5 gives
      // 7.
      if (calc == "number")
        value = platform::toInt(value - statrows::number(record, "amount"));
      else
        value = platform::toInt(value - std::floor(static_cast<double>(value) * a / 100));
      continue;
    } else if (effect == "cp_cost") {
      if (calc == "number" || calc == "flat")
        value = platform::toInt(static_cast<double>(value) + a);
      else
        value = platform::toInt(value + std::floor(static_cast<double>(a) * value / 100));
      continue;
    }
    if (!add && !remove) continue;
    double change;
    if (!chanceStat) {
      // A half rounds up here, unlike the floor above: 55 with a 10 percent ADD gains 6 and
      // becomes 61.
      change = calc == "percent" ? platform::roundHalfUp(static_cast<double>(value) * a / 100) : a;
    } else if (add && effect == "aqua_regia" && (stat == "accuracy" || stat == "purify")) {
      change = statrows::number(record, stat == "accuracy" ? "increase_accuracy" : "increase_purify");
    } else {
      change = a;
    }
    value = platform::toInt(add ? value + change : value - change);
  }
  return value;
}

}  // namespace dw
