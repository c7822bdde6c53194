/*
 * Small display and text helpers that keep no state.
 */
#include "components/LoadoutKit.h"

#include <cctype>

#include "platform/display/ColorTransform.h"

namespace dw::loadout {

void show(const platform::display::DisplayObjectPtr& object, bool visible) {
  if (object) object->setVisible(visible);
}

void brightness(platform::display::DisplayObject& object, double amount) {
  platform::display::ColorTransform t;
  // An amount of -0.4 multiplies each colour by 0.6; alpha is left alone.
  t.redMultiplier = t.greenMultiplier = t.blueMultiplier = 1 + amount;
  object.setColorTransform(t);
}

std::string lower(std::string text) {
  // The cast keeps tolower defined for negative chars.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace dw::loadout
