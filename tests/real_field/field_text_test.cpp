// The field text on its own, linked with the pure conversions alone: the documented fields as
// text and padding, and the longest texts.
#include "console/conversions/field_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/real_field/documented_fields.h"

namespace real_field_test {
namespace {

std::string FieldOf(double x, std::int32_t width, std::int32_t decimals) {
  const console::FieldText field = console::FormatRealField(x, width, decimals);
  std::string text(field.text, field.length);
  if (width > 0 && static_cast<std::size_t>(width) > text.size()) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

TEST(FormatRealFieldTest, DocumentedFields) { ExpectDocumentedFields(FieldOf); }

// The text alone stays within the fixed area at every extreme: the longest fixed form (37
// integer digits and 216 decimals, negative) is exactly 255 characters, and widths and
// decimals at the ends of their range neither overflow nor cut.
TEST(FormatRealFieldTest, LongestTexts) {
  const console::FieldText longest = console::FormatRealField(-0x1.fffffffffffffp119, 0, INT32_MAX);
  EXPECT_EQ(longest.length, 255u);
  EXPECT_EQ(std::string(longest.text, 4), "-132");
  EXPECT_EQ(console::FormatRealField(-1e300, INT32_MAX, 2).length, 26u);
  EXPECT_EQ(std::string_view(console::FormatRealField(-1e300, INT32_MIN, INT32_MIN).text, 10),
            "-1.0E+0300");
  EXPECT_EQ(std::string_view(console::FormatRealField(1e-300, 12, -1).text, 12), " 1.000E-0300");
}

}  // namespace
}  // namespace real_field_test
