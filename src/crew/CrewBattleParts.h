#pragma once
// What the crew war screen's files share to reach into its popups, whose inner parts exist only while a popup
// shows (their texts and visibility are the screen kit's): frame labels, a popup's inner panel, the figures of a
// record.
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"

namespace dw::crew_parts {

using Holder = std::shared_ptr<platform::display::DisplayObjectContainer>;

inline void toLabel(const Holder& holder, std::string_view clip, std::string_view label) {
  auto c = holder ? std::dynamic_pointer_cast<platform::display::MovieClip>(holder->getChildByPath(clip)) : nullptr;
  if (c) c->gotoAndStop(label);
}

// The child `panel` of the holder's popup clip, there while the popup shows.
inline Holder innerPanel(const Holder& holder, std::string_view clip) {
  auto c = holder ? std::dynamic_pointer_cast<platform::display::MovieClip>(holder->getChildByPath(clip)) : nullptr;
  return c ? c->getChild<platform::display::DisplayObjectContainer>("panel") : nullptr;
}

// A record's figure as a whole number (0 when it is none), and its text.
inline double number(const platform::Value& record, std::string_view key) {
  const double n = platform::toNumber(platform::at(record, key));
  return std::isfinite(n) ? std::trunc(n) : 0;
}
inline std::string whole(double n) { return platform::numberToString(std::isfinite(n) ? std::trunc(n) : 0); }

}  // namespace dw::crew_parts
