// The software extended format against the x87 itself, bit for bit: the operands of the
// generator, in batches, through the hardware's long double and through SoftExtended, and every
// result compared in all its bits (NaNs too). x86-64 only.
#pragma once

#if !defined(__x86_64__)
#error "the x87 differential needs an x86-64 processor"
#endif

#include <cfloat>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "console/base/byte_order.h"
#include "console/base/codes.h"
#include "console/conversions/extended/soft_shortcuts.h"
#include "tests/soft_extended/operand_generator.h"

static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 80-bit extended format");

namespace soft_extended_test {

// As the programs set the unit up: reinitialised, then 64-bit precision, rounding to nearest,
// and all six exception masks set.
inline void LoadX87ControlWord() {
  constexpr std::uint16_t kAllExceptionsMasked = 0x3F;
  const std::uint16_t controlWord =
      static_cast<std::uint16_t>(console::kStartupControlWord | kAllExceptionsMasked);
  __asm__ volatile("fninit\n\tfldcw %0" : : "m"(controlWord));
}

// The x87's ten bytes in memory: the significand, then the sign and exponent, each least
// significant byte first.
inline long double ToHardware(SoftExtended x) {
  long double value = 0;
  auto* const bytes = reinterpret_cast<unsigned char*>(&value);
  console::StoreLittleEndian(bytes, x.Significand());
  console::StoreLittleEndian(bytes + 8, x.SignAndExponent());
  return value;
}

inline SoftExtended FromHardware(long double value) {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(&value);
  return SoftExtended::FromBits(console::LoadLittleEndian<std::uint16_t>(bytes + 8),
                                console::LoadLittleEndian<std::uint64_t>(bytes));
}

// The operands pass through memory the compiler cannot see into, so that the hardware, and not
// the compiler's constant folding, computes every result.
template <typename T>
inline T Opaque(T value) {
  __asm__ volatile("" : "+m"(value));
  return value;
}

// The six comparisons as bits: ==, !=, <, <=, >, >=.
template <typename T>
inline std::uint64_t Relations(T a, T b) {
  return std::uint64_t{a == b} | std::uint64_t{a != b} << 1 | std::uint64_t{a < b} << 2 |
         std::uint64_t{a <= b} << 3 | std::uint64_t{a > b} << 4 | std::uint64_t{a >= b} << 5;
}

inline long double HardwareSum(long double a, long double b) { return Opaque(a) + Opaque(b); }
inline long double HardwareDifference(long double a, long double b) {
  return Opaque(a) - Opaque(b);
}
inline long double HardwareProduct(long double a, long double b) { return Opaque(a) * Opaque(b); }
inline long double HardwareQuotient(long double a, long double b) { return Opaque(a) / Opaque(b); }
inline long double HardwareFromDouble(double value) {
  return static_cast<long double>(Opaque(value));
}
inline double HardwareToDouble(long double value) { return static_cast<double>(Opaque(value)); }

inline std::string Hex(SoftExtended x) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64, x.SignAndExponent(), x.Significand());
  return text;
}

inline std::string Hex(std::uint64_t bits) {
  char text[24];
  std::snprintf(text, sizeof text, "%016" PRIX64, bits);
  return text;
}

struct Tally {
  std::uint64_t agreed = 0;
  std::uint64_t total = 0;
  std::vector<std::string> mismatches;  // the first few, with their operands in hex
};

// One operation's case: the operands (a, b for the binary kinds and comparisons, a for the
// store to double, `input` for the loads from an integer or a double, `input` and `other` for
// the sum of two doubles, and for an integer m with its power of ten k and sign, m, k and
// `negative`) and the two results.
struct Case {
  SoftExtended a;
  SoftExtended b;
  std::uint64_t input = 0;
  std::uint64_t other = 0;
  int k = 0;
  bool negative = false;
};

// A result in a form compared bit for bit: an extended value's significand and sign and
// exponent, or a double's bits, or the comparison bits, in `low`.
struct Outcome {
  std::uint64_t low = 0;
  std::uint16_t high = 0;
  bool operator==(const Outcome&) const = default;
};

inline Outcome OutcomeOf(SoftExtended x) { return {x.Significand(), x.SignAndExponent()}; }
inline Outcome OutcomeOf(double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, 8);
  return {bits, 0};
}

inline Case Generate(OperandGenerator& generator, Kind kind) {
  Case c;
  switch (kind) {
    case Kind::kFromInt64:
      c.input = static_cast<std::uint64_t>(generator.Int64());
      break;
    case Kind::kFromUint64:
      c.input = generator.Uint64();
      break;
    case Kind::kFromDouble:
      c.input = generator.DoubleBits();
      break;
    case Kind::kToDouble:
      c.a = generator.ValueForDouble();
      break;
    case Kind::kSumOfDoubles:
      std::tie(c.input, c.other) = generator.DoublePair();
      break;
    case Kind::kIntegerTimesPowerOfTen:
    case Kind::kIntegerOverPowerOfTen:
      std::tie(c.input, c.k) = generator.IntegerAndPower(kind == Kind::kIntegerTimesPowerOfTen);
      c.negative = generator.Negative();
      break;
    default: {
      const auto [a, b] = generator.Pair(kind);
      c.a = a;
      c.b = b;
      break;
    }
  }
  return c;
}

inline double DoubleFromBits(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, 8);
  return value;
}

// 10^k for k below 28, exact: 5^k times 2^k.
inline long double HardwarePowerOfTen(int k) {
  std::uint64_t fivePower = 1;
  for (int i = 0; i < k; ++i) fivePower *= 5;
  return static_cast<long double>(fivePower) * static_cast<long double>(std::uint64_t{1} << k);
}

// The integer with its sign, exact.
inline long double HardwareInteger(const Case& c) {
  const auto m = static_cast<long double>(c.input);
  return c.negative ? -m : m;
}

// The hardware's results of a batch; the loops are kept free of anything but the operation.
inline void HardwareResults(Kind kind, const std::vector<Case>& cases,
                            std::vector<Outcome>& results) {
  const std::size_t n = cases.size();
  switch (kind) {
    case Kind::kAdd:
      for (std::size_t i = 0; i < n; ++i)
        results[i] = OutcomeOf(FromHardware(ToHardware(cases[i].a) + ToHardware(cases[i].b)));
      break;
    case Kind::kSub:
      for (std::size_t i = 0; i < n; ++i)
        results[i] = OutcomeOf(FromHardware(ToHardware(cases[i].a) - ToHardware(cases[i].b)));
      break;
    case Kind::kMul:
      for (std::size_t i = 0; i < n; ++i)
        results[i] = OutcomeOf(FromHardware(ToHardware(cases[i].a) * ToHardware(cases[i].b)));
      break;
    case Kind::kDiv:
      for (std::size_t i = 0; i < n; ++i)
        results[i] = OutcomeOf(FromHardware(ToHardware(cases[i].a) / ToHardware(cases[i].b)));
      break;
    case Kind::kFromInt64:
      for (std::size_t i = 0; i < n; ++i)
        results[i] = OutcomeOf(
            FromHardware(static_cast<long double>(static_cast<std::int64_t>(cases[i].input))));
      break;
    case Kind::kFromUint64:
      for (std::size_t i = 0; i < n; ++i)
        results[i] = OutcomeOf(FromHardware(static_cast<long double>(cases[i].input)));
      break;
    case Kind::kFromDouble:
      for (std::size_t i = 0; i < n; ++i)
        results[i] =
            OutcomeOf(FromHardware(static_cast<long double>(DoubleFromBits(cases[i].input))));
      break;
    case Kind::kToDouble:
      for (std::size_t i = 0; i < n; ++i)
        results[i] = OutcomeOf(static_cast<double>(ToHardware(cases[i].a)));
      break;
    case Kind::kCompare:
      for (std::size_t i = 0; i < n; ++i)
        results[i] = {Relations(ToHardware(cases[i].a), ToHardware(cases[i].b)), 0};
      break;
    case Kind::kSumOfDoubles:
      // Both loaded first, as the programs load them: an addition with a double in memory
      // treats a signalling NaN operand otherwise.
      for (std::size_t i = 0; i < n; ++i)
        results[i] =
            OutcomeOf(FromHardware(Opaque(HardwareFromDouble(DoubleFromBits(cases[i].input))) +
                                   Opaque(HardwareFromDouble(DoubleFromBits(cases[i].other)))));
      break;
    case Kind::kIntegerTimesPowerOfTen:
      for (std::size_t i = 0; i < n; ++i)
        results[i] = OutcomeOf(FromHardware(Opaque(HardwareInteger(cases[i])) *
                                            Opaque(HardwarePowerOfTen(cases[i].k))));
      break;
    case Kind::kIntegerOverPowerOfTen:
      for (std::size_t i = 0; i < n; ++i)
        results[i] = OutcomeOf(FromHardware(Opaque(HardwareInteger(cases[i])) /
                                            Opaque(HardwarePowerOfTen(cases[i].k))));
      break;
  }
}

inline void SoftwareResults(Kind kind, const std::vector<Case>& cases,
                            std::vector<Outcome>& results) {
  const std::size_t n = cases.size();
  switch (kind) {
    case Kind::kAdd:
      for (std::size_t i = 0; i < n; ++i) results[i] = OutcomeOf(cases[i].a + cases[i].b);
      break;
    case Kind::kSub:
      for (std::size_t i = 0; i < n; ++i) results[i] = OutcomeOf(cases[i].a - cases[i].b);
      break;
    case Kind::kMul:
      for (std::size_t i = 0; i < n; ++i) results[i] = OutcomeOf(cases[i].a * cases[i].b);
      break;
    case Kind::kDiv:
      for (std::size_t i = 0; i < n; ++i) results[i] = OutcomeOf(cases[i].a / cases[i].b);
      break;
    case Kind::kFromInt64:
      for (std::size_t i = 0; i < n; ++i)
        results[i] = OutcomeOf(SoftExtended(static_cast<std::int64_t>(cases[i].input)));
      break;
    case Kind::kFromUint64:
      for (std::size_t i = 0; i < n; ++i) results[i] = OutcomeOf(SoftExtended(cases[i].input));
      break;
    case Kind::kFromDouble:
      for (std::size_t i = 0; i < n; ++i)
        results[i] = OutcomeOf(SoftExtended(DoubleFromBits(cases[i].input)));
      break;
    case Kind::kToDouble:
      for (std::size_t i = 0; i < n; ++i) results[i] = OutcomeOf(static_cast<double>(cases[i].a));
      break;
    case Kind::kCompare:
      for (std::size_t i = 0; i < n; ++i) results[i] = {Relations(cases[i].a, cases[i].b), 0};
      break;
    case Kind::kSumOfDoubles:
      // As the checked sum forms it: the fused way, or the general sum where that declines.
      for (std::size_t i = 0; i < n; ++i) {
        const double a = DoubleFromBits(cases[i].input);
        const double b = DoubleFromBits(cases[i].other);
        SoftExtended sum;
        if (!console::SumOfDoubles(a, b, sum)) sum = SoftExtended(a) + SoftExtended(b);
        results[i] = OutcomeOf(sum);
      }
      break;
    case Kind::kIntegerTimesPowerOfTen:
      for (std::size_t i = 0; i < n; ++i)
        results[i] = OutcomeOf(
            console::IntegerTimesPowerOfTen(cases[i].input, cases[i].negative, cases[i].k));
      break;
    case Kind::kIntegerOverPowerOfTen:
      for (std::size_t i = 0; i < n; ++i)
        results[i] = OutcomeOf(
            console::IntegerOverPowerOfTen(cases[i].input, cases[i].negative, cases[i].k));
      break;
  }
}

inline std::string Describe(Kind kind, const Case& c, const Outcome& hardware,
                            const Outcome& software) {
  std::string operands;
  std::string results;
  const auto extended = [](const Outcome& o) { return Hex(SoftExtended::FromBits(o.high, o.low)); };
  switch (kind) {
    case Kind::kFromInt64:
    case Kind::kFromUint64:
    case Kind::kFromDouble:
      operands = Hex(c.input);
      results = "x87 " + extended(hardware) + ", soft " + extended(software);
      break;
    case Kind::kToDouble:
      operands = Hex(c.a);
      results = "x87 " + Hex(hardware.low) + ", soft " + Hex(software.low);
      break;
    case Kind::kSumOfDoubles:
      operands = Hex(c.input) + " " + Hex(c.other);
      results = "x87 " + extended(hardware) + ", soft " + extended(software);
      break;
    case Kind::kIntegerTimesPowerOfTen:
    case Kind::kIntegerOverPowerOfTen:
      operands = (c.negative ? "-" : "") + Hex(c.input) + " 10^" + std::to_string(c.k);
      results = "x87 " + extended(hardware) + ", soft " + extended(software);
      break;
    case Kind::kCompare:
      operands = Hex(c.a) + " " + Hex(c.b);
      results = "x87 relations " + Hex(hardware.low) + ", soft " + Hex(software.low) +
                " (bits ==, !=, <, <=, >, >=)";
      break;
    default:
      operands = Hex(c.a) + " " + Hex(c.b);
      results = "x87 " + extended(hardware) + ", soft " + extended(software);
      break;
  }
  return std::string(KindName(kind)) + " " + operands + ": " + results;
}

// Runs `count` cases of one kind from `seed`, keeping the first `reported` mismatches.
inline Tally RunDifferential(Kind kind, std::uint64_t seed, std::uint64_t count,
                             std::size_t reported = 5) {
  constexpr std::size_t kBatch = 4096;
  LoadX87ControlWord();
  OperandGenerator generator(seed, kind);
  Tally tally{};
  std::vector<Case> cases(kBatch);
  std::vector<Outcome> hardware(kBatch);
  std::vector<Outcome> software(kBatch);
  while (tally.total < count) {
    const std::size_t n =
        count - tally.total < kBatch ? static_cast<std::size_t>(count - tally.total) : kBatch;
    cases.resize(n);
    hardware.resize(n);
    software.resize(n);
    for (Case& c : cases) c = Generate(generator, kind);
    HardwareResults(kind, cases, hardware);
    SoftwareResults(kind, cases, software);
    for (std::size_t i = 0; i < n; ++i) {
      if (hardware[i] == software[i]) {
        ++tally.agreed;
      } else if (tally.mismatches.size() < reported) {
        tally.mismatches.push_back(Describe(kind, cases[i], hardware[i], software[i]));
      }
    }
    tally.total += n;
  }
  return tally;
}

}  // namespace soft_extended_test
