#pragma once
// Objects alive on one thread, each under a mark of its own: a callback that keeps the mark instead of the object
// finds the object here, or finds it gone. Marks are not given twice before the count wraps past 2^32.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {

template <class T>
class LiveMarks {
 public:
  uint32_t add(T* object) {
    if (++m_last == 0) ++m_last;
    m_live.push_back({ m_last, object });
    return m_last;
  }
  void remove(uint32_t mark) {
    std::erase_if(m_live, [mark](const Entry& e) { return e.mark == mark; });
  }
  T* find(uint32_t mark) const {
    for (const Entry& e : m_live)
      if (e.mark == mark) return e.object;
    return nullptr;
  }

 private:
  struct Entry {
    uint32_t mark;
    T* object;
  };
  std::vector<Entry> m_live;
  uint32_t m_last = 0;
};

}  // namespace platform
