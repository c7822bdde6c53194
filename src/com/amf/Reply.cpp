/*
 * Reads values out of a service reply in two ways. Reply gives single fields with a fallback,
 * while Figures checks numbers and lists against limits and records a refusal when one breaks
 * them. A refused read does not stop the caller: it yields the range's low end, the fallback or an
 * empty list, so the reading code runs on and the refusal has to be looked at before its results
 * are used.
 */
#include "com/amf/Reply.h"

#include <cmath>

namespace dw {

std::optional<double> Reply::status() const {
  const platform::Value& status = platform::at(m_raw, "status");
  // Null and empty text both count as no status, which is_null alone would not catch.
  if (status.is_null() || (status.is_string() && status.get<std::string>().empty())) return std::nullopt;
  if (!status.is_number() && !status.is_boolean() && !status.is_string()) return std::nullopt;
  double code = platform::toNumber(status);
  if (std::isnan(code)) return std::nullopt;
  return code;
}

// A reply without a readable status matches no code, not even 0.
bool Reply::is(double code) const {
  std::optional<double> own = status();
  return own && *own == code;
}

std::string Reply::text(std::string_view key, std::string_view fallback) const {
  return platform::getString(m_raw, key, fallback);
}

int32_t Reply::integer(std::string_view key, int32_t fallback) const { return platform::getInt(m_raw, key, fallback); }

double Reply::number(std::string_view key, double fallback) const { return platform::getNumber(m_raw, key, fallback); }

bool Reply::flag(std::string_view key) const { return platform::getBool(m_raw, key, false); }

// Counts bytes, not characters, and the dots come on top of `most`.
std::string Reply::shortened(std::string_view text, size_t most) {
  if (text.size() <= most) return std::string(text);
  // Steps back over UTF-8 continuation bytes so that no character is split: "abcé" has 5 bytes,
  // and a cut at 4 falls inside the é, moves to 3 and gives "abc...".
  size_t cut = most;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

}  // namespace dw

namespace dw {

namespace {

// A value as it stands in a refusal: short, so that a hostile text does not fill the message.
std::string shown(const platform::Value& v) {
  constexpr size_t MOST = 24;
  if (v.is_number()) return platform::numberToString(platform::toNumber(v));
  if (v.is_string()) return "\"" + Reply::shortened(v.get_ref<const std::string&>(), MOST) + "\"";
  // A large list or record is named, not written out.
  if (v.is_array() && v.size() > 8) return "a list of " + std::to_string(v.size());
  if (v.is_object() && v.size() > 8) return "a record of " + std::to_string(v.size());
  // Small lists and records are written out, but cut to the same length, since one entry may
  // itself be long.
  return Reply::shortened(v.dump(), MOST);
}

std::string bound(double figure) { return platform::numberToString(figure); }

}  // namespace

void Figures::refuse(std::string_view why) {
  // The first refusal stays; later ones are dropped, so the message names the problem met first.
  if (!m_refusal->empty()) return;
  *m_refusal = "The server's reply could not be used (" + std::string(why) + "). Nothing was changed.";
}

std::optional<double> Figures::figure(const platform::Value& v, std::string_view key, const Range& range,
                                      bool required) {
  // A reply's key is named with its kind ("balance (gold)"); a label of Figures::of, which has blanks, is named as
  // it is ("XP reward").
  const bool label = key.find(' ') != std::string_view::npos;
  // With the range "season", the key "season" is named as it is and "season_no" becomes "season
  // (season_no)".
  const std::string name =
      key == range.name || label ? std::string(key) : std::string(range.name) + " (" + std::string(key) + ")";
  // A missing figure is refused only when required; a present but bad one is refused either way.
  if (v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty())) {
    if (required) refuse("it has no " + name);
    return std::nullopt;
  }
  // Booleans, lists and records become NAN here and are refused below, while a number written as
  // text is accepted.
  const double figure = v.is_number() || v.is_string() ? platform::toNumber(v) : NAN;
  if (std::isnan(figure)) {
    refuse("its " + name + " " + shown(v) + " is not a figure");
    return std::nullopt;
  }
  // The range is checked before truncation, so with a low end of 0 a figure of -0.5 is refused
  // rather than turned into 0.
  if (!(figure >= range.low && figure <= range.high)) {
    refuse("its " + name + " " + shown(v) + " is not between " + bound(range.low) + " and " + bound(range.high));
    return std::nullopt;
  }
  return range.whole ? std::trunc(figure) : figure;
}

int64_t Figures::get(std::string_view key, const Range& range) {
  // After a refusal the low end is returned, which looks like a real figure; the refusal alone
  // tells them apart.
  return static_cast<int64_t>(figure(platform::at(m_record, key), key, range, true).value_or(range.low));
}

int64_t Figures::get(std::string_view key, const Range& range, int64_t fallback) {
  // The fallback also comes back for a bad figure, but then with a refusal set. It is not checked
  // against the range.
  const std::optional<double> f = figure(platform::at(m_record, key), key, range, false);
  return f ? static_cast<int64_t>(*f) : fallback;
}

double Figures::real(std::string_view key, const Range& range) {
  return figure(platform::at(m_record, key), key, range, true).value_or(range.low);
}

double Figures::real(std::string_view key, const Range& range, double fallback) {
  return figure(platform::at(m_record, key), key, range, false).value_or(fallback);
}

// For a value already in hand rather than a key of the record; the label serves only the refusal's
// wording.
int64_t Figures::of(const platform::Value& v, std::string_view label, const Range& range) {
  return static_cast<int64_t>(figure(v, label, range, true).value_or(range.low));
}

const platform::Value& Figures::list(std::string_view key, size_t most) {
  // Static because a reference is returned, which must outlive the call.
  static const platform::Value empty = platform::Value::array();
  const platform::Value& v = platform::at(m_record, key);
  // A missing list is an empty one, without a refusal.
  if (v.is_null()) return empty;
  if (!v.is_array()) {
    refuse("its " + std::string(key) + " is not a list");
    return empty;
  }
  // Too many entries refuse the list whole: with a limit of 1000, a list of 1001 gives none of
  // them.
  if (v.size() > most) {
    refuse("its " + std::string(key) + " holds " + std::to_string(v.size()) + " entries, more than " +
           std::to_string(most));
    return empty;
  }
  return v;
}

}  // namespace dw
