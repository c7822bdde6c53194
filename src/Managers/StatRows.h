#pragma once
// Reading game-data rows and skill lists the way the stat rules do. Internal to the stat rules.
#include <string_view>

#include "platform/value/Value.h"

namespace dw::statrows {

// A field counts as present when the row has it with a value that is not null.
inline const platform::Value* field(const platform::Value* row, std::string_view key) {
  if (!row || !row->is_object()) return nullptr;
  auto it = row->find(key);
  if (it == row->end() || it->is_null()) return nullptr;
  return &*it;
}

inline bool has(const platform::Value* row, std::string_view key) { return field(row, key) != nullptr; }

inline double number(const platform::Value* row, std::string_view key) {
  const platform::Value* v = field(row, key);
  return v ? platform::toNumber(*v) : 0;
}

// The field cut to a whole number (a missing or unreadable field gives 0).
inline int32_t whole(const platform::Value* row, std::string_view key) {
  const platform::Value* v = field(row, key);
  return v ? platform::toInt(*v) : 0;
}

inline std::string_view text(const platform::Value& row, std::string_view key) {
  if (!row.is_object()) return {};
  auto it = row.find(key);
  if (it == row.end() || !it->is_string()) return {};
  return it->get_ref<const std::string&>();
}

// Sets a re-entry guard for the length of a scope.
struct GuardFlag {
  explicit GuardFlag(bool& flag) : m_flag(flag) { m_flag = true; }
  ~GuardFlag() { m_flag = false; }
  GuardFlag(const GuardFlag&) = delete;
  GuardFlag& operator=(const GuardFlag&) = delete;

 private:
  bool& m_flag;
};

// One entry of a skill list: the skill id, and the level text after the first ":" (hasLevel false without ":").
struct SkillEntry {
  std::string_view id;
  std::string_view level;
  bool hasLevel = false;
};

// Calls f for every entry of a list of "id:level" entries joined by ","; the empty text has none.
template <class F>
void forEachEntry(std::string_view list, F&& f) {
  if (list.empty()) return;
  size_t start = 0;
  while (true) {
    const size_t comma = list.find(',', start);
    const std::string_view entry =
        list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    SkillEntry e;
    const size_t colon = entry.find(':');
    if (colon == std::string_view::npos) {
      e.id = entry;
    } else {
      e.id = entry.substr(0, colon);
      const std::string_view rest = entry.substr(colon + 1);
      e.level = rest.substr(0, rest.find(':'));
      e.hasLevel = true;
    }
    f(e);
    if (comma == std::string_view::npos) return;
    start = comma + 1;
  }
}

}  // namespace dw::statrows
