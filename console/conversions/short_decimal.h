// The common real number, a short decimal, converted eight bytes at a time: inline, for the
// reader that converts a token where it stands in the input block, and for ConvertRealPrefix.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "console/base/byte_order.h"
#include "console/base/call_site.h"
#include "console/base/decimal.h"
#include "console/base/sizes.h"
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

// The eight bytes from `p` as one 64-bit word, the first byte the lowest. Every word the digit
// scans look at is loaded here.
inline std::uint64_t WordAt(const char* p) { return LoadLittleEndian<std::uint64_t>(p); }

// The bytes from `p` on as one word, the first byte the lowest, as many as there are before
// `end` up to eight, and zero bytes (no digits) after them.
inline std::uint64_t WordAt(const char* p, const char* end) {
  const std::ptrdiff_t available = end - p;
  if (available >= kDigitWord) return WordAt(p);
  if (available > 0) return LoadLittleEndianPrefix(p, static_cast<std::size_t>(available));
  return 0;
}

// Eight digits at a time within one 64-bit register ("SWAR"): the digit test and the
// combining multiplications are the published technique of Daniel Lemire and Wojciech Muła for
// parsing eight digits at once, as simdjson and fast_float use it (is_made_of_eight_digits_fast,
// parse_eight_digits_unrolled); here it also finds where a shorter run ends and aligns it.
//
// The number of digits at the start of the eight bytes of `word` (WordAt's order), 8 when all
// are, with each byte less the digit zero in `values`: a digit's byte becomes its value, 0 to 9.
// Any other byte becomes 10 or more, or wraps below zero: its high bit is set, here or once
// 0x76 is added. Borrows and carries run only out of such a byte, into the bytes after it,
// which are not looked at.
inline int LeadingDigitCount(std::uint64_t word, std::uint64_t& values) {
  constexpr std::uint64_t kEveryByteZeroDigit = 0x3030303030303030;
  constexpr std::uint64_t kEveryByteTenToHighBit = 0x7676767676767676;  // 0x80 - 10
  constexpr std::uint64_t kEveryByteHighBit = 0x8080808080808080;
  values = word - kEveryByteZeroDigit;
  const std::uint64_t others = ((values + kEveryByteTenToHighBit) | values) & kEveryByteHighBit;
  return std::countr_zero(others) / 8;
}

// The value of the first `count` digits, at most eight, of `values`, each byte a digit's value
// (LeadingDigitCount's).
inline std::uint64_t DigitsValue(std::uint64_t values, int count) {
  // The digits moved up to the top bytes, zeros below them as leading zeros (nothing is left
  // of a run of none); then neighbouring digits are combined into pairs, and pairs into the
  // whole, in parallel, the earlier digit always the more significant.
  std::uint64_t v = count == 0 ? 0 : values << (8 * (kDigitWord - count));
  v = v * 10 + (v >> 8);
  constexpr std::uint64_t kFirstAndThirdPair = 0x000000FF000000FF;
  v = ((v & kFirstAndThirdPair) * (100 + (1000000ull << 32)) +
       ((v >> 16) & kFirstAndThirdPair) * (1 + (10000ull << 32))) >>
      32;
  return v;
}

// The run of digits at the start of the eight bytes of `word` (WordAt's order), and its value.
inline DigitRun LeadingDigits(std::uint64_t word) {
  std::uint64_t values;
  const int count = LeadingDigitCount(word, values);
  return {DigitsValue(values, count), count};
}

// LeadingDigits for a run that is seldom longer than two digits, as an exponent's: one or two
// digits are combined directly, without a branch, since both come in any order. With `two` 1
// for two digits and 0 for one, the value is first × 10 + second, or first × 1 + 0: first ×
// (1 + 9 × two) plus second masked by all ones or by none. The value of a run of no digits means
// nothing here. (Through LeadingDigits, numbers with an exponent took some 5 instructions more
// each, bench/run's count in the x87 build.)
inline DigitRun LeadingFewDigits(std::uint64_t word) {
  std::uint64_t values;
  const int count = LeadingDigitCount(word, values);
  if (count > 2) [[unlikely]] {
    return {DigitsValue(values, count), count};
  }
  const auto two = static_cast<std::uint64_t>(count >> 1);  // 1 for two digits, else 0
  const std::uint64_t first = values & 0xFF;
  const std::uint64_t second = (values >> 8) & 0xFF;
  return {first * (1 + 9 * two) + (second & (0 - two)), count};
}

// Up to this many digits, leading zeros included, a mantissa is below 10^19 < 2^64: the steps
// M = M × 10 + d are exact, and a 64-bit integer gives M.
inline constexpr int kShortDecimalDigits = kLargestPowerOfTenInUint64;

// How far the words of a short decimal may be read: up to the end of its bytes, with zeros
// beyond (BytesEnd), or in whole words past the end, which the caller has room for (PastEnd).
enum class WordReach { BytesEnd, PastEnd };

// Every byte that ConvertShortDecimalAt<WordReach::PastEnd> reads lies within this many bytes
// from its first: a sign, two runs of at most 19 digits with a '.' between them, an exponent
// letter and sign, and the exponent's one word. A run's words reach 5 bytes further than its
// 19 digits at most, which the bytes after it cover.
inline constexpr std::size_t kShortDecimalReach =
    1 + kShortDecimalDigits + 1 + kShortDecimalDigits + 2 + kDigitWord;
static_assert(kShortDecimalReach <= kRealTokenLimit,
              "a short decimal is never cut at the token limit");

template <WordReach kReach>
CONSOLE_ALWAYS_INLINE std::uint64_t WordOf(const char* p, const char* end) {
  if constexpr (kReach == WordReach::PastEnd) {
    return WordAt(p);
  } else {
    return WordAt(p, end);
  }
}

template <WordReach kReach>
CONSOLE_ALWAYS_INLINE char ByteOf(const char* p, const char* end) {
  if constexpr (kReach == WordReach::PastEnd) {
    return *p;
  } else {
    return p < end ? *p : '\0';
  }
}

// Takes a run of digits at `p`, a word at a time, up to three words, `run` already holding
// the run of the first word: false when it has more than kShortDecimalDigits digits.
template <WordReach kReach>
CONSOLE_ALWAYS_INLINE bool ContinueDigitRun(const char*& p, const char* end, DigitRun& run) {
  if (run.count == kDigitWord) [[unlikely]] {
    DigitRun more = LeadingDigits(WordOf<kReach>(p + kDigitWord, end));
    run.value = run.value * kUint64PowersOfTen[more.count] + more.value;
    run.count += more.count;
    if (more.count == kDigitWord) {
      more = LeadingDigits(WordOf<kReach>(p + std::ptrdiff_t{2} * kDigitWord, end));
      if (more.count > kShortDecimalDigits - 2 * kDigitWord) return false;
      run.value = run.value * kUint64PowersOfTen[more.count] + more.value;
      run.count += more.count;
    }
  }
  p += run.count;
  return true;
}

// Takes a run of digits at `p`, a word at a time, up to three words: false when it has more
// than kShortDecimalDigits digits.
template <WordReach kReach>
CONSOLE_ALWAYS_INLINE bool TakeDigitRun(const char*& p, const char* end, DigitRun& run) {
  run = LeadingDigits(WordOf<kReach>(p, end));
  return ContinueDigitRun<kReach>(p, end, run);
}

// M of the digits of a whole part and of its fraction, each a run of kShortDecimalDigits at
// most: false for more than kShortDecimalDigits digits in all, but where the whole part's are
// zeros (0.0012345678901234567), which add nothing to M: M is then the fraction's run.
inline bool JoinFraction(DigitRun& mantissa, const DigitRun& fraction) {
  if (mantissa.count + fraction.count > kShortDecimalDigits && mantissa.value != 0) return false;
  mantissa.value = mantissa.value * kUint64PowersOfTen[fraction.count] + fraction.value;
  mantissa.count += fraction.count;
  return true;
}

// M of a short decimal that the steps below take: 0 < M < 2^63, whose value a signed 64-bit
// integer holds; M = 0, whose negation is -0, which no integer is, and larger M go the general
// way.
inline constexpr std::uint64_t kLargestShortMantissa = std::numeric_limits<std::int64_t>::max();

// ±M × 10^e for -kPowerStep < e < kPowerStep, rounded once: by the powers that the type holds
// exactly, in the type's own way; by the table's otherwise, which few numbers need (the x87
// holds 10^22 at most exactly, the software type 10^27), out of line.
CONSOLE_OUT_OF_LINE inline Extended ScaledByTablePower(std::uint64_t m, bool negative, int e) {
  return e > 0 ? SignedInteger(m, negative) * PowerOfTen(e)
               : SignedInteger(m, negative) / PowerOfTen(-e);
}
CONSOLE_ALWAYS_INLINE Extended SignedIntegerScaled(std::uint64_t m, bool negative, int e) {
  if (Extended value; ScaledByExactPower(m, negative, e, value)) [[likely]] {
    return value;
  }
  return ScaledByTablePower(m, negative, e);
}

// Up to this many digits after the '.' and no exponent, a short decimal is scaled by a power
// that both types hold exactly.
static_assert(kShortDecimalDigits <= kLargestExactScale);

// The common number, a short decimal: an optional sign, digits with at most one '.' among
// them, kShortDecimalDigits at most (those of a whole part of zeros not counted), and maybe an
// exponent of fewer than eight digits, read from `p` up to the first byte that cannot go on
// with it, which goes to `after`; its decimal exponent e, the exponent less the digits after
// the '.', below 32 in size. M is exact in a 64-bit integer, and the steps give V = M × P(e) or
// M ÷ P(-e), or M when e is 0, which is ConvertRealPrefix's result: no product of M, below
// 10^19, and P(31) overflows. One word for the digits before and after the '.' when they are
// fewer than eight in all, else one word, or a few, for each run. False for any other number
// (nothing but a sign, more digits, no nonzero digit, M of 2^63 or more, an exponent without
// digits or of eight digits or more, a larger decimal exponent).
//
// The scan (to M, e and the sign) and the scaling share one function: the value is formed in
// the branch of the scan that knows its shape (with an exponent or not), and the reader's fast
// path, inlined, returns it from there. Split into a scan that gives {M, e, sign} and a scaling
// step after it, the same work cost about one instruction more a number in the x87 build, on
// four kinds of numbers of five (bench/run's count under callgrind, GCC 12): the scaled value
// then reaches the reader's return through one more jump.
template <WordReach kReach>
CONSOLE_ALWAYS_INLINE bool ConvertShortDecimalAt(const char* p, const char* const end,
                                                 Extended& value, const char*& after) {
  const char sign = ByteOf<kReach>(p, end);
  const bool negative = sign == '-';
  p += (sign == '-') | (sign == '+');
  std::uint64_t wholeValues;
  const int wholeCount = LeadingDigitCount(WordOf<kReach>(p, end), wholeValues);
  DigitRun mantissa;
  int fractionDigits = 0;
  if (wholeCount < kDigitWord) {
    // The fraction's run after the '.', or, without one, a run of none where the whole part
    // ends: no branch, since tokens with and without a '.' come in any order.
    const bool dot = ByteOf<kReach>(p + wholeCount, end) == '.';
    const char* const fractionStart = p + wholeCount + (dot ? 1 : 0);
    std::uint64_t fractionValues;
    const int fractionCount = LeadingDigitCount(WordOf<kReach>(fractionStart, end), fractionValues);
    if (wholeCount + fractionCount < kDigitWord) {
      // Both runs within eight digits: the fraction's digits are put behind the whole part's
      // in one word, and combined once.
      const std::uint64_t wholeBytes = (std::uint64_t{1} << (8 * wholeCount)) - 1;
      const std::uint64_t joined = (wholeValues & wholeBytes) | fractionValues << (8 * wholeCount);
      mantissa = {DigitsValue(joined, wholeCount + fractionCount), wholeCount + fractionCount};
      fractionDigits = fractionCount;
      p = fractionStart + fractionCount;
    } else {
      // Only after a '.': without one the fraction's run is empty.
      mantissa = {DigitsValue(wholeValues, wholeCount), wholeCount};
      DigitRun fraction{DigitsValue(fractionValues, fractionCount), fractionCount};
      p = fractionStart;
      if (!ContinueDigitRun<kReach>(p, end, fraction) || !JoinFraction(mantissa, fraction)) {
        return false;
      }
      fractionDigits = fraction.count;
    }
  } else {
    mantissa = {DigitsValue(wholeValues, wholeCount), wholeCount};
    if (!ContinueDigitRun<kReach>(p, end, mantissa)) return false;
    // A '.' after a whole part of eight digits or more.
    if (ByteOf<kReach>(p, end) == '.') {
      ++p;
      DigitRun fraction;
      if (!TakeDigitRun<kReach>(p, end, fraction) || !JoinFraction(mantissa, fraction)) {
        return false;
      }
      fractionDigits = fraction.count;
    }
  }
  if (mantissa.count == 0) return false;  // nothing but a sign, or a '.'
  if (mantissa.value - 1 >= kLargestShortMantissa) return false;
  if ((ByteOf<kReach>(p, end) | ('e' - 'E')) == 'e') {
    ++p;
    const char exponentSign = ByteOf<kReach>(p, end);
    p += (exponentSign == '-') | (exponentSign == '+');
    const DigitRun exponent = LeadingFewDigits(WordOf<kReach>(p, end));
    if (exponent.count == 0 || exponent.count == kDigitWord) return false;
    p += exponent.count;
    const int x = static_cast<int>(exponent.value);
    const int e = (exponentSign == '-' ? -x : x) - fractionDigits;
    if (e <= -kPowerStep || e >= kPowerStep) return false;
    value = SignedIntegerScaled(mantissa.value, negative, e);
  } else {
    // Lines of numbers without an exponent mostly have the same shape: a well-predicted branch.
    value = fractionDigits != 0 ? OverExactPower(mantissa.value, negative, fractionDigits)
                                : SignedInteger(mantissa.value, negative);
  }
  after = p;
  return true;
}

}  // namespace detail

// ConvertShortDecimalAt within the bytes up to `end`, as a RealPrefix.
CONSOLE_ALWAYS_INLINE bool ConvertShortDecimal(const char* p, const char* const end,
                                               RealPrefix& number) {
  Extended value;
  const char* after;
  if (!detail::ConvertShortDecimalAt<detail::WordReach::BytesEnd>(p, end, value, after)) {
    return false;
  }
  number = {{value, Conversion::Converted}, after};
  return true;
}

}  // namespace console
