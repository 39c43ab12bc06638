// Documented fields: values with the exact fields the writer must give for them. In the
// expected texts '_' stands for a blank, so that the padding can be counted.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace real_field_test {

// One value in the three formats of the programs: width 5 with 2 decimals, width 10 with 2
// decimals, width 8 with 0 decimals.
struct ProgramFormatsRow {
  const char* name;
  double value;
  const char* width5Decimals2;
  const char* width10Decimals2;
  const char* width8Decimals0;
};

// Several rows differ from a correctly rounded conversion: 0.015, 0.49999999999999994 and the
// double below 0.005 round up on an intermediate that already shows the 5; 9.995 and 1.005 keep
// the digit below it; 99.995 rounds its intermediate to even and carries into a third integer
// digit; 1234567890123456789, 1e35 and 1e36 print zeros beyond the 18th digit.
inline const std::vector<ProgramFormatsRow>& ProgramFormatsTable() {
  static const std::vector<ProgramFormatsRow> rows = {
      {"0", 0.0, "_0.00", "______0.00", "_______0"},
      {"negative zero", -0.0, "-0.00", "_____-0.00", "______-0"},
      {"1", 1.0, "_1.00", "______1.00", "_______1"},
      {"-1", -1.0, "-1.00", "_____-1.00", "______-1"},
      {"0.5", 0.5, "_0.50", "______0.50", "_______1"},
      {"2.5", 2.5, "_2.50", "______2.50", "_______3"},
      {"3.5", 3.5, "_3.50", "______3.50", "_______4"},
      {"-2.5", -2.5, "-2.50", "_____-2.50", "______-3"},
      {"0.005", 0.005, "_0.01", "______0.01", "_______0"},
      {"0.015", 0.015, "_0.02", "______0.02", "_______0"},
      {"0.125", 0.125, "_0.13", "______0.13", "_______0"},
      {"1.005", 1.005, "_1.00", "______1.00", "_______1"},
      {"9.995", 9.995, "_9.99", "______9.99", "______10"},
      {"99.995", 99.995, "100.00", "____100.00", "_____100"},
      {"-0.001", -0.001, "-0.00", "_____-0.00", "______-0"},
      {"-0.4", -0.4, "-0.40", "_____-0.40", "______-0"},
      {"0.49999999999999994", 0.49999999999999994, "_0.50", "______0.50", "_______0"},
      {"the double just below 0.005", std::nextafter(0.005, 0.0), "_0.01", "______0.01",
       "_______0"},
      {"4188.790204786391", 4188.790204786391, "4188.79", "___4188.79", "____4189"},
      {"99999999.5", 99999999.5, "99999999.50", "99999999.50", "100000000"},
      {"1e18", 1e18, "1000000000000000000.00", "1000000000000000000.00", "1000000000000000000"},
      {"1e20", 1e20, "100000000000000000000.00", "100000000000000000000.00",
       "100000000000000000000"},
      {"1234567890123456789", 1234567890123456789.0, "1234567890123456770.00",
       "1234567890123456770.00", "1234567890123456770"},
      {"1e35", 1e35, "99999999999999996900000000000000000.00",
       "99999999999999996900000000000000000.00", "99999999999999996900000000000000000"},
      {"1e36", 1e36, "1000000000000000042000000000000000000.00",
       "1000000000000000042000000000000000000.00", "1000000000000000042000000000000000000"},
      {"2^120", 0x1p120, "_1.3E+0036", "_1.3E+0036", "_1.3E+0036"},
      {"-1e40", -1e40, "-1.0E+0040", "-1.0E+0040", "-1.0E+0040"},
      {"the largest double", std::numeric_limits<double>::max(), "_1.8E+0308", "_1.8E+0308",
       "_1.8E+0308"},
      {"the smallest positive double", std::numeric_limits<double>::denorm_min(), "_0.00",
       "______0.00", "_______0"},
      {"positive infinity", std::numeric_limits<double>::infinity(), "_+Inf", "______+Inf",
       "____+Inf"},
      {"negative infinity", -std::numeric_limits<double>::infinity(), "_-Inf", "______-Inf",
       "____-Inf"},
      {"NaN", std::numeric_limits<double>::quiet_NaN(), "__Nan", "_______Nan", "_____Nan"},
  };
  return rows;
}

// A field at any width and number of decimals.
struct FieldRow {
  const char* name;
  double value;
  std::int32_t width;
  std::int32_t decimals;
  std::string field;
};

inline const std::vector<FieldRow>& OtherFieldsTable() {
  static const std::vector<FieldRow> rows = {
      // Scientific form: the width decides the number of digits, 2 to 18.
      {"-1e40 width 12", -1e40, 12, 2, "-1.000E+0040"},
      {"-1e40 width 20", -1e40, 20, 2, "-1.00000000000E+0040"},
      {"-1e40 width 26", -1e40, 26, 2, "-1.00000000000000003E+0040"},
      {"-1e40 width 30", -1e40, 30, 2, "____-1.00000000000000003E+0040"},
      // Widths above the text limit pad in front; decimals are capped at 216.
      {"width 300", 1.0, 300, 2, std::string(296, '_') + "1.00"},
      {"300 decimals", 1.0, 10, 300, "1." + std::string(216, '0')},
      // A field is never cut.
      {"2.5 width 0", 2.5, 0, 0, "3"},
      {"-2.5 width 1", -2.5, 1, 0, "-3"},
      {"infinity width 0", std::numeric_limits<double>::infinity(), 0, 2, "+Inf"},
      {"negative NaN", -std::numeric_limits<double>::quiet_NaN(), 5, 2, "__Nan"},
      // Zeros beyond the 18th significant place.
      {"4.1887902047863906e21", 4.1887902047863906e21, 5, 2, "4188790204786390600000.00"},
      // Negative decimals: scientific form for every value, values below 1 multiplied up,
      // zero with exponent 0, a scaled value of 10 or more carrying into the exponent.
      {"zero, negative decimals", 0.0, 10, -1, "_0.0E+0000"},
      {"0.5, negative decimals", 0.5, 10, -1, "_5.0E-0001"},
      {"12, negative decimals", 12.0, 10, -1, "_1.2E+0001"},
      {"-2.5, negative decimals", -2.5, 12, -3, "-2.500E+0000"},
  };
  return rows;
}

// The text with each '_' turned into a blank.
inline std::string WithBlanks(std::string text) {
  for (char& c : text) {
    if (c == '_') c = ' ';
  }
  return text;
}

// Checks `field(value, width, decimals)`, the whole field with its padding, against every
// documented field.
template <typename FieldOf>
void ExpectDocumentedFields(FieldOf field) {
  for (const ProgramFormatsRow& row : ProgramFormatsTable()) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(field(row.value, 5, 2), WithBlanks(row.width5Decimals2));
    EXPECT_EQ(field(row.value, 10, 2), WithBlanks(row.width10Decimals2));
    EXPECT_EQ(field(row.value, 8, 0), WithBlanks(row.width8Decimals0));
  }
  for (const FieldRow& row : OtherFieldsTable()) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(field(row.value, row.width, row.decimals), WithBlanks(row.field));
  }
}

}  // namespace real_field_test
