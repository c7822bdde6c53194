/*
 * Stands in for real playback by keeping lists of sample and voice ids without producing any
 * sound. Decoding checks only the leading bytes and reads a length from WAV headers, so other
 * accepted formats report 0 ms. Samples and voices draw ids from one counter, and a voice stays
 * listed until it is stopped.
 */
#include <algorithm>
#include <cstring>

#include "platform/sound/SoundBackend.h"

namespace platform {

namespace {
// Lowest byte first: 44 AC 00 00 in hex reads as 44100. The top byte is widened before its shift
// to keep it out of a signed int's sign bit.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
}  // namespace

int64_t wavLengthMs(const std::vector<uint8_t>& b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return 0;
  uint32_t byteRate = 0;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    uint32_t size = le32(&b[pos + 4]);
    const uint8_t* body = &b[pos + 8];
    if (std::memcmp(&b[pos], "fmt ", 4) == 0 && pos + 8 + 16 <= b.size()) byteRate = le32(body + 8);
    if (std::memcmp(&b[pos], "data", 4) == 0) {
      if (!byteRate) return 0;
      // A file cut short counts only the bytes present: 88200 bytes at 176400 a second give 500
      // ms.
      uint64_t available = std::min<uint64_t>(size, b.size() - pos - 8);
      return int64_t(available * 1000 / byteRate);
    }
    pos += 8 + size + (size & 1);
  }
  return 0;
}

bool looksLikeSound(const std::vector<uint8_t>& b) {
  if (b.size() < 4) return false;
  if (std::memcmp(b.data(), "RIFF", 4) == 0)
    return wavLengthMs(b) > 0 || (b.size() >= 12 && !std::memcmp(&b[8], "WAVE", 4));
  if (std::memcmp(b.data(), "ID3", 3) == 0) return true;
  if (std::memcmp(b.data(), "OggS", 4) == 0) return true;
  // A bare MPEG audio frame: eleven sync bits, a layer that is not the reserved 00.
  return b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && (b[1] & 0x06) != 0;
}

SoundBackend::Decoded SilentBackend::decode(const std::vector<uint8_t>& bytes) {
  if (!looksLikeSound(bytes)) return { 0, 0, "not a sound file" };
  int id = m_next++;
  m_samples.push_back(id);
  return { id, wavLengthMs(bytes), {} };
}

void SilentBackend::release(int sample) { std::erase(m_samples, sample); }

int SilentBackend::start(int sample, int64_t, bool, double volume) {
  // An unknown or released sample starts nothing and yields 0.
  if (std::find(m_samples.begin(), m_samples.end(), sample) == m_samples.end()) return 0;
  int voice = m_next++;
  m_voices.emplace_back(voice, Voice { sample, volume });
  return voice;
}

void SilentBackend::setVolume(int voice, double volume) {
  for (auto& [id, v] : m_voices)
    if (id == voice) v.volume = volume;
}

void SilentBackend::stop(int voice) {
  std::erase_if(m_voices, [voice](const auto& e) { return e.first == voice; });
}

double SilentBackend::voiceVolume(int voice) const {
  for (const auto& [id, v] : m_voices)
    if (id == voice) return v.volume;
  return -1;
}

}  // namespace platform
