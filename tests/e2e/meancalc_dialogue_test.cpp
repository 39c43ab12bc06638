// meancalc's dialogue, run as a real process: the exact bytes on standard output and standard
// error and the exit code for each input through pipes and through files, and the dialogue
// typed on a pseudo-terminal.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/dialogue_through.h"
#include "tests/e2e/numeric_programs.h"
#include "tests/e2e/program_runner.h"
#include "tests/e2e/programs.h"

namespace e2e {
namespace {

struct MeanCase {
  const char* name;
  std::string input;
  std::string out;
  std::optional<Report> report;
  int exitCode;
};

void PrintTo(const MeanCase& row, std::ostream* out) { *out << row.name; }

// A run that reads its count at the first prompt and prints `field`.
std::string Averaged(std::string_view field) {
  return Concat({kCountPrompt, kNumbersPrompt, MeanResult(field)});
}

std::vector<MeanCase> MeanCases() {
  const std::string counted = Concat({kCountPrompt, kNumbersPrompt});
  return {
      // Result lines: halves away from zero, a negative zero, wide, scientific and infinite
      // fields. The last line is the Enter of the closing wait.
      {"OneTwoFour", Lines({"3", "1", "2", "4", ""}), Averaged("_______2"), {}, 0},
      {"HalfUp", Lines({"2", "2", "3", ""}), Averaged("_______3"), {}, 0},
      {"NegativeHalf", Lines({"2", "-2", "-3", ""}), Averaged("______-3"), {}, 0},
      {"MixedSigns", Lines({"2", "5", "-3", ""}), Averaged("_______1"), {}, 0},
      {"NegativeRoundsToZero", Lines({"1", "-0.4", ""}), Averaged("______-0"), {}, 0},
      {"Tenths", Lines({"3", "0.1", "0.2", "0.3", ""}), Averaged("_______0"), {}, 0},
      {"Tens", Lines({"4", "10", "20", "30", "40", ""}), Averaged("______25"), {}, 0},
      {"WiderThanField", Lines({"1", "99999999.5", ""}), Averaged("100000000"), {}, 0},
      {"Scientific", Lines({"2", "1e300", "1e300", ""}), Averaged("_1.0E+0300"), {}, 0},
      {"Infinity", Lines({"2", "1e5120", "1", ""}), Averaged("____+Inf"), {}, 0},
      // The worked dialogue: a count of 0 is corrected, then 3 numbers.
      {"WorkedDialogue",
       Lines({"0", "3", "1", "2", "4", ""}),
       Concat({kCountPrompt, kCorrection, Averaged("_______2")}),
       {},
       0},
      // Every count below 1 is corrected, as often as it is typed.
      {"CountsBelowOne",
       Lines({"0", "-5", "0", "2", "2", "3", ""}),
       Concat({kCountPrompt, kCorrection, kCountPrompt, kCorrection, kCountPrompt, kCorrection,
               Averaged("_______3")}),
       {},
       0},
      // Other integer forms give the count 3; a count of 2 or 4 would give another field.
      {"CountWithPlus", Lines({"+3", "3", "6", "9", ""}), Averaged("_______6"), {}, 0},
      {"CountWithZeros", Lines({"003", "3", "6", "9", ""}), Averaged("_______6"), {}, 0},
      {"CountDollarHex", Lines({"$3", "3", "6", "9", ""}), Averaged("_______6"), {}, 0},
      {"CountZeroXHex", Lines({"0x3", "3", "6", "9", ""}), Averaged("_______6"), {}, 0},
      // The numbers after the count on its line are discarded; three more lines follow.
      {"CountAndNumbersOnOneLine",
       Lines({"3 1 2 4", "10", "20", "30", ""}),
       Averaged("______20"),
       {},
       0},
      {"EmptyLinesPassedOver",
       Lines({"", "2", "", " \t", "2", "", "3", ""}),
       Averaged("_______3"),
       {},
       0},
      // The input ends with numbers still awaited: they count as 0, and (8 + 4 + 0 + 0) / 4.
      {"InputEndsAmongNumbers", "4\n8\n4\n", Averaged("_______3"), {}, 0},
      // The same after negative numbers, and at an end mark: (-1 - 2) / 5, and 8 / 4.
      {"InputEndsAfterNegativeNumbers", "5\n-1\n-2\n", Averaged("______-1"), {}, 0},
      {"EndMarkAmongNumbers", std::string("4\n8\n\x1A") + "4\n", Averaged("_______2"), {}, 0},
      // A count far beyond the numbers given: the 2^31 - 3 missing ones count as zero too.
      {"CountFarBeyondTheInput", "2147483647\n1\n2\n", Averaged("_______0"), {}, 0},
      // The input ends before a count of at least 1: the count's read reports it.
      {"EmptyInput", "", std::string(kCountPrompt), kBeyondEnd, 1},
      {"InputEndsAfterZero", "0\n", Concat({kCountPrompt, kCorrection, kCountPrompt}), kBeyondEnd,
       1},
      // A count that is not an integer is not corrected but reported.
      {"CountWithPoint", Lines({"2.5", "1", "2", ""}), std::string(kCountPrompt), kInvalidNumber,
       1},
      {"CountLetters", Lines({"abc", ""}), std::string(kCountPrompt), kInvalidNumber, 1},
      {"CountBeyondInt32", Lines({"2147483648", "1", ""}), std::string(kCountPrompt),
       kInvalidNumber, 1},
      {"NumberLetters", Lines({"2", "1", "abc", ""}), counted, kInvalidNumber, 1},
      // The second addition overflows the double range; +inf + -inf is invalid.
      {"SumOverflows", Lines({"2", "1e308", "1e308", ""}), counted, kOverflow, 1},
      {"InfinitiesOfBothSigns", Lines({"2", "1e5120", "-1e5120", ""}), counted, kInvalidOp, 1},
  };
}

struct MeanProgram {
  const char* name;
};
constexpr MeanProgram kMeanCalc[] = {{"meancalc"}};

class MeanDialogue : public DialogueThrough<MeanProgram, MeanCase> {};

TEST_P(MeanDialogue, WritesTheDialogueByteForByte) {
  E2E_REQUIRE_PROGRAM(path, program().name);
  const ProcessResult run = RunProgram(path, RouteSetup());
  EXPECT_TRUE(run.ExitedWith(row().exitCode)) << run.Describe();
  EXPECT_TRUE(SameBytes(run.out, row().out));
  EXPECT_TRUE(ErrorIs(run.err, row().report, program().name));
}

INSTANTIATE_TEST_SUITE_P(Mean, MeanDialogue,
                         ::testing::Combine(::testing::ValuesIn(kMeanCalc),
                                            ::testing::ValuesIn(MeanCases()),
                                            ::testing::ValuesIn(kRoutes)),
                         MeanDialogue::Name);

// On a terminal every line is on the screen before the program waits for the next input:
// nothing comes between the numbers, and the result line comes before the final Enter.
TEST(Mean, WorkedDialogueOnTerminal) {
  E2E_REQUIRE_PROGRAM(path, "meancalc");
  ExpectTerminalDialogue(path, {
                                   {"", std::string(kCountPrompt)},
                                   {"0\r\n", Concat({kCorrection, kCountPrompt})},
                                   {"3\r\n", std::string(kNumbersPrompt)},
                                   {"1\r\n", ""},
                                   {"2\r\n", ""},
                                   {"4\r\n", MeanResult("_______2")},
                               });
}

}  // namespace
}  // namespace e2e
