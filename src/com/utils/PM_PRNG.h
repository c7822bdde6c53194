#pragma once
// Park and Miller's minimal-standard generator (the Lehmer generator with multiplier 16807 and modulus 2^31 - 1).
// Battle rolls and a few screens draw through it, usually from a fresh clock-seeded generator per draw.
#include <cstdint>

namespace dw {

class PM_PRNG {
 public:
  static constexpr uint64_t MULTIPLIER = 16807;
  static constexpr uint64_t MODULUS = 2147483647;

  // Seeded from the wall clock's milliseconds (cut to 32 bits) mixed with a random figure below 0.025 * (2^31 - 1).
  PM_PRNG();
  // The seed of an unseeded generator for a clock reading (milliseconds since 1970) and a random fraction (0 to 1):
  // the clock as a signed 32-bit integer, XOR the fraction x 0.025 x (2^31 - 1) cut to a whole number.
  static uint32_t clockSeed(double epochMs, double fraction);
  // Seeded with the figure as an unsigned 32-bit value (fraction cut, wrapped modulo 2^32).
  explicit PM_PRNG(double seed);

  // The state and last output.
  uint32_t seed { 1 };

  // One step; the new state.
  uint32_t nextInt();
  // One step; the new state / (2^31 - 1), from 0 up to but not including 1.
  double nextDouble();
  // A whole number from min to max, each end with a share of 0.9999 against 1 for the inner values. The result is
  // unsigned: a negative one wraps (-1 gives 4294967295) and reads back as itself once stored in a signed integer.
  uint32_t nextIntRange(double min, double max);
  // One step; min + (max - min) * new state / (2^31 - 1).
  double nextDoubleRange(double min, double max);

 private:
  uint32_t gen();
};

}  // namespace dw
