#pragma once
// A group's history as its hall shows it. The services give it in one of two orders: a list of entries, shown in the
// order given and joined by "<br/>"; or one text that the service writes each entry into behind a "<br />", the
// newest last, shown newest first with every entry followed by a "<br />". The empty piece before a leading
// separator is no entry; a text without a separator is one entry.
#include <string>
#include <string_view>

#include "platform/value/Value.h"

namespace dw::history {

inline constexpr std::string_view SEPARATOR = "<br />";
inline constexpr std::string_view LIST_SEPARATOR = "<br/>";

// The entries of a text, newest first, each followed by the separator.
std::string newestFirst(std::string_view text);
// The entries of a list in the order given, joined by the list separator; a null entry is an empty one.
std::string asGiven(const platform::Value& list);
// A list as given, anything else as a text newest first (null is the empty text).
std::string shown(const platform::Value& histories);

}  // namespace dw::history
