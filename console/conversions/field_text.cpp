#include "console/conversions/field_text.h"

#include <cstring>

#include "console/base/decimal.h"
#include "console/conversions/extended.h"
#include "console/conversions/powers.h"

namespace console {

namespace {

// k = floor(e × 19728 / 65536) estimates the decimal exponent of 2^e from below:
// 19728 / 65536 = 0.301025390625, a little below log10(2).
constexpr int kLog10TwoTimes65536 = 19728;
constexpr int kLog10TwoShift = 16;
// The intermediate keeps 18 significant digits: v × 10^17 rounded to a whole number.
constexpr int kIntermediateDigits = 18;
constexpr int kIntermediateScale = kIntermediateDigits - 1;
static_assert(kIntermediateDigits <= kLargestPowerOfTenInUint64);
// Scientific form: between 2 and 18 digits, 8 characters besides them (sign, point, E,
// exponent sign, four exponent digits).
constexpr int kScientificMinDigits = 2;
constexpr int kScientificOverhead = 8;
constexpr int kExponentDigits = 4;

// A non-negative extended value below 2^63 rounded to a whole number, ties to even.
std::uint64_t RoundToWhole(Extended x) {
  const std::uint64_t significand = SignificandOf(x);
  const int shift = 63 - BinaryExponentOf(x);  // x = significand / 2^shift
  if (shift <= 0) return significand << -shift;
  if (shift > 64) return 0;  // below one half
  const std::uint64_t whole = shift == 64 ? 0 : significand >> shift;
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  const std::uint64_t rest = significand & (half | (half - 1));
  const bool up = rest > half || (rest == half && (whole & 1) != 0);
  return whole + (up ? 1 : 0);
}

// v and its decimal exponent E, with v × 10^E close to the magnitude that was scaled.
struct Scaled {
  Extended value;
  int exponent;
};

// v × 10^−k, k of either sign (quotients for k > 0, products for k < 0), in at most two rounded
// steps: |k| = 32q + r, first P(r), then P(32q) when q > 0.
Extended TimesInversePowerOfTen(Extended v, int k) {
  const int magnitude = k < 0 ? -k : k;
  const int q = magnitude / kPowerStep;
  const int r = magnitude % kPowerStep;
  if (k > 0) {
    v /= PowerOfTen(r);
    if (q > 0) v /= PowerOfTen32(q);
  } else {
    v *= PowerOfTen(r);
    if (q > 0) v *= PowerOfTen32(q);
  }
  return v;
}

// Scales a nonzero magnitude until its binary exponent is 0 to 3, that is 1 <= v < 16.
Scaled ScaleToUnitRange(Extended v) {
  int exponent = 0;
  for (;;) {
    const int e = BinaryExponentOf(v);
    const int k = (e * kLog10TwoTimes65536) >> kLog10TwoShift;  // floor, also for negative e
    if (k == 0) return {v, exponent};
    exponent += k;
    v = TimesInversePowerOfTen(v, k);
  }
}

// The digit string of v with `count` digits: a carry digit and D1 to D(count), held as one
// whole number `digits` of `significant` + 1 decimal places (its leading place is the carry).
// Beyond 18 places the string goes on with count − significant zeros.
struct DigitString {
  std::uint64_t digits;
  int significant;
};

DigitString MakeDigitString(Extended v, int count) {
  // 1 <= v < 16 (or v < 1 unscaled): P = v × 10^17 is below 1.6 × 10^18, so a carry digit and
  // 18 digits, c × 10^18 + P, fit in 64 bits.
  const std::uint64_t intermediate = RoundToWhole(v * PowerOfTen(kIntermediateScale));
  if (count >= kIntermediateDigits) {
    return {intermediate, kIntermediateDigits};
  }
  // The carry digit and D1 to D(count+1), then half away from zero on D(count+1); adding one
  // at the place of D(count) carries through nines into the carry digit by itself.
  const std::uint64_t kept = intermediate / kUint64PowersOfTen[kIntermediateScale - count];
  const std::uint64_t rounded = kept / 10 + (kept % 10 >= 5 ? 1 : 0);
  return {rounded, count};
}

bool HasCarry(const DigitString& s) { return s.digits >= kUint64PowersOfTen[s.significant]; }

// "+Inf", "-Inf" or "Nan".
FieldText NonFiniteText(Extended x) {
  FieldText field;
  const char* text = IsNan(x) ? "Nan" : (SignBit(x) ? "-Inf" : "+Inf");
  field.length = std::strlen(text);
  std::memcpy(field.text, text, field.length);
  return field;
}

// sign, D1 "." D2 ... Dn "E" sign and four exponent digits.
FieldText ScientificText(bool negative, Scaled scaled, std::int32_t width) {
  const std::int64_t usedWidth = width < kMaxScientificWidth ? width : kMaxScientificWidth;
  std::int64_t count = usedWidth - kScientificOverhead;
  if (count < kScientificMinDigits) count = kScientificMinDigits;
  if (count > kIntermediateDigits) count = kIntermediateDigits;
  const int n = static_cast<int>(count);

  const DigitString s = MakeDigitString(scaled.value, n);
  int exponent = scaled.exponent;
  std::uint64_t digits = s.digits;
  if (HasCarry(s)) {
    ++exponent;
    digits /= 10;  // c, D1 to D(n−1)
  }

  FieldText field;
  char* out = field.text;
  *out++ = negative ? '-' : ' ';
  char mantissa[kIntermediateDigits];
  WriteDecimalDigits(mantissa, digits, n);
  *out++ = mantissa[0];
  *out++ = '.';
  std::memcpy(out, mantissa + 1, n - 1);
  out += n - 1;
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  WriteDecimalDigits(out, static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent),
                     kExponentDigits);
  out += kExponentDigits;
  field.length = static_cast<std::size_t>(out - field.text);
  return field;
}

// sign, integer part, and "." with `decimals` decimals when there are any.
FieldText FixedText(bool negative, Scaled scaled, int decimals) {
  const int count = scaled.exponent + 1 + decimals;
  const DigitString s = MakeDigitString(scaled.value, count);
  // The significant digits, with the carry digit in front only when it is 1.
  const bool carry = HasCarry(s);
  const int significant = s.significant + (carry ? 1 : 0);
  char digits[kIntermediateDigits + 1];
  WriteDecimalDigits(digits, s.digits, significant);
  const int integerDigits = scaled.exponent + 1 + (carry ? 1 : 0);

  FieldText field;
  char* out = field.text;
  if (negative) *out++ = '-';
  // Integer part: significant digits, then zeros beyond the 18th place.
  const int integerSignificant = integerDigits < significant ? integerDigits : significant;
  std::memcpy(out, digits, integerSignificant);
  std::memset(out + integerSignificant, '0', integerDigits - integerSignificant);
  out += integerDigits;
  if (decimals > 0) {
    *out++ = '.';
    const int decimalSignificant = significant - integerSignificant;
    std::memcpy(out, digits + integerSignificant, decimalSignificant);
    std::memset(out + decimalSignificant, '0', decimals - decimalSignificant);
    out += decimals;
  }
  field.length = static_cast<std::size_t>(out - field.text);
  return field;
}

}  // namespace

FieldText FormatRealField(double x, std::int32_t width, std::int32_t decimals) {
  // A double converts into the extended format exactly.
  const Extended exact = x;
  if (!IsFinite(exact)) return NonFiniteText(exact);
  const bool negative = SignBit(exact);
  const Extended magnitude = Magnitude(exact);

  // Values below 10 are written unscaled, except in the scientific form that a negative
  // decimals value asks for.
  Scaled scaled{magnitude, 0};
  if (magnitude != 0 && (decimals < 0 || magnitude >= 10)) scaled = ScaleToUnitRange(magnitude);

  if (decimals < 0 || scaled.exponent > kLargestFixedExponent) {
    return ScientificText(negative, scaled, width);
  }
  return FixedText(negative, scaled, decimals < kMaxDecimals ? decimals : kMaxDecimals);
}

}  // namespace console
