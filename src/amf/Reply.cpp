/*
 * Reads a reply's outcome and fields through the platform's value conversions, with is() resting
 * on status().
 */
#include "amf/Reply.h"

#include <cmath>

namespace dw {

std::optional<double> Reply::status() const {
  const platform::Value& status = platform::at(m_raw, "status");
  if (status.is_null() || (status.is_string() && status.get<std::string>().empty())) return std::nullopt;
  // Records and lists are turned away before the conversion, so they never count as a code.
  if (!status.is_number() && !status.is_boolean() && !status.is_string()) return std::nullopt;
  double code = platform::toNumber(status);
  if (std::isnan(code)) return std::nullopt;
  return code;
}

// A reply without a status matches no code, not even 0, because the empty optional is tested
// first.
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

}  // namespace dw
