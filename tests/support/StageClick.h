#pragma once
// A click as a player makes it: at the middle of the part's place on its stage, through the stage's hit test, as the
// input scripts click. What lies on top at that point hears the click; when that is not the part or something inside
// it, the click fails with the path it reached, so a hit area that takes no pointer or a part lying over a button is
// seen by the test as the player meets it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"

namespace dw::test {

// The names from the stage down to `object` ("?" for an unnamed one), or "the stage".
inline std::string stagePath(const platform::display::DisplayObject* object) {
  std::vector<std::string> names;
  for (const platform::display::DisplayObject* o = object; o && !dynamic_cast<const platform::display::Stage*>(o);
       o = o->parent())
    names.push_back(o->name().empty() ? std::string("?") : o->name());
  if (names.empty()) return "the stage";
  std::string path;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (!path.empty()) path += '.';
    path += *name;
  }
  return path;
}

// Clicks `target` at the stage point (x, y), which must lie on it: a backdrop clicked beside the panel over its middle.
inline ::testing::AssertionResult clickOnStageAt(const platform::display::DisplayObject& target, double x, double y) {
  platform::display::Stage* stage = target.stage();
  if (!stage) return ::testing::AssertionFailure() << "click " << stagePath(&target) << ": not on the stage";
  const platform::display::DisplayObjectPtr hit = stage->hitTarget(x, y);
  bool reaches = false;
  for (const platform::display::DisplayObject* o = hit.get(); o && !reaches; o = o->parent()) reaches = o == &target;
  if (!reaches)
    return ::testing::AssertionFailure() << "click " << stagePath(&target) << " at " << x << ", " << y << " reaches "
                                         << stagePath(hit.get());
  stage->handleMouseMove(x, y);
  stage->handleMouseDown(x, y);
  stage->handleMouseUp(x, y);
  return ::testing::AssertionSuccess();
}

// Clicks `target` at its place; the failure says why the click could not reach it.
inline ::testing::AssertionResult clickOnStage(const platform::display::DisplayObject& target) {
  platform::display::Stage* stage = target.stage();
  if (!stage) return ::testing::AssertionFailure() << "click " << stagePath(&target) << ": not on the stage";
  const platform::display::Rectangle box = target.getBounds(stage);
  if (!(box.width > 0 && box.height > 0))
    return ::testing::AssertionFailure() << "click " << stagePath(&target) << ": the part has no size";
  return clickOnStageAt(target, box.x + box.width / 2, box.y + box.height / 2);
}
inline ::testing::AssertionResult clickOnStage(const platform::display::DisplayObjectPtr& target) {
  if (!target) return ::testing::AssertionFailure() << "click: no such part";
  return clickOnStage(*target);
}

}  // namespace dw::test
