#pragma once
// SHA-256 of a byte array computed a slice at a time, so that a large download can be checked over many frames
// without holding up the display.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Bytes.h"
#include "platform/crypto/Digest.h"

namespace dw::launcher {

class Sha256 {
 public:
  static constexpr size_t kBlock = 64;

  // Starts a digest of the whole array; the array is shared, not copied, and must not change meanwhile.
  explicit Sha256(std::shared_ptr<const platform::Bytes> source);

  // Hashes up to maxBlocks whole 64-byte blocks from the read position. When no whole block is left, the rest
  // and the final padding are hashed too and the digest is done. Nothing happens once it is done.
  void step(size_t maxBlocks);
  // Read position over the source's length (1 for an empty source).
  double fraction() const;
  // 64 lower-case hexadecimal characters once done, "" before.
  const std::string& hex() const { return m_hex; }
  bool done() const { return m_done; }
  uint64_t pos() const { return m_pos; }

 private:
  std::shared_ptr<const platform::Bytes> m_source;
  platform::crypto::Sha256Hasher m_hasher;
  uint64_t m_pos = 0;
  uint64_t m_wholeEnd = 0;  // end of the last whole block
  bool m_done = false;
  std::string m_hex;
};

}  // namespace dw::launcher
