#include "com/utils/NumberUtil.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace dw {
namespace {

TEST(NumberUtil, RollsFromAFixedSeedMatchReference) {
  // python3: s=42; each step floor(s/2147483647*100)+1 -> 1 53 74 27 38 20
  PM_PRNG generator(42);
  std::vector<int32_t> rolls;
  for (int i = 0; i < 6; ++i) rolls.push_back(NumberUtil::getRandomInt(generator));
  EXPECT_EQ(rolls, (std::vector<int32_t> { 1, 53, 74, 27, 38, 20 }));

  // The roll of 53 passes a chance of 53 and fails one of 52.9.
  PM_PRNG a(42), b(42);
  a.nextInt();
  b.nextInt();
  EXPECT_TRUE(NumberUtil::getChance(53, a));
  EXPECT_FALSE(NumberUtil::getChance(52.9, b));
}

TEST(NumberUtil, RollIsOneToHundredAndChanceEndsAreCertain) {
  std::set<int32_t> rolls;
  for (int i = 0; i < 5000; ++i) {
    int32_t roll = NumberUtil::getRandomInt();
    ASSERT_GE(roll, 1);
    ASSERT_LE(roll, 100);
    rolls.insert(roll);
    ASSERT_TRUE(NumberUtil::getChance(100));
    ASSERT_FALSE(NumberUtil::getChance(0));
  }
  EXPECT_GT(rolls.size(), 90u);
  // A generator stuck at 0 still rolls 1, never 0.
  PM_PRNG stuck(0);
  EXPECT_EQ(NumberUtil::getRandomInt(stuck), 1);
}

TEST(NumberUtil, RandomIntStaysInItsRange) {
  struct Case {
    int32_t min, max;
    std::set<int32_t> values;
  };
  const Case cases[] = {
    { 1, 3, { 1, 2, 3 } },
    { -2, 1, { -2, -1, 0, 1 } },
    { 5, 5, { 5 } },
    // A minimum above the maximum always gives the maximum.
    { 9, 4, { 4 } },
  };
  for (const auto& c : cases) {
    std::set<int32_t> seen;
    for (int i = 0; i < 3000; ++i) seen.insert(NumberUtil::randomInt(c.min, c.max));
    EXPECT_EQ(seen, c.values) << c.min << ".." << c.max;
  }
}

TEST(NumberUtil, RandomNumberIsCutToFourDecimals) {
  PM_PRNG generator(1);
  // 16807 / 2147483647 * 10 = 0.0000782636..., cut to 0.0000
  EXPECT_EQ(NumberUtil::randomNumber(0, 10, generator), 0.0);
  PM_PRNG second(16807);
  // 282475249 / 2147483647 * 10 = 1.31538..., cut to 1.3153
  EXPECT_DOUBLE_EQ(NumberUtil::randomNumber(0, 10, second), 1.3153);
  for (int i = 0; i < 1000; ++i) {
    double x = NumberUtil::randomNumber(2, 3);
    ASSERT_GE(x, 2.0);
    ASSERT_LT(x, 3.0);
  }
}

}  // namespace
}  // namespace dw
