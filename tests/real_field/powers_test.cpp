// Every entry of the powers-of-ten table against 10^k rounded to extended by exact integer
// arithmetic, bit for bit.
#include "console/conversions/powers.h"

#include <gtest/gtest.h>

#include "tests/model/exact_binary.h"

namespace real_field_test {
namespace {

console::Extended ExactPowerOfTen(int k) {
  const model::cpp_int power = boost::multiprecision::pow(model::cpp_int(10), k);
  return model::ToExtended(model::RoundToFormat(false, power, 1, model::kExtended));
}

TEST(PowersOfTenTest, EveryEntryIsTenToTheKRoundedToExtended) {
  for (int k = 0; k <= 31; ++k) {
    EXPECT_TRUE(model::SameBits(console::PowerOfTen(k), ExactPowerOfTen(k))) << "10^" << k;
  }
  for (int q = 1; q <= 15; ++q) {
    EXPECT_TRUE(model::SameBits(console::PowerOfTen32(q), ExactPowerOfTen(32 * q)))
        << "10^" << 32 * q;
  }
  for (int r = 1; r <= 9; ++r) {
    EXPECT_TRUE(model::SameBits(console::PowerOfTen512(r), ExactPowerOfTen(512 * r)))
        << "10^" << 512 * r;
  }
}

// 10^0 to 10^27 fit in 64 significand bits: those entries are exact, the later ones are not.
TEST(PowersOfTenTest, ExactUpToTenToThe27) {
  for (int k = 0; k <= 31; ++k) {
    const model::Fraction f = model::Exact(console::PowerOfTen(k));
    const bool exact = f.num == boost::multiprecision::pow(model::cpp_int(10), k) * f.den;
    EXPECT_EQ(exact, k <= 27) << "10^" << k;
  }
}

}  // namespace
}  // namespace real_field_test
