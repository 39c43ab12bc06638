// Where the address of a greeting program's failure report leads: the check of one of its
// statements, or a check of the frame. Shared by the greeting programs' failure tests and the
// fault matrix.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "tests/e2e/greet_programs.h"
#include "tests/e2e/program_runner.h"
#include "tests/e2e/report_check.h"

namespace e2e {

// Where a report's address must lead: a statement of the program, or a check of the frame,
// which raises when the write-out of pending output fails, before a report or at the normal end.
struct Culprit {
  bool reportsOwnCheck = false;
  GreetStatement statement = GreetStatement::Prompt;
};
inline constexpr Culprit kFrameCheck{true};

// Success when the address of the report in `err` names, through addr2line, the source line
// of the check that closes the culprit's statement.
inline ::testing::AssertionResult AddressNames(const GreetProgram& program, const std::string& path,
                                               const std::string& err, Culprit culprit) {
  const std::optional<std::uint32_t> offset = ReportedOffset(err);
  if (!offset) return ::testing::AssertionFailure() << "no address in \"" << Escaped(err) << "\"";
  std::string problem;
  const std::optional<SourceLine> where = SourceLineOf(path, *offset, &problem);
  if (!where) return ::testing::AssertionFailure() << problem;
  const std::string file =
      culprit.reportsOwnCheck ? std::string("console/frame/frame.cpp") : program.SourceFile();
  if (!where->file.ends_with("/" + file)) {
    return ::testing::AssertionFailure() << problem << "; expected a line of " << file;
  }
  // A statement of a program stands on one line with its check; the report's check stands on
  // its own line after the write-out that it closes.
  const int lines = culprit.reportsOwnCheck ? 2 : 1;
  const std::optional<std::string> text = SourceLines(*where, lines, &problem);
  if (!text) return ::testing::AssertionFailure() << problem;
  const std::string expected = culprit.reportsOwnCheck
                                   ? std::string("EndWrite(); CONSOLE_CHECK_IO();")
                                   : program.Statement(culprit.statement) + " CheckIo();";
  if (*text != expected) {
    return ::testing::AssertionFailure()
           << "addr2line names " << where->file << ":" << where->line << ", which reads \"" << *text
           << "\" where \"" << expected << "\" was expected";
  }
  return ::testing::AssertionSuccess() << problem;
}

}  // namespace e2e
