#pragma once
// The texts that rise over a battle's units (the battle's layer "floatingTexts") against what the player must go on
// reading and clicking while they rise: a rising text crosses no name plate of a unit, no status panel, no chat box
// and no button, and stands whole on the stage (none of its glyphs runs past the stage's edges). Each finding names
// the picture, the text and what it crosses, with both rectangles on the stage, as the other picture checks do.
//
// A name plate is the name field of a unit's holder ("nameTxt", a pet's "txtmc", under charMc_, enemyMc_, charPetMc_
// or enemyPetMc_), as wide as its box; the status panel is the part "char_hpcp"; a chat box is a part whose name holds
// "chatbox" in any case; a button is a part named "btn..." or "...Btn". What counts is what they draw, shown.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "support/BoxCheck.h"
#include "support/TextOverlaps.h"

namespace dw::test {

namespace rising_detail {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Rectangle;
using platform::display::TextField;

inline constexpr std::string_view LAYER = "floatingTexts";

struct Rising {
  std::string path, text;
  Rectangle ink;  // on the stage, not clipped by it
};
struct Obstacle {
  std::string what;  // "the name plate of ...", "the status panel ..."
  Rectangle rect;
};

inline bool shownChain(const DisplayObject& object) {
  for (const DisplayObject* o = &object; o; o = o->parent())
    if (!o->visible() || boxes_detail::shownAlpha(*o) < 0.05) return false;
  return true;
}

inline bool underHolder(const DisplayObject& object) {
  for (const DisplayObject* o = object.parent(); o; o = o->parent())
    for (std::string_view prefix : { "charMc_", "enemyMc_", "charPetMc_", "enemyPetMc_" })
      if (o->name().starts_with(prefix)) return true;
  return false;
}

inline void risingIn(const DisplayObject& object, std::vector<Rising>& out) {
  if (!object.visible() || boxes_detail::shownAlpha(object) < 0.05) return;
  if (const auto* field = dynamic_cast<const TextField*>(&object)) {
    if (field->text().empty()) return;
    const Rectangle ink = overlaps_detail::through(field->concatenatedMatrix(), overlaps_detail::inkOf(*field));
    if (!overlaps_detail::empty(ink)) out.push_back({ overlaps_detail::pathOf(*field), field->displayText(), ink });
    return;
  }
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
    for (const auto& child : container->children())
      if (child) risingIn(*child, out);
}

inline void collect(const DisplayObject& object, const Rectangle& stage, std::vector<Rising>& rising,
                    std::vector<Obstacle>& obstacles) {
  if (!object.visible() || boxes_detail::shownAlpha(object) < 0.05 || object.isMask()) return;
  if (object.name() == LAYER) {
    if (shownChain(object)) risingIn(object, rising);
    return;
  }
  const std::string lower = boxes_detail::lowerName(object);
  auto drawnRect = [&]() -> std::optional<Rectangle> {
    std::optional<Rectangle> drawn;
    boxes_detail::drawn(object, boxes_detail::clipOf(object, stage), drawn);
    return drawn;
  };
  if (const auto* field = dynamic_cast<const TextField*>(&object)) {
    if ((object.name() == "nameTxt" || object.name() == "txtmc") && !field->text().empty() && underHolder(object)) {
      const Rectangle plate = overlaps_detail::through(field->concatenatedMatrix(), field->ownBounds(true));
      obstacles.push_back(
          { "the name plate " + overlaps_detail::pathOf(object) + " \"" + field->text() + "\"", plate });
    }
    return;
  }
  std::string what;
  if (object.name() == "char_hpcp")
    what = "the status panel ";
  else if (lower.find("chatbox") != std::string::npos)
    what = "the chat box ";
  else if (boxes_detail::button(lower))
    what = "the button ";
  if (!what.empty()) {
    // One obstacle, whatever it holds.
    if (const auto rect = drawnRect()) obstacles.push_back({ what + overlaps_detail::pathOf(object), *rect });
    return;
  }
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
    for (const auto& child : container->children())
      if (child) collect(*child, stage, rising, obstacles);
}

inline std::string rect(const Rectangle& r) { return overlaps_detail::box(r); }

}  // namespace rising_detail

// What is wrong with the battle's rising texts on the stage: each text that crosses a name plate, the status panel, a
// chat box or a button by more than a sliver, and each that runs past the stage's edges.
inline std::vector<std::string> risingTextFaults(const platform::display::Stage& stage, const std::string& picture,
                                                 double minSide = 3) {
  using namespace rising_detail;
  const Rectangle whole { 0, 0, stage.stageWidth(), stage.stageHeight() };
  std::vector<Rising> rising;
  std::vector<Obstacle> obstacles;
  collect(stage, whole, rising, obstacles);
  std::vector<std::string> out;
  for (const Rising& text : rising) {
    const std::string named = picture + ": the rising text " + text.path + " \"" + text.text + "\" " + rect(text.ink);
    const double past = std::max({ whole.x - text.ink.x, whole.y - text.ink.y, text.ink.right() - whole.right(),
                                   text.ink.bottom() - whole.bottom() });
    if (past > 1) out.push_back(named + " runs " + std::to_string(std::lround(past)) + " px past the stage");
    for (const Obstacle& obstacle : obstacles) {
      const Rectangle common = overlaps_detail::intersect(text.ink, obstacle.rect);
      if (common.width >= minSide && common.height >= minSide)
        out.push_back(named + " crosses " + obstacle.what + " " + rect(obstacle.rect));
    }
  }
  return out;
}

}  // namespace dw::test
