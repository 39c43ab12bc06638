// An exact model of the number readers, for checking them: how a token is cut from the input,
// and what a real or an integer token converts to. Every rounded extended step of the real
// conversion comes out as the exact value rounded to nearest, ties to even: on the processor's
// integers (native_extended.h) while the mantissa and the scaled value stay in the extended
// format's normal range, and otherwise by the plain model of reference/number_tokens_model.h,
// which rounds big integers. Exponents of any length are exact. Nothing here uses the code under
// test, the processor's floating point or the compiler's reading of literals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/model/exact_binary.h"
#include "tests/model/native_extended.h"
#include "tests/model/reference/number_tokens_model.h"

namespace model {

struct IntegerTokenModel {
  TokenOutcome outcome = TokenOutcome::Converted;
  std::int32_t value = 0;
};

namespace token_detail {

inline bool AllDigits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A real token cut into its parts; `valid` false when it does not have the form of a number.
struct RealTokenParts {
  bool valid = false;
  bool negative = false;
  std::string_view integerDigits;
  std::string_view fractionDigits;
  bool exponentNegative = false;
  std::string_view exponentDigits;
};

inline RealTokenParts PartsOf(std::string_view token) {
  RealTokenParts parts;
  // Form: sign? then something; mantissa of digits with at most one point; then optionally an
  // exponent letter, a sign and one or more digits up to the end.
  if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
    parts.negative = token.front() == '-';
    token.remove_prefix(1);
  }
  if (token.empty()) return parts;
  const std::size_t letter = token.find_first_of("eE");
  const std::string_view mantissaText = token.substr(0, letter);
  std::string_view exponentText =
      letter == std::string_view::npos ? std::string_view() : token.substr(letter + 1);
  const std::size_t point = mantissaText.find('.');
  parts.integerDigits = mantissaText.substr(0, point);
  parts.fractionDigits =
      point == std::string_view::npos ? std::string_view() : mantissaText.substr(point + 1);
  if (!AllDigits(parts.integerDigits) || !AllDigits(parts.fractionDigits)) return parts;
  if (letter != std::string_view::npos) {
    if (!exponentText.empty() && (exponentText.front() == '+' || exponentText.front() == '-')) {
      parts.exponentNegative = exponentText.front() == '-';
      exponentText.remove_prefix(1);
    }
    if (exponentText.empty() || !AllDigits(exponentText)) return parts;
  }
  parts.exponentDigits = exponentText;
  parts.valid = true;
  return parts;
}

#if MODEL_NATIVE_EXTENDED
// M + d rounded, for an integer M >= 1 and a digit d.
inline native::Normal PlusDigit(native::Normal m, int d) {
  using native::Wide;
  if (d == 0) return m;
  // From 2^68 up a unit in the last place is 32 or more: d is below its half.
  if (m.q >= 5) return m;
  const Wide whole = m.q >= 0 ? Wide{m.m} << m.q : Wide{m.m >> -m.q};
  return native::RoundWide(whole + static_cast<unsigned>(d), 0);
}

// The real token's value on the processor's integers; false where a step leaves the normal range
// below (a subnormal result), which the plain model then computes.
inline bool NativeRealToken(const RealTokenParts& parts, RealTokenModel& result) {
  // M: for every digit, M × 10 rounded, then M + d rounded; exact in 64 bits while it fits.
  std::uint64_t small = 0;
  bool wide = false;
  native::Normal m;
  for (const std::string_view digits : {parts.integerDigits, parts.fractionDigits}) {
    for (const char c : digits) {
      const int d = c - '0';
      if (!wide) {
        constexpr std::uint64_t kLimit = ~std::uint64_t{0};
        if (small <= (kLimit - static_cast<std::uint64_t>(d)) / 10) {
          small = small * 10 + static_cast<std::uint64_t>(d);
          continue;
        }
        wide = true;
        m = native::Normalise(small, 0);
      }
      m = PlusDigit(native::RoundWide(native::Wide{m.m} * 10, m.q), d);
    }
  }
  const bool nonzero = wide || small != 0;

  // The exponent, saturated far beyond the bounds that matter.
  constexpr std::int64_t kExponentCap = std::int64_t{1} << 40;
  std::int64_t x = 0;
  for (const char c : parts.exponentDigits) {
    x = x * 10 + (c - '0');
    if (x > kExponentCap) x = kExponentCap;
  }
  if (parts.exponentNegative) x = -x;
  const std::int64_t e = x - static_cast<std::int64_t>(parts.fractionDigits.size());

  result = RealTokenModel{};
  result.value.negative = parts.negative;
  if (!nonzero || e <= -kModelExponentSaturation) return true;  // zero
  if (e >= kModelExponentSaturation) {
    result.value.overflow = true;
    return true;
  }
  native::Normal v = wide ? m : native::Normalise(small, 0);
  const int exponent = static_cast<int>(e);
  const int magnitude = exponent < 0 ? -exponent : exponent;
  // The factors: P(|e| mod 32), then P(32q) and P(512r) where they are not 1.
  const int factors[3] = {magnitude % 32, 32 * (magnitude / 32 % 16), 512 * (magnitude / 512)};
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && factors[i] == 0) continue;
    const native::Normal p = native::PowerOfTen(factors[i]);
    v = exponent > 0 ? native::Product(v, p) : native::Quotient(v, p);
    const int b = native::BinaryExponent(v);
    if (b > kExtended.maxExponent) {
      result.outcome = TokenOutcome::Overflow;
      result.value.overflow = true;
      return true;
    }
    if (b <= kExtended.minExponent) return false;  // at or near the subnormals
  }
  result.value.significand = v.m;
  result.value.exponent = v.q;
  return true;
}
#endif

}  // namespace token_detail

// The value of a real token, or its failure.
inline RealTokenModel ModelRealToken(std::string_view token) {
  const token_detail::RealTokenParts parts = token_detail::PartsOf(token);
  if (!parts.valid) {
    RealTokenModel invalid;
    invalid.outcome = TokenOutcome::Invalid;
    return invalid;
  }
#if MODEL_NATIVE_EXTENDED
  RealTokenModel result;
  if (token_detail::NativeRealToken(parts, result)) return result;
#endif
  return reference::ModelRealToken(token);
}

inline IntegerTokenModel ModelIntegerToken(std::string_view token) {
  IntegerTokenModel invalid;
  invalid.outcome = TokenOutcome::Invalid;
  bool negative = false;
  if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
    negative = token.front() == '-';
    token.remove_prefix(1);
  }
  int base = 10;
  for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (token.substr(0, prefix.size()) == prefix) {
      base = 16;
      token.remove_prefix(prefix.size());
      break;
    }
  }
  if (token.empty()) return invalid;
  cpp_int magnitude = 0;
  for (const char c : token) {
    const std::string_view digits = base == 16 ? "0123456789abcdef" : "0123456789";
    char lower = c;
    if (lower >= 'A' && lower <= 'Z') lower = static_cast<char>(lower - 'A' + 'a');
    const std::size_t digit = digits.find(lower);
    if (digit == std::string_view::npos) return invalid;
    magnitude = magnitude * base + static_cast<int>(digit);
  }
  const cpp_int two31 = cpp_int(1) << 31;
  const cpp_int two32 = cpp_int(1) << 32;
  cpp_int value;
  if (base == 16) {
    if (magnitude >= two32) return invalid;
    // The 32-bit pattern, negated modulo 2^32 under '-', read as two's complement.
    cpp_int pattern = negative ? (two32 - magnitude) % two32 : magnitude;
    value = pattern >= two31 ? pattern - two32 : pattern;
  } else {
    value = negative ? -magnitude : magnitude;
    if (value < -two31 || value >= two31) return invalid;
  }
  IntegerTokenModel result;
  result.value = static_cast<std::int32_t>(static_cast<long long>(value));
  return result;
}

// Where a reader's token lies in its input: blanks (bytes up to 0x20 other than 0x1A) are
// passed over, and the token is the run of other bytes up to `limit` bytes, ended early by a
// blank, by 0x1A or by the end of the input.
struct TokenCut {
  bool found = false;     // false: the input ends before a token
  std::size_t begin = 0;  // the token's first byte
  std::size_t end = 0;    // one past its last byte: the first byte the reader leaves unread
};

inline TokenCut CutModelToken(std::string_view input, std::size_t limit) {
  constexpr unsigned char kEndMark = 0x1A;
  const auto blank = [](unsigned char c) { return c <= 0x20 && c != kEndMark; };
  TokenCut cut;
  std::size_t i = 0;
  while (i < input.size() && blank(static_cast<unsigned char>(input[i]))) ++i;
  if (i == input.size() || static_cast<unsigned char>(input[i]) == kEndMark) {
    cut.begin = cut.end = i;
    return cut;
  }
  cut.found = true;
  cut.begin = i;
  while (i < input.size() && i - cut.begin < limit &&
         !blank(static_cast<unsigned char>(input[i])) &&
         static_cast<unsigned char>(input[i]) != kEndMark) {
    ++i;
  }
  cut.end = i;
  return cut;
}

}  // namespace model
