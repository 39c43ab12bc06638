// The exact model of real fields as first written, kept as the reference that the faster model
// of real_field_model.h is checked against (tests/float32/model_agreement.cpp): every
// extended-precision step (each division or product by a table power of ten, the product by
// 10^17, the rounding to a whole number) is carried out on big integers and rounded with
// RoundToFormat; the digits are then taken from exact integers as decimal strings and rounded
// on those strings. Nothing here calls the code under test or uses the processor's floating
// point beyond reading the bits of the double. Slow (a cpp_int for every step), and plain.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "tests/model/exact_binary.h"

namespace model {

// A field as the model builds it: the text and the number of padding blanks in front of it.
struct FieldModel {
  std::string text;
  std::int64_t padding = 0;
};

namespace reference {
namespace field_detail {

inline constexpr int kDecimalsCap = 216;
inline constexpr std::int64_t kWidthCap = 255;
inline constexpr int kLastFixedExponent = 35;
inline constexpr int kKeptDigits = 18;

// A non-negative extended value m × 2^q (m = 0 for zero).
struct Binary {
  cpp_int m;
  int q = 0;
};

inline Binary RoundExtended(const cpp_int& num, const cpp_int& den) {
  const Rounded r = RoundToFormat(false, num, den, kExtended);
  if (r.overflow) throw std::logic_error("extended overflow in the field model");
  return {r.significand, r.exponent};
}

// m × 2^q as num / den.
inline void AsFraction(const Binary& b, cpp_int& num, cpp_int& den) {
  num = b.m;
  den = 1;
  if (b.q >= 0) {
    num <<= b.q;
  } else {
    den <<= -b.q;
  }
}

inline Binary ExtendedProduct(const Binary& a, const Binary& b) {
  cpp_int num, den;
  AsFraction(Binary{a.m * b.m, a.q + b.q}, num, den);
  return RoundExtended(num, den);
}

inline Binary ExtendedQuotient(const Binary& a, const Binary& b) {
  cpp_int num = a.m, den = b.m;
  const int shift = a.q - b.q;
  if (shift >= 0) {
    num <<= shift;
  } else {
    den <<= -shift;
  }
  return RoundExtended(num, den);
}

inline cpp_int TenTo(int k) { return boost::multiprecision::pow(cpp_int(10), k); }

// 10^k rounded to extended, as the table holds it.
inline const Binary& TablePower(int k) {
  static const auto table = [] {
    std::array<Binary, 32 * 16> powers{};
    for (int q = 0; q < 16; ++q) powers[32 * q] = RoundExtended(TenTo(32 * q), 1);
    for (int r = 1; r < 32; ++r) powers[r] = RoundExtended(TenTo(r), 1);
    return powers;
  }();
  if (k < 0 || k >= 32 * 16 || (k >= 32 && k % 32 != 0)) {
    throw std::logic_error("power of ten outside the table");
  }
  return table[static_cast<std::size_t>(k)];
}

// floor(a / b) for b > 0.
inline int FloorQuotient(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Scales v until its binary exponent is 0 to 3, dividing by 10^k (or multiplying by 10^−k)
// as P(r), then P(32q). Returns the decimal exponent gathered.
inline int ScaleDown(Binary& v) {
  int decimalExponent = 0;
  for (;;) {
    const int e = FloorLog2(v.m) + v.q;
    const int k = FloorQuotient(e * 19728, 65536);
    if (k == 0) return decimalExponent;
    decimalExponent += k;
    const int magnitude = k > 0 ? k : -k;
    const int q = magnitude / 32;
    const int r = magnitude % 32;
    if (k > 0) {
      v = ExtendedQuotient(v, TablePower(r));
      if (q > 0) v = ExtendedQuotient(v, TablePower(32 * q));
    } else {
      v = ExtendedProduct(v, TablePower(r));
      if (q > 0) v = ExtendedProduct(v, TablePower(32 * q));
    }
  }
}

// m × 2^q rounded to a whole number, ties to even.
inline cpp_int RoundToWholeHalfEven(const Binary& b) {
  cpp_int num, den;
  AsFraction(b, num, den);
  cpp_int whole = num / den;
  const cpp_int twiceRest = (num - whole * den) * 2;
  if (twiceRest > den || (twiceRest == den && bit_test(whole, 0))) ++whole;
  return whole;
}

// The digit string of v with n digits: element 0 is the carry digit c, elements 1 to n are D1
// to Dn.
inline std::string DigitString(const Binary& v, std::int64_t n) {
  cpp_int p = RoundToWholeHalfEven(ExtendedProduct(v, TablePower(17)));
  char carry = '0';
  if (p >= TenTo(kKeptDigits)) {
    carry = '1';
    p -= TenTo(kKeptDigits);
  }
  std::string d = p.str();
  if (d.size() > static_cast<std::size_t>(kKeptDigits))
    throw std::logic_error("intermediate too long");
  std::string s(1, carry);
  s += std::string(kKeptDigits - d.size(), '0') + d;
  if (n >= kKeptDigits) return s + std::string(static_cast<std::size_t>(n - kKeptDigits), '0');
  const bool roundUp = s[static_cast<std::size_t>(n + 1)] >= '5';
  s.resize(static_cast<std::size_t>(n + 1));
  if (roundUp) {
    std::size_t i = static_cast<std::size_t>(n);
    while (s[i] == '9') {
      s[i] = '0';
      if (i == 0) throw std::logic_error("carry beyond the carry digit");
      --i;
    }
    ++s[i];
  }
  if (s[0] != '0' && s[0] != '1') throw std::logic_error("carry digit above 1");
  return s;
}

}  // namespace field_detail

// The field of the double with bit pattern `bits`, `width` and `decimals`.
inline FieldModel ModelField(std::uint64_t bits, std::int32_t width, std::int32_t decimals) {
  using namespace field_detail;
  FieldModel field;
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);

  if (biased == 0x7FF) {
    field.text = fraction != 0 ? "Nan" : (negative ? "-Inf" : "+Inf");
  } else {
    // The magnitude, exactly, as an extended value.
    Binary v;
    if (biased == 0) {
      v = RoundExtended(cpp_int(fraction), cpp_int(1) << 1074);
    } else {
      cpp_int num = cpp_int(fraction | (std::uint64_t{1} << 52)), den = 1;
      const int shift = biased - 1075;
      if (shift >= 0) {
        num <<= shift;
      } else {
        den <<= -shift;
      }
      v = RoundExtended(num, den);
    }
    // Below 10 the magnitude stays unscaled, unless every value takes the scientific form.
    cpp_int num, den;
    AsFraction(v, num, den);
    int exponent = 0;
    if (num != 0 && (decimals < 0 || num >= 10 * den)) exponent = ScaleDown(v);

    if (decimals < 0 || exponent > kLastFixedExponent) {
      const std::int64_t w = std::min<std::int64_t>(width, kWidthCap);
      const std::int64_t n = std::clamp<std::int64_t>(w - 8, 2, kKeptDigits);
      const std::string s = DigitString(v, n);
      std::string mantissa;
      if (s[0] == '1') {
        ++exponent;
        mantissa = s.substr(0, static_cast<std::size_t>(n));
      } else {
        mantissa = s.substr(1, static_cast<std::size_t>(n));
      }
      std::string exponentDigits = std::to_string(exponent < 0 ? -exponent : exponent);
      exponentDigits.insert(0, 4 - exponentDigits.size(), '0');
      field.text = std::string(negative ? "-" : " ") + mantissa[0] + "." + mantissa.substr(1) +
                   "E" + (exponent < 0 ? "-" : "+") + exponentDigits;
    } else {
      const int d = std::min<std::int32_t>(decimals, kDecimalsCap);
      const std::string s = DigitString(v, exponent + 1 + d);
      const std::size_t integerStart = s[0] == '1' ? 0 : 1;
      const std::size_t decimalsStart = static_cast<std::size_t>(exponent) + 2;
      field.text = negative ? "-" : "";
      field.text += s.substr(integerStart, decimalsStart - integerStart);
      if (d > 0) field.text += "." + s.substr(decimalsStart, static_cast<std::size_t>(d));
    }
  }
  const auto length = static_cast<std::int64_t>(field.text.size());
  field.padding = width > length ? width - length : 0;
  return field;
}

inline FieldModel ModelField(double x, std::int32_t width, std::int32_t decimals) {
  return ModelField(std::bit_cast<std::uint64_t>(x), width, decimals);
}

}  // namespace reference
}  // namespace model
