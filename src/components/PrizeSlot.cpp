/*
 * Draws a reward into a slot and clears its icons again. drawPrize() finds the slot's parts by
 * name and skips the missing ones, using owned() and previewable() to decide what shows. The id to
 * preview is stored as a property on the button, so a slot can be redrawn without a new listener.
 */
#include "components/PrizeSlot.h"

#include <algorithm>

#include "Storage/Character.h"
#include "Storage/OwnedList.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/EventHandler.h"
#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw::prize {

std::string gendered(std::string_view id) { return OwnedList::withGender(id, Character::character_gender); }

bool previewable(std::string_view id) {
  // The kind is matched anywhere in the id, not just at its start: "wpn_12" passes, "pet_5" does
  // not.
  static constexpr std::string_view KINDS[] = { "skill_", "hair_", "set_", "back_", "wpn_" };
  return std::any_of(std::begin(KINDS), std::end(KINDS),
                     [&](std::string_view kind) { return id.find(kind) != std::string_view::npos; });
}

// Without a ":" find() gives npos, and substr() then keeps the whole id.
bool owned(std::string_view id) {
  // A reward id may carry its count after ":"; what is owned is the id before it.
  id = id.substr(0, id.find(':'));
  return Character::hasSkill(id) > 0 || Character::isItemOwned(id);
}

namespace {

// A null slot, or one that is not a container, gives null, because dynamic_cast passes null
// through.
DisplayObjectPtr child(const DisplayObjectPtr& slot, std::string_view name) {
  auto* holder = dynamic_cast<DisplayObjectContainer*>(slot.get());
  return holder ? holder->getChildByName(name) : nullptr;
}
void setText(const DisplayObjectPtr& object, std::string_view text) {
  if (auto* field = dynamic_cast<TextField*>(object.get())) field->setText(text);
}

}  // namespace

void drawPrize(main& shell, EventHandler& events, const DisplayObjectPtr& slot, const Prize& prize,
               const std::function<void(const std::string&)>& onPreview) {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(slot);
  if (!holder) return;
  Tolvenhart::loadItemIcon(holder, prize.id);
  if (auto amount = child(slot, "amountTxt")) {
    setText(amount, prize.amount);
    amount->setVisible(!prize.amount.empty());
  }
  if (auto ownedText = child(slot, "ownedTxt")) {
    const bool shown = prize.ownership && owned(prize.id);
    setText(ownedText, shown ? "Owned" : "");
    ownedText->setVisible(shown);
  }
  auto preview = child(slot, "btn_preview");
  if (!preview) return;
  preview->setVisible(previewable(prize.id));
  // The button names the id the slot shows now: a slot drawn again previews its new prize.
  preview->setProperty("previewId", std::string(prize.id));
  // The registry is asked first, so redrawing does not stack listeners. The onPreview of the draw
  // that wired the button is therefore the one that stays in use.
  if (!events.has(preview.get(), EventHandler::CLICK)) {
    // Held weakly so that the button's listener does not keep the button alive.
    std::weak_ptr<DisplayObject> weak = preview;
    shell.initButtonOn(events, preview, [weak, onPreview](platform::display::Event&) {
      auto button = weak.lock();
      if (!button || !onPreview) return;
      if (const std::string* id = button->property<std::string>("previewId")) onPreview(*id);
    });
  }
}

// Clears the icons alone; the texts and the preview button keep their state until the next
// drawPrize().
void emptyPrize(const DisplayObjectPtr& slot) {
  for (const char* part : { "rewardIcon", "skillIcon" })
    if (auto icon = child(slot, part)) GF::removeAllChild(child(icon, "iconHolder").get());
}

}  // namespace dw::prize
