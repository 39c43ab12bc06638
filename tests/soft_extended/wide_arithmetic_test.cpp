// The products and quotients of two words (wide_arithmetic.h) against exact integers: rows
// derived by hand, then generated words checked against Boost.Multiprecision, for the form
// from halves and for the compiler's 128-bit integer where there is one; and the powers of
// ten's reciprocals, with the division by them, that rest on these.
#include "console/conversions/extended/wide_arithmetic.h"

#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>
#include <string>

#include "console/conversions/extended/soft_power_divisors.h"
#include "tests/soft_extended/operand_generator.h"
#include "tests/support/seed.h"

namespace {

using boost::multiprecision::cpp_int;
using console::wide_arithmetic::TwoWords;
using console::wide_arithmetic::WordQuotient;
namespace wide = console::wide_arithmetic;

// The build's switch reaches the code that includes the header.
#if defined(CONSOLE_WIDE_IN_HALVES) || !defined(__SIZEOF_INT128__)
static_assert(wide::kFromHalves);
#else
static_assert(!wide::kFromHalves);
#endif

constexpr std::uint64_t kMax = ~std::uint64_t{0};
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

cpp_int Exact(TwoWords x) { return (cpp_int(x.high) << 64) | cpp_int(x.low); }

std::string Hex(const cpp_int& x) { return "0x" + x.str(0, std::ios_base::hex); }

// Each form of the product, under its name.
struct ProductForm {
  const char* name;
  TwoWords (*product)(std::uint64_t, std::uint64_t);
};

struct QuotientForm {
  const char* name;
  WordQuotient (*quotient)(TwoWords, std::uint64_t);
};

constexpr ProductForm kProductForms[] = {
    {"halves", wide::detail::ProductFromHalves},
#if defined(__SIZEOF_INT128__)
    {"128-bit integer", wide::detail::ProductOfWide},
#endif
    {"the build's", wide::FullProduct},
};

constexpr QuotientForm kQuotientForms[] = {
    {"halves", wide::detail::QuotientFromHalves},
#if defined(__SIZEOF_INT128__)
    {"128-bit integer", wide::detail::QuotientOfWide},
#endif
    {"the build's", wide::DivideTwoWords},
};

::testing::AssertionResult ProductIsExact(const ProductForm& form, std::uint64_t a,
                                          std::uint64_t b) {
  const TwoWords got = form.product(a, b);
  const cpp_int exact = cpp_int(a) * b;
  if (Exact(got) == exact) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << form.name << ": " << Hex(a) << " x " << Hex(b) << " gave "
                                       << Hex(Exact(got)) << ", exactly " << Hex(exact);
}

::testing::AssertionResult QuotientIsExact(const QuotientForm& form, TwoWords numerator,
                                           std::uint64_t d) {
  const WordQuotient got = form.quotient(numerator, d);
  const cpp_int n = Exact(numerator);
  if (got.quotient == n / d && got.remainder == n % d) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << form.name << ": " << Hex(n) << " / " << Hex(d) << " gave "
                                       << Hex(got.quotient) << " remainder " << Hex(got.remainder)
                                       << ", exactly " << Hex(n / d) << " remainder " << Hex(n % d);
}

struct ProductRow {
  const char* name;
  std::uint64_t a;
  std::uint64_t b;
  TwoWords expected;
};

constexpr ProductRow kProductRows[] = {
    {"0 x (2^64 - 1)", 0, kMax, {0, 0}},
    {"1 x (2^64 - 1)", 1, kMax, {0, kMax}},
    // (2^64 - 1)^2 = 2^128 - 2^65 + 1: every column of halves carries.
    {"(2^64 - 1)^2", kMax, kMax, {kMax - 1, 1}},
    {"2^32 x 2^32 = 2^64", std::uint64_t{1} << 32, std::uint64_t{1} << 32, {1, 0}},
    {"2^63 x 2^63 = 2^126", kTop, kTop, {std::uint64_t{1} << 62, 0}},
    // (2^32 - 1)(2^32 + 1) = 2^64 - 1, and (2^32 - 1)^2 = 2^64 - 2^33 + 1: one word.
    {"(2^32 - 1)(2^32 + 1)", 0xFFFF'FFFF, 0x1'0000'0001, {0, kMax}},
    {"(2^32 - 1)^2", 0xFFFF'FFFF, 0xFFFF'FFFF, {0, 0xFFFF'FFFE'0000'0001}},
    // (2^32 + 1)^2 = 2^64 + 2^33 + 1.
    {"(2^32 + 1)^2", 0x1'0000'0001, 0x1'0000'0001, {1, 0x2'0000'0001}},
    // (2^64 - 1) 2^63 = 2^127 - 2^63.
    {"(2^64 - 1) x 2^63", kMax, kTop, {kTop - 1, kTop}},
};

TEST(WideArithmetic, ProductsGiveTheDerivedWords) {
  for (const ProductRow& row : kProductRows) {
    SCOPED_TRACE(row.name);
    for (const ProductForm& form : kProductForms) {
      SCOPED_TRACE(form.name);
      const TwoWords got = form.product(row.a, row.b);
      EXPECT_EQ(got.high, row.expected.high);
      EXPECT_EQ(got.low, row.expected.low);
      EXPECT_TRUE(ProductIsExact(form, row.a, row.b));
    }
  }
}

struct QuotientRow {
  const char* name;
  TwoWords numerator;
  std::uint64_t d;
  WordQuotient expected;
};

// For any d, (d - 1) 2^64 + 2^64 - 1 = d 2^64 - 1 gives the largest quotient, 2^64 - 1, and
// the remainder d - 1. With d = 2^63 + 2^32 - 1 the first estimate of each 32-bit digit, from
// the divisor's top half 2^31 alone, is two too large.
constexpr std::uint64_t kSlowDivisor = 0x8000'0000'FFFF'FFFF;

constexpr QuotientRow kQuotientRows[] = {
    {"0 / 2^63", {0, 0}, kTop, {0, 0}},
    {"(2^64 - 1) / 2^63", {0, kMax}, kTop, {1, kTop - 1}},
    {"2^64 / (2^63 + 1)", {1, 0}, kTop + 1, {1, kTop - 1}},
    {"(2^127 - 1) / 2^63, the reciprocal of 2^63", {kTop - 1, kMax}, kTop, {kMax, kTop - 1}},
    {"(2^64 - 1) 2^64 - 1 over 2^64 - 1", {kMax - 1, kMax}, kMax, {kMax, kMax - 1}},
    {"both digits two too large at first",
     {kSlowDivisor - 1, kMax},
     kSlowDivisor,
     {kMax, kSlowDivisor - 1}},
    // The first digit's estimate, (2^63 - 2^32) / 2^31 = 2^32 - 2, is two too large; quotient
    // and remainder worked out in exact integers.
    {"the first digit two too large, the second exact",
     {0x7FFF'FFFF'0000'0000, 0},
     kSlowDivisor,
     {0xFFFF'FFFC'0000'0009, 0x7FFF'FFF3'0000'0009}},
};

TEST(WideArithmetic, QuotientsGiveTheDerivedWords) {
  for (const QuotientRow& row : kQuotientRows) {
    SCOPED_TRACE(row.name);
    for (const QuotientForm& form : kQuotientForms) {
      SCOPED_TRACE(form.name);
      const WordQuotient got = form.quotient(row.numerator, row.d);
      EXPECT_EQ(got.quotient, row.expected.quotient);
      EXPECT_EQ(got.remainder, row.expected.remainder);
      EXPECT_TRUE(QuotientIsExact(form, row.numerator, row.d));
    }
  }
}

// Words biased to where the halves carry and the digits' estimates miss: either half all ones
// or zero, runs of ones from either end, single bits, and words at random.
std::uint64_t Word(soft_extended_test::Random& random) {
  constexpr std::uint64_t kHalfOnes = 0xFFFF'FFFF;
  switch (random.Below(8)) {
    case 0:
      return random.OneIn(2) ? kHalfOnes : kHalfOnes << 32;
    case 1:
      return (random.Next() & kHalfOnes) | (random.OneIn(2) ? 0 : kHalfOnes << 32);
    case 2:
      return kMax << random.Below(64);
    case 3:
      return kMax >> random.Below(64);
    case 4:
      return std::uint64_t{1} << random.Below(64);
    case 5:
      return kMax - random.Below(4);
    default:
      return random.Next();
  }
}

TEST(WideArithmetic, ProductsAreExactOnGeneratedWords) {
  CONSOLE_TEST_SEED(seed, 0x3264'7769'6465);
  soft_extended_test::Random random(seed);
  constexpr int kCases = 100'000;
  for (int i = 0; i < kCases; ++i) {
    const std::uint64_t a = Word(random);
    const std::uint64_t b = Word(random);
    for (const ProductForm& form : kProductForms) {
      ASSERT_TRUE(ProductIsExact(form, a, b));
    }
  }
}

TEST(WideArithmetic, QuotientsAreExactOnGeneratedWords) {
  CONSOLE_TEST_SEED(seed, 0x3264'7769'6465);
  soft_extended_test::Random random(seed);
  constexpr int kCases = 100'000;
  for (int i = 0; i < kCases; ++i) {
    const std::uint64_t d = Word(random) | kTop;
    // A high word below d: at random, just below d, or a small one.
    std::uint64_t high = Word(random);
    if (random.OneIn(4)) high = d - 1 - random.Below(4);
    if (high >= d) high %= d;
    const TwoWords numerator{high, Word(random)};
    for (const QuotientForm& form : kQuotientForms) {
      ASSERT_TRUE(QuotientIsExact(form, numerator, d));
    }
  }
}

// The exact powers of ten, 10^0 to 10^27, as the soft type's divisions take them: 5^k moved up
// to the integer bit, the reciprocal floor((2^128 - 1) / d) - 2^64, and the division of two
// words by the reciprocal, exact for every high word below d.
TEST(WideArithmetic, PowersOfTenAndTheirReciprocalsAreExact) {
  using console::soft_extended_detail::DivideByReciprocal;
  using console::soft_extended_detail::kPowerDivisors;
  CONSOLE_TEST_SEED(seed, 0x3264'7769'6465);
  soft_extended_test::Random random(seed);
  const cpp_int allOnes = (cpp_int(1) << 128) - 1;
  for (int k = 0; k < console::soft_extended_detail::kExactPowersOfTen; ++k) {
    SCOPED_TRACE("10^" + std::to_string(k));
    const auto& power = kPowerDivisors.byK[k];
    const cpp_int fivePower = boost::multiprecision::pow(cpp_int(5), k);
    const std::uint64_t d = power.significand;
    ASSERT_EQ(cpp_int(d), fivePower << (63 - boost::multiprecision::msb(fivePower)));
    EXPECT_EQ(cpp_int(power.reciprocal), allOnes / d - (cpp_int(1) << 64));
    for (int i = 0; i < 2'000; ++i) {
      const std::uint64_t high = i == 0 ? d - 1 : Word(random) % d;
      const WordQuotient got = DivideByReciprocal(high, d, power.reciprocal);
      const cpp_int n = cpp_int(high) << 64;
      ASSERT_EQ(cpp_int(got.quotient), n / d) << Hex(high);
      ASSERT_EQ(cpp_int(got.remainder), n % d) << Hex(high);
    }
  }
}

}  // namespace
