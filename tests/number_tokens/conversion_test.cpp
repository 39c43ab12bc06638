// The token converters on the documented rows: the double that a program stores from a real
// token (bit for bit), the 32-bit value of an integer token, and the tokens that do not convert.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "console/conversions/number_conversion.h"

namespace {

using console::Conversion;
using console::ConvertIntegerToken;
using console::ConvertRealToken;

console::RealValue Real(const std::string& token) {
  return ConvertRealToken(token.data(), token.size());
}
console::IntegerValue Integer(const std::string& token) {
  return ConvertIntegerToken(token.data(), token.size());
}

double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }
std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

struct StoredRow {
  std::string token;
  double stored;  // the value rounded to double, compared bit for bit (zeros by their sign)
};

void PrintTo(const StoredRow& row, std::ostream* os) { *os << row.token; }

class RealTokenStores : public testing::TestWithParam<StoredRow> {};

TEST_P(RealTokenStores, TheDoubleOfTheTable) {
  const StoredRow& row = GetParam();
  const console::RealValue result = Real(row.token);
  ASSERT_EQ(result.outcome, Conversion::Converted) << row.token;
  EXPECT_EQ(Bits(static_cast<double>(result.value)), Bits(row.stored))
      << row.token << " gave " << static_cast<double>(result.value);
}

const double kInfinity = HUGE_VAL;

INSTANTIATE_TEST_SUITE_P(
    Table, RealTokenStores,
    testing::Values(
        StoredRow{"2.5", 2.5}, StoredRow{"-.5", -0.5}, StoredRow{"5.", 5}, StoredRow{"+7", 7},
        StoredRow{"1E3", 1000}, StoredRow{"1e+3", 1000},
        StoredRow{"2e-2", FromBits(0x3F947AE147AE147B)}, StoredRow{".", 0.0}, StoredRow{"e5", 0.0},
        StoredRow{"+.E-7", 0.0}, StoredRow{"-0", -0.0}, StoredRow{"-.", -0.0},
        // Rounding after every step, not correct rounding: the nearest doubles are ...AD and ...3F.
        StoredRow{"1.448997445238699", FromBits(0x3FF72F17F1F49AAE)},
        StoredRow{"4e126", FromBits(0x5A37A2ECC414A040)},
        StoredRow{"1" + std::string(63, '0'), 1e63},
        // Around 2^64, where the digits leave a 64-bit integer: 2^64 + 4 is exact in extended.
        StoredRow{"18446744073709551615", 0x1p64}, StoredRow{"18446744073709551620", 0x1p64},
        StoredRow{"184467440737095516200e-1", 0x1p64},
        StoredRow{"1.797693134862315807e308", DBL_MAX}, StoredRow{"1e5120", kInfinity},
        StoredRow{"-1e5120", -kInfinity}, StoredRow{"1e-400", 0.0}, StoredRow{"1e-5120", 0.0},
        StoredRow{"-1e-5120", -0.0}, StoredRow{"2.5e-324", FromBits(1)},
        // Saturation: the exponent counts once the point's digits are taken off.
        StoredRow{"0.01e5122", kInfinity}, StoredRow{"1e999999999", kInfinity},
        StoredRow{"1e-999999999", 0.0}, StoredRow{"1e000000000000000000000000000003", 1000},
        StoredRow{"7e99999999999999999999999", kInfinity},
        StoredRow{"7e-99999999999999999999999", 0.0},
        // No nonzero digit: zero whatever the exponent, with the token's sign.
        StoredRow{"0e6000", 0.0}, StoredRow{"-0.000e99999999999", -0.0},
        StoredRow{"000000000000000000000000000000000000000000000000000000000000000", 0.0}));

TEST(RealToken, JustBeyondTheLargestDoubleIsFiniteInExtended) {
  // These convert; it is the store into a double that overflows.
  for (const std::string token : {"1.797693134862315808e308", "1e400", "-1e400"}) {
    const console::RealValue result = Real(token);
    EXPECT_EQ(result.outcome, Conversion::Converted) << token;
    EXPECT_TRUE(console::IsFinite(result.value)) << token;
    EXPECT_TRUE(std::isinf(static_cast<double>(result.value))) << token;
  }
}

TEST(RealToken, ScalingBeyondTheExtendedRangeOverflows) {
  // 100e5118, 0.1e5120 and 0.01e5121 scale by the table (e below 5120) and a product overflows.
  for (const std::string token :
       {"1e5000", "-1e5000", "1e4933", "100e5118", "0.1e5120", "0.01e5121", "1e5119"}) {
    EXPECT_EQ(Real(token).outcome, Conversion::Overflow) << token;
  }
}

TEST(RealToken, MalformedTokensDoNotConvert) {
  for (const std::string token :
       {"1,5", "$10",  "0x10", "1e",   "1e+",      "e",     "12abc", "1.2.3", "inf",
        "nan", "+",    "-",    "",     "1e5x",     "1 5",   "1e+-5", "--1",   "+-1",
        ".e",  "1e.5", "1.e",  "1e5.", "\xD9\xA1", "1e5e5", "5\x80", "\x7F"}) {
    const console::RealValue result = Real(token);
    EXPECT_EQ(result.outcome, Conversion::Invalid) << token;
    EXPECT_EQ(Bits(static_cast<double>(result.value)), Bits(0.0)) << token;
  }
  const char withNul[] = {'1', '\0'};  // a NUL inside the token is not a digit
  EXPECT_EQ(ConvertRealToken(withNul, sizeof withNul).outcome, Conversion::Invalid);
}

// A number followed by other bytes, as a reader meets it in its block: where the number ends,
// and its value, for runs of digits of every length before and after the '.' and every byte that
// can end a run. The value is M ÷ 10^f computed here in one step: M and 10^f are exact.
TEST(RealPrefix, EveryByteAfterARunEndsTheNumber) {
  const std::string digits = "9876543210987654321";
  for (const std::size_t whole : {0u, 1u, 5u, 7u, 8u, 9u, 12u}) {
    for (const int fraction : {-1, 0, 1, 3, 7, 8, 9}) {  // -1: no '.'
      // At most 19 digits: M stays below 2^64, exact.
      if ((whole == 0 && fraction < 0) || whole + std::max(fraction, 0) > 19) continue;
      std::string number = digits.substr(0, whole);
      if (fraction >= 0) number += "." + digits.substr(whole, static_cast<std::size_t>(fraction));
      std::uint64_t mantissa = 0;
      for (const char c : number) {
        if (c != '.') mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      }
      std::uint64_t scale = 1;
      for (int place = 0; place < fraction; ++place) scale *= 10;
      console::Extended expected = console::Extended(mantissa);
      if (fraction > 0) expected = expected / console::Extended(scale);
      for (int stop = 0; stop < 256; ++stop) {
        const char after = static_cast<char>(stop);
        if ((after >= '0' && after <= '9') || after == '.' || after == 'e' || after == 'E')
          continue;
        for (const std::string sign : {"", "-"}) {
          const std::string bytes = sign + number + after + "7654321.1e5 9";
          const console::RealPrefix got =
              console::ConvertRealPrefix(bytes.data(), bytes.data() + bytes.size());
          const std::string context = "\"" + sign + number + "\" then byte " + std::to_string(stop);
          ASSERT_EQ(got.end - bytes.data(),
                    static_cast<std::ptrdiff_t>(sign.size() + number.size()))
              << context;
          ASSERT_EQ(got.value.outcome, Conversion::Converted) << context;
          ASSERT_EQ(got.value.value, sign.empty() ? expected : -expected) << context;
        }
      }
    }
  }
}

// What ends a number but cannot end a token: the prefix stops there, or is Invalid.
TEST(RealPrefix, StopsWhereTheFormEnds) {
  struct Row {
    std::string bytes;
    std::ptrdiff_t end;  // -1: Invalid
  };
  for (const Row& row :
       {Row{"1.5.3 ", 3}, Row{"12abc ", 2}, Row{"1e5x", 3}, Row{"-. ", 2}, Row{"e5 ", 2},
        Row{"1e ", -1}, Row{"1e+ ", -1}, Row{"- ", -1}, Row{"+x", -1}, Row{"", -1},
        Row{"12345678e2 ", 10}, Row{"1234567.12345678e-3 ", 19}}) {
    const console::RealPrefix got =
        console::ConvertRealPrefix(row.bytes.data(), row.bytes.data() + row.bytes.size());
    if (row.end < 0) {
      EXPECT_EQ(got.value.outcome, Conversion::Invalid) << row.bytes;
    } else {
      EXPECT_EQ(got.value.outcome, Conversion::Converted) << row.bytes;
      EXPECT_EQ(got.end - row.bytes.data(), row.end) << row.bytes;
    }
  }
}

struct IntegerRow {
  std::string token;
  std::int32_t value;
};

void PrintTo(const IntegerRow& row, std::ostream* os) { *os << row.token; }

class IntegerTokenConverts : public testing::TestWithParam<IntegerRow> {};

TEST_P(IntegerTokenConverts, TheValueOfTheTable) {
  const IntegerRow& row = GetParam();
  const console::IntegerValue result = Integer(row.token);
  EXPECT_EQ(result.outcome, Conversion::Converted) << row.token;
  EXPECT_EQ(result.value, row.value) << row.token;
}

INSTANTIATE_TEST_SUITE_P(
    Table, IntegerTokenConverts,
    testing::Values(IntegerRow{"42", 42}, IntegerRow{"+42", 42}, IntegerRow{"-0", 0},
                    IntegerRow{"007", 7}, IntegerRow{"08", 8}, IntegerRow{"$1F", 31},
                    IntegerRow{"$1f", 31}, IntegerRow{"0x1f", 31}, IntegerRow{"0X1F", 31},
                    IntegerRow{"x1F", 31}, IntegerRow{"X1f", 31}, IntegerRow{"-$10", -16},
                    IntegerRow{"-x10", -16}, IntegerRow{"+0x10", 16}, IntegerRow{"$FFFFFFFF", -1},
                    IntegerRow{"$0FFFFFFFF", -1},
                    IntegerRow{"0x000000000000000000000000000FF", 255},
                    IntegerRow{"$80000000", INT32_MIN}, IntegerRow{"-$80000000", INT32_MIN},
                    IntegerRow{"-$FFFFFFFF", 1}, IntegerRow{"-$7FFFFFFF", -INT32_MAX},
                    IntegerRow{"2147483647", INT32_MAX}, IntegerRow{"-2147483648", INT32_MIN},
                    IntegerRow{"00000000000000000002147483647", INT32_MAX},
                    IntegerRow{std::string(32, '0'), 0}));

TEST(IntegerToken, MalformedOrOutOfRangeTokensDoNotConvert) {
  for (const std::string token : {"$100000000",
                                  "2147483648",
                                  "-2147483649",
                                  "99999999999999999999999",
                                  "$1000000000000000F",
                                  "1.0",
                                  "1e3",
                                  "12a",
                                  "0b1",
                                  "$",
                                  "0x",
                                  "x",
                                  "+",
                                  "-",
                                  "",
                                  "0$10",
                                  "00x10",
                                  "0x-1",
                                  "$+1",
                                  "1 ",
                                  "-+1",
                                  "$G",
                                  "0x1g",
                                  "\xD9\xA1"}) {
    const console::IntegerValue result = Integer(token);
    EXPECT_EQ(result.outcome, Conversion::Invalid) << token;
    EXPECT_EQ(result.value, 0) << token;
  }
}

}  // namespace
