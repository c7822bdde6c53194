/*
 * Steps one 32-bit state that every draw goes through, so the same seed and order of calls repeat
 * the same results.
 */
#include "com/utils/PM_PRNG.h"

#include <random>

#include "platform/runtime/Clock.h"
#include "platform/value/Value.h"

namespace dw {

namespace {
double randomFraction() {
  // Seeded once per process, so generators made within the same millisecond can still get
  // different noise.
  static std::mt19937_64 source { std::random_device {}() };
  return std::uniform_real_distribution<double>(0.0, 1.0)(source);
}
}  // namespace

PM_PRNG::PM_PRNG() : seed(clockSeed(static_cast<double>(platform::epochMs()), randomFraction())) {}

uint32_t PM_PRNG::clockSeed(double epochMs, double fraction) {
  int32_t clock = platform::toInt(epochMs);
  auto noise = static_cast<int32_t>(fraction * 0.025 * static_cast<double>(MODULUS));
  return static_cast<uint32_t>(clock ^ noise);
}

PM_PRNG::PM_PRNG(double seedValue) : seed(platform::toUint(seedValue)) {}

uint32_t PM_PRNG::gen() {
  // The product is widened to 64 bits because it can overflow 32: 1 gives 16807, then 282475249.
  seed = static_cast<uint32_t>(static_cast<uint64_t>(seed) * MULTIPLIER % MODULUS);
  return seed;
}

uint32_t PM_PRNG::nextInt() { return gen(); }

double PM_PRNG::nextDouble() { return gen() / static_cast<double>(MODULUS); }

uint32_t PM_PRNG::nextIntRange(double min, double max) {
  // For 1 to 3 the span is 0.5001 to 3.4999, which rounds to 1, 2 or 3.
  double low = min - 0.4999;
  double high = max + 0.4999;
  return platform::toUint(platform::roundHalfUp(low + (high - low) * nextDouble()));
}

double PM_PRNG::nextDoubleRange(double min, double max) {
  return min + (max - min) * gen() / static_cast<double>(MODULUS);
}

}  // namespace dw
