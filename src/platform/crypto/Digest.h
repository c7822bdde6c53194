#pragma once
// Message digests and MACs: SHA-256 (one-shot and incremental), HMAC-SHA256 and MD5, with lower-case hexadecimal
// helpers for the forms the server compares.
#include <array>
#include <memory>
#include <string>

#include "platform/core/Bytes.h"

namespace platform::crypto {

using Sha256Digest = std::array<uint8_t, 32>;
using Md5Digest = std::array<uint8_t, 16>;

Sha256Digest sha256(ByteView data);
std::string sha256Hex(ByteView data);

// HMAC (RFC 2104) over SHA-256.
Sha256Digest hmacSha256(ByteView key, ByteView data);
std::string hmacSha256Hex(ByteView key, ByteView data);

Md5Digest md5(ByteView data);
std::string md5Hex(ByteView data);

// SHA-256 fed in pieces, for data too large to hash in one go without holding up the caller (a download hashed a
// slice per frame). finish() gives the digest and starts the hasher afresh.
class Sha256Hasher {
 public:
  Sha256Hasher();
  ~Sha256Hasher();
  Sha256Hasher(Sha256Hasher&&) noexcept;
  Sha256Hasher& operator=(Sha256Hasher&&) noexcept;

  void update(ByteView data);
  Sha256Digest finish();
  // Bytes fed since the start or the last finish().
  uint64_t length() const { return m_length; }

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  uint64_t m_length = 0;
};

}  // namespace platform::crypto
