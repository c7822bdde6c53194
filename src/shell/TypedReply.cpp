/*
 * Turns fields of a server reply into whole numbers and lists within checked limits. read runs the
 * caller's fill once over a Figures; a get or list that meets an unusable value calls refuse,
 * returns a substitute and lets the fill run on. The refusal text is shared with the nested
 * records made by in, so one bad field at any depth makes read drop the value.
 */
#include "shell/TypedReply.h"

namespace dw::typed {

namespace {

// A value as a refusal shows it: short, so that a hostile text does not fill the message.
std::string shown(const platform::Value& v) {
  std::string text = v.is_number() ? platform::numberToString(platform::toNumber(v))
                     : v.is_string() ? "\"" + v.get<std::string>() + "\""
                                     : v.dump();
  constexpr size_t MOST = 24;
  if (text.size() > MOST) text = text.substr(0, MOST) + "...";
  return text;
}

}  // namespace

void Figures::refuse(std::string_view why) {
  // The first refusal stays, so the message names the field that failed first.
  if (!m_refusal->empty()) return;
  *m_refusal = "The server's reply could not be used (" + std::string(why) + "). Nothing was changed.";
}

std::optional<double> Figures::figure(std::string_view key, const Range& range, bool required) {
  const platform::Value& v = platform::at(m_record, key);
  const std::string name = std::string(range.name) + " (" + std::string(key) + ")";
  if (v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty())) {
    if (required) refuse("it has no " + name);
    return std::nullopt;
  }
  const double figure = v.is_number() || v.is_string() ? platform::toNumber(v) : NAN;
  if (std::isnan(figure)) {
    refuse("its " + name + " " + shown(v) + " is not a figure");
    return std::nullopt;
  }
  if (!(figure >= range.low && figure <= range.high)) {
    refuse("its " + name + " " + shown(v) + " is not between " + platform::numberToString(range.low) + " and " +
           platform::numberToString(range.high));
    return std::nullopt;
  }
  // The range is tested before the fraction is dropped: for a level of 1 to 1000, 1.9 gives 1, but
  // 0.9 and 1000.5 are refused.
  return std::trunc(figure);
}

int64_t Figures::get(std::string_view key, const Range& range) {
  return static_cast<int64_t>(figure(key, range, true).value_or(range.low));
}

int64_t Figures::get(std::string_view key, const Range& range, int64_t fallback) {
  // The fallback is not checked against the range, and it is also returned after a refusal.
  const std::optional<double> f = figure(key, range, false);
  return f ? static_cast<int64_t>(*f) : fallback;
}

const platform::Value& Figures::list(std::string_view key, size_t most) {
  // Static because the result is returned by reference and must outlive the call.
  static const platform::Value empty = platform::Value::array();
  const platform::Value& v = platform::at(m_record, key);
  if (v.is_null()) return empty;
  if (!v.is_array()) {
    refuse("its " + std::string(key) + " is not a list");
    return empty;
  }
  if (v.size() > most) {
    refuse("its " + std::string(key) + " holds " + std::to_string(v.size()) + " entries, more than " +
           std::to_string(most));
    return empty;
  }
  return v;
}

}  // namespace dw::typed
