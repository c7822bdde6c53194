#pragma once
// The tab buttons of an event screen (the event menu's, the leaderboard's): clips whose frames 1, 2 and 3 show a tab
// at rest, under the pointer and picked. A click on a tab picks it; the pointer over a tab that is not the picked one
// shows its hovered frame, and leaving it its rest frame again. The screen marks the picked tab when it draws.
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "shell/ScreenView.h"

namespace dw {

class TabStrip : public Screen::View {
 public:
  static constexpr int NORMAL = 1, HOVERED = 2, SELECTED = 3;

  // The tabs in order; `picked` hears the index of a tab clicked.
  TabStrip(Screen& host, std::vector<platform::display::DisplayObjectPtr> tabs,
           const std::function<void(size_t)>& picked);

  // The picked frame on tab `picked`, the rest frame on every other.
  void mark(size_t picked) const;

 private:
  std::vector<platform::display::DisplayObjectPtr> m_tabs;
};

}  // namespace dw
