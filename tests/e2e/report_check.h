// Checks of a failure report as a program writes it on standard error, and of where its
// printed address leads: given to addr2line with the program, the offset names a source line,
// and that line holds the check that closed the failing statement.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace e2e {

// Success when `err` is exactly one failure report of `program`: "Exception <className> in
// module <the program's file name> at <8 uppercase hex digits>.", CR LF, `messageLine` (with
// its end mark), CR LF, CR LF.
::testing::AssertionResult IsFailureReport(std::string_view err, std::string_view className,
                                           std::string_view program, std::string_view messageLine);

// The printed address of the report at the start of `err`, if it has one.
std::optional<std::uint32_t> ReportedOffset(std::string_view err);

struct SourceLine {
  std::string file;  // as the line tables name it, made absolute against the source tree
  int line = 0;
};

// What addr2line says about `offset` in `program` (for a Windows program, about its image base
// plus the offset); `problem` gets the reason when it says nothing usable. Needs the build's
// addr2line (see Addr2linePath), and for a Windows program its objdump.
std::optional<SourceLine> SourceLineOf(const std::string& program, std::uint32_t offset,
                                       std::string* problem);
std::optional<std::string> Addr2linePath();

// The source text of `count` lines ending with the line `where`, comments dropped and every
// run of blanks and line ends made one blank; nothing when the file cannot be read or is too
// short.
std::optional<std::string> SourceLines(const SourceLine& where, int count, std::string* problem);

}  // namespace e2e
