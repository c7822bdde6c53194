#pragma once
// The login cipher: AES-128 in CBC mode with PKCS#5 filling and Base64 text, keyed per server run. The key text and
// the initialisation-vector text come from the version check; nothing is built in. The iv text is filled by PKCS#5
// to a whole block and its first 16 bytes are the vector, so a 16-byte text is used as it is.
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace dw {

class Crypt {
 public:
  static constexpr std::string_view CIPHER = "aes-128-cbc";

  // A key whose UTF-8 form is not 16 bytes is refused (an error value). An iv text of 16 bytes or more gives its
  // first 16 bytes as the vector, as the server reads it.
  static platform::Result<std::string> encrypt(std::string_view text, std::string_view key, std::string_view iv);
  // Bad Base64, a ciphertext that is not whole blocks or a bad filling is an error value.
  static platform::Result<std::string> decrypt(std::string_view base64, std::string_view key, std::string_view iv);

  // The decimal text of the iv number the server sent: plain digits for an integer.
  static std::string ivText(double iv);
};

}  // namespace dw
