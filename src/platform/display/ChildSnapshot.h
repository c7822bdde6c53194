#pragma once
// The children of a container as they stood when a walk of the tree reached it, for walks whose visits may change the
// tree; the list is kept for that depth of walking from one walk to the next (platform/core/KeptList.h). Game thread
// only.
#include <vector>

#include "platform/core/KeptList.h"
#include "platform/display/DisplayObject.h"

namespace platform::display {

class ChildSnapshot {
 public:
  explicit ChildSnapshot(const DisplayObjectContainer& container) {
    m_kept.list().assign(container.children().begin(), container.children().end());
  }

  const std::vector<DisplayObjectPtr>& children() const { return m_kept.list(); }

 private:
  KeptList<DisplayObjectPtr, ChildSnapshot> m_kept;
};

}  // namespace platform::display
