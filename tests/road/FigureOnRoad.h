#pragma once
// Whether a figure a road shows stands there with a body: its face, its upper and lower body and both legs each draw
// something on the stage (a figure whose clothes did not come is a floating head).
#include <optional>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "support/BoxCheck.h"

namespace dw::test {

// The parts of a body figure's slots that draw nothing on the stage; empty for a figure with a body. A figure that
// is not there, or not shown, lacks them all.
inline std::vector<std::string> bareParts(const platform::display::DisplayObject* figure) {
  static const char* const BODY[] = { "head.face", "upper_body", "lower_body", "left_upper_leg", "right_upper_leg" };
  std::vector<std::string> bare;
  const auto* container = dynamic_cast<const platform::display::DisplayObjectContainer*>(figure);
  for (const char* name : BODY) {
    std::optional<platform::display::Rectangle> drawn;
    bool shown = container != nullptr;
    for (const platform::display::DisplayObject* o = figure; shown && o; o = o->parent()) shown = o->visible();
    if (shown)
      if (auto part = container->getChildByPath(name)) boxes_detail::drawn(*part, { -1e9, -1e9, 2e9, 2e9 }, drawn);
    if (!drawn) bare.push_back(name);
  }
  return bare;
}

}  // namespace dw::test
