#pragma once
// The stat sheet of the own profile: the full breakdown of the signed-in character's battle figures that the
// profile hands to the extra stats overlay each time it opens. Every figure comes from the stat rules, the talent
// and senjutsu level tables, the item catalogue and the player record; the sheet adds only the combinations and
// the wording. It is a snapshot: nothing is recomputed while the overlay shows it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"

namespace dw {

struct StatRow {
  std::string label, value;
  bool owned { true };  // the figure behind it is not zero; rows without the flag count as owned
  bool hasOwned { true };
};
struct StatSection {
  std::string title;
  std::vector<StatRow> rows;
};
struct StatGearEntry {
  std::string itemId, slot, name, levelLine, description;
};
struct StatPassiveEntry {
  std::string name, level, description, skillId;
};
using StatIconLoader =
    std::function<void(const std::string& id, const std::shared_ptr<platform::display::DisplayObjectContainer>&)>;

namespace statsheet {

// A percentage: the value rounded to one decimal (halves up), written with exactly one decimal, then "%"; a value
// that is no number counts as 0.
std::string sp(double value);
std::string sp(const platform::Value& value);
// A short number: rounded to one decimal (halves up), without decimals when whole.
std::string pct(double value);
// The chance that at least one of the chances fires, each held to 0..100.
double anyChance(const std::vector<double>& chances);
// The parts "+<sp of pct>" and "+<pct of flat><unit>" that are not 0, joined by a blank; "0.0%" when both are 0.
StatRow comboValue(std::string label, double pctPart, double flatPart, std::string_view unit);
// The label of an effect row that acts on attack: its name (or its effect in words), amount, duration.
std::string attackLabel(const platform::Value& row);

}  // namespace statsheet

}  // namespace dw
