#pragma once
// The popups a player closes before going on with an event screen: the reward popup and the notice, each shut by
// its own button through the stage's hit test, as the player shuts them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"
#include "shell/GetReward.h"
#include "shell/Notices.h"
#include "support/StageClick.h"

namespace dw::test {

// The topmost screen of type T standing in `host`, or null.
template <class T>
std::shared_ptr<T> topmostIn(const platform::display::DisplayObjectContainer& host) {
  std::shared_ptr<T> found;
  for (const auto& child : host.children())
    if (auto screen = std::dynamic_pointer_cast<T>(child); screen && !screen->destroyed()) found = screen;
  return found;
}

// Closes the topmost reward popup in `host` by its confirm button.
inline ::testing::AssertionResult closeRewardIn(const platform::display::DisplayObjectContainer& host) {
  auto popup = topmostIn<GetReward>(host);
  if (!popup) return ::testing::AssertionFailure() << "no reward popup to close";
  return clickOnStage(popup->btn_confirm());
}

// Closes the topmost notice in `host` by its close button.
inline ::testing::AssertionResult closeNoticeIn(const platform::display::DisplayObjectContainer& host) {
  auto notice = topmostIn<GetNotice>(host);
  if (!notice) return ::testing::AssertionFailure() << "no notice to close";
  return clickOnStage(notice->part("btn_close"));
}

}  // namespace dw::test
