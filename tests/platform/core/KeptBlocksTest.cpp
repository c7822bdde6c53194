#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/KeptBlocks.h"

using platform::KeptBlocks;

namespace {
struct Item {
  std::string name;
  long value;
};
}  // namespace

// A block let go is handed out again only for a list of its own length: a shorter block given to a longer list
// would be written past its end.
TEST(KeptBlocks, ABlockComesBackOnlyForItsOwnLength) {
  KeptBlocks<Item> blocks;
  Item* two = blocks.allocate(2);
  Item* three = blocks.allocate(3);
  blocks.deallocate(two, 2);
  blocks.deallocate(three, 3);
  Item* again2 = blocks.allocate(2);  // the last let go is of the other length
  Item* again3 = blocks.allocate(3);
  EXPECT_EQ(again2, two);
  EXPECT_EQ(again3, three);
  Item* other2 = blocks.allocate(2);  // none of that length is kept now
  EXPECT_NE(other2, two);
  EXPECT_NE(other2, three);
  // Longer lists than are kept go to the heap and back.
  Item* big = blocks.allocate(KeptBlocks<Item>::MAX_KEPT + 1);
  blocks.deallocate(big, KeptBlocks<Item>::MAX_KEPT + 1);
  for (auto [p, n] : { std::pair { again3, 3 }, std::pair { again2, 2 }, std::pair { other2, 2 } })
    blocks.deallocate(p, static_cast<size_t>(n));
}

// A list that grows and is let go leaves its blocks to the next list, which holds what it is given.
TEST(KeptBlocks, ListsAndSharedBlocksReuseTheRoomOfTheLast) {
  const Item* first = nullptr;
  for (int round = 0; round < 3; ++round) {
    std::vector<Item, KeptBlocks<Item>> items;
    for (long i = 0; i < 40; ++i) items.push_back({ "item number " + std::to_string(i), i * round });
    if (round == 0)
      first = items.data();
    else
      EXPECT_EQ(items.data(), first) << round;  // the block of the same final length
    for (long i = 0; i < 40; ++i) EXPECT_EQ(items[static_cast<size_t>(i)].value, i * round);
  }
  const void* block = nullptr;
  for (int round = 0; round < 2; ++round) {
    auto shared = std::allocate_shared<Item>(KeptBlocks<Item> {}, Item { "shared", round });
    std::weak_ptr<Item> seen = shared;
    if (round == 0)
      block = shared.get();
    else
      EXPECT_EQ(shared.get(), block);
    EXPECT_EQ(shared->value, round);
    shared.reset();
    EXPECT_TRUE(seen.expired());
  }
}
