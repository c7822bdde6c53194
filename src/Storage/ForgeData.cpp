/*
 * Turns the rows of a shop's reply into recipe records in the ForgeTable belonging to this class,
 * then lists and returns them by result id. Listing depends on the character's gender and on the
 * skill and item catalogues, which supply the levels to sort by. constructData must run before the
 * other two have anything to find.
 */
#include "Storage/ForgeData.h"

#include <algorithm>

#include "Storage/Character.h"
#include "Storage/ForgeTable.h"
#include "Storage/Library.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"

namespace dw {

namespace {

// The level a result lists by: a skill's level, 20 for pets and materials, any other item's level.
int32_t levelOf(std::string_view id) {
  // Without an underscore find gives npos and the whole id becomes the kind.
  const std::string_view kind = id.substr(0, id.find('_'));
  if (kind == "skill") return SkillLibrary::getSkillInfo(id)->skill_level.toInt();
  if (kind == "pet" || kind == "material") return 20;
  return Library::getItemInfo(id)->item_level.toInt();
}

// Of a pair of gendered ids differing only in a third part of 0 or 1, only the character's own is listed.
bool fitsGender(std::string_view id) {
  // Example: "set_12_1" has the third part "1" and fits a character whose gender is 1. Ids with
  // fewer than three parts fit everyone.
  const size_t first = id.find('_');
  if (first == std::string_view::npos) return true;
  const size_t second = id.find('_', first + 1);
  if (second == std::string_view::npos) return true;
  std::string_view third = id.substr(second + 1);
  third = third.substr(0, third.find('_'));
  return platform::parseNumber(third) == Character::character_gender;
}

}  // namespace

void ForgeData::constructData(const Value& rows) {
  ForgeTable& t = ForgeTable::of<ForgeData>();
  t.clear();
  if (!rows.is_array()) return;
  for (const Value& row : rows) {
    std::string id = ForgeTable::itemOf(row);
    if (id.empty()) continue;
    // Done before the record is stored, so the key is the final id: for gender 1, "set_12_%s" is
    // stored and later looked up as "set_12_1".
    if (const size_t at = id.find("%s"); at != std::string::npos)
      id.replace(at, 2, std::to_string(Character::character_gender));
    Value recipe = { { "item_materials", ForgeTable::materialsOf(row) },
                     { "item_mat_price", ForgeTable::quantitiesOf(row) } };
    if (platform::has(row, "end")) recipe["item_mat_end"] = platform::at(row, "end");
    t.put(std::move(id), std::move(recipe));
  }
}

std::vector<std::string> ForgeData::getItemByCategory(std::string_view prefix) {
  std::vector<std::string> ids = ForgeTable::of<ForgeData>().idsInCategory(prefix);
  if (prefix != "pet") std::erase_if(ids, [](const std::string& id) { return !fitsGender(id); });
  std::vector<std::pair<int32_t, std::string>> ranked;
  ranked.reserve(ids.size());
  // Each level is looked up once here and not in the comparison. std::move is a mere cast, and the
  // string moves inside emplace_back, after levelOf has read it.
  for (std::string& id : ids) ranked.emplace_back(levelOf(id), std::move(id));
  std::sort(ranked.begin(), ranked.end(),
            [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
  ids.clear();
  for (auto& [level, id] : ranked) ids.push_back(std::move(id));
  return ids;
}

const Value& ForgeData::getForgeItems(std::string_view id) {
  // Static because the caller receives a reference to it.
  static const Value EMPTY = { { "item_materials", Value::array() },
                               { "item_mat_price", Value::array() },
                               { "item_mat_end", "" } };
  return ForgeTable::of<ForgeData>().get(id, EMPTY);
}

}  // namespace dw
