#pragma once
// Rows of figures per skill and level: talent skills ("talents" file) and senjutsu skills ("senjutsu" file), keyed
// by the skill id and the level joined by ":". Rows are kept whole; their effect rows get the level defaults once,
// at the first lookup.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Storage/data/Catalogue.h"

namespace dw {

class SkillLevelTable {
 public:
  void constructData(TapeView doc);
  // Builds the table of a document apart from this one (on any thread) and returns the step that puts it in place
  // (on the game thread); this table must outlive the step.
  std::function<void()> stageData(TapeView doc);
  bool constructed() const { return m_constructed; }
  // The stored row (shared; its users write into it), defaults filled once; null when there is no row.
  std::shared_ptr<platform::Value> lookup(std::string_view skillId, const Field& level);
  // A new deep copy of the row, or an empty object.
  platform::Value getCopy(std::string_view skillId, const Field& level);
  bool has(std::string_view skillId, const Field& level) const { return m_rows.has(key(skillId, level)); }
  size_t size() const { return m_rows.size(); }
  size_t bytes() const;
  void reset();

  static std::string key(std::string_view skillId, const Field& level);
  // Grows whenever any level table is filled or emptied: a reader that keeps rows checks it to know they still hold.
  static uint64_t generation();

 private:
  void fill(TapeView doc);
  // A row kept whole, in the catalogue's store until its first lookup.
  struct Row {
    Field row;
    static const RecordSpec<Row>& spec();
    static void afterBuild(Row& r, TapeView row, DataTape* store) { r.row = Field::fromTape(row, store); }
  };
  Catalogue<Row> m_rows;
  bool m_constructed = false;
};

class TalentSkillLevel {
 public:
  static void constructData(TapeView doc) { table().constructData(doc); }
  static std::function<void()> stageData(TapeView doc) { return table().stageData(doc); }
  static void constructData(const platform::Value& doc) { constructData(DocTape(doc).view()); }
  static bool constructed() { return table().constructed(); }
  static std::shared_ptr<platform::Value> getTalentSkillLevels(std::string_view skillId, const Field& level) {
    return table().lookup(skillId, level);
  }
  static platform::Value getCopy(std::string_view skillId, const Field& level) {
    return table().getCopy(skillId, level);
  }
  // Whether the table has a row for the skill and level (the staff talent laboratory caps levels with it).
  static bool hasLevel(std::string_view skillId, const Field& level) { return table().has(skillId, level); }
  static size_t size() { return table().size(); }
  static size_t bytes() { return table().bytes(); }
  static void reset() { table().reset(); }

 private:
  static SkillLevelTable& table();
};

class SenjutsuSkillLevel {
 public:
  static void constructData(TapeView doc) { table().constructData(doc); }
  static std::function<void()> stageData(TapeView doc) { return table().stageData(doc); }
  static void constructData(const platform::Value& doc) { constructData(DocTape(doc).view()); }
  static bool constructed() { return table().constructed(); }
  static std::shared_ptr<platform::Value> getSenjutsuSkillLevels(std::string_view skillId, const Field& level) {
    return table().lookup(skillId, level);
  }
  static platform::Value getCopy(std::string_view skillId, const Field& level) {
    return table().getCopy(skillId, level);
  }
  // The row's copy, or a display row made from the skill catalogue.
  static platform::Value getDisplayCopy(std::string_view skillId, const Field& level);
  static size_t size() { return table().size(); }
  static size_t bytes() { return table().bytes(); }
  static void reset() { table().reset(); }

 private:
  static SkillLevelTable& table();
};

}  // namespace dw
