#include "platform/zlib/Zlib.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <string>

namespace platform::zlib {
namespace {

int windowBits(Format format) {
  switch (format) {
    case Format::Zlib: return MAX_WBITS;
    case Format::Gzip: return MAX_WBITS + 16;
    case Format::Raw: return -MAX_WBITS;
  }
  return MAX_WBITS;
}

const char* formatName(Format format) {
  switch (format) {
    case Format::Zlib: return "zlib";
    case Format::Gzip: return "gzip";
    case Format::Raw: return "deflate";
  }
  return "zlib";
}

// zlib counts in 32-bit units; feed larger buffers in pieces.
constexpr size_t kMaxChunk = UINT_MAX;

struct InflateStream {
  z_stream zs{};
  bool open = false;
  ~InflateStream() {
    if (open) ::inflateEnd(&zs);
  }
};

}  // namespace

Result<Bytes> inflate(ByteView compressed, size_t limit, Format format) {
  const std::string kind = formatName(format);
  if (compressed.empty()) return fail(kind + " stream is empty");

  InflateStream stream;
  if (::inflateInit2(&stream.zs, windowBits(format)) != Z_OK) return fail("inflate could not be set up");
  stream.open = true;

  // Start near the usual ratio of text and grow by doubling, never past the limit.
  Bytes out(std::min(limit, std::max<size_t>(compressed.size() * 4, 64 * 1024)));
  size_t produced = 0;
  size_t consumed = 0;
  for (;;) {
    if (produced == out.size()) {
      if (out.size() == limit) {
        // Full at the limit: the stream is fine only if it ends without producing another byte.
        uint8_t probe = 0;
        stream.zs.next_out = &probe;
        stream.zs.avail_out = 1;
        const size_t inChunk = std::min(compressed.size() - consumed, kMaxChunk);
        stream.zs.next_in = const_cast<Bytef*>(compressed.data() + consumed);
        stream.zs.avail_in = static_cast<uInt>(inChunk);
        const int rc = ::inflate(&stream.zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END && stream.zs.avail_out == 1) break;
        if (stream.zs.avail_out == 0) {
          return fail(kind + " data inflates to more than the limit of " + std::to_string(limit) + " bytes");
        }
        if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT) {
          return fail(kind + " data is damaged: " + (stream.zs.msg ? stream.zs.msg : "bad data"));
        }
        consumed += inChunk - stream.zs.avail_in;
        if (consumed == compressed.size()) return fail(kind + " stream is truncated");
        continue;
      }
      // reserve() first: resize() alone may round the capacity up past the limit.
      const size_t next = std::min(limit, std::max(out.size() * 2, out.size() + 1));
      out.reserve(next);
      out.resize(next);
    }
    const size_t inChunk = std::min(compressed.size() - consumed, kMaxChunk);
    const size_t outChunk = std::min(out.size() - produced, kMaxChunk);
    stream.zs.next_in = const_cast<Bytef*>(compressed.data() + consumed);
    stream.zs.avail_in = static_cast<uInt>(inChunk);
    stream.zs.next_out = out.data() + produced;
    stream.zs.avail_out = static_cast<uInt>(outChunk);
    const int rc = ::inflate(&stream.zs, Z_NO_FLUSH);
    consumed += inChunk - stream.zs.avail_in;
    produced += outChunk - stream.zs.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT) {
      return fail(kind + " data is damaged: " + (stream.zs.msg ? stream.zs.msg : "bad data"));
    }
    if (rc == Z_MEM_ERROR) return fail("inflate ran out of memory");
    // With all input used and room left for output, the stream stopped before its end.
    if (consumed == compressed.size() && produced < out.size()) return fail(kind + " stream is truncated");
    if (rc == Z_BUF_ERROR && stream.zs.avail_out != 0) return fail(kind + " stream is truncated");
  }
  out.resize(produced);
  // Give back a large unused tail (the last doubling); a small one is not worth the copy.
  if (out.capacity() - produced > produced / 4) out.shrink_to_fit();
  return out;
}

Result<Bytes> deflate(ByteView data, Format format, int level) {
  if (level < -1 || level > 9) return fail("deflate level must be -1 to 9");
  z_stream zs{};
  if (::deflateInit2(&zs, level, Z_DEFLATED, windowBits(format), 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return fail("deflate could not be set up");
  }
  Bytes out(::deflateBound(&zs, static_cast<uLong>(std::min(data.size(), size_t(ULONG_MAX)))) + 16);
  size_t consumed = 0;
  size_t produced = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (produced == out.size()) out.resize(out.size() * 2);
    const size_t inChunk = std::min(data.size() - consumed, kMaxChunk);
    const size_t outChunk = std::min(out.size() - produced, kMaxChunk);
    zs.next_in = const_cast<Bytef*>(data.data() + consumed);
    zs.avail_in = static_cast<uInt>(inChunk);
    zs.next_out = out.data() + produced;
    zs.avail_out = static_cast<uInt>(outChunk);
    const bool last = consumed + inChunk == data.size();
    rc = ::deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
    consumed += inChunk - zs.avail_in;
    produced += outChunk - zs.avail_out;
    if (rc == Z_STREAM_ERROR) {
      ::deflateEnd(&zs);
      return fail("deflate failed");
    }
  }
  ::deflateEnd(&zs);
  out.resize(produced);
  return out;
}

}  // namespace platform::zlib
