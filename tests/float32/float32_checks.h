// The checks made on one float32 bit pattern, taken as a double: its fields in the programs'
// fixed formats, with 18 decimals and in the scientific form, and the token converter on the
// shortest text that gives the float back, each against the exact models. The library's
// conversions are called here and nowhere else in this folder.
#pragma once

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/conversions/field_text.h"
#include "console/conversions/number_conversion.h"
#include "tests/model/number_tokens_model.h"
#include "tests/model/real_field_model.h"
#include "tests/number_tokens/agreement.h"

namespace float32_sweep {

// The extended type this build's conversions compute with.
inline constexpr const char* kTypeName = CONSOLE_SOFT_EXTENDED ? "soft" : "x87";

struct FieldFormat {
  std::int32_t width;
  std::int32_t decimals;
};
// The programs' three formats, 18 decimals (every digit of the intermediate, and the zeros
// beyond it), and the scientific form with all 18 digits (a negative decimals value).
inline constexpr FieldFormat kFieldFormats[] = {{5, 2}, {10, 2}, {8, 0}, {0, 18}, {26, -1}};

// The library's conversions, as the checks call them.
inline std::string_view LibraryField(console::FieldText& field, double x, FieldFormat format) {
  field = console::FormatRealField(x, format.width, format.decimals);
  return {field.text, field.length};
}
inline console::RealValue LibraryToken(std::string_view token) {
  return console::ConvertRealToken(token.data(), token.size());
}

// The shortest text that reads back as the float (std::to_chars): "1e-45", "0.1", "-inf".
struct ShortestText {
  char text[48];
  std::size_t length = 0;
  std::string_view view() const { return {text, length}; }
};
inline ShortestText ShortestTextOf(float f) {
  ShortestText shortest;
  const std::to_chars_result result =
      std::to_chars(shortest.text, shortest.text + sizeof shortest.text, f);
  shortest.length = static_cast<std::size_t>(result.ptr - shortest.text);
  return shortest;
}

inline bool IsNan(std::uint32_t bits) { return (bits & 0x7FFF'FFFF) > 0x7F80'0000; }

// One disagreement: what was checked, and the two texts.
struct Mismatch {
  std::string check;
  std::string library;
  std::string model;
};

// Checks the pattern; `report(Mismatch)` is called for each disagreement, or, with `everyCheck`,
// for each check whether it agreed or not (and then `agreed` says which). Gives the number of
// disagreements.
template <typename Report>
int CheckPattern(std::uint32_t bits, Report&& report, bool everyCheck = false) {
  const float f = std::bit_cast<float>(bits);
  const double x = f;
  int mismatches = 0;
  model::FieldModeler modeler(x);
  for (const FieldFormat format : kFieldFormats) {
    console::FieldText field;
    const std::string_view got = LibraryField(field, x, format);
    const std::string_view expected = modeler.Text(format.width, format.decimals);
    const bool agreed = got == expected;
    if (!agreed) ++mismatches;
    if (!agreed || everyCheck) {
      report(Mismatch{"field width " + std::to_string(format.width) + " decimals " +
                          std::to_string(format.decimals),
                      "\"" + std::string(got) + "\"", "\"" + std::string(expected) + "\""},
             agreed);
    }
  }
  const ShortestText token = ShortestTextOf(f);
  const console::RealValue got = LibraryToken(token.view());
  const model::RealTokenModel expected = model::ModelRealToken(token.view());
  const bool agreed = number_tokens_test::Agrees(got, expected);
  if (!agreed) ++mismatches;
  if (!agreed || everyCheck) {
    report(
        Mismatch{
            "token \"" + std::string(token.view()) + "\"",
            number_tokens_test::Describe(number_tokens_test::OutcomeOf(got.outcome), got.value),
            number_tokens_test::Describe(expected.outcome, model::ToExtended(expected.value))},
        agreed);
  }
  return mismatches;
}

}  // namespace float32_sweep
