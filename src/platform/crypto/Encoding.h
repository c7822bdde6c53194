#pragma once
// Text forms of bytes: lower-case hexadecimal and standard Base64 (RFC 4648: "A-Z a-z 0-9 + /", "=" filling, no
// line breaks). Decoding reports bad input as an error value.
#include <string>
#include <string_view>

#include "platform/core/Bytes.h"
#include "platform/core/Result.h"

namespace platform::crypto {

std::string toHex(ByteView bytes);
// Either letter case; an odd length or a character that is not a hexadecimal digit is an error.
Result<Bytes> fromHex(std::string_view hex);

std::string base64Encode(ByteView bytes);
// The "=" filling may be left out; white space, characters outside the alphabet, filling in the middle and a
// length that cannot be whole bytes (one character over a group of four) are errors.
Result<Bytes> base64Decode(std::string_view text);

}  // namespace platform::crypto
