// The exact model of a real token's value as first written, kept as the reference that the
// faster model of number_tokens_model.h is checked against (tests/float32/model_agreement.cpp):
// every rounded extended step of the conversion is an exact product, sum or quotient of big
// integers rounded by RoundToFormat; exponents are exact big integers too, however many digits
// they have. Nothing here uses the code under test, the processor's floating point or the
// compiler's reading of literals. Slow (a cpp_int for every step), and plain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>

#include "tests/model/exact_binary.h"

namespace model {

enum class TokenOutcome { Converted, Invalid, Overflow };

// The value of a real token: a value rounded to kExtended, with `overflow` standing for an
// infinity that the conversion delivers without failing.
struct RealTokenModel {
  TokenOutcome outcome = TokenOutcome::Converted;
  Rounded value;
};

// Decimal exponents of this magnitude or more saturate: infinity for a nonzero mantissa above,
// zero below; a mantissa without a nonzero digit stays zero.
inline constexpr int kModelExponentSaturation = 5120;

namespace reference {
namespace token_detail {

// An exact dyadic rational num / den, the value of a finite Rounded.
struct Ratio {
  cpp_int num;
  cpp_int den = 1;
};

inline Ratio RatioOf(const Rounded& r) {
  Ratio ratio;
  ratio.num = r.significand;
  if (r.exponent >= 0) {
    ratio.num <<= r.exponent;
  } else {
    ratio.den <<= -r.exponent;
  }
  return ratio;
}

inline Rounded ToExtended(const cpp_int& num, const cpp_int& den) {
  return RoundToFormat(false, num, den, kExtended);
}

// 10^k rounded to extended, made from the exact integer 10^k. Each thread keeps its own cache.
inline const Rounded& PowerOfTenModel(int k) {
  thread_local std::map<int, Rounded> cache;
  auto found = cache.find(k);
  if (found == cache.end()) {
    cpp_int power = 1;
    for (int i = 0; i < k; ++i) power *= 10;
    found = cache.emplace(k, ToExtended(power, 1)).first;
  }
  return found->second;
}

inline bool AllDigits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace token_detail

inline RealTokenModel ModelRealToken(std::string_view token) {
  using namespace token_detail;
  RealTokenModel invalid;
  invalid.outcome = TokenOutcome::Invalid;

  // Form: sign? then something; mantissa of digits with at most one point; then optionally an
  // exponent letter, a sign and one or more digits up to the end.
  bool negative = false;
  if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
    negative = token.front() == '-';
    token.remove_prefix(1);
  }
  if (token.empty()) return invalid;
  const std::size_t letter = token.find_first_of("eE");
  const std::string_view mantissaText = token.substr(0, letter);
  std::string_view exponentText =
      letter == std::string_view::npos ? std::string_view() : token.substr(letter + 1);
  const std::size_t point = mantissaText.find('.');
  const std::string_view integerDigits = mantissaText.substr(0, point);
  const std::string_view fractionDigits =
      point == std::string_view::npos ? std::string_view() : mantissaText.substr(point + 1);
  if (!AllDigits(integerDigits) || !AllDigits(fractionDigits)) return invalid;
  bool exponentNegative = false;
  if (letter != std::string_view::npos) {
    if (!exponentText.empty() && (exponentText.front() == '+' || exponentText.front() == '-')) {
      exponentNegative = exponentText.front() == '-';
      exponentText.remove_prefix(1);
    }
    if (exponentText.empty() || !AllDigits(exponentText)) return invalid;
  }

  // M: for every digit, M × 10 rounded, then M + d rounded.
  Rounded m = ToExtended(0, 1);
  bool nonzeroDigit = false;
  for (const std::string_view digits : {integerDigits, fractionDigits}) {
    for (const char c : digits) {
      const int d = c - '0';
      nonzeroDigit = nonzeroDigit || d != 0;
      Ratio r = RatioOf(m);
      m = ToExtended(r.num * 10, r.den);
      r = RatioOf(m);
      m = ToExtended(r.num + d * r.den, r.den);
    }
  }

  cpp_int x = 0;
  for (const char c : exponentText) x = x * 10 + (c - '0');
  if (exponentNegative) x = -x;
  const cpp_int e = x - static_cast<long>(fractionDigits.size());

  RealTokenModel result;
  if (!nonzeroDigit || e <= -kModelExponentSaturation) {
    result.value = ToExtended(0, 1);
  } else if (e >= kModelExponentSaturation) {
    result.value.overflow = true;
  } else {
    const int exponent = static_cast<int>(e);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // The factors: P(|e| mod 32), then P(32q) and P(512r) where they are not 1.
    int factors[3] = {magnitude % 32, 32 * (magnitude / 32 % 16), 512 * (magnitude / 512)};
    Rounded v = m;
    for (int i = 0; i < 3; ++i) {
      if (i > 0 && factors[i] == 0) continue;
      const Ratio a = RatioOf(v);
      const Ratio p = RatioOf(PowerOfTenModel(factors[i]));
      v = exponent > 0 ? ToExtended(a.num * p.num, a.den * p.den)
                       : ToExtended(a.num * p.den, a.den * p.num);
      if (v.overflow) {
        result.outcome = TokenOutcome::Overflow;
        break;
      }
    }
    result.value = v;
  }
  result.value.negative = negative;
  return result;
}

}  // namespace reference
}  // namespace model
