#include "console/conversions/number_conversion.h"

#include <cstddef>
#include <limits>

#include "console/base/decimal.h"
#include "console/base/sizes.h"
#include "console/conversions/powers.h"
#include "console/conversions/short_decimal.h"

namespace console {

namespace {

// An exponent is gathered up to this value and held there: every larger one gives the same
// result, and below it the decimal exponent e is exact.
constexpr std::int64_t kExponentValueCap = std::numeric_limits<std::int32_t>::max();

// Up to this many digits, leading zeros included, a mantissa is below 10^19 < 2^64: ten times
// the digits so far plus a digit is exact in a 64-bit integer, and so in the extended format
// too, and the integer gives the same value as the extended steps.
constexpr std::ptrdiff_t kExactDigits = std::numeric_limits<std::uint64_t>::digits10;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int DigitValue(char c) { return c - '0'; }

// The mantissa of a real token: digits with at most one '.' among them. M is the value of all
// its digits, those before the '.' and after it alike.
struct Mantissa {
  Extended value = 0;
  bool zero = true;                 // no nonzero digit
  std::int64_t fractionDigits = 0;  // digits after the '.'
  const char* end = nullptr;        // the first byte after it
};

// Takes the mantissa at `p`, its digits gathered as the extended steps M = M × 10 + d would,
// each rounded. While at most kExactDigits digits are in, M is below 10^19 < 2^64: the steps
// are exact, and a 64-bit integer gives the same value; digits after that go on in extended.
// One pass over the bytes, the '.' taken where it stands.
Mantissa TakeMantissa(const char* p, const char* const end) {
  const char* point = nullptr;
  const char* const exactEnd = end - p > kExactDigits ? p + kExactDigits : end;
  std::uint64_t digits = 0;
  for (; p < exactEnd; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit <= 9) {
      digits = digits * 10 + digit;
    } else if (*p == '.' && point == nullptr) {
      point = p;
    } else {
      break;
    }
  }
  Mantissa mantissa;
  mantissa.value = Extended(digits);
  mantissa.zero = digits == 0;
  if (p == exactEnd) {  // the bytes may go on beyond the integer's reach
    for (; p < end; ++p) {
      if (IsDigit(*p)) {
        mantissa.value = mantissa.value * 10;
        mantissa.value = mantissa.value + DigitValue(*p);
        mantissa.zero = mantissa.zero && *p == '0';
      } else if (*p == '.' && point == nullptr) {
        point = p;
      } else {
        break;
      }
    }
  }
  mantissa.fractionDigits = point != nullptr ? p - point - 1 : 0;
  mantissa.end = p;
  return mantissa;
}

// M × 10^e for 0 < |e| < kDecimalExponentLimit, e of either sign (a product for e > 0, a
// division for e < 0): the factor P(|e| mod 32), then P(32q) with
// q = (|e| div 32) mod 16, then P(512r) with r = |e| div 512, each product or quotient rounded.
Extended TimesPowerOfTen(Extended m, int e) {
  const int magnitude = e < 0 ? -e : e;
  const int k = magnitude % kPowerStep;
  Extended v = m;
  if (k != 0) v = e > 0 ? v * PowerOfTen(k) : v / PowerOfTen(k);
  if (magnitude < kPowerStep) return v;
  const int q = magnitude / kPowerStep % kPowerStepsPerTier;
  const int r = magnitude / kLargePowerStep;
  if (e > 0) {
    if (q != 0) v = v * PowerOfTen32(q);
    if (r != 0) v = v * PowerOfTen512(r);
  } else {
    if (q != 0) v = v / PowerOfTen32(q);
    if (r != 0) v = v / PowerOfTen512(r);
  }
  return v;
}

RealValue InvalidReal() { return {Extended(0), Conversion::Invalid}; }
IntegerValue InvalidInteger() { return {0, Conversion::Invalid}; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of a hexadecimal body: a 32-bit pattern taken as two's complement, negated modulo
// 2^32 under a '-' sign.
IntegerValue HexadecimalValue(const char* p, const char* end, bool negative) {
  constexpr std::uint64_t kLargestPattern = std::numeric_limits<std::uint32_t>::max();
  if (p == end) return InvalidInteger();
  std::uint64_t value = 0;
  for (; p < end; ++p) {
    const int digit = HexDigitValue(*p);
    if (digit < 0) return InvalidInteger();
    value = value * 16 + static_cast<std::uint64_t>(digit);
    if (value > kLargestPattern) return InvalidInteger();
  }
  std::uint32_t pattern = static_cast<std::uint32_t>(value);
  if (negative) pattern = 0u - pattern;
  return {static_cast<std::int32_t>(pattern), Conversion::Converted};
}

// The value of a decimal body, which must lie in the 32-bit range once signed.
IntegerValue DecimalValue(const char* p, const char* end, bool negative) {
  const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  if (p == end) return InvalidInteger();
  std::uint64_t value = 0;
  for (; p < end; ++p) {
    if (!IsDigit(*p)) return InvalidInteger();
    value = value * 10 + static_cast<std::uint64_t>(DigitValue(*p));
    if (value > limit) return InvalidInteger();
  }
  const auto magnitude = static_cast<std::int64_t>(value);
  return {static_cast<std::int32_t>(negative ? -magnitude : magnitude), Conversion::Converted};
}

}  // namespace

namespace detail {

// Any number: the steps as they stand.
RealPrefix ConvertGeneralRealPrefix(const char* const start, const char* const end) {
  const char* p = start;
  const bool negative = TakeSign(p, end);
  const char* const afterSign = p;

  const Mantissa mantissa = TakeMantissa(p, end);
  p = mantissa.end;

  std::int64_t exponent = 0;
  if (p < end && (*p == 'E' || *p == 'e')) {
    ++p;
    const bool exponentNegative = TakeSign(p, end);
    const char* const exponentDigits = p;
    for (; p < end && IsDigit(*p); ++p) {
      exponent = exponent * 10 + DigitValue(*p);
      if (exponent > kExponentValueCap) exponent = kExponentValueCap;
    }
    if (p == exponentDigits) return {InvalidReal(), p};  // the letter needs a digit after it
    if (exponentNegative) exponent = -exponent;
  }
  if (p == afterSign) return {InvalidReal(), p};  // no byte after the sign

  // Without a nonzero digit the value is zero whatever the exponent: no table factor changes
  // it, and a saturated exponent gives zero too rather than infinity.
  Extended v = 0;
  if (!mantissa.zero) {
    const std::int64_t e = exponent - mantissa.fractionDigits;
    if (e >= kDecimalExponentLimit) {
      v = kExtendedInfinity;
    } else if (e > -kDecimalExponentLimit) {
      v = e == 0 ? mantissa.value : TimesPowerOfTen(mantissa.value, static_cast<int>(e));
      // The factors are at least 1, so an infinite product means one of them overflowed.
      if (IsInf(v)) return {{negative ? -v : v, Conversion::Overflow}, p};
    }
  }
  return {{negative ? -v : v, Conversion::Converted}, p};
}

}  // namespace detail

RealPrefix ConvertRealPrefix(const char* const start, const char* const end) {
  if (RealPrefix number; ConvertShortDecimal(start, end, number)) return number;
  return detail::ConvertGeneralRealPrefix(start, end);
}

RealValue ConvertRealToken(const char* token, std::size_t length) {
  const RealPrefix number = ConvertRealPrefix(token, token + length);
  return number.end == token + length ? number.value : InvalidReal();
}

IntegerValue ConvertIntegerToken(const char* token, std::size_t length) {
  const char* p = token;
  const char* const end = token + length;
  const bool negative = TakeSign(p, end);
  if (p == end) return InvalidInteger();
  if (*p == '$' || *p == 'x' || *p == 'X') return HexadecimalValue(p + 1, end, negative);
  if (*p == '0' && end - p >= 2 && (p[1] == 'x' || p[1] == 'X')) {
    return HexadecimalValue(p + 2, end, negative);
  }
  return DecimalValue(p, end, negative);
}

}  // namespace console
