/*
 * Turns generator draws into rolls, whole numbers and decimals; the forms without a generator
 * build one for that call and hand it to the form that takes one.
 */
#include "com/utils/NumberUtil.h"

#include <algorithm>
#include <cmath>

namespace dw {

double NumberUtil::getRandom() {
  PM_PRNG generator;
  return getRandom(generator);
}
double NumberUtil::getRandom(PM_PRNG& generator) { return generator.nextDouble(); }

int32_t NumberUtil::getRandomInt() {
  PM_PRNG generator;
  return getRandomInt(generator);
}
int32_t NumberUtil::getRandomInt(PM_PRNG& generator) {
  // A fraction of 0.425 gives floor(42.5) + 1 = 43; the fraction stays below 1, so 100 is the
  // highest roll.
  return std::max<int32_t>(1, static_cast<int32_t>(std::floor(getRandom(generator) * 100)) + 1);
}

bool NumberUtil::getChance(double percent) {
  PM_PRNG generator;
  return getChance(percent, generator);
}
bool NumberUtil::getChance(double percent, PM_PRNG& generator) { return percent >= getRandomInt(generator); }

int32_t NumberUtil::randomInt(int32_t min, int32_t max) {
  PM_PRNG generator;
  return randomInt(min, max, generator);
}
int32_t NumberUtil::randomInt(int32_t min, int32_t max, PM_PRNG& generator) {
  // The generator's unsigned result read back as signed restores negative values.
  auto value = static_cast<int32_t>(generator.nextIntRange(min, max));
  value = std::max(value, min);
  // Clamping to max last is what makes a min above max give max.
  return std::min(value, max);
}

double NumberUtil::randomNumber(double min, double max) {
  PM_PRNG generator;
  return randomNumber(min, max, generator);
}
double NumberUtil::randomNumber(double min, double max, PM_PRNG& generator) {
  // floor cuts towards minus infinity: 1.23456 gives 1.2345, but -1.23456 gives -1.2346.
  return std::floor((min + getRandom(generator) * (max - min)) * 10000) / 10000;
}

}  // namespace dw
