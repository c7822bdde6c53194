/*
 * Turns a history, given as a list or as one text, into a single HTML string, with null read as
 * empty text.
 */
#include "com/utils/HistoryText.h"

#include <vector>

namespace dw::history {

namespace {

std::string textOf(const platform::Value& v) { return v.is_null() ? "" : platform::toString(v); }

}  // namespace

std::string newestFirst(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (size_t start = 0;;) {
    const size_t at = text.find(SEPARATOR, start);
    pieces.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + SEPARATOR.size();
  }
  // "<br />A<br />B" splits into an empty piece, "A" and "B"; the first is skipped and the result
  // is "B<br />A<br />". An empty text is a single piece, so it is kept and gives one separator.
  const size_t first = pieces.size() > 1 && pieces.front().empty() ? 1 : 0;
  std::string out;
  for (size_t i = pieces.size(); i-- > first;) out.append(pieces[i]).append(SEPARATOR);
  return out;
}

std::string asGiven(const platform::Value& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out.append(LIST_SEPARATOR);
    out += textOf(list[i]);
  }
  return out;
}

std::string shown(const platform::Value& histories) {
  return histories.is_array() ? asGiven(histories) : newestFirst(textOf(histories));
}

}  // namespace dw::history
