// Checks of a failure report as a program writes it on standard error, and of where its
// printed address leads: given to addr2line with the program, the offset names a function and a
// source line, and that line holds the raise (a statement's check, a store, the reader's
// overflow).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// Success when `err` is exactly one failure report of `program`: "Exception <className> in
// module <the program's file name> at <8 uppercase hex digits>.", CR LF, `messageLine` (with
// its end mark), CR LF, CR LF.
::testing::AssertionResult IsFailureReport(std::string_view err, std::string_view className,
                                           std::string_view program, std::string_view messageLine);

// The printed address of the report at the start of `err`, if it has one.
std::optional<std::uint32_t> ReportedOffset(std::string_view err);

struct SourceLine {
  std::string function;  // unqualified, without its parameters: "MainBlock"
  std::string file;      // as the line tables name it, made absolute against the source tree
  int line = 0;
};

// What addr2line says about `offset` in `program` (for a Windows program, about its image base
// plus the offset): the function (the innermost inlined one) and the line. `problem` gets the
// reason when it says nothing usable. Needs the build's addr2line (see Addr2linePath), and for
// a Windows program its objdump.
std::optional<SourceLine> SourceLineOf(const std::string& program, std::uint32_t offset,
                                       std::string* problem);
std::optional<std::string> Addr2linePath();

// The source text of `count` lines ending with the line `where`, comments dropped and every
// run of blanks and line ends made one blank; nothing when the file cannot be read or is too
// short.
std::optional<std::string> SourceLines(const SourceLine& where, int count, std::string* problem);

// Where a report's address must lead: the function that addr2line names, and the source text
// of `lines` lines ending with the line it names, in `file` (relative to the source tree),
// comments dropped and blanks collapsed as SourceLines gives them. The function is the one that
// holds the line, or, where the compiler has inlined that one, the function it was inlined
// into, which binutils' addr2line names in its place: `functions` lists the two.
struct ExpectedSource {
  std::string file;
  std::vector<std::string> functions;
  std::string text;
  int lines = 1;
};

// The frame's check of the write-out of pending output: at the normal end (RunProgram), and
// before a report is written (ReportFailure).
ExpectedSource FrameCheckAtTheEnd();
ExpectedSource FrameCheckBeforeTheReport();

// Success when the printed address of the report in `err`, looked up with addr2line in
// `program`, names `expected`: its function, a line of its file, and its text.
::testing::AssertionResult AddressNames(const std::string& program, std::string_view err,
                                        const ExpectedSource& expected);

}  // namespace e2e
