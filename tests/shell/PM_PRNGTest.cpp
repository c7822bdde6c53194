#include "com/utils/PM_PRNG.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace dw {
namespace {

// Expected values computed independently:
//   python3 -c "s=1
//   for i in range(5): s=s*16807%2147483647; print(s)"
TEST(PM_PRNG, SequenceFromFixedSeedsMatchesReference) {
  struct Case {
    double seed;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
    { 1, { 16807, 282475249, 1622650073, 984943658, 1144108930 } },
    { 123456789, { 469049721, 2053676357, 1781357515, 1206231778, 891865166 } },
    // 4294967295 folds to 1 in the first step.
    { 4294967295.0, { 16807, 282475249, 1622650073 } },
    // A figure is cut and wrapped to 32 bits: -1 is 4294967295.
    { -1, { 16807, 282475249 } },
    { 1.9, { 16807 } },
  };
  for (const auto& c : cases) {
    PM_PRNG generator(c.seed);
    for (uint32_t want : c.expected) EXPECT_EQ(generator.nextInt(), want) << "seed " << c.seed;
  }
}

TEST(PM_PRNG, DegenerateSeedsStayAtZero) {
  for (double seed : { 0.0, 2147483647.0, 4294967294.0 }) {
    PM_PRNG a(seed), b(seed);
    EXPECT_EQ(a.nextDouble(), 0.0);
    EXPECT_EQ(b.nextIntRange(-7, 9), static_cast<uint32_t>(-7));
  }
}

TEST(PM_PRNG, DoublesAndRangesFollowTheState) {
  PM_PRNG a(1);
  EXPECT_DOUBLE_EQ(a.nextDouble(), 16807.0 / 2147483647.0);
  EXPECT_DOUBLE_EQ(a.nextDoubleRange(10, 20), 10 + 10 * (282475249.0 / 2147483647.0));

  // python3: s=42; each step d=s/2147483647, floor((1-0.4999)+(6.4999-0.5001)*d+0.5) -> 1 4 5 2 3 2
  PM_PRNG dice(42);
  std::vector<uint32_t> rolls;
  for (int i = 0; i < 6; ++i) rolls.push_back(dice.nextIntRange(1, 6));
  EXPECT_EQ(rolls, (std::vector<uint32_t> { 1, 4, 5, 2, 3, 2 }));
}

TEST(PM_PRNG, IntRangeCoversItsEndsAndWrapsNegatives) {
  PM_PRNG same(99);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(same.nextIntRange(5, 5), 5u);

  PM_PRNG negative(7);
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    uint32_t raw = negative.nextIntRange(-3, -1);
    EXPECT_GE(raw, 4294967293u);
    seen.insert(static_cast<int32_t>(raw));
  }
  EXPECT_EQ(seen, (std::set<int32_t> { -3, -2, -1 }));
}

// The unseeded seed on a fixed clock and random figure (python3: c = ms % 2**32, as signed 32 bits;
// n = int(f * 0.025 * 2147483647); (c ^ n) & 0xffffffff).
TEST(PM_PRNG, TheUnseededSeedMixesTheClockWithTheRandomFigure) {
  struct Case {
    double epochMs, fraction;
    uint32_t seed;
  };
  const Case cases[] = {
    { 1767225600000.0, 0.0, 1994041344u },  // the clock alone, cut to 32 bits
    { 1767225600000.0, 0.5, 2000892313u },  // 26843545 mixed in
    { 1767225600000.0, 0.9999999, 1978243885u },  // the largest figure, 53687085
    { 1700000000123.0, 0.25, 3475612855u },  // a clock that is negative in 32 bits
    { 0, 0.75, 40265318u },
  };
  for (const auto& c : cases)
    EXPECT_EQ(PM_PRNG::clockSeed(c.epochMs, c.fraction), c.seed) << c.epochMs << " " << c.fraction;
}

TEST(PM_PRNG, UnseededGeneratorsStayInRange) {
  for (int i = 0; i < 200; ++i) {
    PM_PRNG generator;
    double d = generator.nextDouble();
    EXPECT_GE(d, 0.0);
    EXPECT_LT(d, 1.0);
    EXPECT_LT(generator.seed, PM_PRNG::MODULUS);
  }
}

}  // namespace
}  // namespace dw
