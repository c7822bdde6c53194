#include "platform/zlib/Zlib.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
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
  z_stream zs {};
  bool open = false;
  ~InflateStream() {
    if (open) ::inflateEnd(&zs);
  }

  // Inflates the input from `consumed` on into at most room bytes at `to`; moves `consumed` past what it read and
  // returns zlib's code, with the bytes written in `got`.
  int step(ByteView compressed, size_t& consumed, uint8_t* to, size_t room, size_t& got) {
    const size_t inChunk = std::min(compressed.size() - consumed, kMaxChunk);
    zs.next_in = const_cast<Bytef*>(compressed.data() + consumed);
    zs.avail_in = static_cast<uInt>(inChunk);
    zs.next_out = to;
    zs.avail_out = static_cast<uInt>(room);
    const int rc = ::inflate(&zs, Z_NO_FLUSH);
    consumed += inChunk - zs.avail_in;
    got = room - zs.avail_out;
    return rc;
  }

  // Why a step that did not end the stream cannot go on; empty when it can.
  std::string stepError(const std::string& kind, int rc, bool inputUsed) const {
    if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT) return kind + " data is damaged: " + (zs.msg ? zs.msg : "bad data");
    if (rc == Z_MEM_ERROR) return "inflate ran out of memory";
    // All input used and the output not full: the stream stopped before its end.
    if (inputUsed && zs.avail_out != 0) return kind + " stream is truncated";
    return {};
  }
};

// Runs the stream through zlib and returns its inflated size: the first windowSize bytes go straight into window,
// the rest is only counted. Stops with an error as soon as the output passes limit, without producing the rest.
Result<size_t> run(ByteView compressed, size_t limit, Format format, uint8_t* window, size_t windowSize) {
  const std::string kind = formatName(format);
  if (compressed.empty()) return fail(kind + " stream is empty");
  InflateStream stream;
  if (::inflateInit2(&stream.zs, windowBits(format)) != Z_OK) return fail("inflate could not be set up");
  stream.open = true;
  uint8_t piece[64 * 1024];
  size_t produced = 0;
  size_t consumed = 0;
  for (;;) {
    const bool direct = produced < windowSize;
    uint8_t* to = direct ? window + produced : piece;
    const size_t room = direct ? std::min(windowSize - produced, kMaxChunk) : sizeof piece;
    size_t got = 0;
    const int rc = stream.step(compressed, consumed, to, room, got);
    if (got > limit - produced) {
      return fail(kind + " data inflates to more than the limit of " + std::to_string(limit) + " bytes");
    }
    produced += got;
    if (rc == Z_STREAM_END) return produced;
    if (auto error = stream.stepError(kind, rc, consumed == compressed.size()); !error.empty()) return fail(error);
  }
}

}  // namespace

// Two passes unless the stream fits the hint: the first fills a buffer of sizeHint bytes and only measures what goes
// beyond (refusing a stream that would pass the limit before anything more is kept); a stream that outgrew the hint
// is inflated again into a buffer of its exact size. The memory held never exceeds the larger of the hint and the
// result.
Result<Bytes> inflateWithHint(ByteView compressed, size_t sizeHint, size_t limit, Format format) {
  Bytes out(std::min(sizeHint, limit));
  auto size = run(compressed, limit, format, out.data(), out.size());
  if (!size) return fail(size.error());
  if (*size <= out.size()) {
    out.resize(*size);
    return out;
  }
  Bytes().swap(out);
  out.resize(*size);
  auto again = run(compressed, *size, format, out.data(), out.size());
  if (!again) return fail(again.error());
  return out;
}

namespace {

// One decompressor per thread, kept: setting one up costs more than inflating a small file.
libdeflate_decompressor* threadDecompressor() {
  struct Held {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Held() {
      if (d) libdeflate_free_decompressor(d);
    }
  };
  thread_local Held held;
  return held.d;
}

// libdeflate inflates a whole stream in one call, about twice as fast as zlib's inflate (and its Adler-32 check
// several times faster), but only into a buffer that already has room for all of it. True when the stream inflated
// whole into out (within capacity bytes); false for anything else (no room, damaged, truncated), which the zlib path
// below then takes again and words.
bool inflateWhole(ByteView compressed, Format format, uint8_t* out, size_t capacity, size_t& produced) {
  libdeflate_decompressor* d = threadDecompressor();
  if (!d) return false;
  size_t used = 0;
  libdeflate_result rc = LIBDEFLATE_BAD_DATA;
  switch (format) {
    case Format::Zlib:
      rc = libdeflate_zlib_decompress_ex(d, compressed.data(), compressed.size(), out, capacity, &used, &produced);
      break;
    case Format::Gzip:
      rc = libdeflate_gzip_decompress_ex(d, compressed.data(), compressed.size(), out, capacity, &used, &produced);
      break;
    case Format::Raw:
      rc = libdeflate_deflate_decompress_ex(d, compressed.data(), compressed.size(), out, capacity, &used, &produced);
      break;
  }
  return rc == LIBDEFLATE_SUCCESS;
}

}  // namespace

Result<InflatedBuffer> inflateToBuffer(ByteView compressed, size_t sizeHint, size_t limit, size_t spare,
                                       Format format) {
  const std::string kind = formatName(format);
  if (compressed.empty()) return fail(kind + " stream is empty");
  if (spare > SIZE_MAX / 2 || limit > SIZE_MAX / 2 - spare) return fail("inflate limit is too large");
  auto done = [spare](std::unique_ptr<uint8_t[]> buffer, size_t produced) {
    std::memset(buffer.get() + produced, 0, spare);
    InflatedBuffer out;
    out.m_data = std::move(buffer);
    out.m_size = produced;
    out.m_spare = spare;
    return out;
  };
  // The fast path: the whole stream in one call into a buffer of the hint. A stream that outgrows it, or any stream
  // it cannot take, starts again below.
  if (size_t first = std::min(sizeHint, limit); first > 0) {
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[first + spare]);
    size_t produced = 0;
    if (inflateWhole(compressed, format, buffer.get(), first, produced)) return done(std::move(buffer), produced);
  }
  InflateStream stream;
  if (::inflateInit2(&stream.zs, windowBits(format)) != Z_OK) return fail("inflate could not be set up");
  stream.open = true;
  constexpr size_t kFirstGrowth = 64 * 1024;
  size_t capacity = std::min(sizeHint, limit);
  // Default-initialised: no page of it is written before the stream writes it.
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[capacity + spare]);
  size_t produced = 0;
  size_t consumed = 0;
  for (;;) {
    if (produced == capacity && capacity < limit) {
      const size_t grown = std::min(limit, std::max(kFirstGrowth, capacity > limit / 2 ? limit : capacity * 2));
      std::unique_ptr<uint8_t[]> larger(new uint8_t[grown + spare]);
      if (produced) std::memcpy(larger.get(), buffer.get(), produced);
      buffer.swap(larger);
      capacity = grown;
    }
    // At the limit, one more byte is asked for: any byte at all is past the limit.
    uint8_t probe[1];
    const bool atLimit = produced == capacity;
    uint8_t* to = atLimit ? probe : buffer.get() + produced;
    const size_t room = atLimit ? 1 : std::min(capacity - produced, kMaxChunk);
    size_t got = 0;
    const int rc = stream.step(compressed, consumed, to, room, got);
    if (atLimit && got > 0) {
      return fail(kind + " data inflates to more than the limit of " + std::to_string(limit) + " bytes");
    }
    if (!atLimit) produced += got;
    if (rc == Z_STREAM_END) break;
    if (auto error = stream.stepError(kind, rc, consumed == compressed.size()); !error.empty()) return fail(error);
  }
  return done(std::move(buffer), produced);
}

Result<Bytes> inflate(ByteView compressed, size_t limit, Format format) {
  return inflateWithHint(compressed, 0, limit, format);
}

Result<Bytes> deflate(ByteView data, Format format, int level) {
  if (level < -1 || level > 9) return fail("deflate level must be -1 to 9");
  z_stream zs {};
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
