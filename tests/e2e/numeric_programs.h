// What the three numeric programs (spherevar, sphereret, meancalc) say, the failure reports
// they end with, the source text of the statements that a report's address must lead to, and a
// dialogue typed on a pseudo-terminal; shared by their dialogue and failure tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/program_runner.h"
#include "tests/e2e/report_check.h"
#include "tests/e2e/target_system.h"

namespace e2e {

inline constexpr std::string_view kRadiusPrompt = "Zadej polomer:";
inline constexpr std::string_view kCountPrompt = "Zadej pocet cisel\r\n";
inline constexpr std::string_view kCorrection = "Oprav zadani\r\n";
inline constexpr std::string_view kNumbersPrompt = "Zadej cisla\r\n";

inline std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (const std::string_view part : parts) joined += part;
  return joined;
}

// Each text as a typed line, ended by CR LF as a console delivers Enter.
inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string typed;
  for (const std::string_view line : lines) {
    typed += line;
    typed += "\r\n";
  }
  return typed;
}

// A field written with '_' for each blank, so that the padding can be counted.
inline std::string Blanked(std::string_view shown) {
  std::string field(shown);
  for (char& byte : field) {
    if (byte == '_') byte = ' ';
  }
  return field;
}

// The result line of a sphere program for its two fields ('_' for blanks).
inline std::string SphereResult(std::string_view radiusField, std::string_view volumeField) {
  return Concat({"Pro r=", Blanked(radiusField), " je V=", Blanked(volumeField), "\r\n"});
}

// The result line of meancalc for its field ('_' for blanks).
inline std::string MeanResult(std::string_view field) {
  return Concat({"Prumer =", Blanked(field), "\r\n"});
}

// The failure report that ends a run: its class and its message line with the end mark.
struct Report {
  const char* className;
  const char* messageLine;
};

inline constexpr Report kInvalidNumber{"EInOutError", "Invalid numeric input."};
inline constexpr Report kBeyondEnd{"EInOutError", "Read beyond end of file."};
inline constexpr Report kOverflow{"EOverflow", "Floating point overflow."};
inline constexpr Report kInvalidOp{"EInvalidOp", "Invalid floating point operation."};

// Success when `err` is what a run of `program` writes on standard error: the report, or
// nothing when it ends without one.
inline ::testing::AssertionResult ErrorIs(std::string_view err, const std::optional<Report>& report,
                                          std::string_view program) {
  if (report) return IsFailureReport(err, report->className, program, report->messageLine);
  if (err.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "standard error is not empty: \"" << Escaped(err) << "\"";
}

// The statements as they stand in the sources, each on one line with its check; comments
// dropped and blanks collapsed, as SourceLines gives them.
inline constexpr const char* kRadiusPromptStatement =
    "WriteText(\"Zadej polomer:\"); EndWrite(); CheckIo();";
inline constexpr const char* kRadiusStatement =
    "radius = StoreDouble(ReadReal()); SkipLine(); CheckIo();";
inline constexpr const char* kCountPromptStatement =
    "WriteText(\"Zadej pocet cisel\"); EndLine(); CheckIo();";
inline constexpr const char* kCountStatement =
    "count = ReadInteger(); RequireToken(); SkipLine(); CheckIo();";
inline constexpr const char* kNumberStatement =
    "const double number = StoreDouble(ReadReal()); SkipLine(); CheckIo();";
inline constexpr const char* kSumStatement = "sum = StoreDouble(ExtendedSum(sum, number));";
inline constexpr const char* kMeanSource = "meancalc/main.cpp";

struct SphereProgram {
  const char* name;
  const char* source;
  // The line of SphereVolume that stores the volume as a double.
  const char* volumeStore;
};

inline void PrintTo(const SphereProgram& program, std::ostream* out) { *out << program.name; }

inline constexpr SphereProgram kSphereVar{
    "spherevar", "sphere/spherevar/main.cpp",
    "void SphereVolume(double r, double& v) { v = StoreDouble(FourThirdsPi * r * r * r); }"};
inline constexpr SphereProgram kSphereRet{
    "sphereret", "sphere/sphereret/main.cpp",
    "double SphereVolume(double r) { return StoreDouble(FourThirdsPi * r * r * r); }"};
inline constexpr SphereProgram kSpherePrograms[] = {kSphereVar, kSphereRet};

// One line typed on the terminal and what the program writes in answer before it waits for
// the next one.
struct TerminalStep {
  std::string typed;
  std::string answer;
};

// Types `steps` on a pseudo-terminal. After each line the whole answer is on the screen while
// the program is still running, and nothing more comes while it waits for the next line; a
// final Enter then ends it with exit code 0.
inline void ExpectTerminalDialogue(const std::string& path,
                                   const std::vector<TerminalStep>& steps) {
  E2E_SKIP_WHERE_NOT_SHOWN(ProcessSetup::OnTerminal());
  Session session(path, ProcessSetup::OnTerminal());
  std::string screen;
  for (const TerminalStep& step : steps) {
    SCOPED_TRACE("after typing \"" + Escaped(step.typed) + "\"");
    session.Send(step.typed);
    screen += step.answer;
    ASSERT_TRUE(session.WaitForOutput(screen)) << session.Describe();
    EXPECT_TRUE(session.RunningAfter(kSettleTime)) << session.Describe();
    EXPECT_TRUE(SameBytes(session.Output(), screen));
  }
  session.Send("\r\n");
  const ProcessResult run = session.Finish();
  EXPECT_TRUE(run.ExitedWith(0)) << run.Describe();
  EXPECT_TRUE(SameBytes(run.out, screen));
  EXPECT_EQ(run.err, "");
}

}  // namespace e2e
