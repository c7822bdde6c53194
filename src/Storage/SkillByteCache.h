#pragma once
// The bytes of skill movies read from local files, by their address, for the whole run: a skill loaded again reads
// its file no more. The bytes held are bounded by MAX (the sum of the cached files' lengths): a file that would
// take the sum past the bound empties the whole cache first, so the cache then holds that file alone, even when it
// is larger than the bound by itself. There is no eviction by age.
//
// The bytes are shared: a load that took them keeps them to its end, even when the cache has been emptied in
// between, and a load that was dropped holds nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dw {

class SkillByteCache {
 public:
  using Bytes = std::shared_ptr<const std::string>;

  static constexpr uint64_t MAX = 64ull * 1024 * 1024;

  explicit SkillByteCache(uint64_t max = MAX) : m_max(max) {}

  // The bytes under the address, or null.
  Bytes find(std::string_view address) const;
  // Keeps the bytes under the address (replacing what was there), after the overflow rule above.
  Bytes put(std::string_view address, std::string bytes);
  // Forgets the bytes under the address.
  void erase(std::string_view address);
  void clear();

  uint64_t size() const { return m_size; }
  size_t count() const { return m_entries.size(); }
  uint64_t max() const { return m_max; }

  // The run's one cache.
  static SkillByteCache& shared();

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view> {}(s); }
  };
  uint64_t m_max;
  uint64_t m_size { 0 };
  std::unordered_map<std::string, Bytes, Hash, std::equal_to<>> m_entries;
};

}  // namespace dw
