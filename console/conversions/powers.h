// The table of powers of ten shared by real fields and number tokens: P(k) is 10^k rounded to
// the nearest extended value, ties to even, for k = 0 to 31, 32q (q = 1 to 15) and 512r
// (r = 1 to 9). P(0) to P(27) are exact.
#pragma once

#include <array>

#include "console/conversions/extended.h"

namespace console {

namespace powers {
#include "console/conversions/powers_table.inc"
}  // namespace powers

// The table goes in three tiers: P(k) for k below 32, P(32q) for q below 16, P(512r).
inline constexpr int kPowerStep = 32;
inline constexpr int kPowerStepsPerTier = 16;
inline constexpr int kLargePowerStep = kPowerStep * kPowerStepsPerTier;

// P(k) for 0 <= k <= 31.
inline Extended PowerOfTen(int k) { return powers::kPowersOfTen[k]; }
// P(32q) for 1 <= q <= 15.
inline Extended PowerOfTen32(int q) { return powers::kPowersOfTen32[q]; }
// P(512r) for 1 <= r <= 9.
inline Extended PowerOfTen512(int r) { return powers::kPowersOfTen512[r]; }

// 10^0 to 10^22, every power of ten that a double holds exactly (5^22 < 2^53), as doubles: the
// same values as P(0) to P(22), which the x87 takes as the double operand of its product or
// quotient, without loading the ten bytes of P(k).
inline constexpr int kLargestExactDoublePowerOfTen = 22;
inline constexpr auto kExactDoublePowersOfTen = [] {
  std::array<double, kLargestExactDoublePowerOfTen + 1> powers{};
  double power = 1;  // each step exact: 10^k below 2^53 times 2^k
  for (double& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

}  // namespace console
