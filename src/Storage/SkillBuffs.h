#pragma once
// Effect rows of skills ("skill-effect" file), keyed by `skill_id`.
#include <memory>
#include <string_view>

#include "Storage/CatalogueLibrary.h"

namespace dw {

struct SkillBuffRow {
  static constexpr std::string_view kRowKey = "skill_id";
  Field skill_id, skill_effect;
  // How many effect rows the list held when it last got its defaults: a list that has changed its length since gets
  // them again.
  size_t defaulted = 0;
  static const RecordSpec<SkillBuffRow>& spec();
  platform::Value toValue() const { return spec().toValue(*this); }
};

class SkillBuffs : public CatalogueLibrary<SkillBuffRow> {
 public:
  // The stored row, its effect rows given their defaults in place; for a missing id a new row with `skill_id`
  // null and no effects, not stored.
  static Ptr getSkillBuff(std::string_view skillId);
  // The stored row's effect rows read in place, given their defaults as getSkillBuff gives them; one shared empty list
  // for a missing id or a row whose effects are not a list. Not to be changed; good until the table changes.
  static const platform::Value& effectRows(std::string_view skillId);
  // A new deep copy of what getSkillBuff gives.
  static SkillBuffRow getCopy(std::string_view skillId);
  // Replaces the skill's row (an empty list for null); an empty id does nothing.
  static void setSkillEffect(std::string_view skillId, const platform::Value& effects);
};

}  // namespace dw
