#pragma once
// The one rule by which every unit kind applies its active buffs and debuffs to a stat. BattleManager.modifyChance
// is this rule; the stat rules call it directly.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/value/Value.h"

namespace dw {

// Applies the effect records, in order, to a whole-number value (a fraction is cut on entry; every intermediate result
// is cut and wraps at 32 bits). mode "ADD" adds each record, "RM" removes it, any other mode only applies the
// records that act the same either way ("soul_chain", "slow", "slow_oil", "cp_cost"). The chance stats "accuracy",
// "purify", "dodge", "critical", "reactive_force" and "combustion" change by whole points; any other stat name,
// "" included, takes percent records as percentages of the running value.
int32_t modifyChance(std::span<const platform::Value* const> effects, std::string_view mode, double value,
                     std::string_view stat = "");

}  // namespace dw
