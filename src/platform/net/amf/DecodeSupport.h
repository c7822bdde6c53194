#pragma once
// Internal to the AMF codec: the type markers and the small pieces both AMF3 readers share (the one that builds
// AmfValue trees in AmfCodec.cpp and the one that builds the game's value in ValueDecoder.cpp).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/amf/AmfCodec.h"

namespace platform::amf::detail {

enum Amf3Marker : uint8_t {
  A3_UNDEFINED = 0x00,
  A3_NULL = 0x01,
  A3_FALSE = 0x02,
  A3_TRUE = 0x03,
  A3_INTEGER = 0x04,
  A3_DOUBLE = 0x05,
  A3_STRING = 0x06,
  A3_XML_DOC = 0x07,
  A3_DATE = 0x08,
  A3_ARRAY = 0x09,
  A3_OBJECT = 0x0A,
  A3_XML = 0x0B,
  A3_BYTE_ARRAY = 0x0C,
  A3_VECTOR_INT = 0x0D,
  A3_VECTOR_UINT = 0x0E,
  A3_VECTOR_DOUBLE = 0x0F,
  A3_VECTOR_OBJECT = 0x10,
  A3_DICTIONARY = 0x11,
};

enum Amf0Marker : uint8_t {
  A0_NUMBER = 0x00,
  A0_BOOLEAN = 0x01,
  A0_STRING = 0x02,
  A0_OBJECT = 0x03,
  A0_MOVIECLIP = 0x04,
  A0_NULL = 0x05,
  A0_UNDEFINED = 0x06,
  A0_REFERENCE = 0x07,
  A0_ECMA_ARRAY = 0x08,
  A0_OBJECT_END = 0x09,
  A0_STRICT_ARRAY = 0x0A,
  A0_DATE = 0x0B,
  A0_LONG_STRING = 0x0C,
  A0_UNSUPPORTED = 0x0D,
  A0_RECORDSET = 0x0E,
  A0_XML_DOC = 0x0F,
  A0_TYPED_OBJECT = 0x10,
  A0_AVMPLUS = 0x11,
};

// Classes whose externalised form is just one nested value; anything else externalizable cannot be read without
// the class's own code.
inline bool isWrapperClass(std::string_view name) {
  return name == "flex.messaging.io.ArrayCollection" || name == "flex.messaging.io.ArrayList" ||
         name == "flex.messaging.io.ObjectProxy";
}

inline std::string hex(uint8_t b) {
  static const char* digits = "0123456789abcdef";
  return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

struct DepthGuard {
  size_t& depth;
  DepthGuard(size_t& d, size_t max, const ByteReader& in) : depth(d) {
    if (++depth > max) {
      --depth;
      in.fail("values nested deeper than " + std::to_string(max) + " levels");
    }
  }
  ~DepthGuard() { --depth; }
};

// An AMF3 variable-length integer (29 bits).
inline uint32_t readU29(ByteReader& in) {
  uint32_t v = 0;
  for (int i = 0; i < 3; ++i) {
    uint8_t b = in.u8();
    if (!(b & 0x80)) return (v << 7) | b;
    v = (v << 7) | (b & 0x7F);
  }
  return (v << 8) | in.u8();
}

// The mapping to the game's value (see AmfValue.h), shared by the converter and the direct decoder.
// Text: bytes that are not UTF-8 become U+FFFD, so that writing the value out as JSON never fails on what a peer
// sent.
std::string valueText(std::string_view s);
// Whether valueText gives s unchanged.
bool isValidText(std::string_view s);
// Whole figures within +-2^53 as integers, anything else as a float.
Value valueNumber(double d);

}  // namespace platform::amf::detail
