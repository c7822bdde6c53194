/*
 * Computes SHA-256, MD5 and HMAC-SHA256 with OpenSSL. The one-shot digests share digestOf, and the
 * hexadecimal forms pass the resulting bytes to toHex. The incremental hasher keeps its OpenSSL
 * context in Impl, ready for input from construction on: update() feeds it, and finish() takes the
 * digest and prepares it for the next message.
 */
#include "platform/crypto/Digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cassert>

#include "platform/crypto/Encoding.h"

namespace platform::crypto {
namespace {

// N must be the digest length of md, 32 for SHA-256 and 16 for MD5, because OpenSSL writes that
// many bytes into out.
template <size_t N>
std::array<uint8_t, N> digestOf(const EVP_MD* md, ByteView data) {
  std::array<uint8_t, N> out {};
  unsigned int length = 0;
  const int ok = EVP_Digest(data.data(), data.size(), out.data(), &length, md, nullptr);
  // Only an allocation failure inside OpenSSL can stop a digest of memory.
  assert(ok == 1 && length == N);
  (void)ok;
  return out;
}

}  // namespace

Sha256Digest sha256(ByteView data) { return digestOf<32>(EVP_sha256(), data); }
std::string sha256Hex(ByteView data) { return toHex(sha256(data)); }

Md5Digest md5(ByteView data) { return digestOf<16>(EVP_md5(), data); }
std::string md5Hex(ByteView data) { return toHex(md5(data)); }

Sha256Digest hmacSha256(ByteView key, ByteView data) {
  Sha256Digest out {};
  unsigned int length = 0;
  // OpenSSL wants a non-null key pointer even for an empty key.
  static const uint8_t kEmpty = 0;
  const uint8_t* keyData = key.empty() ? &kEmpty : key.data();
  const uint8_t* result =
      HMAC(EVP_sha256(), keyData, static_cast<int>(key.size()), data.data(), data.size(), out.data(), &length);
  assert(result != nullptr && length == out.size());
  (void)result;
  return out;
}

std::string hmacSha256Hex(ByteView key, ByteView data) { return toHex(hmacSha256(key, data)); }

struct Sha256Hasher::Impl {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  Impl() { reset(); }
  ~Impl() { EVP_MD_CTX_free(ctx); }
  void reset() {
    const int ok = EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
    assert(ok == 1);
    (void)ok;
  }
};

Sha256Hasher::Sha256Hasher() : m_impl(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete: unique_ptr needs the full type to delete it.
Sha256Hasher::~Sha256Hasher() = default;
// The moved-from hasher is left without an Impl, so another hasher must be assigned to it before
// update() gets data or finish() is called.
Sha256Hasher::Sha256Hasher(Sha256Hasher&&) noexcept = default;
Sha256Hasher& Sha256Hasher::operator=(Sha256Hasher&&) noexcept = default;

void Sha256Hasher::update(ByteView data) {
  if (data.empty()) return;
  EVP_DigestUpdate(m_impl->ctx, data.data(), data.size());
  m_length += data.size();
}

Sha256Digest Sha256Hasher::finish() {
  Sha256Digest out {};
  unsigned int length = 0;
  EVP_DigestFinal_ex(m_impl->ctx, out.data(), &length);
  // A finalised context takes no more data until it is initialised again.
  m_impl->reset();
  m_length = 0;
  return out;
}

}  // namespace platform::crypto
