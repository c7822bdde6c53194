#pragma once
// Inflating and deflating whole buffers. Inflation takes a limit on the inflated size: a stream that would grow
// past it (a zip bomb, or a file that is not what it claims) is an error, found before anything is kept: the stream
// is measured first, and only a stream within the limit is inflated again into a buffer of its exact size.
// Truncated or damaged streams are errors too; bytes after a complete stream are ignored.
#include <memory>
#include <string_view>

#include "platform/core/Bytes.h"
#include "platform/core/Result.h"

namespace platform::zlib {

enum class Format {
  Zlib,  // RFC 1950: header, deflate data, Adler-32
  Gzip,  // RFC 1952
  Raw,  // RFC 1951 deflate data alone
};

// Large enough for the biggest game-data file; callers that know their data pass a tighter limit.
constexpr size_t kDefaultInflateLimit = size_t(256) << 20;

Result<Bytes> inflate(ByteView compressed, size_t limit = kDefaultInflateLimit, Format format = Format::Zlib);
// The same, for a caller that knows about how large its data inflates: a stream of at most sizeHint bytes takes one
// pass straight into a buffer of sizeHint bytes (reserved at once, then cut to the size); a larger one goes on as
// inflate does, measured past the hint and refused as soon as it passes the limit.
Result<Bytes> inflateWithHint(ByteView compressed, size_t sizeHint, size_t limit = kDefaultInflateLimit,
                              Format format = Format::Zlib);

// Inflated bytes in a buffer of their own that is never zero-filled beforehand (only the bytes the stream writes are
// touched), followed by spare() zero bytes for readers that read a little past the end of their text.
class InflatedBuffer {
 public:
  const uint8_t* data() const { return m_data.get(); }
  size_t size() const { return m_size; }
  size_t spare() const { return m_spare; }
  std::string_view text() const { return { reinterpret_cast<const char*>(m_data.get()), m_size }; }

 private:
  friend Result<InflatedBuffer> inflateToBuffer(ByteView, size_t, size_t, size_t, Format);
  std::unique_ptr<uint8_t[]> m_data;
  size_t m_size { 0 };
  size_t m_spare { 0 };
};
// One pass, straight into a buffer of sizeHint bytes (plus spare) that grows by doubling, never past limit, when the
// stream outgrows the hint. A stream that would pass the limit is refused as soon as the first byte past it comes.
// A stream that fits the hint is inflated whole by libdeflate (about twice zlib's speed); any other goes through zlib.
Result<InflatedBuffer> inflateToBuffer(ByteView compressed, size_t sizeHint, size_t limit, size_t spare,
                                       Format format = Format::Zlib);

// level 0 (store) to 9 (smallest); -1 is zlib's default.
Result<Bytes> deflate(ByteView data, Format format = Format::Zlib, int level = -1);

}  // namespace platform::zlib
