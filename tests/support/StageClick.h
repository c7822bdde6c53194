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

// Clicks `target` at the stage point (x, y); the failure says where the click went instead.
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

// Clicks `target` at the middle of its place; the failure says why the click could not reach it.
inline ::testing::AssertionResult clickOnStage(const platform::display::DisplayObject& target) {
  platform::display::Stage* stage = target.stage();
  if (!stage) return ::testing::AssertionFailure() << "click " << stagePath(&target) << ": not on the stage";
  const platform::display::Rectangle box = target.getBounds(stage);
  if (!(box.width > 0 && box.height > 0))
    return ::testing::AssertionFailure() << "click " << stagePath(&target) << ": the part has no size";
  return clickOnStageAt(target, box.x + box.width / 2, box.y + box.height / 2);
}

// Clicks a backdrop where its panel leaves it bare: a few pixels inside its top left corner.
inline ::testing::AssertionResult clickBackdrop(const platform::display::DisplayObject& backdrop) {
  platform::display::Stage* stage = backdrop.stage();
  if (!stage) return ::testing::AssertionFailure() << "click " << stagePath(&backdrop) << ": not on the stage";
  const platform::display::Rectangle box = backdrop.getBounds(stage);
  return clickOnStageAt(backdrop, box.x + 4, box.y + 4);
}
// A click at the middle of `target`'s place that does not reach it: what lies on top there (a locked look, a cover)
// hears it, as it does the player's. For a test that checks a deaf part gives nothing; fails when the click would
// reach the part after all.
inline ::testing::AssertionResult clickOnStageMissing(const platform::display::DisplayObject& target) {
  platform::display::Stage* stage = target.stage();
  if (!stage) return ::testing::AssertionFailure() << "click " << stagePath(&target) << ": not on the stage";
  const platform::display::Rectangle box = target.getBounds(stage);
  const double x = box.x + box.width / 2, y = box.y + box.height / 2;
  const platform::display::DisplayObjectPtr hit = stage->hitTarget(x, y);
  for (const platform::display::DisplayObject* o = hit.get(); o; o = o->parent())
    if (o == &target) return ::testing::AssertionFailure() << "click " << stagePath(&target) << " reaches the part";
  stage->handleMouseMove(x, y);
  stage->handleMouseDown(x, y);
  stage->handleMouseUp(x, y);
  return ::testing::AssertionSuccess();
}
inline ::testing::AssertionResult clickOnStage(const platform::display::DisplayObjectPtr& target) {
  if (!target) return ::testing::AssertionFailure() << "click: no such part";
  return clickOnStage(*target);
}

}  // namespace dw::test
