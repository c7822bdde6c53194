#pragma once
// The random rolls of battles and minigames. Each call draws from a fresh Park-Miller generator seeded from the
// clock and a random figure; the forms taking a generator draw from the one given (a seeded one makes them exact).
#include <cstdint>

#include "com/utils/PM_PRNG.h"

namespace dw {

class NumberUtil {
 public:
  NumberUtil() = delete;

  // A fraction from 0 up to but not including 1.
  static double getRandom();
  static double getRandom(PM_PRNG& generator);
  // The roll: 1 to 100.
  static int32_t getRandomInt();
  static int32_t getRandomInt(PM_PRNG& generator);
  // True when the percent is at least a fresh roll: always for 100, never for 0.
  static bool getChance(double percent);
  static bool getChance(double percent, PM_PRNG& generator);
  // A whole number from min to max, both included; with min above max, always max.
  static int32_t randomInt(int32_t min, int32_t max);
  static int32_t randomInt(int32_t min, int32_t max, PM_PRNG& generator);
  // min + getRandom * (max - min), cut down to four decimals.
  static double randomNumber(double min, double max);
  static double randomNumber(double min, double max, PM_PRNG& generator);
};

}  // namespace dw
