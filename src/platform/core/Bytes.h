#pragma once
// Byte buffers: `Bytes` owns bytes, `ByteView` looks at bytes owned elsewhere (a buffer, a text's UTF-8 form, a
// part of a download) without copying them. Functions that only read bytes take a ByteView, so callers can pass
// a Bytes, a std::string or a literal alike.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Bytes = std::vector<uint8_t>;

class ByteView {
 public:
  ByteView() = default;
  ByteView(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  ByteView(std::span<const uint8_t> bytes) : m_data(bytes.data()), m_size(bytes.size()) {}  // NOLINT
  template <size_t N>
  ByteView(const std::array<uint8_t, N>& bytes) : m_data(bytes.data()), m_size(N) {}  // NOLINT
  ByteView(const Bytes& bytes) : m_data(bytes.data()), m_size(bytes.size()) {}  // NOLINT
  ByteView(std::string_view text)  // NOLINT
      : m_data(reinterpret_cast<const uint8_t*>(text.data())), m_size(text.size()) {}
  ByteView(const std::string& text) : ByteView(std::string_view(text)) {}  // NOLINT
  ByteView(const char* text) : ByteView(std::string_view(text)) {}  // NOLINT

  const uint8_t* data() const { return m_data; }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  const uint8_t* begin() const { return m_data; }
  const uint8_t* end() const { return m_data + m_size; }
  uint8_t operator[](size_t i) const { return m_data[i]; }

  ByteView subview(size_t offset, size_t count = SIZE_MAX) const {
    if (offset > m_size) offset = m_size;
    if (count > m_size - offset) count = m_size - offset;
    return ByteView(m_data + offset, count);
  }
  std::string_view text() const { return { reinterpret_cast<const char*>(m_data), m_size }; }
  Bytes copy() const { return Bytes(begin(), end()); }

 private:
  const uint8_t* m_data = nullptr;
  size_t m_size = 0;
};

inline std::string toText(ByteView bytes) { return std::string(bytes.text()); }
inline Bytes toBytes(std::string_view text) { return ByteView(text).copy(); }

}  // namespace platform
