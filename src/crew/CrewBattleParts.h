#pragma once
// What the crew war screen's files share to reach into its popups, whose inner parts exist only while a popup
// shows: a part by its dotted path below a holder, texts, visibility and frame labels, the figures of a record.
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"

namespace dw::crew_parts {

using Holder = std::shared_ptr<platform::display::DisplayObjectContainer>;

// The part at the dotted path below the holder, or null.
inline platform::display::DisplayObjectPtr childAt(const Holder& holder, std::string_view path) {
  Holder at = holder;
  while (at) {
    const size_t dot = path.find('.');
    auto next = at->getChildByName(path.substr(0, dot));
    if (dot == std::string_view::npos) return next;
    at = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(next);
    path.remove_prefix(dot + 1);
  }
  return nullptr;
}

inline void setText(const Holder& holder, std::string_view path, const std::string& value) {
  if (auto field = std::dynamic_pointer_cast<platform::display::TextField>(childAt(holder, path)))
    field->setText(value);
}

inline void show(const Holder& holder, std::string_view path, bool shown) {
  if (auto part = childAt(holder, path)) part->setVisible(shown);
}

inline void toLabel(const Holder& holder, std::string_view clip, std::string_view label) {
  if (auto c = std::dynamic_pointer_cast<platform::display::MovieClip>(childAt(holder, clip))) c->gotoAndStop(label);
}

// The child `panel` of the holder's popup clip, there while the popup shows.
inline Holder innerPanel(const Holder& holder, std::string_view clip) {
  auto c = std::dynamic_pointer_cast<platform::display::MovieClip>(childAt(holder, clip));
  return c ? c->getChild<platform::display::DisplayObjectContainer>("panel") : nullptr;
}

// A record's figure as a whole number (0 when it is none), and its text.
inline double number(const platform::Value& record, std::string_view key) {
  const double n = platform::toNumber(platform::at(record, key));
  return std::isfinite(n) ? std::trunc(n) : 0;
}
inline std::string whole(double n) { return platform::numberToString(std::isfinite(n) ? std::trunc(n) : 0); }

}  // namespace dw::crew_parts
