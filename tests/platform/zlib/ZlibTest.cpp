#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/crypto/Encoding.h"
#include "platform/zlib/Zlib.h"

using namespace platform;

// The largest single allocation made while `g_tracking` is on: inflation must never reserve more than its limit.
namespace {
std::atomic<bool> g_tracking { false };
std::atomic<size_t> g_largest { 0 };
}  // namespace

// Replacing the global operator new pairs it with free() below, which GCC cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  if (g_tracking.load(std::memory_order_relaxed)) {
    size_t seen = g_largest.load();
    while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {}
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
// The array forms go through the operator new and delete above, as the standard library's own do. Under the address
// sanitizer its runtime provides them, and the buffers of new[] would not be seen.
void* operator new[](size_t size) { return ::operator new(size); }
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete[](void* p, size_t) noexcept { ::operator delete(p); }

namespace {

Bytes pattern(size_t size) {
  Bytes out(size);
  uint32_t x = 12345;
  for (auto& b : out) {
    x = x * 1103515245 + 12345;
    b = static_cast<uint8_t>("{\"id\":\"skill_01\",\"n\":12},"[(x >> 16) % 24]);
  }
  return out;
}

}  // namespace

TEST(Zlib, RoundTripsInEveryFormat) {
  const std::string nonAscii = "Ninja \xe5\xbf\x8d\xe8\x80\x85 \xc3\xa9t\xc3\xa9 \xf0\x9f\x94\xa5";
  for (auto format : { zlib::Format::Zlib, zlib::Format::Gzip, zlib::Format::Raw }) {
    for (const Bytes& data : { Bytes {}, toBytes(nonAscii), pattern(3'000'000) }) {
      auto packed = zlib::deflate(data, format);
      ASSERT_TRUE(packed.ok()) << packed.error();
      auto unpacked = zlib::inflate(*packed, data.size() + 1, format);
      ASSERT_TRUE(unpacked.ok()) << unpacked.error();
      EXPECT_EQ(*unpacked, data);
    }
  }
  // A known zlib stream of "hello" (header 78 9c, Adler-32 062c0215): we read the real format, not our own.
  EXPECT_EQ(toText(*zlib::inflate(*crypto::fromHex("789ccb48cdc9c90700062c0215"))), "hello");
  EXPECT_EQ(crypto::toHex(zlib::deflate("hello").value()).substr(0, 4), "789c");
}

TEST(Zlib, SizeLimitStopsABombWithoutAllocatingPastIt) {
  // 64 MiB of zeros deflates to about 64 KiB.
  const Bytes bomb = *zlib::deflate(Bytes(size_t(64) << 20, 0), zlib::Format::Zlib, 9);
  ASSERT_LT(bomb.size(), size_t(128) << 10);
  const size_t limit = size_t(1) << 20;
  g_largest = 0;
  g_tracking = true;
  auto result = zlib::inflate(bomb, limit);
  g_tracking = false;
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find("limit"), std::string::npos) << result.error();
  EXPECT_LT(g_largest.load(), size_t(16) << 10) << "the refused output was never kept, not even up to the limit";

  // Exactly at the limit is fine; one byte under it is not. A stream within its limit takes a buffer of its size.
  const Bytes data = pattern(100'000);
  const Bytes packed = *zlib::deflate(data);
  g_largest = 0;
  g_tracking = true;
  auto fits = zlib::inflate(packed, size_t(64) << 20);
  g_tracking = false;
  EXPECT_EQ(*fits, data);
  EXPECT_EQ(g_largest.load(), data.size()) << "no doubling past the size, whatever the limit";
  EXPECT_EQ(*zlib::inflate(packed, data.size()), data);
  EXPECT_FALSE(zlib::inflate(packed, data.size() - 1).ok());
  EXPECT_EQ(*zlib::inflate(*zlib::deflate(""), 0), Bytes {});
}

TEST(Zlib, AHintSizesTheBufferOfOnePassAndNeverLiftsTheLimit) {
  const Bytes data = pattern(100'000);
  const Bytes packed = *zlib::deflate(data);
  const Bytes bomb = *zlib::deflate(Bytes(size_t(64) << 20, 0), zlib::Format::Zlib, 9);
  struct Case {
    const char* name;
    const Bytes& stream;
    size_t hint, limit;
    bool ok;
    size_t largest;  // the largest buffer taken
  };
  const Case cases[] = {
    { "fits the hint: one buffer of the hint", packed, 150'000, size_t(64) << 20, true, 150'000 },
    { "exactly the hint", packed, data.size(), size_t(64) << 20, true, data.size() },
    { "outgrows the hint: measured on, then one buffer of its size", packed, 10'000, size_t(64) << 20, true,
      data.size() },
    { "the limit below the hint still holds", packed, 150'000, data.size() - 1, false, data.size() - 1 },
    { "a bomb keeps nothing past the hint", bomb, 200'000, size_t(1) << 20, false, 200'000 },
  };
  for (const auto& c : cases) {
    g_largest = 0;
    g_tracking = true;
    auto result = zlib::inflateWithHint(c.stream, c.hint, c.limit);
    g_tracking = false;
    ASSERT_EQ(result.ok(), c.ok) << c.name << ": " << (result.ok() ? "" : result.error());
    if (c.ok)
      EXPECT_EQ(*result, data) << c.name;
    else
      EXPECT_NE(result.error().find("limit"), std::string::npos) << c.name << ": " << result.error();
    EXPECT_EQ(g_largest.load(), c.largest) << c.name;
  }
}

// The one-pass inflate of the game-data loader: the buffer starts at the hint, grows by doubling but never past the
// limit, a stream past the limit is refused, and the spare bytes behind the text are there and zero.
TEST(Zlib, ABufferStartsAtTheHintGrowsUpToTheLimitAndKeepsItsSpareBytes) {
  const Bytes data = pattern(300'000);
  const Bytes packed = *zlib::deflate(data);
  const Bytes bomb = *zlib::deflate(Bytes(size_t(64) << 20, 0), zlib::Format::Zlib, 9);
  constexpr size_t kSpare = 64;
  struct Case {
    const char* name;
    const Bytes& stream;
    size_t hint, limit;
    const char* error;  // "" : it inflates to data
    size_t largest;  // the largest buffer taken, spare bytes included
  };
  const Case cases[] = {
    { "fits the hint: one buffer of the hint", packed, 400'000, size_t(64) << 20, "", 400'000 + kSpare },
    { "exactly the hint", packed, data.size(), size_t(64) << 20, "", data.size() + kSpare },
    { "exactly the limit", packed, 1000, data.size(), "", data.size() + kSpare },
    { "outgrows the hint: doubled", packed, 100'000, size_t(64) << 20, "", 400'000 + kSpare },
    { "no hint: grown from a small buffer", packed, 0, size_t(64) << 20, "", 512 * 1024 + kSpare },
    { "one byte past the limit", packed, 400'000, data.size() - 1, "limit", data.size() - 1 + kSpare },
    { "a bomb grows to the limit and no further", bomb, 200'000, size_t(1) << 20, "limit", (size_t(1) << 20) + kSpare },
    { "a truncated stream", Bytes(packed.begin(), packed.end() - 5), 400'000, size_t(64) << 20, "truncated",
      400'000 + kSpare },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_largest = 0;
    g_tracking = true;
    auto result = zlib::inflateToBuffer(c.stream, c.hint, c.limit, kSpare);
    g_tracking = false;
    EXPECT_EQ(g_largest.load(), c.largest);
    if (*c.error) {
      ASSERT_FALSE(result.ok());
      EXPECT_NE(result.error().find(c.error), std::string::npos) << result.error();
      continue;
    }
    ASSERT_TRUE(result.ok()) << result.error();
    ASSERT_EQ(result->size(), data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), result->data()));
    EXPECT_EQ(result->spare(), kSpare);
    EXPECT_EQ(std::count(result->data() + result->size(), result->data() + result->size() + kSpare, 0), long(kSpare));
  }
  auto empty = zlib::inflateToBuffer(*zlib::deflate(""), 0, 0, kSpare);
  ASSERT_TRUE(empty.ok()) << empty.error();
  EXPECT_EQ(empty->size(), 0u);
}

// Both ways of inflating: the measured one, and the one-pass buffer, whose whole-stream fast path (a hint with room
// for all of it) must refuse exactly what the measured one refuses.
TEST(Zlib, TruncatedAndCorruptStreamsAreErrors) {
  const Bytes data = pattern(50'000);
  auto refused = [](const Bytes& stream, zlib::Format format) {
    auto measured = zlib::inflate(stream, size_t(1) << 20, format);
    auto buffered = zlib::inflateToBuffer(stream, size_t(1) << 20, size_t(1) << 20, 16, format);
    EXPECT_EQ(measured.ok(), buffered.ok());
    if (!measured.ok() && !buffered.ok()) { EXPECT_EQ(measured.error(), buffered.error()); }
    return !measured.ok() && !buffered.ok();
  };
  for (auto format : { zlib::Format::Zlib, zlib::Format::Gzip, zlib::Format::Raw }) {
    const Bytes packed = *zlib::deflate(data, format);
    // Every cut short of the whole stream fails, the trailer included (a raw stream has none: its last bytes end
    // the data itself).
    for (size_t cut = 0; cut < packed.size(); cut += (cut < 40 || cut + 40 > packed.size()) ? 1 : 97) {
      EXPECT_TRUE(refused(Bytes(packed.begin(), packed.begin() + cut), format))
          << "cut at " << cut << " of " << packed.size();
    }
    // A flipped bit anywhere (header, data, checksum) is caught; a raw stream has no checksum to catch a flip in its
    // data, so only its start is flipped.
    for (size_t at : { size_t(0), size_t(1), packed.size() / 2, packed.size() - 1 }) {
      if (format == zlib::Format::Raw && at > 1) continue;
      Bytes damaged = packed;
      damaged[at] ^= 0x10;
      EXPECT_TRUE(refused(damaged, format)) << "flip at " << at;
    }
    // Bytes after a complete stream are left alone.
    Bytes trailed = packed;
    trailed.insert(trailed.end(), { 'x', 'y', 'z' });
    auto whole = zlib::inflateToBuffer(trailed, size_t(1) << 20, size_t(1) << 20, 16, format);
    ASSERT_TRUE(whole.ok()) << whole.error();
    EXPECT_TRUE(whole->size() == data.size() && std::equal(data.begin(), data.end(), whole->data()));
  }
  // The wrong format, and bytes that are no stream at all.
  EXPECT_FALSE(zlib::inflate(*zlib::deflate(data, zlib::Format::Gzip)).ok());
  EXPECT_FALSE(zlib::inflate(toBytes("<html>not found</html>")).ok());
  EXPECT_FALSE(zlib::deflate(data, zlib::Format::Zlib, 12).ok());
}
