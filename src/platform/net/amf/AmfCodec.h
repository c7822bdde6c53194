#pragma once
// AMF0 and AMF3 encoding and decoding of single values. Bytes travel as std::string (the HTTP bodies' type).
//
// Decoding never trusts the input: every length and count is checked against the bytes that are left before
// anything is allocated, nesting is limited, and a reference to a value that is still being read (a loop) is an
// error. A bad packet gives an error text with the byte offset; it never crashes or grows memory beyond a small
// multiple of its own size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/net/amf/AmfValue.h"

namespace platform::amf {

struct DecodeLimits {
  size_t maxDepth = 128;  // nested containers at most
};

struct DecodeResult {
  AmfValue value;
  std::string error;  // empty on success
  size_t consumed = 0;
  bool ok() const { return error.empty(); }
};

// One value from the start of bytes (trailing bytes are left, consumed says how far it read).
DecodeResult decodeAmf3(std::string_view bytes, const DecodeLimits& limits = {});
DecodeResult decodeAmf0(std::string_view bytes, const DecodeLimits& limits = {});

// One AMF3 value straight into the game's value, as one tree: the value, and the refusals, of decodeAmf3 followed by
// toValue (AmfValue.h), within the decoder's limits and the node budget that bounds what shared references expand
// to. This is how replies are read.
struct ValueResult {
  Value value;  // discarded on failure
  std::string error;  // empty on success
  bool tooLarge = false;  // the node budget ran out
  size_t consumed = 0;
  bool ok() const { return error.empty(); }
};
ValueResult decodeAmf3Value(std::string_view bytes, const DecodeLimits& limits = {}, const ConvertLimits& convert = {});

std::string encodeAmf3(const AmfValue& value);
// AMF0 has no byte arrays, vectors, dictionaries or XML (the newer type): such values, and any value below them, go
// through the AMF3 switch marker.
std::string encodeAmf0(const AmfValue& value);

// --- building blocks for the remoting envelope --------------------------------------------------------------------

// Thrown inside the decoders and turned into DecodeResult::error at the API boundary.
struct DecodeError {
  std::string message;
  size_t offset;
};

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes)
      : m_begin(reinterpret_cast<const uint8_t*>(bytes.data())), m_p(m_begin), m_end(m_begin + bytes.size()) {}

  size_t offset() const { return static_cast<size_t>(m_p - m_begin); }
  size_t left() const { return static_cast<size_t>(m_end - m_p); }
  [[noreturn]] void fail(std::string message) const;
  void need(size_t n, const char* what) const {
    if (n > left()) failPastEnd(what);
  }
  [[noreturn]] void failPastEnd(const char* what) const;
  uint8_t u8() {
    need(1, "byte");
    return *m_p++;
  }
  uint16_t u16();
  uint32_t u32();
  double f64();
  std::string_view bytes(size_t n, const char* what) {
    need(n, what);
    std::string_view s(reinterpret_cast<const char*>(m_p), n);
    m_p += n;
    return s;
  }
  const uint8_t* raw() const { return m_p; }
  void skip(size_t n) {
    need(n, "data");
    m_p += n;
  }

 private:
  const uint8_t* m_begin;
  const uint8_t* m_p;
  const uint8_t* m_end;
};

// Thrown when a value would grow past its node budget.
struct TooLargeError {
  std::string message;
};

// Reads one AMF3 value at in's position into the game's value (what decodeAmf3Value runs); throws DecodeError or
// TooLargeError.
Value readAmf3Value(ByteReader& in, const DecodeLimits& limits, const ConvertLimits& convert);

class ByteWriter {
 public:
  std::string& out() { return m_out; }
  void u8(uint8_t b) { m_out.push_back(static_cast<char>(b)); }
  void u16(uint16_t v);
  void u32(uint32_t v);
  void f64(double d);
  void bytes(std::string_view s) { m_out.append(s); }

 private:
  std::string m_out;
};

// Reader of AMF3 values with its reference tables; one per top-level value of a packet.
class Amf3Reader {
 public:
  Amf3Reader(ByteReader& in, const DecodeLimits& limits, size_t depth = 0)
      : m_in(in), m_limits(limits), m_depth(depth) {}
  AmfValue read();
  // Reads one value as if nested depth levels deep (for values inside an AMF0 container).
  AmfValue readAt(size_t depth);

 private:
  uint32_t u29();
  std::string readString();
  void readMembers(std::vector<std::pair<std::string, AmfValue>>& members);
  void readItems(std::vector<AmfValue>& items, uint32_t count, const char* what);
  AmfValue readArray();
  AmfValue readObject();
  AmfValue readVector(uint8_t marker);
  AmfValue readDictionary();
  AmfValue reference(uint32_t index);
  size_t reserveSlot();
  void enter();

  ByteReader& m_in;
  const DecodeLimits& m_limits;
  size_t m_depth;
  std::vector<std::string_view> m_strings;  // views into the input, which outlives the reader
  std::vector<AmfValue> m_objects;
  std::vector<bool> m_complete;
  std::vector<std::shared_ptr<const Traits>> m_traits;
};

class Amf3Writer {
 public:
  explicit Amf3Writer(ByteWriter& out) : m_out(out) {}
  void write(const AmfValue& value);

 private:
  void u29(uint32_t v);
  void string(std::string_view s);
  bool reference(const AmfValue& value);
  void traits(const Traits& t);

  ByteWriter& m_out;
  std::unordered_map<std::string_view, uint32_t> m_strings;  // views into the value being written
  std::unordered_map<const void*, uint32_t> m_objects;
  uint32_t m_objectCount = 0;
  std::unordered_map<const Traits*, uint32_t> m_traits;
};

class Amf0Reader {
 public:
  Amf0Reader(ByteReader& in, const DecodeLimits& limits) : m_in(in), m_limits(limits) {}
  AmfValue read();

 private:
  AmfValue readValue(size_t depth);
  std::string shortString();
  void readMembers(std::vector<std::pair<std::string, AmfValue>>& members, size_t depth);

  ByteReader& m_in;
  const DecodeLimits& m_limits;
  std::vector<AmfValue> m_objects;
  std::vector<bool> m_complete;
  std::unique_ptr<Amf3Reader> m_amf3;  // shared by every AMF3 value inside one top-level value
};

class Amf0Writer {
 public:
  explicit Amf0Writer(ByteWriter& out) : m_out(out) {}
  void write(const AmfValue& value);
  // The AMF3 switch marker followed by the value in AMF3 (a fresh AMF3 context per call).
  void writeAmf3(const AmfValue& value);

 private:
  void members(const std::vector<std::pair<std::string, AmfValue>>& list);
  void shortString(std::string_view s);
  bool reference(const AmfValue& value);

  ByteWriter& m_out;
  std::unordered_map<const void*, uint16_t> m_objects;
  uint32_t m_objectCount = 0;
};

}  // namespace platform::amf
