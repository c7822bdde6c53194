#pragma once
// A walk of an exam map's figure in a test: a click on the middle of a part of the map picture, then displayed
// frames of the virtual clock until the figure stops (a trigger stopped it, or it arrived).
#include <gtest/gtest.h>

#include <string>

#include "missions/ExamWalkMap.h"
#include "platform/runtime/Runtime.h"

namespace dw::test {

inline ::testing::AssertionResult walkFigureTo(platform::Runtime& runtime, ExamWalkMap& map, const std::string& part) {
  auto target = map.map_mc()->getChildByPath(part);
  if (!target) return ::testing::AssertionFailure() << "the map has no " << part;
  const auto box = target->getBounds(map.map_mc().get());
  map.onGotoPos({ box.x + box.width / 2, box.y + box.height / 2 });
  for (int i = 0; i < 5000 && map.walking(); ++i) runtime.advance(25);
  if (map.walking()) return ::testing::AssertionFailure() << "the figure still walks towards " << part;
  return ::testing::AssertionSuccess();
}

}  // namespace dw::test
