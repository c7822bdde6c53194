#pragma once
// What reward slots show at a point of a road, read off the stage as the picture of that moment shows them: which
// slots have an icon drawn in them, and a won battle's reward popup with its XP and gold figures and its items.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ScriptPlayer.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

namespace dw::test {

// The slot paths of `paths` that are shown with an icon drawn in their iconHolder, in their order.
inline std::vector<std::string> slotsWithIcons(const platform::display::Stage& stage,
                                               const std::vector<std::string>& paths) {
  using platform::display::DisplayObjectContainer;
  std::vector<std::string> filled;
  for (const std::string& path : paths) {
    auto slot = std::dynamic_pointer_cast<DisplayObjectContainer>(app::ScriptPlayer::findPart(stage, path));
    if (!slot) continue;
    auto holder = slot->getChild<DisplayObjectContainer>("iconHolder");
    if (holder && holder->numChildren() > 0) filled.push_back(path);
  }
  return filled;
}

// prefix + 0 .. prefix + (n - 1).
inline std::vector<std::string> slotRow(const std::string& prefix, int n, const std::string& suffix = "") {
  std::vector<std::string> paths;
  paths.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    std::string path = prefix;
    path += std::to_string(i);
    path += suffix;
    paths.push_back(std::move(path));
  }
  return paths;
}

struct VictoryShown {
  std::string status, xp, gold;
  // The popup's slots shown with an icon ("item0", ...).
  std::vector<std::string> itemSlots;
};

inline VictoryShown victoryShown(const platform::display::Stage& stage) {
  auto text = [&](const char* path) {
    auto field = std::dynamic_pointer_cast<platform::display::TextField>(app::ScriptPlayer::findPart(stage, path));
    return field ? field->text() : std::string("<no ") + path + ">";
  };
  return { text("battleStatus"), text("txt_xp"), text("txt_gold"), slotsWithIcons(stage, slotRow("item", 10)) };
}

}  // namespace dw::test
