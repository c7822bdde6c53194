#pragma once
// The one reader of the game server's replies: the status rule and the field coercions, so that screens read typed
// results and never pick raw values apart.
//
// Status: a reply's `status` is its outcome. A number or a text of one counts ("2" is 2, true is 1); a reply without
// one (no field, null, "" or a text that is no number) has no status, so it is neither success nor any outcome a
// screen names, and the screen ends in its error branch. Success is status 1.
//
// Fields: a missing or null field reads as the fallback; numbers and texts cross over as the game's own rules have
// it (platform/value); a record where a text or a number was expected reads as the fallback.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value/Value.h"

namespace dw {

class Reply {
 public:
  // Reads the reply in place; it must outlive the reader (a reply handler's argument does).
  explicit Reply(const platform::Value& raw) : m_raw(raw) {}

  std::optional<double> status() const;
  bool is(double code) const;
  bool ok() const { return is(1); }

  const platform::Value& operator[](std::string_view key) const { return platform::at(m_raw, key); }
  bool has(std::string_view key) const { return platform::has(m_raw, key); }
  std::string text(std::string_view key, std::string_view fallback = "") const;
  int32_t integer(std::string_view key, int32_t fallback = 0) const;
  double number(std::string_view key, double fallback = 0) const;
  // True for a field that is there, not null and true by the game's rule (1, "1", true, a non-empty text).
  bool flag(std::string_view key) const;

  // The text the server gives with an outcome, shown to the player.
  std::string message() const { return text("result"); }
  // The code for the error screen (null when the reply gives none: the screen's default code).
  const platform::Value& error() const { return (*this)["error"]; }
  const platform::Value& raw() const { return m_raw; }

 private:
  const platform::Value& m_raw;
};

}  // namespace dw
