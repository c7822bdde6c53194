#pragma once
// Whether a figure a road shows stands there with a body: its face, its upper and lower body and both legs each draw
// something on the stage (a figure whose clothes did not come is a floating head); and what it or one of its parts
// draws there (a weapon in the hand, clothes that keep the figure's build).
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/render/Renderer.h"
#include "support/BoxCheck.h"

namespace dw::test {

namespace figure_detail {

// What an object's shown drawings cover on the stage, a picture by its pixels that are not clear (a picture-built
// set's part lies in a larger clear picture). The figures' clips draw through their children.
inline void inked(const platform::display::DisplayObject& object, std::optional<platform::display::Rectangle>& out) {
  if (!boxes_detail::shown(object)) return;
  if (const auto* picture = dynamic_cast<const platform::display::Bitmap*>(&object)) {
    if (!picture->bitmapData()) return;
    const auto ink = platform::opaqueBounds(*picture->bitmapData());
    if (ink.isEmpty()) return;
    const auto onStage = object.concatenatedMatrix().transformRect(ink);
    out = out ? out->united(onStage) : onStage;
  } else if (const auto* container = dynamic_cast<const platform::display::DisplayObjectContainer*>(&object)) {
    for (const auto& child : container->children())
      if (child) inked(*child, out);
  } else {
    boxes_detail::drawn(object, { -1e9, -1e9, 2e9, 2e9 }, out);
  }
}

}  // namespace figure_detail

// What a part of a figure draws on the stage; none for a part that is not there, not shown, or draws nothing.
inline std::optional<platform::display::Rectangle> drawnOnStage(const platform::display::DisplayObject* figure,
                                                                const char* path = nullptr) {
  std::optional<platform::display::Rectangle> drawn;
  bool shown = figure != nullptr;
  for (const platform::display::DisplayObject* o = figure; shown && o; o = o->parent()) shown = o->visible();
  if (!shown) return drawn;
  const platform::display::DisplayObject* part = figure;
  if (path) {
    const auto* container = dynamic_cast<const platform::display::DisplayObjectContainer*>(figure);
    auto child = container ? container->getChildByPath(path) : nullptr;
    part = child.get();
  }
  if (part) figure_detail::inked(*part, drawn);
  return drawn;
}

// The parts of a body figure's slots that draw nothing on the stage; empty for a figure with a body. A figure that
// is not there, or not shown, lacks them all.
inline std::vector<std::string> bareParts(const platform::display::DisplayObject* figure) {
  static const char* const BODY[] = { "head.face", "upper_body", "lower_body", "left_upper_leg", "right_upper_leg" };
  std::vector<std::string> bare;
  for (const char* name : BODY)
    if (!drawnOnStage(figure, name)) bare.push_back(name);
  return bare;
}

}  // namespace dw::test
