#include "components/LoadoutKit.h"

#include <cctype>

#include "Managers/AmfManager.h"
#include "amf/Reply.h"
#include "platform/display/ColorTransform.h"
#include "shell/main.h"

namespace dw::loadout {

using platform::Value;

void show(const platform::display::DisplayObjectPtr& object, bool visible) {
  if (object) object->setVisible(visible);
}

void brightness(platform::display::DisplayObject& object, double amount) {
  platform::display::ColorTransform t;
  t.redMultiplier = t.greenMultiplier = t.blueMultiplier = 1 + amount;
  object.setColorTransform(t);
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void callWithOverlay(main& shell, std::string_view call, Value args, std::function<void(const Value&)> onReply) {
  shell.loading(true);
  auto fault = [onReply](const Value&) { onReply(Value::object()); };
  shell.amf_manager->service(std::string(call), std::move(args), onReply, false, std::move(fault));
}

void showFailure(main& shell, const Reply& reply) {
  if (reply.status().value_or(0) > 1) return shell.showMessage(reply.message());
  shell.getError(reply.error());
}

}  // namespace dw::loadout
