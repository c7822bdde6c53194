#pragma once
// The right-click menu of a display object: custom items, each with a caption, an optional separator line before it
// and what choosing it does. A right press on an object opens the menu of the object or of its nearest ancestor that
// has one, drawn on the stage at the pointer above everything; choosing an item closes the menu, then runs the
// item; a press anywhere else closes it without choosing. The input layer opens menus on right presses; where there
// is no pointer with a second button, no menu can be opened.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"

namespace platform {

class ContextMenu {
 public:
  struct Item {
    std::string caption;
    bool separatorBefore { false };
    std::function<void()> onSelect;
  };
  static constexpr double ITEM_WIDTH = 220, ITEM_HEIGHT = 30;

  void addItem(std::string caption, bool separatorBefore, std::function<void()> onSelect);
  const std::vector<Item>& customItems() const { return m_items; }

  // Gives the object its menu (none removes it). The menu lives as long as the object holds it.
  static void setFor(const display::DisplayObjectPtr& target, std::shared_ptr<ContextMenu> menu);
  static std::shared_ptr<ContextMenu> of(const display::DisplayObject* target);

  // Opens the menu for a right press at the stage point; false when nothing under it has one.
  static bool openAt(display::Stage& stage, double x, double y);
  // The menu drawn on the stage, or null; its items are the children named "item_<index>".
  static std::shared_ptr<display::Sprite> shown();
  static void close();

 private:
  std::vector<Item> m_items;
};

}  // namespace platform
