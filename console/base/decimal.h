// Decimal digits as plain integers and bytes: the powers of ten that a 64-bit integer holds, the
// writers of a number's digits, and the sign in front of a number token.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace console {

// 10^0 to 10^19: every power of ten below 2^64.
inline constexpr int kLargestPowerOfTenInUint64 = 19;
inline constexpr auto kUint64PowersOfTen = [] {
  std::array<std::uint64_t, kLargestPowerOfTenInUint64 + 1> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// Writes the `count` lowest decimal digits of `value`, leading zeros included, at `out`.
constexpr void WriteDecimalDigits(char* out, std::uint64_t value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// How many decimal digits `value` has; 1 for zero.
constexpr int DecimalDigitCount(std::uint64_t value) {
  int count = 1;
  while (count <= kLargestPowerOfTenInUint64 && value >= kUint64PowersOfTen[count]) ++count;
  return count;
}

// Writes `value` in decimal without leading zeros at `out`; returns the number of digits.
constexpr std::size_t WriteDecimal(char* out, std::uint64_t value) {
  const int count = DecimalDigitCount(value);
  WriteDecimalDigits(out, value, count);
  return static_cast<std::size_t>(count);
}

// Takes a '+' or '-' at `p`, if there is one before `end`; true for '-'.
constexpr bool TakeSign(const char*& p, const char* end) {
  if (p < end && (*p == '+' || *p == '-')) return *p++ == '-';
  return false;
}

}  // namespace console
