#include "console/number_conversion.h"

#include <limits>

#include "console/powers.h"
#include "console/sizes.h"

namespace console {

namespace {

// An exponent is gathered up to this value and held there: every larger one gives the same
// result, and below it the decimal exponent e is exact.
constexpr std::int64_t kExponentValueCap = std::numeric_limits<std::int32_t>::max();

// While the digits so far are below this, ten times them plus a digit is below 2^64 and so
// exact in the extended format too: the integer gives the same value as the extended steps.
constexpr std::uint64_t kExactAccumulationBound = std::numeric_limits<std::uint64_t>::max() / 10;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int DigitValue(char c) { return c - '0'; }

// The digits of a real token's mantissa, gathered as the extended steps M = M × 10 + d would,
// each rounded: exactly in a 64-bit integer while that is possible, then in extended.
class MantissaAccumulator {
 public:
  void Add(int digit) {
    if (exact_) {
      if (small_ < kExactAccumulationBound) {
        small_ = small_ * 10 + static_cast<std::uint64_t>(digit);
        return;
      }
      exact_ = false;
      large_ = Extended(small_);
    }
    large_ = large_ * 10;
    large_ = large_ + digit;
  }
  Extended Value() const { return exact_ ? Extended(small_) : large_; }
  bool IsZero() const { return exact_ && small_ == 0; }

 private:
  bool exact_ = true;
  std::uint64_t small_ = 0;
  Extended large_ = 0;
};

// Takes a run of digits at `p`, handing each to `take`; returns where the run ends.
template <typename Take>
const char* TakeDigits(const char* p, const char* end, Take take) {
  while (p < end && IsDigit(*p)) take(DigitValue(*p++));
  return p;
}

// M × 10^e for 0 < |e| < kDecimalExponentLimit: the factor P(|e| mod 32), then P(32q) with
// q = (|e| div 32) mod 16, then P(512r) with r = |e| div 512, each product or quotient rounded.
Extended MultiplyByPowerOfTen(Extended m, int e) {
  const int magnitude = e < 0 ? -e : e;
  const int k = magnitude % kPowerStep;
  const int q = magnitude / kPowerStep % kPowerStepsPerTier;
  const int r = magnitude / kLargePowerStep;
  Extended v = m;
  if (e > 0) {
    if (k != 0) v = v * PowerOfTen(k);
    if (q != 0) v = v * PowerOfTen32(q);
    if (r != 0) v = v * PowerOfTen512(r);
  } else {
    if (k != 0) v = v / PowerOfTen(k);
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

RealValue ConvertRealToken(const char* token, std::size_t length) {
  const char* p = token;
  const char* const end = token + length;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p == end) return InvalidReal();

  MantissaAccumulator mantissa;
  const auto addDigit = [&mantissa](int digit) { mantissa.Add(digit); };
  p = TakeDigits(p, end, addDigit);
  std::int64_t fractionDigits = 0;
  if (p < end && *p == '.') {
    const char* const fractionStart = ++p;
    p = TakeDigits(p, end, addDigit);
    fractionDigits = p - fractionStart;
  }

  std::int64_t exponent = 0;
  if (p < end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool exponentNegative = false;
    if (p < end && (*p == '+' || *p == '-')) exponentNegative = *p++ == '-';
    if (p == end) return InvalidReal();
    p = TakeDigits(p, end, [&exponent](int digit) {
      exponent = exponent * 10 + digit;
      if (exponent > kExponentValueCap) exponent = kExponentValueCap;
    });
    if (exponentNegative) exponent = -exponent;
  }
  if (p != end) return InvalidReal();

  // Without a nonzero digit the value is zero whatever the exponent: no table factor changes
  // it, and a saturated exponent gives zero too rather than infinity.
  Extended v = 0;
  if (!mantissa.IsZero()) {
    const std::int64_t e = exponent - fractionDigits;
    if (e >= kDecimalExponentLimit) {
      v = kExtendedInfinity;
    } else if (e > -kDecimalExponentLimit) {
      v = e == 0 ? mantissa.Value() : MultiplyByPowerOfTen(mantissa.Value(), static_cast<int>(e));
      // The factors are at least 1, so an infinite product means one of them overflowed.
      if (IsInf(v)) return {negative ? -v : v, Conversion::Overflow};
    }
  }
  return {negative ? -v : v, Conversion::Converted};
}

IntegerValue ConvertIntegerToken(const char* token, std::size_t length) {
  const char* p = token;
  const char* const end = token + length;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p == end) return InvalidInteger();
  if (*p == '$' || *p == 'x' || *p == 'X') return HexadecimalValue(p + 1, end, negative);
  if (*p == '0' && end - p >= 2 && (p[1] == 'x' || p[1] == 'X')) {
    return HexadecimalValue(p + 2, end, negative);
  }
  return DecimalValue(p, end, negative);
}

}  // namespace console
