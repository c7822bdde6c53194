#include "launcher/Sha256.h"

#include <algorithm>

#include "platform/crypto/Encoding.h"

namespace dw::launcher {

Sha256::Sha256(std::shared_ptr<const platform::Bytes> source)
    : m_source(source ? std::move(source) : std::make_shared<const platform::Bytes>()),
      m_wholeEnd(m_source->size() / kBlock * kBlock) {}

void Sha256::step(size_t maxBlocks) {
  if (m_done) return;
  const platform::Bytes& bytes = *m_source;
  if (m_pos < m_wholeEnd) {
    const uint64_t end = std::min<uint64_t>(m_wholeEnd, m_pos + uint64_t(maxBlocks) * kBlock);
    m_hasher.update(platform::ByteView(bytes.data() + m_pos, size_t(end - m_pos)));
    m_pos = end;
    if (m_pos < m_wholeEnd) return;
  }
  // No whole block left: the tail, then the padding that finish() adds.
  m_hasher.update(platform::ByteView(bytes.data() + m_pos, size_t(bytes.size() - m_pos)));
  m_pos = bytes.size();
  m_hex = platform::crypto::toHex(m_hasher.finish());
  m_done = true;
}

double Sha256::fraction() const {
  const size_t length = m_source->size();
  return length == 0 ? 1.0 : double(m_pos) / double(length);
}

}  // namespace dw::launcher
