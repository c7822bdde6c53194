#include "Storage/SkillLevelTables.h"

#include <cmath>

#include "Storage/CatalogueStages.h"
#include "Storage/EffectDefaults.h"
#include "Storage/SkillLibrary.h"
#include "Storage/data/JoinedText.h"

namespace dw {

namespace {

// Gives a row its level defaults, once for the whole run (the marker `_mutated` says it has them).
void fillDefaults(platform::Value& row) {
  if (!row.is_object()) return;
  auto marker = row.find("_mutated");
  if (marker != row.end() && marker->is_boolean() && marker->get<bool>()) return;
  row["_mutated"] = true;
  auto effects = row.find("effects");
  if (effects == row.end()) {
    row["effects"] = platform::Value::array();
    return;
  }
  if (!effects->is_array()) return;
  for (auto& effect : *effects) {
    if (!effect.is_object()) continue;
    const platform::Value& name = platform::at(effect, "effect");
    bool faint = name.is_string() && name.get_ref<const std::string&>().find("_faint") != std::string::npos;
    // A faint effect lasts one turn less than written. A row without a duration is given the default first, so
    // that it keeps a usable number of turns (0) instead of none.
    bool hadDuration = effect.contains("duration");
    applyEffectDefaults(effect, levelEffectDefaults());
    if (faint && hadDuration) effect["duration"] = figure(platform::toNumber(effect["duration"]) - 1).toValue();
  }
}

}  // namespace

std::string SkillLevelTable::key(std::string_view skillId, const Field& level) {
  std::string k(skillId);
  k += ':';
  k += level.toString();
  return k;
}

namespace {
uint64_t tableGeneration = 0;
}  // namespace

uint64_t SkillLevelTable::generation() { return tableGeneration; }

void SkillLevelTable::constructData(TapeView doc) {
  ++tableGeneration;
  fill(doc);
}

std::function<void()> SkillLevelTable::stageData(TapeView doc) {
  auto built = std::make_shared<SkillLevelTable>();
  built->fill(doc);
  // The tables are of static storage: this one outlives the step.
  return [this, built] {
    ++tableGeneration;
    *this = std::move(*built);
  };
}

const RecordSpec<SkillLevelTable::Row>& SkillLevelTable::Row::spec() {
  static const RecordSpec<Row> s { { "row", "", &Row::row, FieldMode::Optional } };
  return s;
}

void SkillLevelTable::fill(TapeView doc) {
  m_rows.construct(doc);
  m_constructed = true;
}

std::shared_ptr<platform::Value> SkillLevelTable::lookup(std::string_view skillId, const Field& level) {
  // The key as key() writes it, in place for a whole-number or text level (what the battle asks with on every hit).
  auto stored = [&] {
    if (level.kind() == Field::Kind::Text) return m_rows.find(JoinedText<48>(skillId, ":", level.text()).text());
    if (const double n = level.number(); level.kind() == Field::Kind::Int && std::abs(n) < 0x1p53)
      return m_rows.find(JoinedText<48>(skillId, ":", DecimalText(static_cast<int64_t>(n)).text()).text());
    return m_rows.find(key(skillId, level));
  }();
  if (!stored) return nullptr;
  // A row stays in the catalogue's tape until its first lookup, which makes it a value and gives it its defaults.
  const bool first = stored->row.kind() != Field::Kind::Json;
  platform::Value& row = stored->row.value();
  if (first) fillDefaults(row);
  return std::shared_ptr<platform::Value>(stored, &row);
}

platform::Value SkillLevelTable::getCopy(std::string_view skillId, const Field& level) {
  auto row = lookup(skillId, level);
  return row ? jsonCopy(*row) : platform::Value::object();
}

size_t SkillLevelTable::bytes() const { return m_rows.bytes(); }

void SkillLevelTable::reset() {
  ++tableGeneration;
  m_rows.reset();
  m_constructed = false;
}

SkillLevelTable& TalentSkillLevel::table() {
  static SkillLevelTable t;
  return t;
}

SkillLevelTable& SenjutsuSkillLevel::table() {
  static SkillLevelTable t;
  return t;
}

platform::Value SenjutsuSkillLevel::getDisplayCopy(std::string_view skillId, const Field& level) {
  if (auto row = table().lookup(skillId, level)) return jsonCopy(*row);
  auto skill = SkillLibrary::getSkillInfo(skillId);
  platform::Value display = platform::Value::object();
  display["id"] = std::string(skillId);
  display["type"] = "other";
  display["name"] = skill->skill_name.toValue();
  display["description"] = skill->skill_description.toValue();
  display["damage"] = skill->skill_damage.toValue();
  display["sp_cost"] = 0;
  display["cooldown"] = skill->skill_cooldown.toInt() > 0 ? skill->skill_cooldown.toValue() : platform::Value(1);
  return display;
}

}  // namespace dw
