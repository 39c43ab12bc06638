// The table of powers of ten shared by real fields and number tokens: P(k) is 10^k rounded to
// the nearest extended value, ties to even, for k = 0 to 31, 32q (q = 1 to 15) and 512r
// (r = 1 to 9). P(0) to P(27) are exact.
#pragma once

namespace console {

namespace powers {
#include "console/powers_table.inc"
}  // namespace powers

// P(k) for 0 <= k <= 31.
inline long double PowerOfTen(int k) { return powers::kPowersOfTen[k]; }
// P(32q) for 1 <= q <= 15.
inline long double PowerOfTen32(int q) { return powers::kPowersOfTen32[q]; }
// P(512r) for 1 <= r <= 9.
inline long double PowerOfTen512(int r) { return powers::kPowersOfTen512[r]; }

}  // namespace console
