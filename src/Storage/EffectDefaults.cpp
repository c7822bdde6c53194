/*
 * Fills in the keys an effect row lacks, using one of three fixed sets that are built on first use
 * and shared by reference from then on.
 */
#include "Storage/EffectDefaults.h"

namespace dw {

const EffectDefaultSet& gearEffectDefaults() {
  // Must stay static: an initializer_list only refers to its array, and both have to outlive the
  // call for the returned reference to remain valid.
  static const EffectDefaultSet set {
    { "duration", 0 },   { "calc_type", "percent" }, { "amount", 0 },
    { "amount_prc", 0 }, { "amount_hp", 0 },         { "amount_cp", 0 },
    { "chance", 100 },   { "reduce_type", "MAX" },   { "no_disperse", false },
  };
  return set;
}

const EffectDefaultSet& levelEffectDefaults() {
  static const EffectDefaultSet set {
    { "duration", 0 },          { "calc_type", "percent" }, { "amount", 0 },
    { "amount_prc", 0 },        { "amount_hp", 0 },         { "amount_cp", 0 },
    { "amount_protection", 0 }, { "reduce_type", "MAX" },   { "no_disperse", false },
  };
  return set;
}

const EffectDefaultSet& setTierDefaults() {
  static const EffectDefaultSet set {
    { "duration", 0 }, { "calc_type", "percent" }, { "amount", 0 }, { "chance", 100 }
  };
  return set;
}

void applyEffectDefaults(platform::Value& row, const EffectDefaultSet& defaults) {
  if (!row.is_object()) return;
  auto& map = row.get_ref<platform::Value::object_t&>();
  // try_emplace inserts only absent keys: with the gear set, a row holding just `amount` 5 keeps
  // the 5 and gains the other eight.
  for (const auto& d : defaults) map.try_emplace(std::string(d.key), d.value);
}

void applyEffectDefaultsToList(platform::Value& list, const EffectDefaultSet& defaults) {
  if (!list.is_array()) return;
  for (auto& row : list) applyEffectDefaults(row, defaults);
}

}  // namespace dw
