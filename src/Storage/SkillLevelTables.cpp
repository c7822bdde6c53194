#include "Storage/SkillLevelTables.h"

#include "Storage/CatalogueStages.h"
#include "Storage/EffectDefaults.h"
#include "Storage/SkillLibrary.h"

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

void SkillLevelTable::fill(TapeView doc) {
  rows_.clear();
  store_ = TapePtr(new DataTape);
  if (doc) {
    doc.forEachValue([&](TapeView row) {
      if (!row.isObject()) return;
      TapeView id = row.member("id");
      if (!id || id.isNull()) return;
      auto stored = std::make_shared<Row>();
      stored->row = Field::fromTape(row, store_.get());
      rows_.insert_or_assign(rowId(row), std::move(stored));
    });
  }
  store_->shrink();
  constructed_ = true;
}

std::shared_ptr<platform::Value> SkillLevelTable::lookup(std::string_view skillId, const Field& level) {
  auto it = rows_.find(key(skillId, level));
  if (it == rows_.end()) return nullptr;
  platform::Value& row = it->second->row.value();
  fillDefaults(row);
  return std::shared_ptr<platform::Value>(it->second, &row);
}

platform::Value SkillLevelTable::getCopy(std::string_view skillId, const Field& level) {
  auto row = lookup(skillId, level);
  return row ? jsonCopy(*row) : platform::Value::object();
}

size_t SkillLevelTable::bytes() const {
  size_t n = (store_ ? store_->bytes() : 0) + rows_.bucket_count() * sizeof(void*);
  for (const auto& [id, row] : rows_) n += 64 + (id.size() > 15 ? id.capacity() + 1 : 0) + sizeof(Row) + 16;
  return n;
}

void SkillLevelTable::reset() {
  ++tableGeneration;
  rows_.clear();
  store_ = TapePtr();
  constructed_ = false;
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
