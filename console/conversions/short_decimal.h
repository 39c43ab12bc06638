// The common real number, a short decimal, converted eight bytes at a time: inline, for the
// reader that converts a token where it stands in the input block, and for ConvertRealPrefix.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "console/base/byte_order.h"
#include "console/base/call_site.h"
#include "console/base/decimal.h"
#include "console/conversions/conversion_result.h"
#include "console/conversions/extended.h"
#include "console/conversions/powers.h"

namespace console {

namespace detail {

// A run of decimal digits.
struct DigitRun {
  std::uint64_t value = 0;
  int count = 0;
};

inline constexpr int kDigitWord = sizeof(std::uint64_t);

// Eight digits at a time within one 64-bit register ("SWAR"): the digit test and the
// combining multiplications are the published technique of Daniel Lemire and Wojciech Muła for
// parsing eight digits at once, as simdjson and fast_float use it (is_made_of_eight_digits_fast,
// parse_eight_digits_unrolled); here it also finds where a shorter run ends and aligns it.
//
// The run of digits at the start of eight bytes taken as one 64-bit word, the first byte the
// lowest, and its value.
inline DigitRun LeadingDigits(std::uint64_t word) {
  constexpr std::uint64_t kEveryByteZeroDigit = 0x3030303030303030;
  constexpr std::uint64_t kEveryByteTenToHighBit = 0x7676767676767676;  // 0x80 - 10
  constexpr std::uint64_t kEveryByteHighBit = 0x8080808080808080;
  // A digit's byte becomes its value, 0 to 9. Any other byte becomes 10 or more, or wraps below
  // zero: its high bit is set, here or once 0x76 is added. Borrows and carries run only out of
  // such a byte, into the bytes after it, which are not looked at.
  const std::uint64_t values = word - kEveryByteZeroDigit;
  const std::uint64_t others = ((values + kEveryByteTenToHighBit) | values) & kEveryByteHighBit;
  const int count = std::countr_zero(others) / 8;  // 8 when all eight are digits
  if (count == 0) return {};
  // The digits moved up to the top bytes, zeros below them as leading zeros; then neighbouring
  // digits are combined into pairs, and pairs into the whole, in parallel, the earlier digit
  // always the more significant.
  std::uint64_t v = values << (8 * (kDigitWord - count));
  v = v * 10 + (v >> 8);
  constexpr std::uint64_t kFirstAndThirdPair = 0x000000FF000000FF;
  v = ((v & kFirstAndThirdPair) * (100 + (1000000ull << 32)) +
       ((v >> 16) & kFirstAndThirdPair) * (1 + (10000ull << 32))) >>
      32;
  return {v, count};
}

// The bytes from `p` on as one word, the first byte the lowest, as many as there are before
// `end` up to eight, and zero bytes (no digits) after them.
inline std::uint64_t WordAt(const char* p, const char* end) {
  const std::ptrdiff_t available = end - p;
  if (available >= kDigitWord) return LoadLittleEndian<std::uint64_t>(p);
  if (available > 0) return LoadLittleEndianPrefix(p, static_cast<std::size_t>(available));
  return 0;
}

}  // namespace detail

// The common number, a short decimal: an optional sign, fewer than eight digits, and maybe a
// '.' and fewer than eight digits after it, with no exponent, read from `p` up to the first
// byte before `end` that cannot go on with it. M is exact in a 64-bit integer and e is -f, f
// the digits after the '.', so the steps give V = M ÷ P(f), or M when f is 0, which is
// ConvertRealPrefix's result. One eight-byte word for each run of digits. False for any other
// number (nothing but a sign, a run of eight digits or more, an exponent). Always inline: the
// reader's every common number goes through it, and a call would cost it more than the rest.
CONSOLE_ALWAYS_INLINE bool ConvertShortDecimal(const char* p, const char* const end,
                                               RealPrefix& number) {
  const bool negative = TakeSign(p, end);
  const char* const afterSign = p;
  const detail::DigitRun whole = detail::LeadingDigits(detail::WordAt(p, end));
  if (whole.count == detail::kDigitWord) return false;
  p += whole.count;
  std::uint64_t digits = whole.value;
  int fractionDigits = 0;
  if (p < end && *p == '.') {
    ++p;
    const detail::DigitRun fraction = detail::LeadingDigits(detail::WordAt(p, end));
    if (fraction.count == detail::kDigitWord) return false;
    p += fraction.count;
    digits = digits * kUint64PowersOfTen[fraction.count] + fraction.value;
    fractionDigits = fraction.count;
  }
  if (p == afterSign) return false;                          // nothing but a sign
  if (p < end && (*p == 'E' || *p == 'e')) return false;     // an exponent
  Extended v = Extended(static_cast<std::int64_t>(digits));  // below 10^14
  if (fractionDigits != 0) v = v / PowerOfTen(fractionDigits);
  number = {{negative ? -v : v, Conversion::Converted}, p};
  return true;
}

}  // namespace console
