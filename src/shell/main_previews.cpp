/*
 * Turns an item id, from the event target's metaData or passed directly, into a preview popup;
 * with no control or metaData the id is empty and the item popup opens.
 */
#include "platform/display/Event.h"
#include "shell/main.h"

namespace dw {

void main::openPreview(platform::display::Event& event) {
  DisplayObject* control = event.currentTargetObject();
  const platform::Value* meta = control ? control->property<platform::Value>("metaData") : nullptr;
  openPreview(meta ? platform::getString(*meta, "itemId") : std::string());
}

void main::openPreview(std::string_view itemId) {
  const bool skill = itemId.find("skill_") != std::string_view::npos;
  loadPanel(skill ? "Popups.PreviewSkill" : "Popups.PreviewItem", false, platform::Value(std::string(itemId)));
}

}  // namespace dw
