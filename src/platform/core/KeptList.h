#pragma once
// A list for a walk whose visits may start another walk of the same kind: each depth of walking keeps its own list
// from one walk to the next, so a walk allocates no list where walks have been as deep before (a deque: a deeper
// level's new list moves none of the lists in use). The list is emptied when the walk ends (what it held goes then,
// as a list of the walk's own would) and its room stays. Purpose names the kind of walk, so that walks of different
// kinds keep apart. One thread's walks only: each thread has lists of its own.
#include <cstddef>
#include <deque>
#include <vector>

namespace platform {

template <class Entry, class Purpose>
class KeptList {
 public:
  KeptList() : m_list(level(depth()++)) {}
  ~KeptList() {
    m_list.clear();
    --depth();
  }
  KeptList(const KeptList&) = delete;
  KeptList& operator=(const KeptList&) = delete;

  std::vector<Entry>& list() const { return m_list; }

 private:
  static size_t& depth() {
    thread_local size_t walking = 0;
    return walking;
  }
  static std::vector<Entry>& level(size_t at) {
    thread_local std::deque<std::vector<Entry>> lists;
    while (lists.size() <= at) lists.emplace_back();
    return lists[at];
  }

  std::vector<Entry>& m_list;
};

}  // namespace platform
