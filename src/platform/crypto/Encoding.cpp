/*
 * Turns bytes into hexadecimal or Base64 text and back. Hexadecimal gives each byte two digits,
 * high half first. Base64 packs three bytes into a 24-bit group and cuts it into four 6-bit
 * indexes into the alphabet; decoding reverses this with a table built at compile time. The
 * decoders stop at the first bad character and return an error, so a caller gets no partial
 * output.
 */
#include "platform/crypto/Encoding.h"

#include <array>

namespace platform::crypto {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Inverts the alphabet: 'A' gives 0, '/' gives 63, and a byte outside it gives -1, which the
// decoder takes as an error.
constexpr std::array<int8_t, 256> makeBase64Table() {
  std::array<int8_t, 256> table {};
  for (auto& entry : table) entry = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr auto kBase64Table = makeBase64Table();

}  // namespace

std::string toHex(ByteView bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out.push_back(kHexDigits[b >> 4]);
    out.push_back(kHexDigits[b & 15]);
  }
  return out;
}

Result<Bytes> fromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return fail("hexadecimal text has an odd length");
  Bytes out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = hexValue(hex[i]);
    const int lo = hexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      return fail("hexadecimal text holds a character that is not a digit at " + std::to_string(hi < 0 ? i : i + 1));
    }
    out.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return out;
}

std::string base64Encode(ByteView bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
    out.push_back(kBase64Alphabet[group >> 18 & 63]);
    out.push_back(kBase64Alphabet[group >> 12 & 63]);
    out.push_back(kBase64Alphabet[group >> 6 & 63]);
    out.push_back(kBase64Alphabet[group & 63]);
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // The missing bytes count as zero bits: "M" (0x4D) splits into 19 and 16 and becomes "TQ==",
    // while "Ma" becomes "TWE=".
    uint32_t group = uint32_t(bytes[i]) << 16;
    if (rest == 2) group |= uint32_t(bytes[i + 1]) << 8;
    out.push_back(kBase64Alphabet[group >> 18 & 63]);
    out.push_back(kBase64Alphabet[group >> 12 & 63]);
    out.push_back(rest == 2 ? kBase64Alphabet[group >> 6 & 63] : '=');
    out.push_back('=');
  }
  return out;
}

Result<Bytes> base64Decode(std::string_view text) {
  // Filling is only allowed as the last one or two characters of a whole group of four.
  size_t body = text.size();
  while (body > 0 && text.size() - body < 2 && text[body - 1] == '=') --body;
  // "TQ==" leaves a body of 2 and a filling of 2. A third '=' would stay in the body and fail the
  // alphabet check.
  const size_t filling = text.size() - body;
  if (filling > 0 && text.size() % 4 != 0) return fail("Base64 filling does not close a group of four");
  // One leftover character carries six bits, too few for a byte.
  if (body % 4 == 1) return fail("Base64 text has a stray character at its end");

  Bytes out;
  out.reserve(body / 4 * 3 + 2);
  uint32_t group = 0;
  int count = 0;
  for (size_t i = 0; i < body; ++i) {
    // The cast to uint8_t keeps characters above 127 from becoming negative indexes.
    const int8_t v = kBase64Table[static_cast<uint8_t>(text[i])];
    if (v < 0) {
      return fail(std::string("Base64 text holds a character outside its alphabet at ") + std::to_string(i));
    }
    group = group << 6 | static_cast<uint32_t>(v);
    if (++count == 4) {
      out.push_back(static_cast<uint8_t>(group >> 16));
      out.push_back(static_cast<uint8_t>(group >> 8));
      out.push_back(static_cast<uint8_t>(group));
      group = 0;
      count = 0;
    }
  }
  // Two characters hold 12 bits, of which the top 8 are the byte: "TQ" gives 19 << 6 | 16 = 1232,
  // and 1232 >> 4 is 77, 'M'.
  if (count == 2) {
    out.push_back(static_cast<uint8_t>(group >> 4));
  } else if (count == 3) {
    // Three characters hold 18 bits: two bytes above two spare bits.
    out.push_back(static_cast<uint8_t>(group >> 10));
    out.push_back(static_cast<uint8_t>(group >> 2));
  }
  if (filling > 0 && (count == 0 || filling != size_t(4 - count))) {
    return fail("Base64 filling does not match the length of the last group");
  }
  return out;
}

}  // namespace platform::crypto
