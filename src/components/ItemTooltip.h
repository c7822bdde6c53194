#pragma once
// The tooltip text of an item as the gear screens and the item shops show it: its name (with the id in grey when one
// is given), its kind's label, its level, a weapon's damage in red and its description. "" for a kind prefix that
// names no kind of item ("wpn", "back", "set", "hair", "accessory", "material", "essential", "item").
#include <string>
#include <string_view>

namespace dw {

struct ItemRecord;

std::string itemTooltipText(const ItemRecord& record, std::string_view kindPrefix, std::string_view id);

}  // namespace dw
