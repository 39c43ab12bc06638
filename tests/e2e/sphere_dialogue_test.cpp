// The sphere programs' dialogues, run as real processes: the exact bytes on standard output
// and standard error and the exit code for each radius line through pipes and through files,
// the two programs' result lines against each other, and the dialogue typed on a
// pseudo-terminal.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/dialogue_through.h"
#include "tests/e2e/numeric_programs.h"
#include "tests/e2e/program_runner.h"
#include "tests/e2e/programs.h"

namespace e2e {
namespace {

// All of standard input, and either the result line's fields ('_' for blanks) or the report
// that ends the run after the prompt, with exit code 1 and no result line.
struct SphereCase {
  const char* name;
  std::string input;
  const char* spherevarRadius;
  const char* sphereretRadius;
  const char* volume;
  std::optional<Report> report;
};

SphereCase Prints(const char* name, std::string input, const char* spherevarRadius,
                  const char* sphereretRadius, const char* volume) {
  return {name, std::move(input), spherevarRadius, sphereretRadius, volume, std::nullopt};
}

SphereCase Fails(const char* name, std::string input, Report report) {
  return {name, std::move(input), nullptr, nullptr, nullptr, report};
}

void PrintTo(const SphereCase& row, std::ostream* out) { *out << row.name; }

bool IsSphereVar(const SphereProgram& program) {
  return std::string_view(program.name) == kSphereVar.name;
}

// The radius typed as a line, then the Enter of the closing wait.
std::string Radius(std::string_view line) { return Lines({line, ""}); }

std::vector<SphereCase> SphereCases() {
  return {
      // Result lines: whole, negative, fractional, wide, scientific and infinite fields.
      Prints("Five", Radius("5"), "_5.00", "______5.00", "523.60"),
      Prints("Zero", Radius("0"), "_0.00", "______0.00", "_0.00"),
      Prints("MinusTwo", Radius("-2"), "-2.00", "_____-2.00", "-33.51"),
      Prints("TwoAndHalf", Radius("2.5"), "_2.50", "______2.50", "65.45"),
      Prints("Ten", Radius("10"), "10.00", "_____10.00", "4188.79"),
      Prints("Half", Radius("0.5"), "_0.50", "______0.50", "_0.52"),
      Prints("Decimals", Radius("123.456"), "123.46", "____123.46", "7881796.44"),
      Prints("SmallNegative", Radius("-0.00001"), "-0.00", "_____-0.00", "-0.00"),
      Prints("Scientific", Radius("3.5e102"), "_3.5E+0102", "_3.5E+0102", "_1.8E+0308"),
      Prints("PlusInfinity", Radius("1e5120"), "_+Inf", "______+Inf", "_+Inf"),
      Prints("MinusInfinity", Radius("-1e5120"), "_-Inf", "______-Inf", "_-Inf"),
      // Volumes of 16 to 19 significant digits, where a volume a few units off in the last place
      // of the double shows, and radii and volumes on either side of the switch to the
      // scientific form (2^120). The fields were worked out with exact rational arithmetic
      // (tests/e2e/sphere_fields.py): the radius token's conversion, the three extended
      // products and the field's digit steps, each rounding made explicitly.
      Prints("Seven", Radius("7"), "_7.00", "______7.00", "1436.76"),
      Prints("Thousandth", Radius("0.001"), "_0.00", "______0.00", "_0.00"),
      Prints("OneAndHalf", Radius("1.5"), "_1.50", "______1.50", "14.14"),
      Prints("SixDigitsUp", Radius("123456.789"), "123456.79", "_123456.79", "7881947554728408.00"),
      Prints("SixDigitsDown", Radius("987654.321"), "987654.32", "_987654.32",
             "4035557258342989820.00"),
      Prints("ElevenDigits", Radius("33000000000"), "33000000000.00", "33000000000.00",
             "150532553589408527300000000000000.00"),
      Prints("TwelveDigits", Radius("1e11"), "100000000000.00", "100000000000.00",
             "4188790204786391100000000000000000.00"),
      Prints("NegativeSixDigits", Radius("-271828.18"), "-271828.18", "-271828.18",
             "-84134097679198608.00"),
      Prints("RadiusBelowScientific", Radius("1.1e36"), "1100000000000000002000000000000000000.00",
             "1100000000000000002000000000000000000.00", "_5.6E+0108"),
      Prints("RadiusScientific", Radius("1e100"), "_1.0E+0100", "_1.0E+0100", "_4.2E+0300"),
      // The largest radius whose volume is finite: the largest double.
      Prints("LargestFiniteVolume", Radius("3.50113601997836e102"), "_3.5E+0102", "_3.5E+0102",
             "_1.8E+0308"),
      // The rest of the radius line is discarded; blanks and empty lines before the radius are
      // passed over; lines may end in LF alone.
      Prints("TwoNumbers", Radius("5 7"), "_5.00", "______5.00", "523.60"),
      Prints("BlankLinesFirst", Lines({"", "  \t ", "", " 5", ""}), "_5.00", "______5.00",
             "523.60"),
      Prints("LineFeedsAlone", "2.5\n\n", "_2.50", "______2.50", "65.45"),
      // The input ends before a radius: the radius is 0 and the closing wait returns at once.
      Prints("NoInput", "", "_0.00", "______0.00", "_0.00"),
      // The volume overflows the double range from the next double above the largest radius.
      Fails("VolumeJustOverflows", Radius("3.5011360199783605e102"), kOverflow),
      Fails("VolumeOverflows", Radius("3.6e102"), kOverflow),
      Fails("NegativeVolumeOverflows", Radius("-3.6e102"), kOverflow),
      // The radius itself is beyond the double range, or its conversion overflows.
      Fails("RadiusBeyondDouble", Radius("1e400"), kOverflow),
      Fails("RadiusBeyondExtended", Radius("1e5000"), kOverflow),
      Fails("Letters", Radius("abc"), kInvalidNumber),
      Fails("DigitsThenLetters", Radius("5abc"), kInvalidNumber),
      Fails("DecimalComma", Radius("1,5"), kInvalidNumber),
  };
}

class SphereDialogue : public DialogueThrough<SphereProgram, SphereCase> {};

TEST_P(SphereDialogue, WritesTheDialogueByteForByte) {
  E2E_REQUIRE_PROGRAM(path, program().name);
  const ProcessResult run = RunProgram(path, RouteSetup());
  std::string expected(kRadiusPrompt);
  if (!row().report) {
    expected += SphereResult(IsSphereVar(program()) ? row().spherevarRadius : row().sphereretRadius,
                             row().volume);
  }
  EXPECT_TRUE(run.ExitedWith(row().report ? 1 : 0)) << run.Describe();
  EXPECT_TRUE(SameBytes(run.out, expected));
  EXPECT_TRUE(ErrorIs(run.err, row().report, program().name));
}

INSTANTIATE_TEST_SUITE_P(Sphere, SphereDialogue,
                         ::testing::Combine(::testing::ValuesIn(kSpherePrograms),
                                            ::testing::ValuesIn(SphereCases()),
                                            ::testing::ValuesIn(kRoutes)),
                         SphereDialogue::Name);

class SphereProgramTest : public ::testing::TestWithParam<SphereProgram> {};

// On a terminal the prompt is on the screen before the program waits for the radius, the
// result line before it waits for the final Enter.
TEST_P(SphereProgramTest, WorkedDialogueOnTerminal) {
  const SphereProgram& program = GetParam();
  E2E_REQUIRE_PROGRAM(path, program.name);
  const char* radiusField = IsSphereVar(program) ? "_5.00" : "______5.00";
  ExpectTerminalDialogue(
      path, {{"", std::string(kRadiusPrompt)}, {"5\r\n", SphereResult(radiusField, "523.60")}});
}

INSTANTIATE_TEST_SUITE_P(Sphere, SphereProgramTest, ::testing::ValuesIn(kSpherePrograms),
                         [](const ::testing::TestParamInfo<SphereProgram>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace e2e
