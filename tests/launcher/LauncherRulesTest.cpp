// The launcher's pieces without a server: the sliced digest, the manifest reader and the host rule.
#include <gtest/gtest.h>

#include "launcher/Sha256.h"
#include "launcher/Updater.h"
#include "platform/crypto/Digest.h"

namespace dw::launcher {
namespace {

// Runs three pieces of the launcher on plain values: the digest worked out in steps, the manifest
// read from text, and the rule that decides which addresses are followed. Each test walks a table
// and names the row in its trace, so a failure points to its input.
TEST(LauncherSha256, SlicesGiveTheOneShotDigest) {
  // The lengths sit around the padding edges. SHA-256 adds at least 9 bytes, so 55 still fits one
  // block of 64 and 56 needs a second; 119 and 120 do the same at 128.
  for (size_t length : { 0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 5000u }) {
    SCOPED_TRACE(length);
    auto bytes = std::make_shared<platform::Bytes>(length);
    for (size_t i = 0; i < length; ++i) (*bytes)[i] = uint8_t(i * 31 + 7);
    for (size_t blocks : { 1u, 3u, 512u }) {
      Sha256 hash(bytes);
      int steps = 0;
      double last = -1;
      while (!hash.done()) {
        EXPECT_EQ(hash.hex(), "");
        hash.step(blocks);
        EXPECT_GE(hash.fraction(), last);
        last = hash.fraction();
        // Stops a hash that never finishes from looping forever.
        ASSERT_LT(++steps, 10000);
      }
      EXPECT_EQ(hash.hex(), platform::crypto::sha256Hex(*bytes));
      EXPECT_EQ(hash.fraction(), 1.0);
      const std::string digest = hash.hex();
      hash.step(blocks);  // done: nothing more
      EXPECT_EQ(hash.hex(), digest);
    }
  }
  // With no bytes to read the fraction is 1 before any step, yet the digest still needs a step to
  // appear.
  Sha256 empty(std::make_shared<platform::Bytes>());
  EXPECT_EQ(empty.fraction(), 1.0);
  empty.step(512);
  EXPECT_EQ(empty.hex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(LauncherManifest, ReadsTheLastUsableEntryOfTheGameFile) {
  struct Case {
    const char* text;
    bool ok;
    const char* url;  // "" for no entry
    const char* sha;
    int64_t size;  // -1 for none
  };
  // The last entry for the path decides, even when it is unusable: an empty url there hides the
  // good entry before it. Hashes come out in lower case, so Cd reads as cd. Valid JSON without a
  // file list is a success with no entry; only broken JSON fails.
  const Case cases[] = {
    { R"({"files":[{"path":"Velmorakeep","url":"u1","sha256":"AB"},{"path":"Velmorakeep","url":"u2","sha256":"Cd","size":7}]})",
      true, "u2", "cd", 7 },
    { R"({"files":[{"path":"Velmorakeep","url":"u1","sha256":"ab"},{"path":"Velmorakeep","url":"","sha256":"cd"}]})",
      true, "", "", -1 },
    { R"({"files":[{"path":"other","url":"u","sha256":"ab"}]})", true, "", "", -1 },
    { R"({"files":{}})", true, "", "", -1 },
    { R"({"files":[{"path":"Velmorakeep","url":"u","sha256":"ab"}]})", true, "u", "ab", -1 },
    { "not json", false, "", "", -1 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto read = readManifest(c.text, "Velmorakeep");
    ASSERT_EQ(read.ok(), c.ok);
    if (!c.ok) continue;
    ASSERT_EQ(read->has_value(), *c.url != 0);
    if (!*read) continue;
    EXPECT_EQ((*read)->url, c.url);
    EXPECT_EQ((*read)->sha256, c.sha);
    EXPECT_EQ((*read)->size.has_value(), c.size >= 0);
    if (c.size >= 0) { EXPECT_EQ(*(*read)->size, uint64_t(c.size)); }
  }
}

TEST(LauncherHostRule, OnlyAddressesOnTheWebHostAreFollowed) {
  struct Case {
    const char* url;
    const char* origin;
    bool loopbackHttp;
    bool followed;
  };
  // The address must be the origin followed by a slash, so a longer host name, an added port or
  // the bare origin is refused. Plain http passes only for a loopback host and with the flag on,
  // and an empty origin matches nothing.
  const Case cases[] = {
    { "https://game.example/launcher/Velmorakeep", "https://game.example", false, true },
    { "https://game.example.evil/x", "https://game.example", false, false },
    { "https://game.example@evil.example/x", "https://game.example", false, false },
    { "https://game.example:8443/x", "https://game.example", false, false },
    { "http://game.example/x", "https://game.example", true, false },
    { "https://game.example", "https://game.example", false, false },
    { "http://127.0.0.1:9/x", "http://127.0.0.1:9", true, true },
    { "http://127.0.0.1:9/x", "http://127.0.0.1:9", false, false },
    { "http://localhost:9/x", "http://localhost:9", true, true },
    { "http://game.example/x", "http://game.example", true, false },
    { "http://127.0.0.1:9/x", "", true, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " on " + c.origin);
    EXPECT_EQ(onWebHost(c.url, c.origin, c.loopbackHttp), c.followed);
  }
}

}  // namespace
}  // namespace dw::launcher
