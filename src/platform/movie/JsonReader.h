/*
 * Reads JSON through one forward-moving pointer, m_p, that the methods share. object() and array()
 * drive the walk and hand each value to a callback, which must consume it with a typed read or
 * skip() so that the pointer stands on the next comma or closing bracket. peek() tells the kind of
 * the next value without consuming it. The document's text must outlive the reader, and strings
 * with escapes share one scratch buffer.
 */
#pragma once
// A pull reader of JSON text for the movie loader: the loader walks the document in the shape it expects and
// builds its structures as it goes, without an intermediate tree. Any fault throws MovieError with the byte offset;
// the loader turns it into its error value at the top.
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/display/TextMeasurer.h"

namespace platform::movie {

class MovieError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JsonReader {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };

  JsonReader(std::string_view text, int maxDepth)
      : m_p(text.data()), m_begin(text.data()), m_end(text.data() + text.size()), m_maxDepth(maxDepth) {}

  [[noreturn]] void fail(const std::string& what) const {
    throw MovieError(what + " at byte " + std::to_string(m_p - m_begin));
  }

  // Judges by the first character only, so the read that follows can still fail: text starting
  // with t gives Bool, and boolean() then checks the whole word.
  Kind peek() {
    ws();
    if (m_p >= m_end) fail("unexpected end of the movie text");
    switch (*m_p) {
      case '{': return Kind::Object;
      case '[': return Kind::Array;
      case '"': return Kind::String;
      case 't':
      case 'f': return Kind::Bool;
      case 'n': return Kind::Null;
      default:
        if (*m_p == '-' || (*m_p >= '0' && *m_p <= '9')) return Kind::Number;
        fail("unexpected character in the movie text");
    }
  }

  // Calls onKey(key) for each member; onKey must read (or skip) exactly the member's value.
  template <class F>
  void object(F&& onKey) {
    expect('{');
    enter();
    ws();
    if (m_p < m_end && *m_p == '}') {
      ++m_p;
      leave();
      return;
    }
    while (true) {
      ws();
      if (m_p >= m_end || *m_p != '"') fail("expected a member name");
      std::string_view key = stringView();
      ws();
      expect(':');
      // A key written with escapes lives in m_scratch, so the callback must finish comparing it,
      // or copy it, before it reads a string value, which may overwrite that buffer.
      onKey(key);
      ws();
      // After a comma the loop goes back to demanding a quote, so a trailing comma such as
      // {"a":1,} is refused.
      if (m_p < m_end && *m_p == ',') {
        ++m_p;
        continue;
      }
      expect('}');
      break;
    }
    leave();
  }

  // Calls onItem(index) for each element; onItem must read (or skip) exactly one value.
  template <class F>
  void array(F&& onItem) {
    expect('[');
    enter();
    ws();
    if (m_p < m_end && *m_p == ']') {
      ++m_p;
      leave();
      return;
    }
    for (size_t i = 0;; ++i) {
      onItem(i);
      ws();
      if (m_p < m_end && *m_p == ',') {
        ++m_p;
        continue;
      }
      expect(']');
      break;
    }
    leave();
  }

  double number() {
    ws();
    const char* start = m_p;
    if (m_p < m_end && *m_p == '-') ++m_p;
    // Checked by hand because from_chars would also take words such as inf and nan, which JSON
    // does not have.
    if (m_p >= m_end || *m_p < '0' || *m_p > '9') fail("expected a number");
    double v = 0;
    // Parses from the start, sign included, and does not depend on the locale. A value such as
    // 1e999 comes back as out of range and is refused, not turned into infinity.
    auto [ptr, ec] = std::from_chars(start, m_end, v);
    if (ec == std::errc::result_out_of_range) fail("number out of range");
    if (ec != std::errc() || ptr == start) fail("expected a number");
    m_p = ptr;
    return v;
  }

  bool boolean() {
    ws();
    if (literal("true")) return true;
    if (literal("false")) return false;
    fail("expected true or false");
  }

  void null() {
    ws();
    if (!literal("null")) fail("expected null");
  }

  // The string's text; a view into the document when it has no escapes, else into a scratch buffer that the next
  // string read replaces.
  std::string_view stringView() {
    ws();
    expect('"');
    const char* s = m_p;
    while (m_p < m_end && *m_p != '"' && *m_p != '\\' && static_cast<unsigned char>(*m_p) >= 0x20) ++m_p;
    if (m_p < m_end && *m_p == '"') {
      std::string_view out(s, static_cast<size_t>(m_p - s));
      ++m_p;
      return out;
    }
    // Slow path, reached at a backslash, a control character or the end of the text: the plain
    // part already passed is copied, and the loop goes on from where the first scan stopped.
    m_scratch.assign(s, static_cast<size_t>(m_p - s));
    while (true) {
      if (m_p >= m_end) fail("unterminated string");
      unsigned char c = static_cast<unsigned char>(*m_p++);
      if (c == '"') break;
      if (c < 0x20) fail("control character in a string");
      if (c != '\\') {
        m_scratch += static_cast<char>(c);
        continue;
      }
      if (m_p >= m_end) fail("unterminated string");
      char e = *m_p++;
      switch (e) {
        case '"': m_scratch += '"'; break;
        case '\\': m_scratch += '\\'; break;
        case '/': m_scratch += '/'; break;
        case 'b': m_scratch += '\b'; break;
        case 'f': m_scratch += '\f'; break;
        case 'n': m_scratch += '\n'; break;
        case 'r': m_scratch += '\r'; break;
        case 't': m_scratch += '\t'; break;
        case 'u': {
          uint32_t cp = hex4();
          if (cp >= 0xD800 && cp < 0xDC00) {
            if (m_end - m_p < 6 || m_p[0] != '\\' || m_p[1] != 'u') fail("lone surrogate in a string");
            m_p += 2;
            uint32_t lo = hex4();
            if (lo < 0xDC00 || lo > 0xDFFF) fail("bad surrogate pair in a string");
            // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            fail("lone surrogate in a string");
          }
          appendUtf8(cp);
          break;
        }
        default: fail("bad escape in a string");
      }
    }
    return m_scratch;
  }

  std::string string() { return std::string(stringView()); }

  // Recurses for nested values; enter() bounds that recursion, since each level passes through
  // object() or array().
  void skip() {
    switch (peek()) {
      case Kind::Object: object([&](std::string_view) { skip(); }); break;
      case Kind::Array: array([&](size_t) { skip(); }); break;
      case Kind::String: stringView(); break;
      case Kind::Number: number(); break;
      case Kind::Bool: boolean(); break;
      case Kind::Null: null(); break;
    }
  }

  // After the document: only white space may follow.
  void finish() {
    ws();
    if (m_p != m_end) fail("unexpected text after the movie");
  }

 private:
  void ws() {
    while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
  }
  void expect(char c) {
    ws();
    if (m_p >= m_end || *m_p != c) fail(std::string("expected '") + c + "'");
    ++m_p;
  }
  bool literal(std::string_view word) {
    // Moves the pointer only on a match, so boolean() can try one word after the other from the
    // same place.
    if (static_cast<size_t>(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word) return false;
    m_p += word.size();
    return true;
  }
  void enter() {
    // Objects and arrays count alike: with a limit of 2, [[1]] is read and [[[1]]] fails at the
    // third bracket.
    if (++m_depth > m_maxDepth) fail("nesting deeper than " + std::to_string(m_maxDepth));
  }
  void leave() { --m_depth; }
  uint32_t hex4() {
    if (m_end - m_p < 4) fail("bad \\u escape");
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = *m_p++;
      int d = (c >= '0' && c <= '9')   ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0) fail("bad \\u escape");
      v = (v << 4) | static_cast<uint32_t>(d);
    }
    return v;
  }
  void appendUtf8(uint32_t cp) { display::utf8::append(m_scratch, cp); }

  const char* m_p;
  const char* m_begin;
  const char* m_end;
  int m_maxDepth;
  int m_depth { 0 };
  std::string m_scratch;
};

}  // namespace platform::movie
