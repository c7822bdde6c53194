// Custom name colours: one colour, a gradient that sweeps through the name, and optionally a glow.
#include <map>

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GradientText.h"
#include "com/utils/HtmlText.h"
#include "platform/display/TextField.h"

namespace dw {

namespace {

using platform::display::FilterList;
using platform::display::GlowFilter;

// Each field's own filters, taken the first time it is coloured, so that colouring never stacks glows. The keys are
// held weakly: an entry never keeps its field alive, and entries of fields that are gone are dropped.
std::map<std::weak_ptr<TextField>, FilterList, std::owner_less<std::weak_ptr<TextField>>>& ownFilters() {
  static std::map<std::weak_ptr<TextField>, FilterList, std::owner_less<std::weak_ptr<TextField>>> filters;
  return filters;
}

const FilterList& rememberOwnFilters(const std::shared_ptr<TextField>& field) {
  auto& all = ownFilters();
  std::erase_if(all, [](const auto& entry) { return entry.first.expired(); });
  auto [it, added] = all.try_emplace(field, FilterList {});
  if (added) it->second = field->filters();
  return it->second;
}

const platform::Value& entryOf(const platform::Value& charId) {
  return platform::at(Character::rgb_data, platform::toString(charId));
}

// The entry's colour list, or the entry itself when it is not a record with `colors`.
const platform::Value& colorsOf(const platform::Value& entry) {
  return platform::has(entry, "colors") ? platform::at(entry, "colors") : entry;
}

void applyGlow(const std::shared_ptr<TextField>& field, const platform::Value& entry) {
  if (!field || entry.is_null()) return;
  const platform::Value& glow = platform::at(entry, "glow");
  if (glow.is_null() || glow == "off") return;
  const bool strong = glow == "strong";
  const FilterList& own = rememberOwnFilters(field);
  uint32_t color = 0xFFFFFF;
  const platform::Value& list = platform::at(entry, "colors");
  if (list.is_array() && !list.empty() && list[0].is_string()) {
    color = HtmlText::parseColor(list[0].get_ref<const std::string&>()).value_or(0xFFFFFF);
  }
  FilterList filters = own;
  filters.push_back(GlowFilter { color, 0.85, strong ? 8.0 : 5.0, strong ? 8.0 : 5.0, strong ? 2.0 : 1.0, 1 });
  field->setFilters(std::move(filters));
}

}  // namespace

std::string Character::colorifyText(const platform::Value& charId, std::string_view text,
                                    const std::shared_ptr<TextField>& field) {
  if (field) {
    const FilterList& own = rememberOwnFilters(field);
    GradientText::remove(field.get());
    field->setFilters(own);
  }
  const platform::Value& entry = entryOf(charId);
  const platform::Value& colors = colorsOf(entry);

  if (colors.is_array() && colors.size() != 1 && field) {
    field->setText(text);
    GradientText::apply(field, platform::toString(charId));
    applyGlow(field, entry);
    return HtmlText::escape(text);
  }
  const platform::Value& color = colors.is_array() ? (colors.empty() ? platform::nullValue() : colors[0]) : colors;
  // No entry, or a colour that is not "#" and six hexadecimal digits: the name shows plainly.
  if (!color.is_string() || !HtmlText::isColorText(color.get_ref<const std::string&>())) {
    return HtmlText::escape(text);
  }
  applyGlow(field, entry);
  return HtmlText::fontTag(color.get_ref<const std::string&>(), text);
}

bool Character::hasCustomNameColor(const platform::Value& charId) {
  const platform::Value& entry = entryOf(charId);
  if (entry.is_null()) return false;
  if (platform::has(entry, "colors")) {
    const platform::Value& colors = platform::at(entry, "colors");
    return colors.is_array() && !colors.empty();
  }
  if (entry.is_array()) return !entry.empty();
  return true;
}

void Character::resetNameTextField(const std::shared_ptr<TextField>& field) {
  if (!field) return;
  GradientText::remove(field.get());
  auto& all = ownFilters();
  if (auto it = all.find(field); it != all.end()) field->setFilters(it->second);
}

void Character::recolor(const std::shared_ptr<TextField>& field, std::optional<uint32_t> color) {
  if (!field) return;
  platform::display::TextFormat format;
  format.color = color.value_or(name_color);
  field->setTextFormat(format);
}

}  // namespace dw
