// An exact model of the number readers, for checking them: how a token is cut from the input,
// and what a real or an integer token converts to. Every rounded extended step of the real
// conversion is an exact product, sum or quotient of big integers rounded by RoundToFormat;
// exponents are exact big integers too, however many digits they have. Nothing here uses the
// code under test, the processor's floating point or the compiler's reading of literals.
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

struct IntegerTokenModel {
  TokenOutcome outcome = TokenOutcome::Converted;
  std::int32_t value = 0;
};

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

// 10^k rounded to extended, made from the exact integer 10^k.
inline const Rounded& PowerOfTenModel(int k) {
  static std::map<int, Rounded> cache;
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

// Decimal exponents of this magnitude or more saturate: infinity for a nonzero mantissa above,
// zero below; a mantissa without a nonzero digit stays zero.
inline constexpr int kModelExponentSaturation = 5120;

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
