// The software extended format: rows whose expected bits were worked out by hand (the
// derivation beside each), checked against SoftExtended and, on x86-64, against the x87 itself;
// then a seeded differential run against the x87 over generated operands.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "console/conversions/extended/soft_shortcuts.h"

#if defined(__x86_64__)
#include "tests/soft_extended/x87_differential.h"
#include "tests/support/seed.h"
#endif

namespace {

using console::SoftExtended;

// Bits in the order they are written: sign and exponent, then the significand.
struct Bits {
  std::uint16_t signAndExponent;
  std::uint64_t significand;
  SoftExtended Value() const { return SoftExtended::FromBits(signAndExponent, significand); }
};

::testing::AssertionResult SameBits(SoftExtended got, Bits expected) {
  if (got.SignAndExponent() == expected.signAndExponent &&
      got.Significand() == expected.significand) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << std::hex << std::uppercase << "got " << got.SignAndExponent() << ":"
         << got.Significand() << ", expected " << expected.signAndExponent << ":"
         << expected.significand;
}

// Values that recur below.
constexpr Bits kOne{0x3FFF, 0x8000000000000000};
constexpr Bits kZero{0x0000, 0};
constexpr Bits kNegativeZero{0x8000, 0};
constexpr Bits kInfinity{0x7FFF, 0x8000000000000000};
constexpr Bits kNegativeInfinity{0xFFFF, 0x8000000000000000};
constexpr Bits kDefaultNan{0xFFFF, 0xC000000000000000};
constexpr Bits kLargest{0x7FFE, 0xFFFFFFFFFFFFFFFF};
constexpr Bits kSmallestNormal{0x0001, 0x8000000000000000};  // 2^-16382
constexpr Bits kSmallestDenormal{0x0000, 1};                 // 2^-16445
constexpr Bits kLargestDenormal{0x0000, 0x7FFFFFFFFFFFFFFF};

enum class Operation { kAdd, kSub, kMul, kDiv };

struct BinaryRow {
  const char* name;
  Operation operation;
  Bits a;
  Bits b;
  Bits expected;
};

// 2^k is the field 0x3FFF + k with significand 0x8000000000000000; one last place of a
// significand in [1, 2) is 2^-63, so 1 + 2^-64 lies exactly halfway between 1 and its successor.
constexpr BinaryRow kBinaryRows[] = {
    // Ties at the 64th bit, and their neighbours.
    {"1 + 2^-64 ties to even: 1", Operation::kAdd, kOne, {0x3FBF, 0x8000000000000000}, kOne},
    {"(1 + 2^-63) + 2^-64 ties to even: 1 + 2^-62",
     Operation::kAdd,
     {0x3FFF, 0x8000000000000001},
     {0x3FBF, 0x8000000000000000},
     {0x3FFF, 0x8000000000000002}},
    {"1 + 2^-64(1 + 2^-63) is past the tie: up",
     Operation::kAdd,
     kOne,
     {0x3FBF, 0x8000000000000001},
     {0x3FFF, 0x8000000000000001}},
    // Below 1 the last place is 2^-64, so 1 - 2^-65 is halfway between 1 - 2^-64 (odd) and 1.
    {"1 - 2^-65 ties to even: 1", Operation::kSub, kOne, {0x3FBE, 0x8000000000000000}, kOne},
    {"1 - 2^-65(1 + 2^-63) is past the tie: 1 - 2^-64",
     Operation::kSub,
     kOne,
     {0x3FBE, 0x8000000000000001},
     {0x3FFE, 0xFFFFFFFFFFFFFFFF}},
    {"1 - 2^-64 is exact",
     Operation::kSub,
     kOne,
     {0x3FBF, 0x8000000000000000},
     {0x3FFE, 0xFFFFFFFFFFFFFFFF}},
    // 2^-65 (1 - 2^-64), 66 binades below 1, lies just under the midpoint 2^-65 between 1 and
    // its lower neighbour 1 - 2^-64.
    {"1 - 2^-65 (1 - 2^-64) rounds back to 1",
     Operation::kSub,
     kOne,
     {0x3FBD, 0xFFFFFFFFFFFFFFFF},
     kOne},
    {"1 - 2^-16382 rounds back to 1", Operation::kSub, kOne, kSmallestNormal, kOne},
    {"1 + 2^-16445 rounds back to 1", Operation::kAdd, kOne, kSmallestDenormal, kOne},
    // Operands a few places apart. 2 - 2^-63 + 2^-62 = 2 + 2^-63 carries into [2, 4), where
    // the last place is 2^-62: exactly half of one, so even 2 stays.
    {"(2 - 2^-63) + 2^-62 carries and ties to even: 2",
     Operation::kAdd,
     {0x3FFF, 0xFFFFFFFFFFFFFFFF},
     {0x3FC1, 0x8000000000000000},
     {0x4000, 0x8000000000000000}},
    // 1 - (1 - 2^-64) = 2^-64 exactly: the cancellation leaves one bit.
    {"1 - (1 - 2^-64) = 2^-64",
     Operation::kSub,
     kOne,
     {0x3FFE, 0xFFFFFFFFFFFFFFFF},
     {0x3FBF, 0x8000000000000000}},
    // 1 - (0.25 + 2^-65) = 0.75 - 2^-65 lies in [0.5, 1), last place 2^-64: halfway between
    // 0.75 - 2^-64 (odd) and 0.75 (even).
    {"1 - (0.25 + 2^-65) ties to even: 0.75",
     Operation::kSub,
     kOne,
     {0x3FFD, 0x8000000000000001},
     {0x3FFE, 0xC000000000000000}},
    // Signed zeros under rounding to nearest.
    {"(-0) + (+0) = +0", Operation::kAdd, kNegativeZero, kZero, kZero},
    {"(-0) + (-0) = -0", Operation::kAdd, kNegativeZero, kNegativeZero, kNegativeZero},
    {"(-0) - (+0) = -0", Operation::kSub, kNegativeZero, kZero, kNegativeZero},
    {"(+0) - (+0) = +0", Operation::kSub, kZero, kZero, kZero},
    {"-3 - (-3) = +0",
     Operation::kSub,
     {0xC000, 0xC000000000000000},
     {0xC000, 0xC000000000000000},
     kZero},
    {"-3 + 3 = +0",
     Operation::kAdd,
     {0xC000, 0xC000000000000000},
     {0x4000, 0xC000000000000000},
     kZero},
    // The top of the range: half the largest value's last place is 2^(16384-65).
    {"largest + half its last place ties to even: infinity",
     Operation::kAdd,
     kLargest,
     {0x7FBE, 0x8000000000000000},
     kInfinity},
    {"largest + a quarter of its last place: largest",
     Operation::kAdd,
     kLargest,
     {0x7FBD, 0x8000000000000000},
     kLargest},
    {"-largest - largest = -infinity",
     Operation::kSub,
     {0xFFFE, 0xFFFFFFFFFFFFFFFF},
     kLargest,
     kNegativeInfinity},
    {"infinity - infinity: default NaN", Operation::kSub, kInfinity, kInfinity, kDefaultNan},
    {"infinity + (-infinity): default NaN", Operation::kAdd, kInfinity, kNegativeInfinity,
     kDefaultNan},
    {"-infinity + largest = -infinity", Operation::kAdd, kNegativeInfinity, kLargest,
     kNegativeInfinity},
    // Denormals: field 0 has the scale of field 1 and no integer bit.
    {"2^-16445 + 2^-16445", Operation::kAdd, kSmallestDenormal, kSmallestDenormal, {0x0000, 2}},
    {"largest denormal + smallest denormal = smallest normal", Operation::kAdd, kLargestDenormal,
     kSmallestDenormal, kSmallestNormal},
    {"smallest normal - smallest denormal = largest denormal", Operation::kSub, kSmallestNormal,
     kSmallestDenormal, kLargestDenormal},

    // (2^32 + 1)^2 = 2^64 + 2^33 + 1 has 65 bits, its last one exactly half a place: even is
    // 2^64 + 2^33, significand (2^63 + 2^32). 2^32 + 1 is 0x401F with (2^32 + 1) << 31.
    {"(2^32+1)^2 ties to even: down",
     Operation::kMul,
     {0x401F, 0x8000000080000000},
     {0x401F, 0x8000000080000000},
     {0x403F, 0x8000000100000000}},
    // (2^32 + 3)(2^32 + 1) = 2^64 + 2^34 + 3: between 2^64 + 2^34 + 2 (significand ...01, odd)
    // and + 4 (...02, even).
    {"(2^32+3)(2^32+1) ties to even: up",
     Operation::kMul,
     {0x401F, 0x8000000180000000},
     {0x401F, 0x8000000080000000},
     {0x403F, 0x8000000200000002}},
    {"largest x 2 = infinity", Operation::kMul, kLargest, {0x4000, 0x8000000000000000}, kInfinity},
    {"0 x infinity: default NaN", Operation::kMul, kZero, kInfinity, kDefaultNan},
    {"-0 x 5 = -0", Operation::kMul, kNegativeZero, {0x4001, 0xA000000000000000}, kNegativeZero},
    // Products below the normal range, rounded at the denormal's last place 2^-16445.
    {"2^-16382 / 2 is the exact denormal 2^-16383",
     Operation::kMul,
     kSmallestNormal,
     {0x3FFE, 0x8000000000000000},
     {0x0000, 0x4000000000000000}},
    {"2^-16382 x 2^-63 = 2^-16445",
     Operation::kMul,
     kSmallestNormal,
     {0x3FC0, 0x8000000000000000},
     kSmallestDenormal},
    {"2^-16446, half the smallest denormal, ties to +0",
     Operation::kMul,
     kSmallestNormal,
     {0x3FBF, 0x8000000000000000},
     kZero},
    {"-2^-16446 ties to -0",
     Operation::kMul,
     {0x8001, 0x8000000000000000},
     {0x3FBF, 0x8000000000000000},
     kNegativeZero},
    {"2^-16446(1 + 2^-63) is past the tie: 2^-16445",
     Operation::kMul,
     kSmallestNormal,
     {0x3FBF, 0x8000000000000001},
     kSmallestDenormal},
    {"1.5 x 2^-16445 ties to even: 2 x 2^-16445",
     Operation::kMul,
     kSmallestNormal,
     {0x3FC0, 0xC000000000000000},
     {0x0000, 2}},
    {"2.5 x 2^-16445 ties to even: 2 x 2^-16445",
     Operation::kMul,
     kSmallestNormal,
     {0x3FC1, 0xA000000000000000},
     {0x0000, 2}},
    // 2^-16382 (1 - 2^-64) is 2^63 - 1/2 denormal places: halfway between the largest
    // denormal (2^63 - 1, odd) and the smallest normal (2^63, even).
    {"just below the smallest normal ties up to it",
     Operation::kMul,
     kSmallestNormal,
     {0x3FFE, 0xFFFFFFFFFFFFFFFF},
     kSmallestNormal},
    {"2^-16445 x 2^64 = 2^-16381",
     Operation::kMul,
     kSmallestDenormal,
     {0x403F, 0x8000000000000000},
     {0x0002, 0x8000000000000000}},
    // x = 0x91B7584A2265B1F5 and y = 0xE305732AE0CAB25D (y is x's inverse modulo 2^64) give
    // x·y = H·2^64 + 1 with H = 0x8138AD6C3AA46FD9. With fields 0x1FFF and 0x1FFF the product
    // is x·y·2^-16510 = x·y/2^65 denormal places: H/2 + 1/2 + 2^-65, just past a tie, so it
    // rounds up to H/2 + 1/2 + 1/2 = 0x409C56B61D5237ED. The bit that decides it lies 65 places
    // below the result's last place.
    {"a denormal product just past a tie, decided by its lowest bit",
     Operation::kMul,
     {0x1FFF, 0x91B7584A2265B1F5},
     {0x1FFF, 0xE305732AE0CAB25D},
     {0x0000, 0x409C56B61D5237ED}},

    // 1/3 = 0.010101...: significand 0xAAAA...AA followed by 1010..., so it rounds up.
    {"1 / 3", Operation::kDiv, kOne, {0x4000, 0xC000000000000000}, {0x3FFD, 0xAAAAAAAAAAAAAAAB}},
    {"2 / 3",
     Operation::kDiv,
     {0x4000, 0x8000000000000000},
     {0x4000, 0xC000000000000000},
     {0x3FFE, 0xAAAAAAAAAAAAAAAB}},
    // 1/10 = 1.6 x 2^-4 = 1.1001 1001... in binary: 0xCCCC...CC, then 1100... rounds up.
    {"1 / 10", Operation::kDiv, kOne, {0x4002, 0xA000000000000000}, {0x3FFB, 0xCCCCCCCCCCCCCCCD}},
    // Divisions by a power of ten as the number readers make them: a whole number of digits
    // by 10^f, f the digits after the point. The significand is the top 64 bits of the exact
    // quotient, and the fraction of a last place that follows them decides.
    // 1234567890 / 10^5 = 12345.6789 = 0xC0E6B7318FC50481.43... x 2^-50.
    {"1234567890 / 10^5: 0.43 of a last place, down",
     Operation::kDiv,
     {0x401D, 0x932C05A400000000},
     {0x400F, 0xC350000000000000},
     {0x400C, 0xC0E6B7318FC50481}},
    // 123456 / 10^3 = 123.456 = 0xF6E978D4FDF3B645.63... x 2^-57.
    {"123456 / 10^3: 0.63 of a last place, up",
     Operation::kDiv,
     {0x400F, 0xF120000000000000},
     {0x4008, 0xFA00000000000000},
     {0x4005, 0xF6E978D4FDF3B646}},
    // -86382630720 / 10^6 = -86382.63072 = -0xA8B750BB6ED67770.47... x 2^-47.
    {"-86382630720 / 10^6: 0.48 of a last place, down",
     Operation::kDiv,
     {0xC023, 0xA0E672BA00000000},
     {0x4012, 0xF424000000000000},
     {0xC00F, 0xA8B750BB6ED67770}},
    // 5 / 100 = 0.05 = 1.6 x 2^-5: 0xCCCC...CC, then 1100..., up.
    {"5 / 10^2",
     Operation::kDiv,
     {0x4001, 0xA000000000000000},
     {0x4005, 0xC800000000000000},
     {0x3FFA, 0xCCCCCCCCCCCCCCCD}},
    // 10^27 = 5^27 x 2^27, 5^27 = 0x6765C793FA10079D, the largest power of ten held exactly.
    {"10^27 / 10^27 = 1",
     Operation::kDiv,
     {0x4058, 0xCECB8F27F4200F3A},
     {0x4058, 0xCECB8F27F4200F3A},
     kOne},
    {"1 / 0 = infinity", Operation::kDiv, kOne, kZero, kInfinity},
    {"1 / -0 = -infinity", Operation::kDiv, kOne, kNegativeZero, kNegativeInfinity},
    {"infinity / 0 = infinity", Operation::kDiv, kInfinity, kZero, kInfinity},
    {"0 / 0: default NaN", Operation::kDiv, kZero, kZero, kDefaultNan},
    {"infinity / -infinity: default NaN", Operation::kDiv, kInfinity, kNegativeInfinity,
     kDefaultNan},
    {"0 / -5 = -0", Operation::kDiv, kZero, {0xC001, 0xA000000000000000}, kNegativeZero},
    {"5 / infinity = +0", Operation::kDiv, {0x4001, 0xA000000000000000}, kInfinity, kZero},
    {"largest / 0.5 = infinity",
     Operation::kDiv,
     kLargest,
     {0x3FFE, 0x8000000000000000},
     kInfinity},
    {"2^-16382 / 2^64, half the smallest denormal, ties to +0",
     Operation::kDiv,
     kSmallestNormal,
     {0x403F, 0x8000000000000000},
     kZero},
    {"2^-16382 / 2^63 = 2^-16445",
     Operation::kDiv,
     kSmallestNormal,
     {0x403E, 0x8000000000000000},
     kSmallestDenormal},
    // 2^63 places / (1 + 2^-63) = 2^63 - 1 + 2^-63 - ...: just above the largest denormal.
    {"2^-16382 / (1 + 2^-63) rounds down to the largest denormal",
     Operation::kDiv,
     kSmallestNormal,
     {0x3FFF, 0x8000000000000001},
     kLargestDenormal},
    // 1/largest = 2^-16384 · 2^64/(2^64 - 1) = 2^-16384 (1 + 2^-64 + ...): 2^61 denormal places
    // and an eighth of one, which rounds away.
    {"1 / largest", Operation::kDiv, kOne, kLargest, {0x0000, 0x2000000000000000}},

    // NaN operands. Of two NaNs the one with the larger significand, made quiet; a quiet NaN's
    // significand is larger than any signalling one's.
    {"a quiet NaN passes through",
     Operation::kAdd,
     {0x7FFF, 0xC000000000000001},
     kOne,
     {0x7FFF, 0xC000000000000001}},
    {"a signalling NaN is made quiet",
     Operation::kMul,
     kOne,
     {0xFFFF, 0x8000000000000001},
     {0xFFFF, 0xC000000000000001}},
    {"two quiet NaNs: the larger significand",
     Operation::kAdd,
     {0x7FFF, 0xC000000000000001},
     {0xFFFF, 0xC000000000000002},
     {0xFFFF, 0xC000000000000002}},
    {"two quiet NaNs, the other order",
     Operation::kAdd,
     {0xFFFF, 0xC000000000000002},
     {0x7FFF, 0xC000000000000001},
     {0xFFFF, 0xC000000000000002}},
    {"a quiet NaN before a signalling one with a larger payload",
     Operation::kMul,
     {0x7FFF, 0xBFFFFFFFFFFFFFFF},
     {0xFFFF, 0xC000000000000000},
     {0xFFFF, 0xC000000000000000}},
    {"two signalling NaNs: the larger, made quiet",
     Operation::kDiv,
     {0x7FFF, 0x8000000000000002},
     {0xFFFF, 0x8000000000000001},
     {0x7FFF, 0xC000000000000002}},
    {"equal significands: the positive NaN",
     Operation::kAdd,
     {0xFFFF, 0xC000000000000005},
     {0x7FFF, 0xC000000000000005},
     {0x7FFF, 0xC000000000000005}},
    {"equal significands, the other order",
     Operation::kMul,
     {0x7FFF, 0xC000000000000005},
     {0xFFFF, 0xC000000000000005},
     {0x7FFF, 0xC000000000000005}},
    {"a subtracted NaN keeps its sign",
     Operation::kSub,
     kOne,
     {0x7FFF, 0xC000000000000003},
     {0x7FFF, 0xC000000000000003}},
    {"NaN x 0 is the NaN",
     Operation::kMul,
     {0x7FFF, 0xC000000000000007},
     kZero,
     {0x7FFF, 0xC000000000000007}},
    {"infinity - NaN is the NaN",
     Operation::kSub,
     kInfinity,
     {0xFFFF, 0xC000000000000009},
     {0xFFFF, 0xC000000000000009}},
    {"0 / NaN is the NaN",
     Operation::kDiv,
     kZero,
     {0x7FFF, 0x800000000000000B},
     {0x7FFF, 0xC00000000000000B}},
};

SoftExtended Software(Operation operation, SoftExtended a, SoftExtended b) {
  switch (operation) {
    case Operation::kAdd:
      return a + b;
    case Operation::kSub:
      return a - b;
    case Operation::kMul:
      return a * b;
    case Operation::kDiv:
      return a / b;
  }
  return {};
}

TEST(SoftExtendedRows, ArithmeticGivesTheDerivedBits) {
  for (const BinaryRow& row : kBinaryRows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(SameBits(Software(row.operation, row.a.Value(), row.b.Value()), row.expected));
  }
}

struct ToDoubleRow {
  const char* name;
  Bits value;
  std::uint64_t expected;
};

// 1 keeps 52 bits after its integer bit, so the 11 lowest significand bits are dropped: 0x400
// of them is exactly half of the double's last place. The double denormals have the last place
// 2^-1074, the field 0x3BCD in the extended format.
constexpr ToDoubleRow kToDoubleRows[] = {
    {"1 + 2^-53 ties to even: 1", {0x3FFF, 0x8000000000000400}, 0x3FF0000000000000},
    {"1 + 3 x 2^-53 ties to even: 1 + 2^-51", {0x3FFF, 0x8000000000000C00}, 0x3FF0000000000002},
    {"1 + 2^-53 + 2^-63 is past the tie", {0x3FFF, 0x8000000000000401}, 0x3FF0000000000001},
    {"the largest double is exact", {0x43FE, 0xFFFFFFFFFFFFF800}, 0x7FEFFFFFFFFFFFFF},
    {"largest double + half its last place ties to infinity",
     {0x43FE, 0xFFFFFFFFFFFFFC00},
     0x7FF0000000000000},
    {"just below that tie: the largest double", {0x43FE, 0xFFFFFFFFFFFFFBFF}, 0x7FEFFFFFFFFFFFFF},
    {"-2^1024 = -infinity", {0xC3FF, 0x8000000000000000}, 0xFFF0000000000000},
    {"the smallest normal double is exact", {0x3C01, 0x8000000000000000}, 0x0010000000000000},
    // (2^52 - 1/2) x 2^-1074 lies halfway between the largest denormal double (2^52 - 1 places,
    // odd) and the smallest normal (2^52 places, even).
    {"halfway below the smallest normal double ties up to it",
     {0x3C00, 0xFFFFFFFFFFFFF800},
     0x0010000000000000},
    {"just below that tie: the largest denormal double",
     {0x3C00, 0xFFFFFFFFFFFFF7FF},
     0x000FFFFFFFFFFFFF},
    {"2^-1022 (1 - 2^-64) rounds up to 2^-1022", {0x3C00, 0xFFFFFFFFFFFFFFFF}, 0x0010000000000000},
    {"2^-1074 is the smallest denormal double", {0x3BCD, 0x8000000000000000}, 0x0000000000000001},
    {"2^-1075, half of it, ties to +0", {0x3BCC, 0x8000000000000000}, 0x0000000000000000},
    {"-2^-1075 (1 + 2^-63) is past the tie", {0xBBCC, 0x8000000000000001}, 0x8000000000000001},
    {"just below 2^-1075: +0", {0x3BCB, 0xFFFFFFFFFFFFFFFF}, 0x0000000000000000},
    {"1.5 x 2^-1074 ties to even: 2 places", {0x3BCD, 0xC000000000000000}, 0x0000000000000002},
    {"2.5 x 2^-1074 ties to even: 2 places", {0x3BCE, 0xA000000000000000}, 0x0000000000000002},
    {"an extended denormal is +0", kSmallestDenormal, 0x0000000000000000},
    {"-0", kNegativeZero, 0x8000000000000000},
    {"the largest extended value overflows", kLargest, 0x7FF0000000000000},
    {"infinity", kInfinity, 0x7FF0000000000000},
    // A NaN keeps its sign and the 51 payload bits below the quiet bit, and is quiet.
    {"a payload below the double's bits is dropped",
     {0x7FFF, 0xC000000000000001},
     0x7FF8000000000000},
    {"a signalling NaN is quiet and keeps its top payload",
     {0xFFFF, 0xA000000000000800},
     0xFFFC000000000001},
    {"the default NaN", kDefaultNan, 0xFFF8000000000000},
};

TEST(SoftExtendedRows, StoreToDoubleGivesTheDerivedBits) {
  for (const ToDoubleRow& row : kToDoubleRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(row.value.Value())), row.expected);
  }
}

struct FromDoubleRow {
  const char* name;
  std::uint64_t value;
  Bits expected;
};

constexpr FromDoubleRow kFromDoubleRows[] = {
    {"the smallest denormal double, 2^-1074", 0x0000000000000001, {0x3BCD, 0x8000000000000000}},
    {"the largest denormal double, 2^-1023 (2 - 2^-51)",
     0x000FFFFFFFFFFFFF,
     {0x3C00, 0xFFFFFFFFFFFFF000}},
    {"the smallest normal double", 0x0010000000000000, {0x3C01, 0x8000000000000000}},
    {"the largest double", 0x7FEFFFFFFFFFFFFF, {0x43FE, 0xFFFFFFFFFFFFF800}},
    {"0.1", 0x3FB999999999999A, {0x3FFB, 0xCCCCCCCCCCCCD000}},
    {"-0", 0x8000000000000000, kNegativeZero},
    {"-infinity", 0xFFF0000000000000, kNegativeInfinity},
    // The 52 fraction bits move up below the integer bit; the quiet bit is set.
    {"a signalling NaN is made quiet", 0x7FF0000000000001, {0x7FFF, 0xC000000000000800}},
    {"a signalling NaN's top payload bit", 0x7FF4000000000000, {0x7FFF, 0xE000000000000000}},
    {"the default NaN of double", 0xFFF8000000000000, kDefaultNan},
};

TEST(SoftExtendedRows, LoadFromDoubleGivesTheDerivedBits) {
  for (const FromDoubleRow& row : kFromDoubleRows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(SameBits(SoftExtended(std::bit_cast<double>(row.value)), row.expected));
  }
}

TEST(SoftExtendedRows, IntegersLoadExactly) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::uint64_t kMaxUnsigned = std::numeric_limits<std::uint64_t>::max();
  // -2^63 is 2^63 (field 0x3FFF + 63 = 0x403E) with the sign; 2^63 - 1 has 63 one bits.
  EXPECT_TRUE(SameBits(SoftExtended(kMin), {0xC03E, 0x8000000000000000}));
  EXPECT_TRUE(SameBits(SoftExtended(kMax), {0x403D, 0xFFFFFFFFFFFFFFFE}));
  EXPECT_TRUE(SameBits(SoftExtended(std::int64_t{-1}), {0xBFFF, 0x8000000000000000}));
  EXPECT_TRUE(SameBits(SoftExtended(std::int64_t{0}), kZero));
  EXPECT_TRUE(SameBits(SoftExtended(10), {0x4002, 0xA000000000000000}));
  EXPECT_TRUE(SameBits(SoftExtended(kMaxUnsigned), {0x403E, 0xFFFFFFFFFFFFFFFF}));
  EXPECT_TRUE(SameBits(SoftExtended(std::uint64_t{1} << 63), {0x403E, 0x8000000000000000}));
  EXPECT_TRUE(SameBits(SoftExtended((std::uint64_t{1} << 63) + 1), {0x403E, 0x8000000000000001}));
  EXPECT_TRUE(SameBits(SoftExtended(std::uint64_t{0}), kZero));
}

// The sum of two doubles as the checked sum forms it: the fused way, or the general sum of the
// loaded values where that declines.
SoftExtended SumOfDoublesAsChecked(double a, double b) {
  SoftExtended sum;
  if (!console::SumOfDoubles(a, b, sum)) sum = SoftExtended(a) + SoftExtended(b);
  return sum;
}

struct SumOfDoublesRow {
  const char* name;
  std::uint64_t a;
  std::uint64_t b;
  Bits expected;
};

// 2^k as a double is the field 1023 + k; the sum's last place below 1 is 2^-64, from 1 up
// 2^-63.
constexpr SumOfDoublesRow kSumOfDoublesRows[] = {
    {"2^53 + 1 is exact, as no double sum is",
     0x4340000000000000,
     0x3FF0000000000000,
     {0x4034, 0x8000000000000400}},
    {"1 + 2^-64 ties to even: 1", 0x3FF0000000000000, 0x3BF0000000000000, kOne},
    // 1 + 2^-52 has the significand 0x8000000000000800; 3 x 2^-64 is 1.5 of its last places.
    {"(1 + 2^-52) + 3 x 2^-64 ties to even: up",
     0x3FF0000000000001,
     0x3C08000000000000,
     {0x3FFF, 0x8000000000000802}},
    // Below 1 the grid is twice as fine: 1 - 2^-65 is halfway between 1 - 2^-64 (odd) and 1.
    {"1 - 2^-65 ties to even in the binade below: 1", 0x3FF0000000000000, 0xBBE0000000000000, kOne},
    {"1 - 3 x 2^-66 is nearer 1 - 2^-64",
     0x3FF0000000000000,
     0xBBE8000000000000,
     {0x3FFE, 0xFFFFFFFFFFFFFFFF}},
    {"x - x is +0", 0x4000000000000000, 0xC000000000000000, kZero},
    {"(-0) + (-0) is -0", 0x8000000000000000, 0x8000000000000000, kNegativeZero},
    {"2^-1000 + 2^-1000, a sum below the fast way",
     0x0170000000000000,
     0x0170000000000000,
     {0x3C18, 0x8000000000000000}},
    {"twice the largest double is finite",
     0x7FEFFFFFFFFFFFFF,
     0x7FEFFFFFFFFFFFFF,
     {0x43FF, 0xFFFFFFFFFFFFF800}},
    {"infinity - infinity is the default NaN", 0x7FF0000000000000, 0xFFF0000000000000, kDefaultNan},
};

TEST(SoftExtendedRows, SumOfDoublesGivesTheDerivedBits) {
  for (const SumOfDoublesRow& row : kSumOfDoublesRows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(
        SameBits(SumOfDoublesAsChecked(std::bit_cast<double>(row.a), std::bit_cast<double>(row.b)),
                 row.expected));
  }
}

struct IntegerAndPowerRow {
  const char* name;
  std::uint64_t m;
  bool negative;
  int k;
  bool product;  // m x 10^k, else m / 10^k
  Bits expected;
};

// Worked out in exact rational arithmetic and rounded to 64 bits by hand.
constexpr IntegerAndPowerRow kIntegerAndPowerRows[] = {
    {"1 / 10 rounds up", 1, false, 1, false, {0x3FFB, 0xCCCCCCCCCCCCCCCD}},
    {"-7 / 10^3", 7, true, 3, false, {0xBFF7, 0xE5604189374BC6A8}},
    {"17 digits / 10^17", 123456789012345678, false, 17, false, {0x3FFF, 0x9E06521462CFDB3A}},
    // 3 x 5^27 has 65 bits and is odd: the one bit dropped is exactly half, and the 64 kept
    // end in an odd digit.
    {"3 x 10^27 ties to even: up", 3, false, 27, true, {0x405A, 0x9B18AB5DF7180B6C}},
    {"9 x 10^26 is exact", 9, false, 26, true, {0x4058, 0xBA1D9A70C21CDA81}},
    {"-5 x 10^0", 5, true, 0, true, {0xC001, 0xA000000000000000}},
};

SoftExtended SoftwareIntegerAndPower(const IntegerAndPowerRow& row) {
  return row.product ? console::IntegerTimesPowerOfTen(row.m, row.negative, row.k)
                     : console::IntegerOverPowerOfTen(row.m, row.negative, row.k);
}

TEST(SoftExtendedRows, IntegerTimesOrOverAPowerOfTenGivesTheDerivedBits) {
  for (const IntegerAndPowerRow& row : kIntegerAndPowerRows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(SameBits(SoftwareIntegerAndPower(row), row.expected));
  }
}

struct CompareRow {
  const char* name;
  Bits a;
  Bits b;
  bool equal;
  bool less;
  bool greater;  // none of the three: unordered
};

constexpr CompareRow kCompareRows[] = {
    {"+0 and -0 are equal", kZero, kNegativeZero, true, false, false},
    {"1 and 1", kOne, kOne, true, false, false},
    {"1 and its successor", kOne, {0x3FFF, 0x8000000000000001}, false, true, false},
    {"-1 and -2", {0xBFFF, 0x8000000000000000}, {0xC000, 0x8000000000000000}, false, false, true},
    {"-0 and the smallest denormal", kNegativeZero, kSmallestDenormal, false, true, false},
    {"the largest denormal and the smallest normal", kLargestDenormal, kSmallestNormal, false, true,
     false},
    {"-infinity and -largest", kNegativeInfinity, {0xFFFE, 0xFFFFFFFFFFFFFFFF}, false, true, false},
    {"infinity and infinity", kInfinity, kInfinity, true, false, false},
    {"a NaN and itself", kDefaultNan, kDefaultNan, false, false, false},
    {"a NaN and 1", {0x7FFF, 0xC000000000000001}, kOne, false, false, false},
    {"0 and a signalling NaN", kZero, {0x7FFF, 0x8000000000000001}, false, false, false},
};

TEST(SoftExtendedRows, ComparisonsFollowIeee) {
  for (const CompareRow& row : kCompareRows) {
    SCOPED_TRACE(row.name);
    const SoftExtended a = row.a.Value();
    const SoftExtended b = row.b.Value();
    EXPECT_EQ(a == b, row.equal);
    EXPECT_EQ(a != b, !row.equal);
    EXPECT_EQ(a < b, row.less);
    EXPECT_EQ(a <= b, row.less || row.equal);
    EXPECT_EQ(a > b, row.greater);
    EXPECT_EQ(a >= b, row.greater || row.equal);
  }
}

TEST(SoftExtendedRows, ClassifiesAndTakesApartBits) {
  EXPECT_TRUE(IsNan(kDefaultNan.Value()));
  EXPECT_TRUE(IsNan(SoftExtended::FromBits(0x7FFF, 0x8000000000000001)));
  EXPECT_FALSE(IsNan(kInfinity.Value()));
  EXPECT_TRUE(IsInf(kNegativeInfinity.Value()));
  EXPECT_FALSE(IsInf(kLargest.Value()));
  EXPECT_TRUE(IsFinite(kLargest.Value()));
  EXPECT_TRUE(IsFinite(kSmallestDenormal.Value()));
  EXPECT_FALSE(IsFinite(kDefaultNan.Value()));
  EXPECT_TRUE(SignBit(kNegativeZero.Value()));
  EXPECT_FALSE(SignBit(kZero.Value()));
  EXPECT_TRUE(SameBits(Magnitude(kDefaultNan.Value()), {0x7FFF, 0xC000000000000000}));
  EXPECT_TRUE(SameBits(Magnitude(kNegativeInfinity.Value()), kInfinity));
  // Negation flips the sign of every value, a NaN's too.
  EXPECT_TRUE(SameBits(-kDefaultNan.Value(), {0x7FFF, 0xC000000000000000}));
  EXPECT_TRUE(SameBits(-kZero.Value(), kNegativeZero));
}

// The type reads as long double does in the conversions' expressions.
TEST(SoftExtendedExpressions, ReadAsLongDoubleDoes) {
  static_assert(std::is_trivially_copyable_v<SoftExtended>);
  constexpr SoftExtended kTable[] = {SoftExtended::FromBits(0x3FFF, 0x8000000000000000),
                                     SoftExtended::FromBits(0x4002, 0xA000000000000000)};
  static_assert(kTable[1].SignAndExponent() == 0x4002);
  // Integers convert at compile time, so that v * 10 costs only the product.
  constexpr SoftExtended kTen = 10;
  static_assert(kTen.SignAndExponent() == 0x4002 && kTen.Significand() == 0xA000000000000000);
  constexpr SoftExtended kMinusTwoTo63 = std::numeric_limits<std::int64_t>::min();
  static_assert(kMinusTwoTo63.SignAndExponent() == 0xC03E &&
                kMinusTwoTo63.Significand() == 0x8000000000000000);

  const SoftExtended one = 1;
  const SoftExtended tiny = SoftExtended::FromBits(0x3FBF, 0x8000000000000000);  // 2^-64
  EXPECT_TRUE(SameBits((one + tiny) - one, kZero));

  // Digits gathered as the number readers gather them: m = m x 10 + d, each step rounded.
  // 12345678901234567890 < 2^64 is exact. Times 10 it is 0x6_B14E_9F81_2F36_6C34, 67 bits: the
  // three dropped bits 100 are exactly half, and the kept 0xD629D3F025E6CD86 is even, so it
  // stays; adding 1 then drops 001, below half. The field of 2^66 is 0x3FFF + 66 = 0x4041.
  SoftExtended m;
  for (const char digit : std::string_view("123456789012345678901")) {
    m = m * 10 + (digit - '0');
  }
  EXPECT_TRUE(SameBits(m, {0x4041, 0xD629D3F025E6CD86}));

  // x * y + z, a double divided by an int, and the compound forms.
  const SoftExtended x = 2.5;
  const SoftExtended y = 4;
  EXPECT_TRUE(SameBits(x * y + 0.5, {0x4002, 0xA800000000000000}));  // 10.5
  const std::int32_t n = 3;
  EXPECT_TRUE(SameBits(static_cast<SoftExtended>(1.0) / n, {0x3FFD, 0xAAAAAAAAAAAAAAAB}));
  SoftExtended v = 7;
  v *= 10;
  v -= 20;
  v /= 5;
  v += -v * 2;
  EXPECT_TRUE(SameBits(v, {0xC002, 0xA000000000000000}));  // 50 / 5 = 10, then 10 - 20 = -10
  EXPECT_TRUE(-v > 0);
  EXPECT_TRUE(v * 0 == 0);
  EXPECT_TRUE(SignBit(v * 0));  // -0, still equal to 0
  EXPECT_EQ(static_cast<double>(v), -10.0);
}

#if defined(__x86_64__)

long double Hardware(Operation operation, long double a, long double b) {
  using namespace soft_extended_test;
  switch (operation) {
    case Operation::kAdd:
      return HardwareSum(a, b);
    case Operation::kSub:
      return HardwareDifference(a, b);
    case Operation::kMul:
      return HardwareProduct(a, b);
    case Operation::kDiv:
      return HardwareQuotient(a, b);
  }
  return 0;
}

// The hand-derived bits are what the x87 gives, too.
TEST(SoftExtendedRowsOnX87, TheHardwareGivesTheDerivedBits) {
  using soft_extended_test::FromHardware;
  using soft_extended_test::ToHardware;
  soft_extended_test::LoadX87ControlWord();
  for (const BinaryRow& row : kBinaryRows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(SameBits(
        FromHardware(Hardware(row.operation, ToHardware(row.a.Value()), ToHardware(row.b.Value()))),
        row.expected));
  }
  for (const ToDoubleRow& row : kToDoubleRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(
                  soft_extended_test::HardwareToDouble(ToHardware(row.value.Value()))),
              row.expected);
  }
  for (const FromDoubleRow& row : kFromDoubleRows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(SameBits(
        FromHardware(soft_extended_test::HardwareFromDouble(std::bit_cast<double>(row.value))),
        row.expected));
  }
  for (const SumOfDoublesRow& row : kSumOfDoublesRows) {
    SCOPED_TRACE(row.name);
    const long double a = soft_extended_test::HardwareFromDouble(std::bit_cast<double>(row.a));
    const long double b = soft_extended_test::HardwareFromDouble(std::bit_cast<double>(row.b));
    EXPECT_TRUE(SameBits(FromHardware(soft_extended_test::HardwareSum(a, b)), row.expected));
  }
  for (const IntegerAndPowerRow& row : kIntegerAndPowerRows) {
    SCOPED_TRACE(row.name);
    const auto m = static_cast<long double>(static_cast<std::int64_t>(row.m));
    const long double power = soft_extended_test::HardwarePowerOfTen(row.k);
    const long double integer = row.negative ? -m : m;
    EXPECT_TRUE(
        SameBits(FromHardware(row.product ? soft_extended_test::HardwareProduct(integer, power)
                                          : soft_extended_test::HardwareQuotient(integer, power)),
                 row.expected));
  }
  for (const CompareRow& row : kCompareRows) {
    SCOPED_TRACE(row.name);
    const long double a = soft_extended_test::Opaque(ToHardware(row.a.Value()));
    const long double b = soft_extended_test::Opaque(ToHardware(row.b.Value()));
    EXPECT_EQ(a == b, row.equal);
    EXPECT_EQ(a < b, row.less);
    EXPECT_EQ(a > b, row.greater);
  }
}

// The generator's operands, a million of each kind from the run's seed (a fixed one unless
// CONSOLE_TEST_SEED is set), through the x87 and through SoftExtended: every bit of every result
// must agree.
TEST(SoftExtendedOnX87, AgreesWithTheHardwareOnGeneratedOperands) {
  CONSOLE_TEST_SEED(seed, 0x5EED'80B1);
  constexpr std::uint64_t kCases = 1'000'000;
  for (const soft_extended_test::Kind kind : soft_extended_test::kAllKinds) {
    const soft_extended_test::Tally tally = soft_extended_test::RunDifferential(kind, seed, kCases);
    EXPECT_EQ(tally.agreed, tally.total) << soft_extended_test::KindName(kind);
    EXPECT_EQ(tally.total, kCases);
    for (const std::string& mismatch : tally.mismatches) ADD_FAILURE() << mismatch;
  }
}

#endif

}  // namespace
