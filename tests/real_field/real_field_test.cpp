// Real fields against the documented fields: every field put through the output buffer and
// compared byte for byte, padding included.
#include <gtest/gtest.h>

#include "console/stream.h"
#include "tests/real_field/captured_output.h"
#include "tests/real_field/documented_fields.h"

namespace real_field_test {
namespace {

TEST(WriteFixedTest, ProgramFormats) {
  CapturedOutput output;
  for (const ProgramFormatsRow& row : ProgramFormatsTable()) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(output.Field(row.value, 5, 2), WithBlanks(row.width5Decimals2));
    EXPECT_EQ(output.Field(row.value, 10, 2), WithBlanks(row.width10Decimals2));
    EXPECT_EQ(output.Field(row.value, 8, 0), WithBlanks(row.width8Decimals0));
  }
  EXPECT_EQ(console::PendingIoError, 0);
}

TEST(WriteFixedTest, OtherFields) {
  CapturedOutput output;
  for (const FieldRow& row : OtherFieldsTable()) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(output.Field(row.value, row.width, row.decimals), WithBlanks(row.field));
  }
  EXPECT_EQ(console::PendingIoError, 0);
}

// The text alone stays within the fixed area at every extreme: the longest fixed form (37
// integer digits and 216 decimals, negative) is exactly 255 characters, and widths and
// decimals at the ends of their range neither overflow nor cut.
TEST(FormatFixedTest, LongestTexts) {
  const console::FieldText longest = console::FormatFixed(-0x1.fffffffffffffp119, 0, INT32_MAX);
  EXPECT_EQ(longest.length, 255u);
  EXPECT_EQ(std::string(longest.text, 4), "-132");
  EXPECT_EQ(console::FormatFixed(-1e300, INT32_MAX, 2).length, 26u);
  EXPECT_EQ(std::string_view(console::FormatFixed(-1e300, INT32_MIN, INT32_MIN).text, 10),
            "-1.0E+0300");
  EXPECT_EQ(std::string_view(console::FormatFixed(1e-300, 12, -1).text, 12), " 1.000E-0300");
}

}  // namespace
}  // namespace real_field_test
