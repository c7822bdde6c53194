#pragma once
// The battle's percent roll, 1 to 100. Each roll draws from a fresh Park-Miller generator, unless a generator was
// installed (tests seed one to make a sequence of rolls exact). A percent chance succeeds when it is at least the
// roll.
#include <cstdint>

#include "com/utils/PM_PRNG.h"

namespace dw {

int32_t battleRoll();
// A fraction from 0 up to but not including 1, for the cosmetic and tie-breaking draws.
double battleFraction();
// A whole number from lowest to highest inclusive, from the same source; with highest below lowest, highest.
int32_t battleRandomInt(int32_t lowest, int32_t highest);

// Makes every roll draw from the generator until the returned guard is dropped.
class BattleRollSource {
 public:
  explicit BattleRollSource(PM_PRNG& generator);
  ~BattleRollSource();
  BattleRollSource(const BattleRollSource&) = delete;
  BattleRollSource& operator=(const BattleRollSource&) = delete;

 private:
  PM_PRNG* m_previous;
};

}  // namespace dw
