#pragma once
// The reward popups in the screen host confirmed as the player confirms them: the topmost first, each by a click on
// its confirm button through the stage's hit test. A reward popup covers the screen that gave it, so a test that
// reads a popup confirms it before it clicks the screen again.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "shell/GetReward.h"
#include "support/StraightClicks.h"

namespace dw::test {

// Confirms every reward popup among the children of `host`; fails with the path a confirm click reached instead.
inline ::testing::AssertionResult closeRewards(const platform::display::DisplayObjectContainer& host) {
  std::vector<std::shared_ptr<GetReward>> popups;
  for (const auto& child : host.children())
    if (auto popup = std::dynamic_pointer_cast<GetReward>(child)) popups.push_back(popup);
  for (auto popup = popups.rbegin(); popup != popups.rend(); ++popup) {
    if (!(*popup)->stage() || !(*popup)->visible()) continue;
    if (auto clicked = clickPart(*(*popup)->btn_confirm()); !clicked) return clicked;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace dw::test
