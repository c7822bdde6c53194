#include "Managers/NLHelper.h"

#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "net/ShellServices.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

namespace dw {

namespace {

// Where the popup goes (see the header).
std::shared_ptr<DisplayObjectContainer> hostOf(const platform::display::DisplayObjectPtr& owner) {
  if (!owner) return nullptr;
  auto* top = const_cast<DisplayObject*>(owner->root());
  if (auto* client = dynamic_cast<ShellServices*>(top)) return client->loader();
  if (dynamic_cast<platform::display::Stage*>(top)) {
    if (ShellServices* client = shell())
      if (auto host = client->loader(); host && host->stage() == top) return host;
  }
  if (top && top != owner.get()) {
    if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(top->shared_from_this())) return container;
  }
  return std::dynamic_pointer_cast<DisplayObjectContainer>(owner);
}

}  // namespace

std::shared_ptr<DisplayObjectContainer> NLHelper::showConfirmation(const platform::display::DisplayObjectPtr& owner,
                                                                   std::string_view text, Callback onConfirm, bool html,
                                                                   Callback onClose) {
  auto host = hostOf(owner);
  ShellServices* client = shell();
  if (!host || !client) return nullptr;
  auto popup = client->makeArt("Confirmation");
  if (!popup) return nullptr;
  if (auto txt = std::dynamic_pointer_cast<platform::display::TextField>(popup->getChildByPath("txtMc.txt"))) {
    txt->setText(text);
    if (html) txt->setHtmlText(text);
  }
  std::weak_ptr<DisplayObjectContainer> weak = popup;
  auto wire = [&weak](const platform::display::DisplayObjectPtr& button, Callback callback) {
    if (!button) return;
    button->addEventListener(MouseEvent::CLICK, [weak, callback = std::move(callback)](platform::display::Event&) {
      if (auto p = weak.lock()) p->removeFromParent();
      if (callback) callback();
    });
  };
  wire(popup->getChildByName("btn_close"), std::move(onClose));
  wire(popup->getChildByName("btn_confirm"), std::move(onConfirm));
  host->addChild(popup);
  return popup;
}

void NLHelper::hideIconMcs(DisplayObjectContainer* container, std::string_view prefix, int count, bool clear) {
  if (!container) return;
  for (int i = 0; i < count; ++i) {
    auto slot = container->getChild<DisplayObjectContainer>(std::string(prefix) + std::to_string(i));
    if (!slot) continue;
    slot->setVisible(false);
    if (clear)
      if (auto holder = slot->getChild<DisplayObjectContainer>("iconHolder")) GF::removeAllChild(holder.get());
  }
}

void NLHelper::showIconMcs(DisplayObjectContainer* container, std::string_view prefix, int count) {
  if (!container) return;
  for (int i = 0; i < count; ++i)
    if (auto slot = container->getChildByName(std::string(prefix) + std::to_string(i))) slot->setVisible(true);
}

// Records are values here: a copy never shares anything with what it was copied from.
platform::Value NLHelper::copyArr(const platform::Value& list) {
  return list.is_array() ? list : platform::Value::array();
}
platform::Value NLHelper::cloneObject(const platform::Value& record) { return record; }
platform::Value NLHelper::deepCopy(const platform::Value& record) { return record; }

}  // namespace dw
