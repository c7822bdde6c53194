#pragma once
// Keys that effect rows receive when they lack them; each effect table has its own set.
#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/value/Value.h"

namespace dw {

struct EffectDefault {
  std::string_view key;
  platform::Value value;
};
using EffectDefaultSet = std::initializer_list<EffectDefault>;

// Skill and gear effect rows.
const EffectDefaultSet& gearEffectDefaults();
// Talent and senjutsu level rows: no `chance`, and `amount_protection`.
const EffectDefaultSet& levelEffectDefaults();
// Set tiers.
const EffectDefaultSet& setTierDefaults();

// Adds each missing key of the set to one effect row; keys present with any value, null too, stay.
void applyEffectDefaults(platform::Value& row, const EffectDefaultSet& defaults);
// The same for every object of a list; null entries and a list that is not one are left alone.
void applyEffectDefaultsToList(platform::Value& list, const EffectDefaultSet& defaults);

}  // namespace dw
