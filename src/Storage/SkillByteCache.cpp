/*
 * Keeps a running total of the bytes held in step with the map, so the bound is checked without
 * walking the entries.
 */
#include "Storage/SkillByteCache.h"

namespace dw {

SkillByteCache::Bytes SkillByteCache::find(std::string_view address) const {
  auto it = m_entries.find(address);
  return it == m_entries.end() ? nullptr : it->second;
}

SkillByteCache::Bytes SkillByteCache::put(std::string_view address, std::string bytes) {
  // Dropped first so that the old length does not count: with a bound of 100 and 80 held, 60 of
  // them here, putting 70 makes 90 and clears nothing.
  erase(address);
  const uint64_t length = bytes.size();
  if (m_size + length > m_max) clear();
  auto shared = std::make_shared<const std::string>(std::move(bytes));
  m_entries.emplace(std::string(address), shared);
  m_size += length;
  return shared;
}

void SkillByteCache::erase(std::string_view address) {
  auto it = m_entries.find(address);
  if (it == m_entries.end()) return;
  m_size -= it->second->size();
  m_entries.erase(it);
}

void SkillByteCache::clear() {
  m_entries.clear();
  m_size = 0;
}

SkillByteCache& SkillByteCache::shared() {
  static SkillByteCache cache;
  return cache;
}

}  // namespace dw
