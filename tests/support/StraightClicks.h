#pragma once
// The fixtures' click: at the part's place through the stage's hit test (support/StageClick.h), as the player clicks,
// for every suite but those named below. Their tests still click parts under what a player would first close or
// wait for (a notice, a reward popup, a loading cover, another page), so for them the click goes straight to the
// part until each is moved onto the stage click; the list only shrinks.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "support/StageClick.h"

namespace dw::test {

inline const std::set<std::string>& straightClickSuites() {
  static const std::set<std::string> suites = {
#include "support/StraightClickSuites.inc"
  };
  return suites;
}

// Whether the running test's suite still clicks straight at the part.
inline bool clicksStraight() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return test && straightClickSuites().count(test->test_suite_name()) > 0;
}

// A fixture's click on `target`: through the stage, or straight for a suite still on the list.
inline ::testing::AssertionResult clickPart(platform::display::DisplayObject& target) {
  if (!clicksStraight()) return clickOnStage(target);
  platform::display::MouseEvent event { std::string(platform::display::MouseEvent::CLICK) };
  target.dispatchEvent(event);
  return ::testing::AssertionSuccess();
}
inline ::testing::AssertionResult clickPart(const platform::display::DisplayObjectPtr& target) {
  if (!target) return ::testing::AssertionFailure() << "click: no such part";
  return clickPart(*target);
}

}  // namespace dw::test
