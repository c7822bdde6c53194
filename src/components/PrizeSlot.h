#pragma once
// A prize slot: an item or skill icon with its amount, whether the player owns it, and a preview button, as the
// event, package and shop screens draw their rewards.
//
// Parts of a slot: rewardIcon and skillIcon (each with iconHolder; drawn by the icon hub), amountTxt, ownedTxt,
// btn_preview. A slot's preview button shows only for ids the screen can preview and names the id it previews.
#include <functional>
#include <string>
#include <string_view>

#include "platform/display/DisplayObject.h"

namespace dw {

class main;
class EventHandler;

namespace prize {

// An id with "%s" replaced by the character's gender digit.
std::string gendered(std::string_view id);
// Whether an id can be previewed: a skill, a hair, a set, a back item or a weapon.
bool previewable(std::string_view id);
// Whether the character owns the id (a skill learnt or an item held); a count after ":" is not part of the id.
bool owned(std::string_view id);

struct Prize {
  std::string id;  // "%s" already replaced
  std::string amount;  // the amount text ("" hides it)
  bool ownership { false };  // the ownership rule applies: "Owned" when owned, hidden otherwise
};
// Draws the prize into the slot: its icon, its amount, its ownership, and the preview button (wired once per slot
// through the registry, calling onPreview with the id the slot shows now). A null slot draws nothing.
void drawPrize(main& shell, EventHandler& events, const platform::display::DisplayObjectPtr& slot, const Prize& prize,
               const std::function<void(const std::string&)>& onPreview);
// Empties a slot's icon holders.
void emptyPrize(const platform::display::DisplayObjectPtr& slot);

}  // namespace prize
}  // namespace dw
