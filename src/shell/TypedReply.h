#pragma once
// A small ranged reader for the reward, gift and character-select replies, shaped like the reply reader's typed
// figures (a Range, Figures read once, a Result that holds the value or the refusal), to be replaced by those once
// the reply reader carries them. A figure outside its range, one that is no figure, or a list too long refuses the
// whole reply: the caller shows the refusal and changes nothing.
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "amf/Reply.h"
#include "platform/value/Value.h"

namespace dw::typed {

struct Range {
  std::string_view name;
  double low;
  double high;
};

namespace range {
// The largest whole figure a double holds exactly.
inline constexpr double EXACT = 9007199254740991.0;
inline constexpr Range level { "level", 1, 1000 };
inline constexpr Range balance { "balance", 0, EXACT };
inline constexpr Range amount { "amount", 0, EXACT };
inline constexpr Range count { "count", 0, 1000000 };
inline constexpr Range id { "id", 0, EXACT };
}  // namespace range

class Figures {
 public:
  explicit Figures(const platform::Value& record) : m_record(record) {}

  // A figure that must be there, and one that reads as the fallback when missing (no field, null or "").
  int64_t get(std::string_view key, const Range& range);
  int64_t get(std::string_view key, const Range& range, int64_t fallback);
  // A list of at most `most` entries; a missing one reads as empty, anything else refuses.
  const platform::Value& list(std::string_view key, size_t most);
  // A nested record, read with this one's outcome.
  Figures in(const platform::Value& record) const { return Figures(record, m_refusal); }
  void refuse(std::string_view why);
  bool ok() const { return m_refusal->empty(); }
  const std::string& refusal() const { return *m_refusal; }

 private:
  Figures(const platform::Value& record, std::shared_ptr<std::string> outcome)
      : m_record(record), m_refusal(std::move(outcome)) {}
  std::optional<double> figure(std::string_view key, const Range& range, bool required);

  const platform::Value& m_record;
  std::shared_ptr<std::string> m_refusal = std::make_shared<std::string>();
};

// The typed result of a reply, or the reason it was refused.
template <class T>
class Result {
 public:
  Result(std::optional<T> value, std::string refusal) : m_value(std::move(value)), m_refusal(std::move(refusal)) {}
  explicit operator bool() const { return m_value.has_value(); }
  const T& operator*() const { return *m_value; }
  const T* operator->() const { return &*m_value; }
  const std::string& refusal() const { return m_refusal; }

 private:
  std::optional<T> m_value;
  std::string m_refusal;
};

// Reads a typed result once: fill takes the figures it needs; the result stands only when every figure did.
template <class Fill>
auto read(const platform::Value& reply, Fill&& fill) -> Result<decltype(fill(std::declval<Figures&>()))> {
  using T = decltype(fill(std::declval<Figures&>()));
  Figures figures(reply);
  T value = fill(figures);
  if (!figures.ok()) return Result<T>(std::nullopt, figures.refusal());
  return Result<T>(std::move(value), {});
}

}  // namespace dw::typed
