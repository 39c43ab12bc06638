// An exact model of real fields, for checking the field formatter digit by digit. Every
// extended-precision step (each division or product by a table power of ten, the product by
// 10^17, the rounding to a whole number) comes out as the exact value rounded to nearest, ties
// to even, on the processor's integers (native_extended.h); the digits are taken from the
// 18-digit intermediate as a decimal string and rounded on that string. The steps that depend
// on the value alone (its scaling and its intermediate) are made once for all the fields of one
// value (FieldModeler). Where a step would leave the extended format's normal range, or the
// compiler has no 128-bit integer, the plain model of reference/real_field_model.h, which rounds
// big integers, gives the field. Nothing here calls the code under test or uses the processor's
// floating point beyond reading the bits of the double.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/model/exact_binary.h"
#include "tests/model/native_extended.h"
#include "tests/model/reference/real_field_model.h"

namespace model {

namespace field_detail {

inline constexpr int kDecimalsCap = 216;
inline constexpr std::int64_t kWidthCap = 255;
inline constexpr int kLastFixedExponent = 35;
inline constexpr int kKeptDigits = 18;
inline constexpr std::uint64_t kIntermediateLimit = 1'000'000'000'000'000'000;  // 10^18

// The stages of a field that depend on the value alone, for one way of scaling it: the decimal
// exponent E gathered by the scaling, and the intermediate P, v × 10^17 rounded to extended and
// then to a whole number, as its carry digit c (1 when P is 10^18 or more, and then 10^18 is
// taken off) and its 18 digits D1 to D18.
struct Scaled {
  int exponent = 0;
  char digits[kKeptDigits + 1];
};

inline Scaled MakeScaled(int exponent, std::uint64_t p) {
  Scaled scaled;
  scaled.exponent = exponent;
  char carry = '0';
  if (p >= kIntermediateLimit) {
    carry = '1';
    p -= kIntermediateLimit;
  }
  if (p >= kIntermediateLimit) throw std::logic_error("intermediate too long");
  scaled.digits[0] = carry;
  for (std::size_t i = kKeptDigits; i >= 1; --i, p /= 10) {
    scaled.digits[i] = static_cast<char>('0' + p % 10);
  }
  return scaled;
}

// The longest digit string a field takes: the carry digit, 37 integer digits and 216 decimals.
inline constexpr std::size_t kDigitStringLimit = 1 + (kLastFixedExponent + 2) + kDecimalsCap;

// The digit string of the intermediate with n digits (1 <= n <= kDigitStringLimit − 1), in
// `s`: element 0 is the carry digit c, elements 1 to n are D1 to Dn.
inline void DigitString(const Scaled& scaled, std::int64_t n, char (&s)[kDigitStringLimit]) {
  if (n < 1 || n >= static_cast<std::int64_t>(kDigitStringLimit)) {
    throw std::logic_error("digit string out of bounds");
  }
  std::copy(scaled.digits, scaled.digits + kKeptDigits + 1, s);
  if (n >= kKeptDigits) {
    std::fill(s + kKeptDigits + 1, s + n + 1, '0');
    return;
  }
  if (s[n + 1] >= '5') {
    std::int64_t i = n;
    while (s[i] == '9') {
      s[i] = '0';
      if (i == 0) throw std::logic_error("carry beyond the carry digit");
      --i;
    }
    ++s[i];
  }
  if (s[0] != '0' && s[0] != '1') throw std::logic_error("carry digit above 1");
}

#if MODEL_NATIVE_EXTENDED
// floor(a / b) for b > 0.
inline int FloorQuotient(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Scales v until its binary exponent is 0 to 3, dividing by 10^k (or multiplying by 10^−k)
// as P(r), then P(32q), and gives E and the intermediate; nothing where a step leaves the normal
// range or the table.
inline std::optional<Scaled> ScaleNative(native::Normal v) {
  int exponent = 0;
  for (;;) {
    const int e = native::BinaryExponent(v);
    if (e <= kExtended.minExponent || e > kExtended.maxExponent) return std::nullopt;
    const int k = FloorQuotient(e * 19728, 65536);
    if (k == 0) break;
    exponent += k;
    const int magnitude = k > 0 ? k : -k;
    const int q = magnitude / 32;
    const int r = magnitude % 32;
    if (q >= 16) return std::nullopt;
    if (k > 0) {
      v = native::Quotient(v, native::PowerOfTen(r));
      if (q > 0) v = native::Quotient(v, native::PowerOfTen(32 * q));
    } else {
      v = native::Product(v, native::PowerOfTen(r));
      if (q > 0) v = native::Product(v, native::PowerOfTen(32 * q));
    }
  }
  return MakeScaled(exponent, native::RoundToWhole(native::Product(v, native::PowerOfTen(17))));
}

// The intermediate of an unscaled v (below 10): E is 0.
inline Scaled Unscaled(native::Normal v) {
  return MakeScaled(0, native::RoundToWhole(native::Product(v, native::PowerOfTen(17))));
}
#endif

}  // namespace field_detail

// The fields of one double: its scaling and intermediate are made once, on the first field that
// needs them, and serve every field asked for after.
class FieldModeler {
 public:
  explicit FieldModeler(std::uint64_t bits) : bits_(bits) {
    negative_ = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF) {
      special_ = fraction != 0 ? "Nan" : (negative_ ? "-Inf" : "+Inf");
      return;
    }
#if MODEL_NATIVE_EXTENDED
    if (biased == 0 && fraction == 0) {
      zero_ = true;
      return;
    }
    // The magnitude, exactly, as an extended value.
    magnitude_ = biased == 0
                     ? native::Normalise(fraction, -1074)
                     : native::Normalise(fraction | (std::uint64_t{1} << 52), biased - 1075);
#endif
  }
  explicit FieldModeler(double x) : FieldModeler(std::bit_cast<std::uint64_t>(x)) {}

  // The field with `width` and `decimals`.
  FieldModel Field(std::int32_t width, std::int32_t decimals) {
    FieldModel field;
    field.text = Text(width, decimals);
    const auto length = static_cast<std::int64_t>(field.text.size());
    field.padding = width > length ? width - length : 0;
    return field;
  }

  // The text of that field without its padding, valid until the next call.
  std::string_view Text(std::int32_t width, std::int32_t decimals) {
    using namespace field_detail;
    if (special_ != nullptr) return special_;
    // A negative decimals value asks for the scientific form, scaling every value.
    const Scaled* scaled = ScaledFor(decimals < 0);
    if (scaled == nullptr) {
      plain_ = reference::ModelField(bits_, width, decimals).text;
      return plain_;
    }
    char digits[kDigitStringLimit];
    std::size_t length = 0;
    const auto put = [&](char c) { text_[length++] = c; };
    int exponent = scaled->exponent;
    if (decimals < 0 || exponent > kLastFixedExponent) {
      const std::int64_t w = std::min<std::int64_t>(width, kWidthCap);
      const std::int64_t n = std::clamp<std::int64_t>(w - 8, 2, kKeptDigits);
      DigitString(*scaled, n, digits);
      // The mantissa's digits start at the carry digit when it is 1.
      std::int64_t first = 1;
      if (digits[0] == '1') {
        ++exponent;
        first = 0;
      }
      put(negative_ ? '-' : ' ');
      put(digits[first]);
      put('.');
      for (std::int64_t i = first + 1; i < first + n; ++i) put(digits[i]);
      put('E');
      put(exponent < 0 ? '-' : '+');
      const int magnitude = exponent < 0 ? -exponent : exponent;
      if (magnitude > 9999) throw std::logic_error("exponent of five digits");
      for (int place = 1000; place >= 1; place /= 10) {
        put(static_cast<char>('0' + magnitude / place % 10));
      }
    } else {
      const int d = std::min<std::int32_t>(decimals, kDecimalsCap);
      DigitString(*scaled, exponent + 1 + d, digits);
      const int integerStart = digits[0] == '1' ? 0 : 1;
      const int decimalsStart = exponent + 2;
      if (negative_) put('-');
      for (int i = integerStart; i < decimalsStart; ++i) put(digits[i]);
      if (d > 0) {
        put('.');
        for (int i = decimalsStart; i < decimalsStart + d; ++i) put(digits[i]);
      }
    }
    return {text_, length};
  }

 private:
  // The stages for the fixed form (a value below 10 unscaled), or with every value scaled;
  // null where the plain model must make the field.
  const field_detail::Scaled* ScaledFor(bool everyValue) {
#if MODEL_NATIVE_EXTENDED
    using namespace field_detail;
    if (zero_) {
      static const Scaled kZero = MakeScaled(0, 0);  // E 0, and every digit 0
      return &kZero;
    }
    // From 1 up, both ways scale alike: a value from 1 to 10 is not scaled by either.
    const int e = native::BinaryExponent(magnitude_);
    if (e >= 0) everyValue = false;
    std::optional<Scaled>& slot = everyValue ? every_ : fixed_;
    if (!slot && !failed_) {
      const bool belowTen = e < 3 || (e == 3 && magnitude_.m < (std::uint64_t{10} << 60));
      if (!everyValue && belowTen) {
        slot = Unscaled(magnitude_);
      } else {
        slot = ScaleNative(magnitude_);
        failed_ = !slot.has_value();
      }
    }
    return slot ? &*slot : nullptr;
#else
    (void)everyValue;
    return nullptr;
#endif
  }

  std::uint64_t bits_;
  bool negative_ = false;
  const char* special_ = nullptr;                   // the text of an infinity or a NaN
  char text_[field_detail::kDigitStringLimit + 8];  // the longest text: sign, digits, '.'
  std::string plain_;                               // a text of the plain model
#if MODEL_NATIVE_EXTENDED
  bool zero_ = false;
  bool failed_ = false;  // a step left the normal range: the plain model makes every field
  native::Normal magnitude_;
  std::optional<field_detail::Scaled> fixed_;
  std::optional<field_detail::Scaled> every_;
#endif
};

// The field of the double with bit pattern `bits`, `width` and `decimals`.
inline FieldModel ModelField(std::uint64_t bits, std::int32_t width, std::int32_t decimals) {
  return FieldModeler(bits).Field(width, decimals);
}

inline FieldModel ModelField(double x, std::int32_t width, std::int32_t decimals) {
  return ModelField(std::bit_cast<std::uint64_t>(x), width, decimals);
}

}  // namespace model
