#pragma once
// What a won battle's reward popup shows at a point of a road: its XP and gold figures and the items drawn in its
// slots, read off the stage as the picture of that moment shows them.
#include <memory>
#include <string>
#include <vector>

#include "app/ScriptPlayer.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

namespace dw::test {

struct VictoryShown {
  std::string status, xp, gold;
  // The slots shown with an icon drawn in them, in order ("item0", ...).
  std::vector<std::string> itemSlots;
};

inline VictoryShown victoryShown(const platform::display::Stage& stage) {
  using platform::display::DisplayObjectContainer;
  using platform::display::TextField;
  auto text = [&](const char* path) {
    auto field = std::dynamic_pointer_cast<TextField>(app::ScriptPlayer::findPart(stage, path));
    return field ? field->text() : std::string("<no ") + path + ">";
  };
  VictoryShown shown { text("battleStatus"), text("txt_xp"), text("txt_gold"), {} };
  for (int i = 0; i < 10; ++i) {
    const std::string name = "item" + std::to_string(i);
    auto slot = std::dynamic_pointer_cast<DisplayObjectContainer>(app::ScriptPlayer::findPart(stage, name));
    if (!slot || !slot->visible()) continue;
    auto holder = slot->getChild<DisplayObjectContainer>("iconHolder");
    if (holder && holder->numChildren() > 0) shown.itemSlots.push_back(name);
  }
  return shown;
}

}  // namespace dw::test
