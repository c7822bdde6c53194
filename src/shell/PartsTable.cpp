/*
 * Flattens fragments into owned entries and exposes them as plain Screen::Part rows. Each part's
 * name refers to a string held in m_entries, so every public change ends with rebuild().
 */
#include "shell/PartsTable.h"

namespace dw {

PartsTable& PartsTable::operator=(const PartsTable& other) {
  if (this != &other) {
    m_entries = other.m_entries;
    rebuild();
  }
  return *this;
}

PartsTable& PartsTable::operator=(PartsTable&& other) noexcept {
  m_entries = std::move(other.m_entries);
  rebuild();
  return *this;
}

PartsTable& PartsTable::add(std::span<const Screen::Part> parts, std::string_view prefix) {
  for (const Screen::Part& p : parts)
    push(prefix.empty() ? std::string(p.name) : std::string(prefix) + "." + std::string(p.name), p.kind, p.required);
  rebuild();
  return *this;
}

PartsTable& PartsTable::rows(std::string_view name, int count, std::span<const Screen::Part> each, Screen::Kind row,
                             int first, bool required) {
  for (int n = first; n < first + count; ++n) {
    const std::string rowName = std::string(name) + std::to_string(n);
    push(rowName, row, required);
    // A part stays required only when both it and its row are: a required part below an optional
    // row becomes optional.
    for (const Screen::Part& p : each) push(rowName + "." + std::string(p.name), p.kind, required && p.required);
  }
  rebuild();
  return *this;
}

// Leaves m_parts stale: growing m_entries can move the strings that the parts refer to, so callers
// finish with rebuild().
void PartsTable::push(std::string name, Screen::Kind kind, bool required) {
  m_entries.push_back({ std::move(name), kind, required });
}

void PartsTable::rebuild() {
  m_parts.clear();
  m_parts.reserve(m_entries.size());
  for (const Entry& e : m_entries) m_parts.push_back({ e.name, e.kind, e.required });
}

}  // namespace dw
