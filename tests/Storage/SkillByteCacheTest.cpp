// The skill byte cache's bound: the sum of the cached files never passes it except by one file alone, the whole
// cache going when a file would take it past the bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Storage/SkillByteCache.h"

namespace dw {
namespace {

constexpr uint64_t MiB = 1024 * 1024;

TEST(SkillByteCache, AFileThatWouldPassTheBoundEmptiesTheCacheFirst) {
  struct Case {
    const char* name;
    std::vector<uint64_t> before;  // MiB cached first, one file each
    uint64_t added;  // MiB of the file added then
    uint64_t size;  // MiB held after
    size_t count;
  };
  const Case cases[] = {
    { "fits", { 30, 20 }, 14, 64, 3 },
    { "60 MiB cached, 5 more", { 60 }, 5, 5, 1 },
    { "larger than the bound alone", { 10 }, 70, 70, 1 },
    { "after a large one", { 70 }, 1, 1, 1 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SkillByteCache cache;
    int n = 0;
    for (uint64_t mib : c.before) cache.put("file:///s/" + std::to_string(n++), std::string(mib * MiB, 'x'));
    auto added = cache.put("file:///s/new", std::string(c.added * MiB, 'y'));
    EXPECT_EQ(cache.size(), c.size * MiB);
    EXPECT_EQ(cache.count(), c.count);
    EXPECT_EQ(cache.find("file:///s/new"), added);
  }
}

TEST(SkillByteCache, ManySkillsStayWithinTheBoundAndBytesInUseOutliveAnEmptying) {
  SkillByteCache cache(4 * MiB);
  auto held = cache.put("file:///s/first", std::string(MiB, 'a'));
  uint64_t largest = 0;
  for (int i = 0; i < 500; ++i) {
    // Sizes of 1 KiB to about 1 MiB, some files asked for again.
    const uint64_t length = 1024 + (static_cast<uint64_t>(i) * 7919 % 1024) * 1024;
    const std::string address = "file:///s/skill_" + std::to_string(i % 170);
    if (!cache.find(address)) cache.put(address, std::string(length, 'b'));
    largest = std::max(largest, cache.size());
    ASSERT_LE(cache.size(), cache.max()) << "after skill " << i;
  }
  EXPECT_GT(largest, 3 * MiB);
  EXPECT_FALSE(cache.find("file:///s/first"));
  // A load that took the bytes still has them.
  EXPECT_EQ(held->size(), MiB);
  // Replacing an entry counts its bytes once.
  cache.clear();
  cache.put("file:///s/x", std::string(100, 'c'));
  cache.put("file:///s/x", std::string(300, 'd'));
  EXPECT_EQ(cache.size(), 300u);
  cache.erase("file:///s/x");
  EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
}  // namespace dw
