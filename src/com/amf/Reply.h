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
//
// Figures: a level, a count, a balance, a page ... are read as typed figures with their range (Figures below). A figure
// outside its range, or one that is no figure at all (NaN, "x42", a list, a record), refuses the whole reply: the
// screen reads everything it needs once, and only a reply whose figures all stand changes anything.
//
//   const auto got = Reply(reply).read([](Figures& f) {
//     return Gain{ f.get("xp", range::xp), f.get("level", range::level) };
//   });
//   if (!got) return refuse(got.refusal());
//   // "The server's reply could not be used (its level 1000000000 is not between 1 and 1000). Nothing was changed."
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/value/Value.h"

namespace dw {

// A figure's kind: its name in a refusal and the bounds a reply's figure of that kind must stand in. Whole kinds drop
// a fraction toward zero once the figure is inside its bounds.
struct Range {
  std::string_view name;
  double low;
  double high;
  bool whole = true;
};

namespace range {
// The largest whole figure a double holds exactly: balances and XP above it cannot be kept or compared.
inline constexpr double EXACT = 9007199254740991.0;
// Far above any level the game reaches, and low enough that what the stat formulas make of it fits a 32-bit figure.
inline constexpr Range level { "level", 1, 1000 };
inline constexpr Range xp { "XP", 0, EXACT };
inline constexpr Range balance { "balance", 0, EXACT };
// The account's tokens, which the record holds in 32 bits.
inline constexpr Range tokens { "token balance", 0, 2147483647 };
// What a reply gives or takes: an XP or gold reward, a price.
inline constexpr Range amount { "amount", 0, EXACT };
// The number of things a reply counts (mails, friends, requests): a million is more than any screen can list.
inline constexpr Range count { "count", 0, 1000000 };
// A page number or a number of pages (0 for an empty list).
inline constexpr Range page { "page", 0, 1000000 };
inline constexpr Range id { "id", 0, EXACT };
}  // namespace range

// Reads the figures of one reply, or of one record in it, each with its range. The first figure that does not stand
// refuses the reply: what it returns then is the fallback or the bound, never to be used, and the caller asks ok()
// (or reads through Reply::read) before it changes anything.
class Figures {
 public:
  explicit Figures(const platform::Value& record) : m_record(record) {}

  // A figure that must be there.
  int64_t get(std::string_view key, const Range& range);
  // A figure that may be missing (no field, null or ""): it reads as the fallback then.
  int64_t get(std::string_view key, const Range& range, int64_t fallback);
  // The same for kinds with fractions (Range::whole false).
  double real(std::string_view key, const Range& range);
  double real(std::string_view key, const Range& range, double fallback);
  // A figure that stands in the reply other than under a key (an entry of a list), named by label in a refusal.
  int64_t of(const platform::Value& v, std::string_view label, const Range& range);
  // A list of at most `most` entries; a missing list reads as empty, anything else refuses.
  const platform::Value& list(std::string_view key, size_t most);
  // The reading of a nested record shares this one's outcome.
  Figures in(const platform::Value& record) const { return Figures(record, m_refusal); }

  bool ok() const { return m_refusal->empty(); }
  // What the player is told: which figure did not stand and why.
  const std::string& refusal() const { return *m_refusal; }
  // Refuses the reply for a reason of the caller's own (a field the screen cannot use).
  void refuse(std::string_view why);

 private:
  Figures(const platform::Value& record, std::shared_ptr<std::string> outcome)
      : m_record(record), m_refusal(std::move(outcome)) {}
  std::optional<double> figure(const platform::Value& v, std::string_view key, const Range& range, bool required);

  const platform::Value& m_record;
  std::shared_ptr<std::string> m_refusal = std::make_shared<std::string>();
};

// A typed result read from a reply, or the reason the reply was refused.
template <class T>
class Typed {
 public:
  Typed(T value) : m_value(std::move(value)) {}
  static Typed refused(std::string why) {
    Typed t;
    t.m_refusal = std::move(why);
    return t;
  }
  explicit operator bool() const { return m_value.has_value(); }
  const T& operator*() const { return *m_value; }
  const T* operator->() const { return &*m_value; }
  const std::string& refusal() const { return m_refusal; }

 private:
  Typed() = default;
  std::optional<T> m_value;
  std::string m_refusal;
};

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
  // A server's text as it is shown: cut after `most` bytes, where a character starts, and "..." added.
  static std::string shortened(std::string_view text, size_t most);
  // The code for the error screen (null when the reply gives none: the screen's default code).
  const platform::Value& error() const { return (*this)["error"]; }
  const platform::Value& raw() const { return m_raw; }

  // Reads a typed result once: fill reads the figures it needs from Figures; the result stands only when every
  // figure did.
  template <class Fill>
  auto read(Fill&& fill) const -> Typed<decltype(fill(std::declval<Figures&>()))> {
    using T = decltype(fill(std::declval<Figures&>()));
    Figures figures(m_raw);
    T value = fill(figures);
    if (!figures.ok()) return Typed<T>::refused(figures.refusal());
    return Typed<T>(std::move(value));
  }

 private:
  const platform::Value& m_raw;
};

}  // namespace dw
