// The sphere programs' dialogues, run as real processes: the exact bytes on standard output
// and standard error and the exit code for each radius line through pipes and through files,
// the two programs' result lines against each other, and the dialogue typed on a
// pseudo-terminal.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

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

class SphereThroughPipe : public ::testing::TestWithParam<std::tuple<SphereProgram, SphereCase>> {
 protected:
  void ExpectDialogue(const ProcessSetup& setup) {
    const auto& [program, row] = GetParam();
    E2E_REQUIRE_PROGRAM(path, program.name);
    const ProcessResult run = RunProgram(path, setup);
    std::string expected(kRadiusPrompt);
    if (!row.report) {
      expected += SphereResult(IsSphereVar(program) ? row.spherevarRadius : row.sphereretRadius,
                               row.volume);
    }
    EXPECT_TRUE(run.ExitedWith(row.report ? 1 : 0)) << run.Describe();
    EXPECT_TRUE(SameBytes(run.out, expected));
    EXPECT_TRUE(ErrorIs(run.err, row.report, program.name));
  }
};

TEST_P(SphereThroughPipe, WritesTheDialogueByteForByte) {
  ExpectDialogue(ProcessSetup::WithInput(InputSetup::Bytes(std::get<1>(GetParam()).input)));
}

// From a file into files: the same bytes.
class SphereThroughFiles : public SphereThroughPipe {};

TEST_P(SphereThroughFiles, WritesTheDialogueByteForByte) {
  ExpectDialogue(ProcessSetup::ThroughFiles(std::get<1>(GetParam()).input));
}

std::string SphereCaseName(
    const ::testing::TestParamInfo<std::tuple<SphereProgram, SphereCase>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Sphere, SphereThroughPipe,
                         ::testing::Combine(::testing::ValuesIn(kSpherePrograms),
                                            ::testing::ValuesIn(SphereCases())),
                         SphereCaseName);
INSTANTIATE_TEST_SUITE_P(Sphere, SphereThroughFiles,
                         ::testing::Combine(::testing::ValuesIn(kSpherePrograms),
                                            ::testing::ValuesIn(SphereCases())),
                         SphereCaseName);

// The radius field and the volume field of a result line, when `out` is the prompt and one
// result line.
struct ResultFields {
  std::string radius;
  std::string volume;
};

std::optional<ResultFields> FieldsOf(const std::string& out) {
  const std::string head = Concat({kRadiusPrompt, "Pro r="});
  const std::string middle = " je V=";
  if (!out.starts_with(head) || !out.ends_with("\r\n")) return std::nullopt;
  const std::size_t split = out.find(middle, head.size());
  if (split == std::string::npos) return std::nullopt;
  const std::size_t volumeAt = split + middle.size();
  return ResultFields{out.substr(head.size(), split - head.size()),
                      out.substr(volumeAt, out.size() - 2 - volumeAt)};
}

std::string PaddedTo(std::string_view text, std::size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + std::string(text);
}

// For every radius the two programs print the same volume field, and the same radius text,
// padded to at least 5 columns by spherevar and to 10 by sphereret. Beside the radii of the table,
// radii whose volumes print 17 or 18 significant digits, where a volume off by a few units in the
// last place of the double would show.
TEST(SphereTwins, SameVolumeAndRadiusTextForEveryRadius) {
  E2E_REQUIRE_PROGRAM(varPath, kSphereVar.name);
  E2E_REQUIRE_PROGRAM(retPath, kSphereRet.name);
  std::vector<std::string> inputs;
  for (const SphereCase& row : SphereCases()) {
    if (!row.report) inputs.push_back(row.input);
  }
  for (const char* radius : {"7", "0.001", "1.5", "123456.789", "987654.321", "33000000000", "1e11",
                             "-271828.18", "1.1e36", "1e100"}) {
    inputs.push_back(Radius(radius));
  }
  for (const std::string& input : inputs) {
    SCOPED_TRACE("input \"" + Escaped(input) + "\"");
    const ProcessResult var =
        RunProgram(varPath, ProcessSetup::WithInput(InputSetup::Bytes(input)));
    const ProcessResult ret =
        RunProgram(retPath, ProcessSetup::WithInput(InputSetup::Bytes(input)));
    ASSERT_TRUE(var.ExitedWith(0)) << var.Describe();
    ASSERT_TRUE(ret.ExitedWith(0)) << ret.Describe();
    const std::optional<ResultFields> varFields = FieldsOf(var.out);
    const std::optional<ResultFields> retFields = FieldsOf(ret.out);
    ASSERT_TRUE(varFields.has_value()) << var.Describe();
    ASSERT_TRUE(retFields.has_value()) << ret.Describe();
    EXPECT_EQ(varFields->volume, retFields->volume);
    // sphereret's field is spherevar's with blanks in front up to 10 columns.
    EXPECT_GE(varFields->radius.size(), 5U);
    EXPECT_EQ(retFields->radius, PaddedTo(varFields->radius, 10));
  }
}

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
