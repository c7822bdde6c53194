/*
 * Turns text into Base64 ciphertext and back for the login exchange. Both directions check the key
 * and build the vector before they touch the data, and hand the first failure back as an error
 * value, so a caller must test the result before reading the text.
 */
#include "Managers/Crypt.h"

#include <algorithm>

#include "platform/crypto/Aes.h"
#include "platform/crypto/Encoding.h"
#include "platform/value/Value.h"

namespace dw {

namespace crypto = platform::crypto;
using platform::Bytes;
using platform::fail;

namespace {

// Working buffers are cleared before they are freed.
struct Wiped {
  Bytes bytes;
  ~Wiped() { std::fill(bytes.begin(), bytes.end(), uint8_t { 0 }); }
};

// The iv text filled up to whole blocks; its first block is the vector (a longer text is cut, as the server does).
platform::Result<Bytes> vectorOf(std::string_view iv) {
  // The filling adds at least one byte, so even an empty text yields a full block and the 16-byte
  // cut below stays in range. The text "12345" gives its five digits and eleven bytes of value 11.
  Wiped padded { crypto::pkcs5Pad(iv) };
  return Bytes(padded.bytes.begin(), padded.bytes.begin() + crypto::kAesBlockSize);
}

platform::Result<void> checkKey(std::string_view key) {
  if (key.size() != crypto::kAesBlockSize) return fail("login cipher: the key text is not 16 bytes");
  return {};
}

}  // namespace

platform::Result<std::string> Crypt::encrypt(std::string_view text, std::string_view key, std::string_view iv) {
  if (auto ok = checkKey(key); !ok) return fail(ok.error());
  auto vector = vectorOf(iv);
  if (!vector) return fail(vector.error());
  auto sealed = crypto::aes128CbcEncrypt(key, *vector, text);
  if (!sealed) return fail("login cipher: " + sealed.error());
  Wiped out { std::move(*sealed) };
  return crypto::base64Encode(out.bytes);
}

platform::Result<std::string> Crypt::decrypt(std::string_view base64, std::string_view key, std::string_view iv) {
  if (auto ok = checkKey(key); !ok) return fail(ok.error());
  auto vector = vectorOf(iv);
  if (!vector) return fail(vector.error());
  auto cipher = crypto::base64Decode(base64);
  if (!cipher) return fail("login cipher: " + cipher.error());
  auto plain = crypto::aes128CbcDecrypt(key, *vector, *cipher);
  if (!plain) return fail("login cipher: " + plain.error());
  // Wiped clears this buffer on return; the string handed back is a separate copy that the caller
  // owns.
  Wiped out { std::move(*plain) };
  return std::string(out.bytes.begin(), out.bytes.end());
}

std::string Crypt::ivText(double iv) { return platform::numberToString(iv); }

}  // namespace dw
