#pragma once
// A roll source whose next roll (1 to 100) is the figure asked for: the battle's percent rolls made exact, so that a
// test can put a roll on the line of a chance.
#include <cstdint>

#include "Combat/BattleRoll.h"
#include "com/utils/PM_PRNG.h"

namespace dw::test {

// Installs a generator whose first roll is the figure asked for, until dropped.
struct FirstRoll {
  PM_PRNG generator;
  BattleRollSource source { generator };
  explicit FirstRoll(int32_t roll) : generator(seedFor(roll)) {}
  static double seedFor(int32_t roll) {
    for (double seed = 1;; ++seed) {
      PM_PRNG mirror(seed);
      if (static_cast<int32_t>(mirror.nextDouble() * 100) + 1 == roll) return seed;
    }
  }
};

}  // namespace dw::test
