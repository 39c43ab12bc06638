// The sphere factor, bit for bit, and where it comes from.
#include "sphere/four_thirds_pi.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "tests/model/exact_binary.h"

namespace {

using model::cpp_int;

// The ten bytes of an extended value as the x87 keeps it in memory: the significand, then the
// sign and exponent, least significant byte first.
std::array<std::uint8_t, 10> BytesOf(console::Extended x) {
  std::array<std::uint8_t, 10> bytes{};
  const std::uint64_t significand = console::SignificandOf(x);
  const std::uint16_t signAndExponent = console::SignAndExponentOf(x);
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(significand >> (8 * i));
  bytes[8] = static_cast<std::uint8_t>(signAndExponent);
  bytes[9] = static_cast<std::uint8_t>(signAndExponent >> 8);
  return bytes;
}

// π to 50 decimals, as an exact fraction: far more than the 64 bits the rounding needs.
const cpp_int kPiDigits("314159265358979323846264338327950288419716939937510");
const cpp_int kPiScale = boost::multiprecision::pow(cpp_int(10), 50);

TEST(FourThirdsPi, HasTheTenBytesOfTheConstant) {
  const std::array<std::uint8_t, 10> expected{0x24, 0x2C, 0x9B, 0x6B, 0xC1,
                                              0x91, 0x0A, 0x86, 0x01, 0x40};
  EXPECT_EQ(BytesOf(sphere::FourThirdsPi), expected);
}

TEST(FourThirdsPi, IsTheProductOfFourThirdsAndPiEachRoundedFirst) {
  const model::Rounded fourThirds = model::RoundToFormat(false, 4, 3, model::kExtended);
  const model::Rounded pi = model::RoundToFormat(false, kPiDigits, kPiScale, model::kExtended);
  // m1·2^e1 × m2·2^e2, rounded once more.
  const cpp_int product = fourThirds.significand * pi.significand;
  const int exponent = fourThirds.exponent + pi.exponent;
  ASSERT_LT(exponent, 0);
  const model::Rounded rounded =
      model::RoundToFormat(false, product, cpp_int(1) << -exponent, model::kExtended);
  EXPECT_TRUE(model::SameBits(model::ToExtended(rounded), sphere::FourThirdsPi));
}

TEST(FourThirdsPi, LiesOneUnitAboveFourPiOverThreeCorrectlyRounded) {
  const model::Rounded correct =
      model::RoundToFormat(false, 4 * kPiDigits, 3 * kPiScale, model::kExtended);
  const console::Extended correctValue = model::ToExtended(correct);
  EXPECT_FALSE(model::SameBits(correctValue, sphere::FourThirdsPi));
  EXPECT_EQ(correct.significand + 1, cpp_int(0x860A91C16B9B2C24ULL));
  // Rounded to double, both still give 4.188790204786391.
  EXPECT_EQ(static_cast<double>(sphere::FourThirdsPi), 0x1.0c152382d7366p+2);
}

}  // namespace
