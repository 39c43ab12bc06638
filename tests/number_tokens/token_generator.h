// Random number tokens for the differential tests: well-formed tokens of every size and range
// the conversions distinguish, and malformed ones near them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "console/base/codes.h"
#include "console/base/sizes.h"

namespace number_tokens_test {

class TokenGenerator {
 public:
  explicit TokenGenerator(std::uint64_t seed) : random_(seed) {}

  // A real token of at most 64 bytes.
  std::string RealToken() {
    std::string token;
    switch (Below(10)) {
      case 0:  // typical: up to 17 digits, a small exponent
        token = Mantissa(1 + Below(17)) + MaybeExponent(Between(-30, 30));
        break;
      case 1:  // long mantissas, far beyond 2^64
        token = Mantissa(18 + Below(40)) + MaybeExponent(Between(-40, 40));
        // Digits that reach 2^64 = 18446744073709551616 just at the last one or two.
        if (Chance(3))
          token = "184467440737095516" + Digits(2 + Below(2)) + MaybeExponent(-Below(5));
        break;
      case 2:  // around the top of the extended range
        token = ScaledToDecade(Between(4925, 4935));
        break;
      case 3:  // around and below the extended normal range, where results become subnormal
        token = ScaledToDecade(Between(-4970, -4925));
        break;
      case 4:  // the edges of the double range
        token = ScaledToDecade(Chance(2) ? Between(300, 310) : Between(-330, -300));
        break;
      case 5:  // at the saturation bound, and exponents of many digits
        token = Mantissa(1 + Below(20)) + Exponent(Chance(2) ? Between(5100, 5140) * Sign() : 0);
        if (Chance(2)) token = Mantissa(1 + Below(5)) + HugeExponent();
        break;
      case 6:  // no nonzero digit
        token = std::string(Below(4), '0') + (Chance(2) ? "." : "") + std::string(Below(3), '0') +
                (Chance(3) ? "" : Exponent(Between(-6000, 6000)));
        if (token.empty()) token = "0";
        break;
      case 7:  // the alphabet of the form, in any order
        token = FromAlphabet("0123456789.eE+-", 1 + Below(12));
        break;
      default:  // a well-formed token with one fault
        token = Broken(Mantissa(1 + Below(20)) + MaybeExponent(Between(-50, 50)));
        break;
    }
    if (Chance(3)) token.insert(0, 1, Chance(2) ? '-' : '+');
    if (token.size() > console::kRealTokenLimit) token.resize(console::kRealTokenLimit);
    return token;
  }

  // A real token at the edges of the short decimal that the real reader converts where it
  // stands: 1 to 21 digits (exact in 64 bits up to 19, and at 19 beyond 2^63 too), leading
  // zeros, a '.' anywhere or nowhere, an exponent that puts the decimal exponent near 32 in
  // size or that has up to eight digits, a sign; now and then one byte too many.
  std::string ShortDecimalToken() {
    const std::size_t count = 1 + Below(21);
    std::string token;
    if (Chance(4)) {
      token = "9" + Digits(count - 1);
    } else if (Chance(3)) {
      const std::size_t zeros = Below(count + 1);
      token = std::string(zeros, '0') + Digits(count - zeros);
    } else {
      token = Digits(count);
    }
    std::int64_t fraction = 0;
    if (!Chance(4)) {
      const std::size_t point = Below(count + 1);
      token.insert(point, 1, '.');
      fraction = static_cast<std::int64_t>(count - point);
    }
    if (Chance(2)) {
      const std::int64_t e = Chance(2) ? Between(-34, 34) : Sign() * Between(29, 34);
      std::string exponent = Exponent(e + fraction);
      if (Chance(8)) exponent.insert(exponent.find_first_of("0123456789"), Below(8), '0');
      token += exponent;
    }
    if (Chance(3)) token.insert(0, 1, Chance(2) ? '-' : '+');
    if (Chance(12)) token += ".eE+-0x"[Below(7)];
    return token;
  }

  // An integer token of at most 32 bytes.
  std::string IntegerToken() {
    std::string token;
    switch (Below(6)) {
      case 0:  // decimal anywhere in the range
        token = std::to_string(static_cast<std::int64_t>(Between(INT32_MIN, INT32_MAX)));
        break;
      case 1: {  // decimal at the limits, with leading zeros
        const std::int64_t edge = Chance(2) ? INT32_MAX : INT32_MIN;
        const std::int64_t value = edge + Between(-3, 3);
        token = (value < 0 ? "-" : "") + std::string(Below(4), '0') +
                std::to_string(value < 0 ? -value : value);
        break;
      }
      case 2: {  // hexadecimal, with every prefix and the patterns at the limits
        static constexpr std::uint64_t kEdges[] = {0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0x100000000,
                                                   0};
        std::uint64_t value = Chance(2) ? kEdges[Below(5)] + Between(-2, 2) : Next() >> Below(64);
        static constexpr const char* kPrefixes[] = {"$", "x", "X", "0x", "0X"};
        token = std::string(kPrefixes[Below(5)]) + std::string(Below(3), '0') + Hex(value);
        break;
      }
      case 3:  // the alphabet of the forms, in any order
        token = FromAlphabet("0123456789aAfFgxX$+-.", 1 + Below(10));
        break;
      default:
        token = Broken(std::to_string(Below(100000)));
        break;
    }
    if (Chance(3)) token.insert(0, 1, Chance(2) ? '-' : '+');
    if (token.size() > console::kIntegerTokenLimit) token.resize(console::kIntegerTokenLimit);
    return token;
  }

  // A run of blank bytes: spaces, tabs, line ends and other control bytes.
  std::string Blanks(std::size_t maxLength) {
    static constexpr char kBlanks[] = {' ',  ' ',  ' ',    '\t',   '\r',
                                       '\n', '\0', '\x01', '\x1F', '\x20'};
    std::string blanks;
    for (std::size_t n = Below(maxLength + 1); n > 0; --n) blanks += kBlanks[Below(sizeof kBlanks)];
    return blanks;
  }

  std::uint64_t Below(std::uint64_t n) { return Next() % n; }
  bool Chance(int oneIn) { return Below(static_cast<std::uint64_t>(oneIn)) == 0; }
  std::uint64_t Next() { return random_(); }

 private:
  std::int64_t Between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(high - low) + 1));
  }
  int Sign() { return Chance(2) ? -1 : 1; }

  std::string Digits(std::size_t count) {
    std::string digits;
    for (std::size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + Below(10));
    return digits;
  }

  // `count` digits, with a point somewhere or nowhere.
  std::string Mantissa(std::size_t count) {
    std::string digits = Digits(count);
    if (Chance(3)) return digits;
    digits.insert(Below(count + 1), 1, '.');
    return digits;
  }

  std::string Exponent(std::int64_t value) {
    std::string text = Chance(2) ? "e" : "E";
    if (value < 0) {
      text += '-';
    } else if (Chance(3)) {
      text += '+';
    }
    return text + std::string(Below(3), '0') + std::to_string(value < 0 ? -value : value);
  }
  std::string MaybeExponent(std::int64_t value) { return Chance(2) ? Exponent(value) : ""; }

  std::string HugeExponent() {
    std::string text = Chance(2) ? "e-" : "e";
    text += std::string(Below(10), '0');
    text += static_cast<char>('1' + Below(9));
    return text + Digits(8 + Below(30));
  }

  // A mantissa with a nonzero leading digit and an exponent that puts its value near 10^decade.
  std::string ScaledToDecade(std::int64_t decade) {
    const std::size_t count = 1 + Below(25);
    std::string digits = static_cast<char>('1' + Below(9)) + Digits(count - 1);
    std::size_t point = count;
    if (Chance(2)) {
      point = Below(count + 1);
      digits.insert(point, 1, '.');
    }
    // The value is about 10^(point - 1 + exponent).
    return digits + Exponent(decade - static_cast<std::int64_t>(point) + 1);
  }

  std::string FromAlphabet(const char* alphabet, std::size_t count) {
    const std::string letters(alphabet);
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += letters[Below(letters.size())];
    return text;
  }

  std::string Hex(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEFabcdef";
    std::string text;
    do {
      const std::uint64_t digit = value % 16;
      text.insert(0, 1, kDigits[digit >= 10 && Chance(2) ? digit + 6 : digit]);
      value /= 16;
    } while (value != 0);
    return text;
  }

  // One byte inserted, replaced or dropped, or the token cut short.
  std::string Broken(std::string token) {
    static constexpr char kBytes[] =
        ".eE+-,$x \x7F\x80\xFF"
        "a0";
    const char byte = kBytes[Below(sizeof kBytes - 1)];
    const std::size_t at = Below(token.size() + 1);
    switch (Below(4)) {
      case 0:
        token.insert(at, 1, byte);
        break;
      case 1:
        if (at < token.size()) token[at] = byte;
        break;
      case 2:
        if (at < token.size()) token.erase(at, 1);
        break;
      default:
        token.resize(at);
        break;
    }
    return token.empty() ? std::string(1, byte) : token;
  }

  std::mt19937_64 random_;
};

}  // namespace number_tokens_test
