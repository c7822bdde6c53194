#pragma once
// The toasts (the shell's Messages) against the buttons a player needs next: a shown toast lies over no button that
// the player can click where the toast stands (the stage's hit test reaches the button at a point under the toast,
// which lets clicks through), and a shown toast shows its words (never an empty bar). A button is a part named
// "btn..." or "...Btn", or a sprite in button mode, but not a backdrop over the whole stage; a button that a popup
// covers there is out of the player's reach and does not count. Each finding names the picture, the toast's text and the button, with both rectangles on the stage.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/Messages.h"
#include "support/BoxCheck.h"
#include "support/TextOverlaps.h"

namespace dw::test {

namespace toast_detail {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Rectangle;

// A button at least this part of the stage each way is a backdrop.
inline constexpr double BACKDROP = 0.9;

struct Button {
  const DisplayObject* object;
  Rectangle rect;
};

inline void collect(const DisplayObject& object, const Rectangle& stage, std::vector<const Messages*>& toasts,
                    std::vector<Button>& buttons) {
  if (!object.visible() || boxes_detail::shownAlpha(object) < 0.05 || object.isMask()) return;
  if (const auto* toast = dynamic_cast<const Messages*>(&object)) {
    toasts.push_back(toast);
    return;
  }
  const auto* sprite = dynamic_cast<const platform::display::Sprite*>(&object);
  if (boxes_detail::button(boxes_detail::lowerName(object)) || (sprite && sprite->buttonMode())) {
    std::optional<Rectangle> drawn;
    boxes_detail::drawn(object, boxes_detail::clipOf(object, stage), drawn);
    // A backdrop that answers a click over the whole stage (a popup's cover that closes it) is no button to keep
    // clear of: every place lies over it.
    const bool backdrop = drawn && drawn->width >= BACKDROP * stage.width && drawn->height >= BACKDROP * stage.height;
    if (drawn && !backdrop) buttons.push_back({ &object, *drawn });
    return;
  }
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
    for (const auto& child : container->children())
      if (child) collect(*child, stage, toasts, buttons);
}

// Whether the hit test reaches the button somewhere inside the rectangle: a grid of points over it.
inline bool reachable(platform::display::Stage& stage, const DisplayObject& button, const Rectangle& where) {
  constexpr int COLUMNS = 7, ROWS = 4;
  for (int i = 0; i < COLUMNS; ++i)
    for (int j = 0; j < ROWS; ++j) {
      const double x = where.x + where.width * (i + 0.5) / COLUMNS, y = where.y + where.height * (j + 0.5) / ROWS;
      const auto hit = stage.hitTarget(x, y);
      for (const DisplayObject* o = hit.get(); o; o = o->parent())
        if (o == &button) return true;
    }
  return false;
}

}  // namespace toast_detail

// Each toast on the stage that lies over a button the player can click there, and each shown toast without words.
inline std::vector<std::string> toastFaults(const platform::display::Stage& stage, const std::string& picture,
                                            double minSide = 3) {
  using namespace toast_detail;
  const Rectangle whole { 0, 0, stage.stageWidth(), stage.stageHeight() };
  std::vector<const Messages*> toasts;
  std::vector<Button> buttons;
  collect(stage, whole, toasts, buttons);
  std::vector<std::string> out;
  // The hit test asks the stage what lies on top; it changes nothing.
  auto& asked = const_cast<platform::display::Stage&>(stage);
  for (const Messages* toast : toasts) {
    std::optional<Rectangle> shown;
    boxes_detail::drawn(*toast, whole, shown);
    if (!shown) continue;
    const auto field = toast->art() ? toast->art()->getChild<platform::display::TextField>("msgTxt") : nullptr;
    const std::string words = field ? field->text() : std::string();
    std::string named = picture;
    named += ": the toast \"";
    named += words;
    named += "\" ";
    named += overlaps_detail::box(*shown);
    if (words.empty()) out.push_back(named + " shows no words");
    for (const Button& button : buttons) {
      const Rectangle common = overlaps_detail::intersect(*shown, button.rect);
      if (common.width >= minSide && common.height >= minSide && reachable(asked, *button.object, common))
        out.push_back(named + " lies over the button " + overlaps_detail::pathOf(*button.object) + " " +
                      overlaps_detail::box(button.rect));
    }
  }
  return out;
}

}  // namespace dw::test
