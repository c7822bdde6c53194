/*
 * Serves the effect rows of skills from the catalogue table and fills in their defaults lazily, at
 * the first read. Both ways of reading go through one helper that changes the stored row itself,
 * so later readers find the work done. Writing puts a whole new row in the table.
 */
#include "Storage/SkillBuffs.h"

#include "Storage/EffectDefaults.h"

namespace dw {

namespace {
// The stored row's effect list, given its defaults in place: once, and again only if its length has changed.
platform::Value& defaultedRows(SkillBuffRow& row) {
  platform::Value& list = row.skill_effect.value();
  // A list grown from 2 rows to 3 is gone over again in full; an empty list equals the starting
  // count of 0 and is left alone.
  if (row.defaulted != list.size()) {
    applyEffectDefaultsToList(list, gearEffectDefaults());
    row.defaulted = list.size();
  }
  return list;
}
}  // namespace

const RecordSpec<SkillBuffRow>& SkillBuffRow::spec() {
  using R = SkillBuffRow;
  static const RecordSpec<R> s {
    { "skill_id", "skill_id", &R::skill_id },
    { "skill_effect", "skill_effect", &R::skill_effect, FieldMode::Fixed, Field::emptyArray() },
  };
  return s;
}

SkillBuffs::Ptr SkillBuffs::getSkillBuff(std::string_view skillId) {
  auto row = table().find(skillId);
  if (!row) return Catalogue<SkillBuffRow>::fresh();
  if (row->skill_effect.isArray()) defaultedRows(*row);
  return row;
}

const platform::Value& SkillBuffs::effectRows(std::string_view skillId) {
  static const platform::Value none = platform::Value::array();
  const auto row = table().find(skillId);
  // Effects of another kind must stop here, because defaultedRows treats what it gets as a list.
  if (!row || !row->skill_effect.isArray()) return none;
  return defaultedRows(*row);
}

SkillBuffRow SkillBuffs::getCopy(std::string_view skillId) {
  return Catalogue<SkillBuffRow>::copyOf(*getSkillBuff(skillId));
}

void SkillBuffs::setSkillEffect(std::string_view skillId, const platform::Value& effects) {
  if (skillId.empty()) return;
  platform::Value row = { { "skill_id", std::string(skillId) },
                          { "skill_effect", effects.is_null() ? platform::Value::array() : effects } };
  table().put(std::string(skillId), DocTape(row).view());
}

}  // namespace dw
