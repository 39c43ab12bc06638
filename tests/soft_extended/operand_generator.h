// Random operands for checking the software extended format against the x87, biased to where
// the arithmetic is hard: the overflow and denormal thresholds of the extended format and of
// double, results exactly halfway between two neighbours, cancellation, large exponent gaps,
// zeros of both signs, infinities and NaNs, and integers near 2^63 and 2^64.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <utility>

#include "console/conversions/extended/soft_shortcuts.h"
#include "console/conversions/extended/wide_arithmetic.h"

namespace soft_extended_test {

using console::SoftExtended;

enum class Kind {
  kAdd,
  kSub,
  kMul,
  kDiv,
  kFromInt64,
  kFromUint64,
  kFromDouble,
  kToDouble,
  kCompare,
  kSumOfDoubles,
  kIntegerTimesPowerOfTen,
  kIntegerOverPowerOfTen,
};

inline constexpr Kind kAllKinds[] = {Kind::kAdd,
                                     Kind::kSub,
                                     Kind::kMul,
                                     Kind::kDiv,
                                     Kind::kFromInt64,
                                     Kind::kFromUint64,
                                     Kind::kFromDouble,
                                     Kind::kToDouble,
                                     Kind::kCompare,
                                     Kind::kSumOfDoubles,
                                     Kind::kIntegerTimesPowerOfTen,
                                     Kind::kIntegerOverPowerOfTen};

inline const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kAdd:
      return "add";
    case Kind::kSub:
      return "sub";
    case Kind::kMul:
      return "mul";
    case Kind::kDiv:
      return "div";
    case Kind::kFromInt64:
      return "from_int64";
    case Kind::kFromUint64:
      return "from_uint64";
    case Kind::kFromDouble:
      return "from_double";
    case Kind::kToDouble:
      return "to_double";
    case Kind::kCompare:
      return "compare";
    case Kind::kSumOfDoubles:
      return "sum_of_doubles";
    case Kind::kIntegerTimesPowerOfTen:
      return "integer_times_power";
    case Kind::kIntegerOverPowerOfTen:
      return "integer_over_power";
  }
  return "?";
}

// Exponent fields and significands of the extended format, and of double.
inline constexpr int kBias = console::kExtendedExponentBias;
inline constexpr int kMaxFiniteField = 0x7FFE;
inline constexpr int kSpecialField = console::kExtendedExponentMask;
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
inline constexpr int kDoubleBias = 1023;
inline constexpr int kDoubleFractionBits = 52;
// Fields of the extended format whose values round to the double's largest binade, and to the
// double's denormals.
inline constexpr int kDoubleTopField = kBias + kDoubleBias;
inline constexpr int kDoubleMinNormalField = kBias - kDoubleBias + 1;

// xoshiro256**, seeded through splitmix64: fast, and the same sequence for a seed everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) {
    for (std::uint64_t& word : state_) word = SplitMix(seed);
  }

  std::uint64_t Next() {
    const std::uint64_t result = Rotate(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotate(state_[3], 45);
    return result;
  }

  // Uniform in [0, n), n > 0.
  std::uint64_t Below(std::uint64_t n) {
    return console::wide_arithmetic::FullProduct(Next(), n).high;
  }
  int Between(int low, int high) { return low + static_cast<int>(Below(high - low + 1)); }
  bool OneIn(std::uint64_t n) { return Below(n) == 0; }

  static std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
  }

 private:
  static std::uint64_t Rotate(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t state_[4];
};

class OperandGenerator {
 public:
  // Each kind draws from its own sequence, so that a kind's cases do not depend on which
  // other kinds run.
  OperandGenerator(std::uint64_t seed, Kind kind)
      : random_(seed ^ (0xD1B54A32D192ED03 * (static_cast<std::uint64_t>(kind) + 1))) {}

  // The two operands of an operation or comparison.
  std::pair<SoftExtended, SoftExtended> Pair(Kind kind) {
    if (random_.OneIn(3)) return {Value(), Value()};
    switch (kind) {
      case Kind::kAdd:
      case Kind::kSub:
        return SumPair();
      case Kind::kMul:
        return ProductPair();
      case Kind::kDiv:
        return QuotientPair();
      default:
        return ComparePair();
    }
  }

  // Any extended value.
  SoftExtended Value() {
    const bool negative = random_.OneIn(2);
    switch (random_.Below(16)) {
      case 0:
        return Special(negative);
      case 1:
        return Denormal(negative);
      case 2:  // near overflow
        return Make(negative, kMaxFiniteField - random_.Between(0, 130), Significand());
      case 3:  // just above the denormals
        return Make(negative, random_.Between(1, 131), Significand());
      case 4:
      case 5:
        return Make(negative, random_.Between(1, kMaxFiniteField), Significand());
      case 6:  // where a double overflows or becomes denormal
        return Make(negative,
                    random_.OneIn(2) ? kDoubleTopField + random_.Between(-3, 3)
                                     : kDoubleMinNormalField - random_.Between(-3, 70),
                    Significand());
      default:  // magnitudes close enough to interact in sums
        return Make(negative, kBias + random_.Between(-70, 70), Significand());
    }
  }

  std::int64_t Int64() {
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const auto signedValue = [&](std::uint64_t magnitude) {
      const auto value = static_cast<std::int64_t>(magnitude & (kIntegerBit - 1));
      return random_.OneIn(2) ? -value : value;
    };
    switch (random_.Below(6)) {
      case 0:
        return static_cast<std::int64_t>(random_.Next());
      case 1:
        return signedValue(random_.Next() >> random_.Below(64));
      case 2:
        return random_.OneIn(2) ? kMin + static_cast<std::int64_t>(random_.Below(1000))
                                : kMax - static_cast<std::int64_t>(random_.Below(1000));
      case 3:
        return signedValue((std::uint64_t{1} << random_.Below(63)) + random_.Below(5) - 2);
      case 4:
        return random_.Between(-1000, 1000);
      default:
        return signedValue(Run(1 + random_.Below(63)) << random_.Below(8));
    }
  }

  std::uint64_t Uint64() {
    switch (random_.Below(6)) {
      case 0:
        return random_.Next();
      case 1:
        return random_.Next() >> random_.Below(64);
      case 2:
        return random_.OneIn(2) ? ~std::uint64_t{0} - random_.Below(1000)
                                : kIntegerBit + random_.Below(1000) - 500;
      case 3:
        return (std::uint64_t{1} << random_.Below(64)) + random_.Below(5) - 2;
      case 4:
        return random_.Below(1001);
      default:
        return Run(1 + random_.Below(64)) << random_.Below(8);
    }
  }

  // The bits of a double.
  std::uint64_t DoubleBits() {
    const std::uint64_t sign = random_.OneIn(2) ? kIntegerBit : 0;
    constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kDoubleFractionBits) - 1;
    std::uint64_t field = 0;
    std::uint64_t fraction = (Significand() >> 11) & kFractionMask;
    switch (random_.Below(8)) {
      case 0:  // zeros and denormals
        fraction = random_.OneIn(8) ? 0 : fraction >> random_.Below(53);
        break;
      case 1:  // infinities, quiet and signalling NaNs
        field = 0x7FF;
        if (random_.OneIn(4)) fraction = 0;
        if (random_.OneIn(2)) fraction &= ~(std::uint64_t{1} << 51);
        if (random_.OneIn(4)) fraction = std::uint64_t{1} << random_.Below(52);
        break;
      case 2:
        field = random_.OneIn(2) ? 1 + random_.Below(3) : 0x7FE - random_.Below(3);
        break;
      default:
        field = random_.Below(0x800);
        break;
    }
    return sign | (field << kDoubleFractionBits) | fraction;
  }

  // Two doubles to be added, as their bits: any two doubles; and mostly two normal ones whose
  // exponents lie from 0 to 70 apart, with the smaller's bits below the 64th bit of the sum
  // (which lies in the larger's binade, one above or one below) often exactly half of it or
  // next to that; a power of two with a smaller one of either sign, whose difference falls into
  // the binade below; nearly equal magnitudes of opposite signs; sums near overflow, near
  // 2^-960 and among the denormals; and decimals as a running sum meets them.
  std::pair<std::uint64_t, std::uint64_t> DoublePair() {
    constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kDoubleFractionBits) - 1;
    const auto make = [](bool negative, int field, std::uint64_t fraction) {
      return (negative ? kIntegerBit : 0) |
             (static_cast<std::uint64_t>(field) << kDoubleFractionBits) |
             (fraction & kFractionMask);
    };
    const auto fraction = [&] { return (Significand() >> 11) & kFractionMask; };
    const auto gapPair = [&](int largerField, std::uint64_t largerFraction) {
      const int gap = random_.Between(0, 70);
      const int field = largerField - gap > 1 ? largerField - gap : 1;
      std::uint64_t smaller = fraction();
      const int dropped = gap - 11 + random_.Between(-1, 1);
      if (dropped >= 1 && dropped <= kDoubleFractionBits && !random_.OneIn(4)) {
        smaller = WithLowBits(smaller | kIntegerBit, dropped) & kFractionMask;
      }
      return std::pair{make(random_.OneIn(2), largerField, largerFraction),
                       make(random_.OneIn(2), field, smaller)};
    };
    std::pair<std::uint64_t, std::uint64_t> pair;
    switch (random_.Below(10)) {
      case 0:
        pair = {DoubleBits(), DoubleBits()};
        break;
      case 1:  // a power of two and a smaller value
        pair = gapPair(random_.Between(2, 0x7FE), 0);
        break;
      case 2: {  // nearly equal magnitudes, opposite signs
        const std::uint64_t larger = make(random_.OneIn(2), random_.Between(1, 0x7FE), fraction());
        const std::uint64_t delta =
            random_.OneIn(2) ? random_.Below(4) : Run(random_.Below(40) + 1);
        std::uint64_t smaller = random_.OneIn(2) ? larger - delta : larger + delta;
        if (((smaller >> kDoubleFractionBits) & 0x7FF) == 0x7FF) smaller = larger;
        pair = {larger, smaller ^ kIntegerBit};
        break;
      }
      case 3:  // near overflow
        pair = gapPair(0x7FE - random_.Between(0, 3), fraction());
        break;
      case 4:  // sums near 2^-960, where the fast way ends, and among the denormals
        pair = gapPair(random_.OneIn(2) ? random_.Between(55, 70) : random_.Between(1, 60),
                       fraction());
        break;
      case 5: {  // a running sum of decimals and the next decimal
        const auto decimal = [&](int digits, int decimals) {
          return static_cast<double>(random_.Below(Power(10, digits))) /
                 static_cast<double>(Power(10, decimals));
        };
        const double sum = decimal(random_.Between(1, 15), random_.Between(0, 6));
        const double next = decimal(random_.Between(1, 10), random_.Between(0, 6));
        pair = {std::bit_cast<std::uint64_t>(sum),
                std::bit_cast<std::uint64_t>(random_.OneIn(2) ? next : -next)};
        break;
      }
      default:
        pair = gapPair(random_.Between(1, 0x7FE), fraction());
        break;
    }
    if (random_.OneIn(2)) std::swap(pair.first, pair.second);
    return pair;
  }

  // An integer 0 < m < 2^64 and a power 0 <= k < 28 (10^k held exactly) for the product or
  // quotient of m and 10^k: the digits of a short decimal; for a product, odd m whose product
  // with 5^k has 65 or 66 bits, so that the bits dropped are often exactly half; for a
  // quotient, multiples of 5^k and their neighbours, whose quotients are exact or just off a
  // whole number; and m near 2^63 and 2^64, or of any size.
  std::pair<std::uint64_t, int> IntegerAndPower(bool product) {
    const int k = random_.Between(0, 27);
    const std::uint64_t fivePower = Power(5, k);
    const int fiveBits = 64 - __builtin_clzll(fivePower);
    std::uint64_t m = 0;
    switch (random_.Below(5)) {
      case 0:
        m = random_.Below(Power(10, random_.Between(1, 18)));
        break;
      case 1:
        if (product) {
          const int bits = random_.Between(65, 66) - fiveBits + random_.Between(-1, 0);
          m = bits >= 2 && bits <= 63 ? WholeNumber(bits) >> (64 - bits) : random_.Next() >> 1;
        } else {
          const std::uint64_t multiple = random_.Below((kIntegerBit - 1) / fivePower) * fivePower;
          m = multiple + random_.Below(5) - 2;
        }
        break;
      case 2:
        m = (random_.OneIn(2) ? kIntegerBit : 0) - 1 - random_.Below(1000);
        break;
      default:
        m = random_.Next() >> random_.Between(0, 63);
        break;
    }
    if (m == 0) m = 1 + random_.Below(kIntegerBit);
    return {m, k};
  }

  bool Negative() { return random_.OneIn(2); }

  // A value to be stored as a double: mostly near the double's overflow and denormal
  // thresholds, with the bits that the store drops often exactly halfway.
  SoftExtended ValueForDouble() {
    const bool negative = random_.OneIn(2);
    int field = 0;
    switch (random_.Below(8)) {
      case 0:
        return random_.OneIn(2) ? Special(negative) : Denormal(negative);
      case 1:
        field = kDoubleTopField + random_.Between(-2, 2);
        break;
      case 2:
      case 3:  // the double denormals, where fewer bits are kept
        field = kDoubleMinNormalField - random_.Between(-2, 54);
        break;
      case 4:  // around half the smallest double denormal
        field = kDoubleMinNormalField - 52 - random_.Between(0, 3);
        break;
      case 5:
        return Value();
      default:
        field = random_.Between(kDoubleMinNormalField, kDoubleTopField);
        break;
    }
    // The store keeps 53 bits, fewer below the normal range: the others are dropped.
    int dropped = 11;
    if (field < kDoubleMinNormalField) dropped += kDoubleMinNormalField - field;
    std::uint64_t significand = Significand();
    if (dropped < 64) significand = WithLowBits(significand, dropped);
    return Make(negative, field, significand);
  }

 private:
  static std::uint64_t Power(std::uint64_t base, int exponent) {
    std::uint64_t power = 1;
    for (int i = 0; i < exponent; ++i) power *= base;
    return power;
  }

  // A run of `length` one bits at the bottom, 1 <= length <= 64.
  static std::uint64_t Run(std::uint64_t length) { return ~std::uint64_t{0} >> (64 - length); }

  // A significand with its integer bit set.
  std::uint64_t Significand() {
    switch (random_.Below(8)) {
      case 0:  // a power of two
        return kIntegerBit;
      case 1:  // a few bits set
        return kIntegerBit | (std::uint64_t{1} << random_.Below(63)) |
               (random_.OneIn(2) ? std::uint64_t{1} << random_.Below(63) : 0);
      case 2:  // ones from the top
        return ~std::uint64_t{0} << random_.Below(64);
      case 3:  // the integer bit and ones at the bottom
        return kIntegerBit | Run(1 + random_.Below(63));
      case 4:  // a whole number of few bits, so that products and quotients come out exact
        return WholeNumber(1 + static_cast<int>(random_.Below(64)));
      default:
        return kIntegerBit | random_.Next();
    }
  }

  // An odd whole number of `bits` significant bits, moved up to the integer bit.
  std::uint64_t WholeNumber(int bits) {
    const std::uint64_t value =
        (random_.Next() >> (64 - bits)) | 1 | (std::uint64_t{1} << (bits - 1));
    return value << (64 - bits);
  }

  // The significand with its lowest `dropped` bits (1 <= dropped <= 63) set to exactly half of
  // their place, half plus or minus one, zero, all ones, or left random.
  std::uint64_t WithLowBits(std::uint64_t significand, int dropped) {
    const std::uint64_t mask = Run(dropped);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    std::uint64_t low = significand & mask;
    switch (random_.Below(6)) {
      case 0:
      case 1:
        low = half;
        break;
      case 2:
        low = half + 1;
        break;
      case 3:
        low = half - 1;
        break;
      case 4:
        low = random_.OneIn(2) ? 0 : mask;
        break;
      default:
        break;
    }
    return (significand & ~mask) | low | kIntegerBit;
  }

  SoftExtended Special(bool negative) {
    switch (random_.Below(8)) {
      case 0:
        return Make(negative, 0, 0);
      case 1:
        return Make(negative, kSpecialField, kIntegerBit);
      case 2:  // quiet NaN
        return Make(negative, kSpecialField, kIntegerBit | kQuietBit | Payload());
      case 3: {  // signalling NaN
        const std::uint64_t payload = Payload();
        return Make(negative, kSpecialField, kIntegerBit | (payload == 0 ? 1 : payload));
      }
      case 4:  // the default NaN, and the same significand with the sign clear
        return Make(negative, kSpecialField, kIntegerBit | kQuietBit);
      case 5:
        return Make(negative, kMaxFiniteField, ~std::uint64_t{0});
      case 6:
        return Make(negative, 1, kIntegerBit);
      default:
        return Make(negative, 0, 1);
    }
  }

  // NaN payload bits below the quiet bit.
  std::uint64_t Payload() {
    switch (random_.Below(4)) {
      case 0:
        return 0;
      case 1:
        return std::uint64_t{1} << random_.Below(62);
      default:
        return random_.Next() & (kQuietBit - 1);
    }
  }

  SoftExtended Denormal(bool negative) {
    const std::uint64_t significand = Significand() >> random_.Between(1, 63);
    return Make(negative, 0, significand == 0 ? 1 : significand);
  }

  // The value with this significand and exponent field; a field below 1 gives the denormal (or
  // zero) that a right shift of the significand makes, one above the range the largest field.
  static SoftExtended Make(bool negative, int field, std::uint64_t significand) {
    if (field > kSpecialField) field = kMaxFiniteField;
    if (field < 1 && significand >= kIntegerBit) {
      const int shift = 1 - field;
      significand = shift >= 64 ? 0 : significand >> shift;
      field = 0;
    }
    return SoftExtended::FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field),
                                  significand);
  }

  static int Field(SoftExtended x) { return x.SignAndExponent() & 0x7FFF; }

  static SoftExtended WithSign(SoftExtended x, bool negative) {
    return SoftExtended::FromBits(
        static_cast<std::uint16_t>((x.SignAndExponent() & 0x7FFF) | (negative ? 0x8000 : 0)),
        x.Significand());
  }

  SoftExtended FiniteNormal() {
    return Make(random_.OneIn(2), kBias + random_.Between(-70, 70), Significand());
  }

  std::pair<SoftExtended, SoftExtended> SumPair() {
    const bool negative = random_.OneIn(2);
    SoftExtended a = random_.OneIn(4) ? Value() : FiniteNormal();
    if (!IsFinite(a) || Field(a) == 0) a = FiniteNormal();
    const int field = Field(a);
    switch (random_.Below(7)) {
      case 0:  // any gap: alignment, sticky bits, an operand far below the other's last place
        return {a, Make(negative, field - random_.Between(0, 140), Significand())};
      case 1: {  // half of a's last place, or near it: ties and their neighbours
        const std::uint64_t significands[] = {kIntegerBit, kIntegerBit | 1, ~std::uint64_t{0},
                                              kIntegerBit | kQuietBit};
        return {a, Make(negative, field - random_.Between(63, 66), significands[random_.Below(4)])};
      }
      case 2: {  // nearly equal magnitudes: cancellation
        const std::uint64_t delta =
            random_.OneIn(2) ? random_.Below(4) : Run(random_.Below(40) + 1);
        const std::uint64_t significand =
            random_.OneIn(2) ? a.Significand() + delta : a.Significand() - delta;
        return {a, Make(negative, field - static_cast<int>(random_.Below(2)),
                        significand | kIntegerBit)};
      }
      case 3:  // the same magnitude: x − x and x + (−x)
        return {a, WithSign(a, negative)};
      case 4:  // both near or among the denormals
        return {Make(random_.OneIn(2), random_.Between(-64, 66), Significand()),
                Make(negative, random_.Between(-64, 66), Significand())};
      case 5:  // both near overflow
        return {Make(random_.OneIn(2), kMaxFiniteField - random_.Between(0, 66), Significand()),
                Make(negative, kMaxFiniteField - random_.Between(0, 66), Significand())};
      default:  // NaNs of both kinds, with payloads that tie or differ in a bit
        return NanPair();
    }
  }

  std::pair<SoftExtended, SoftExtended> ProductPair() {
    const bool negativeA = random_.OneIn(2);
    const bool negativeB = random_.OneIn(2);
    // Fields whose sum puts the product at `resultField`: x × y has the field fx + fy − bias,
    // or one more.
    const auto splitFields = [&](int resultField) {
      const int total = resultField + kBias;
      const int low = total - kMaxFiniteField > 1 ? total - kMaxFiniteField : 1;
      const int high = total - 1 < kMaxFiniteField ? total - 1 : kMaxFiniteField;
      const int fieldA = random_.Between(low, high);
      return std::pair<int, int>{fieldA, total - fieldA};
    };
    switch (random_.Below(6)) {
      case 0:
      case 1: {  // a product among the denormals or just above them
        const auto [fieldA, fieldB] = splitFields(random_.Between(-68, 2));
        return {Make(negativeA, fieldA, Significand()), Make(negativeB, fieldB, Significand())};
      }
      case 2: {  // a product near overflow
        const auto [fieldA, fieldB] = splitFields(kMaxFiniteField + random_.Between(-2, 1));
        return {Make(negativeA, fieldA, Significand()), Make(negativeB, fieldB, Significand())};
      }
      case 3: {  // whole numbers whose product has one or two bits more than the result keeps,
                 // which makes ties: at the last place of a normal, or of a denormal
        const bool tiny = random_.OneIn(2);
        const int resultField = tiny ? random_.Between(-62, 0) : kBias + random_.Between(-70, 70);
        const int kept = tiny ? 63 + resultField : 64;
        const int bits = kept + 1 + static_cast<int>(random_.Below(2));
        const int bitsA =
            random_.Between(bits - 64 > 1 ? bits - 64 : 1, bits - 1 < 64 ? bits - 1 : 64);
        const auto [fieldA, fieldB] = splitFields(resultField);
        return {Make(negativeA, fieldA, WholeNumber(bitsA)),
                Make(negativeB, fieldB, WholeNumber(bits - bitsA))};
      }
      case 4:  // a denormal times a large value
        return {Denormal(negativeA),
                Make(negativeB, kBias + random_.Between(0, 16383), Significand())};
      default:
        return random_.OneIn(2) ? NanPair() : std::pair{Special(negativeA), Value()};
    }
  }

  std::pair<SoftExtended, SoftExtended> QuotientPair() {
    const bool negativeA = random_.OneIn(2);
    const bool negativeB = random_.OneIn(2);
    // Fields whose difference puts the quotient at `resultField`: x ÷ y has the field
    // fx − fy + bias, or one less.
    const auto splitFields = [&](int resultField) {
      const int difference = resultField - kBias;
      const int low = 1 - difference > 1 ? 1 - difference : 1;
      const int high = kMaxFiniteField - difference < kMaxFiniteField ? kMaxFiniteField - difference
                                                                      : kMaxFiniteField;
      const int fieldB = random_.Between(low, high);
      return std::pair<int, int>{fieldB + difference, fieldB};
    };
    const auto resultField = [&] {
      switch (random_.Below(3)) {
        case 0:
          return random_.Between(-66, 2);
        case 1:
          return kMaxFiniteField + random_.Between(-2, 1);
        default:
          return kBias + random_.Between(-70, 70);
      }
    };
    switch (random_.Below(6)) {
      case 5:
        return PowerOfTenDivisorPair(negativeA, negativeB, resultField());
      case 0: {  // an exact quotient of whole numbers, or one a last place away from it
        const int bitsQ = random_.Between(1, 40);
        const int bitsD = random_.Between(1, 64 - bitsQ);
        const std::uint64_t q = WholeNumber(bitsQ) >> (64 - bitsQ);
        const std::uint64_t d = WholeNumber(bitsD) >> (64 - bitsD);
        const std::uint64_t product = q * d;
        const int shift = __builtin_clzll(product);
        std::uint64_t dividend = product << shift;
        if (random_.OneIn(2)) dividend += random_.OneIn(2) ? 1 : -1;
        const auto [fieldA, fieldB] = splitFields(resultField());
        return {Make(negativeA, fieldA, dividend | kIntegerBit),
                Make(negativeB, fieldB, d << __builtin_clzll(d))};
      }
      case 1: {  // small divisors: powers of two, 3, 5, 7, 9
        const std::uint64_t divisors[] = {kIntegerBit, 0xC000000000000000, 0xA000000000000000,
                                          0xE000000000000000, 0x9000000000000000};
        const auto [fieldA, fieldB] = splitFields(resultField());
        return {Make(negativeA, fieldA, Significand()),
                Make(negativeB, fieldB, divisors[random_.Below(5)])};
      }
      case 2: {
        const auto [fieldA, fieldB] = splitFields(resultField());
        return {Make(negativeA, fieldA, Significand()), Make(negativeB, fieldB, Significand())};
      }
      case 3: {  // equal magnitudes, and denormal operands
        const SoftExtended a = Value();
        return random_.OneIn(2) ? std::pair{a, WithSign(a, negativeB)}
                                : std::pair{Denormal(negativeA), Value()};
      }
      default:
        return random_.OneIn(2) ? NanPair() : std::pair{Special(negativeA), Special(negativeB)};
    }
  }

  // A divisor 10^k held exactly (k up to 27, 5^27 < 2^63), as the conversions divide by it,
  // and a dividend that puts the quotient at `resultField` or one below: a significand of any
  // kind, a whole number of up to 14 digits as a short decimal gathers it, or a multiple of
  // 5^k, whose quotient is exact.
  std::pair<SoftExtended, SoftExtended> PowerOfTenDivisorPair(bool negativeA, bool negativeB,
                                                              int resultField) {
    const int k = random_.Between(0, 27);
    std::uint64_t fivePower = 1;
    for (int i = 0; i < k; ++i) fivePower *= 5;
    const int fiveShift = __builtin_clzll(fivePower);
    // 10^k = 5^k × 2^k: the field of its leading bit.
    const int powerField = kBias + 63 - fiveShift + k;
    std::uint64_t dividend = 0;
    switch (random_.Below(3)) {
      case 0:
        dividend = Significand();
        break;
      case 1:
        dividend = 1 + random_.Below(100'000'000'000'000);
        break;
      default: {
        const int room = fiveShift > 1 ? fiveShift - 1 : 1;
        dividend = fivePower * (1 + random_.Below(std::uint64_t{1} << room));
        if (dividend == 0) dividend = fivePower;
        break;
      }
    }
    dividend <<= __builtin_clzll(dividend);
    return {Make(negativeA, resultField + powerField - kBias, dividend),
            Make(negativeB, powerField, fivePower << fiveShift)};
  }

  std::pair<SoftExtended, SoftExtended> ComparePair() {
    const SoftExtended a = Value();
    switch (random_.Below(5)) {
      case 0:
        return {a, a};
      case 1:
        return {a, -a};
      case 2: {  // a neighbour: one last place away, or the same significand one binade away
        const int field = Field(a);
        if (random_.OneIn(2)) {
          const std::uint64_t significand = a.Significand() + (random_.OneIn(2) ? 1 : -1);
          // Kept canonical: a normal keeps its integer bit, a denormal that reaches it is normal.
          if (field == 0 && significand >= kIntegerBit)
            return {a, Make(SignBit(a), 1, significand)};
          return {a, Make(SignBit(a), field, field == 0 ? significand : significand | kIntegerBit)};
        }
        return {a, field >= 1 && field < kMaxFiniteField
                       ? Make(SignBit(a), field + 1, a.Significand())
                       : a};
      }
      case 3:  // zeros, denormals, infinities and NaNs against each other
        return {Special(random_.OneIn(2)),
                random_.OneIn(2) ? Special(random_.OneIn(2)) : Denormal(random_.OneIn(2))};
      default:
        return {a, Value()};
    }
  }

  std::pair<SoftExtended, SoftExtended> NanPair() {
    const SoftExtended a = Make(random_.OneIn(2), kSpecialField,
                                kIntegerBit | (random_.OneIn(2) ? kQuietBit : 0) | Payload());
    std::uint64_t significand = a.Significand();
    switch (random_.Below(3)) {
      case 0:
        significand ^= kQuietBit;
        break;
      case 1:
        significand ^= std::uint64_t{1} << random_.Below(62);
        break;
      default:
        break;
    }
    if ((significand << 1) == 0) significand |= 1;  // a NaN, not infinity
    const SoftExtended b = Make(random_.OneIn(2), kSpecialField, significand);
    return random_.OneIn(2) ? std::pair{a, b} : std::pair{b, a};
  }

  Random random_;
};

}  // namespace soft_extended_test
