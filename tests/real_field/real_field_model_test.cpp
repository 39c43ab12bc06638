// The field formatter against the exact model: first the model itself against the documented
// fields, then the formatter against the model on generated cases.
#include "tests/model/real_field_model.h"

#include <gtest/gtest.h>

#include <string>

#include "console/conversions/field_text.h"
#include "console/streams/output.h"
#include "tests/real_field/captured_output.h"
#include "tests/real_field/documented_fields.h"
#include "tests/real_field/field_cases.h"
#include "tests/support/seed.h"

namespace real_field_test {
namespace {

std::string ModelFieldWithPadding(double x, std::int32_t width, std::int32_t decimals) {
  const model::FieldModel field = model::ModelField(x, width, decimals);
  return std::string(static_cast<std::size_t>(field.padding), ' ') + field.text;
}

// The model is only a witness if it gives the documented fields by itself.
TEST(RealFieldModelTest, ModelGivesTheDocumentedFields) {
  ExpectDocumentedFields(ModelFieldWithPadding);
}

// The run's seed (a fixed one unless CONSOLE_TEST_SEED is set), a few thousand cases: the text of
// FormatRealField equals the model's, and where the padding is small enough to hold, the bytes
// WriteFixed puts equal the model's whole field.
TEST(RealFieldModelTest, FormatterAgreesWithModel) {
  constexpr int kCases = 8000;
  constexpr std::int32_t kLargestPaddedWidth = 4096;
  CONSOLE_TEST_SEED(seed, 20261215);
  FieldCaseGenerator cases(seed);
  CapturedOutput output;
  int disagreements = 0;
  for (int i = 0; i < kCases; ++i) {
    const FieldCase c = cases.Next();
    const model::FieldModel expected = model::ModelField(c.value, c.width, c.decimals);
    const console::FieldText actual = console::FormatRealField(c.value, c.width, c.decimals);
    const std::string text(actual.text, actual.length);
    bool agrees = text == expected.text;
    if (agrees && c.width <= kLargestPaddedWidth) {
      agrees = output.Field(c.value, c.width, c.decimals) ==
               std::string(static_cast<std::size_t>(expected.padding), ' ') + expected.text;
    }
    if (!agrees && ++disagreements <= 10) {
      ADD_FAILURE() << "value " << std::hexfloat << c.value << " width " << c.width << " decimals "
                    << c.decimals << ": model \"" << expected.text << "\", formatter \"" << text
                    << "\"";
    }
  }
  EXPECT_EQ(disagreements, 0) << "of " << kCases << " cases";
}

}  // namespace
}  // namespace real_field_test
