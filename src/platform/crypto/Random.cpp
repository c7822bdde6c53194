/*
 * Wraps OpenSSL's random source, memory wiping and constant-time comparison, handling empty
 * buffers without calling OpenSSL.
 */
#include "platform/crypto/Random.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <climits>

namespace platform::crypto {

Result<Bytes> randomBytes(size_t count) {
  // RAND_bytes takes an int, so a larger count would not survive the cast below.
  if (count > INT_MAX) return fail("too many random bytes asked for");
  Bytes out(count);
  if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1) {
    return fail("the secure random source is not available");
  }
  return out;
}

void secureClear(Bytes& bytes) {
  // The wipe comes first, as clear() alone would leave the old bytes in memory.
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
  bytes.clear();
}

void secureClear(std::string& text) {
  if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
  text.clear();
}

bool constantTimeEqual(ByteView a, ByteView b) {
  if (a.size() != b.size()) return false;
  return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace platform::crypto
