#pragma once
// The fixtures' click: at the part's place through the stage's hit test (support/StageClick.h), as the player
// clicks. A click that reaches another object fails with the path it reached.
#include <gtest/gtest.h>

#include "platform/display/DisplayObject.h"
#include "support/StageClick.h"

namespace dw::test {

inline ::testing::AssertionResult clickPart(platform::display::DisplayObject& target) { return clickOnStage(target); }
inline ::testing::AssertionResult clickPart(const platform::display::DisplayObjectPtr& target) {
  if (!target) return ::testing::AssertionFailure() << "click: no such part";
  return clickOnStage(*target);
}

}  // namespace dw::test
