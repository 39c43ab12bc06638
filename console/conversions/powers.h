// The table of powers of ten shared by real fields and number tokens: P(k) is 10^k rounded to
// the nearest extended value, ties to even, for k = 0 to 31, 32q (q = 1 to 15) and 512r
// (r = 1 to 9). P(0) to P(27) are exact.
#pragma once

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

}  // namespace console
