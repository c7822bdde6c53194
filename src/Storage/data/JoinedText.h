#pragma once
// Keys joined from parts for a lookup: written into room on the caller's stack when they fit, else into a text of
// their own, so that asking a table about a key of several parts makes no text in the usual case.
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace dw {

template <size_t N>
class JoinedText {
 public:
  // Inlined: the parts' sizes are then mostly known where the key is made.
  template <class... Parts>
  [[gnu::always_inline]] explicit JoinedText(const Parts&... parts) {
    const size_t size = (std::string_view(parts).size() + ...);
    char* at = size <= N ? m_room.data() : m_spill.assign(size, '\0').data();
    m_text = std::string_view(at, size);
    ((at = put(at, std::string_view(parts))), ...);
  }
  // The text points into this object.
  JoinedText(const JoinedText&) = delete;
  JoinedText& operator=(const JoinedText&) = delete;

  std::string_view text() const { return m_text; }

 private:
  static char* put(char* at, std::string_view part) {
    if (!part.empty()) std::memcpy(at, part.data(), part.size());
    return at + part.size();
  }
  std::array<char, N> m_room;
  std::string m_spill;
  std::string_view m_text;
};

// A whole number's decimal text as std::to_string writes it, held in place.
class DecimalText {
 public:
  explicit DecimalText(int64_t value)
      : m_size(static_cast<size_t>(std::to_chars(m_digits.data(), m_digits.data() + m_digits.size(), value).ptr -
                                   m_digits.data())) {}
  DecimalText(const DecimalText&) = delete;
  DecimalText& operator=(const DecimalText&) = delete;

  std::string_view text() const { return std::string_view(m_digits.data(), m_size); }

 private:
  std::array<char, 20> m_digits;  // "-9223372036854775808"
  size_t m_size;
};

}  // namespace dw
