#pragma once
// The notices on the stage closed as the player closes them: the topmost first, each by a click on its close button
// through the stage's hit test. A notice covers what lies under it, so a test that reads a notice closes it before
// it clicks on.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "shell/Notices.h"
#include "support/StageClick.h"

namespace dw::test {

inline void findNotices(const platform::display::DisplayObject& object, std::vector<std::shared_ptr<GetNotice>>& out) {
  auto* container = dynamic_cast<const platform::display::DisplayObjectContainer*>(&object);
  if (!container) return;
  for (const auto& child : container->children()) {
    if (auto notice = std::dynamic_pointer_cast<GetNotice>(child))
      out.push_back(notice);
    else
      findNotices(*child, out);
  }
}

// Closes every notice under `root` (the stage or the shell); fails with the path a close click reached instead.
inline ::testing::AssertionResult closeNotices(const platform::display::DisplayObject& root) {
  std::vector<std::shared_ptr<GetNotice>> notices;
  findNotices(root, notices);
  for (auto notice = notices.rbegin(); notice != notices.rend(); ++notice) {
    if (!(*notice)->stage() || !(*notice)->visible()) continue;
    if (auto clicked = clickOnStage((*notice)->part("btn_close")); !clicked) return clicked;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace dw::test
