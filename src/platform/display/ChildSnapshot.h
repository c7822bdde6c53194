#pragma once
// The children of a container as they stood when a walk of the tree reached it, for walks whose visits may change the
// tree. The list is kept for that depth of walking from one walk to the next, so a walk allocates no lists where walks
// have been as deep before (a deque: a deeper level's new list moves none of the lists in use). Game thread only.
#include <cstddef>
#include <deque>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform::display {

class ChildSnapshot {
 public:
  explicit ChildSnapshot(const DisplayObjectContainer& container) : m_list(level(depth()++)) {
    m_list.assign(container.children().begin(), container.children().end());
  }
  ~ChildSnapshot() {
    m_list.clear();
    --depth();
  }
  ChildSnapshot(const ChildSnapshot&) = delete;
  ChildSnapshot& operator=(const ChildSnapshot&) = delete;

  const std::vector<DisplayObjectPtr>& children() const { return m_list; }

 private:
  static size_t& depth() {
    thread_local size_t walking = 0;
    return walking;
  }
  static std::vector<DisplayObjectPtr>& level(size_t at) {
    thread_local std::deque<std::vector<DisplayObjectPtr>> lists;
    while (lists.size() <= at) lists.emplace_back();
    return lists[at];
  }

  std::vector<DisplayObjectPtr>& m_list;
};

}  // namespace platform::display
