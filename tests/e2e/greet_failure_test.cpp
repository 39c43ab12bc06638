// The greeting programs when a standard stream fails: the exact failure report on standard
// error, the exit code, what reached standard output, and the source line that the report's
// address leads to.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/greet_programs.h"
#include "tests/e2e/program_runner.h"
#include "tests/e2e/programs.h"
#include "tests/e2e/report_check.h"
#include "tests/e2e/target_system.h"
#include "tests/support/required.h"

namespace e2e {
namespace {

using InKind = InputSetup::Kind;
using OutKind = OutputSetup::Kind;

// Where a report's address must lead: a statement of the program, or a check of the frame,
// which raises when the write-out of pending output fails, before a report or at the normal end.
struct Culprit {
  bool reportsOwnCheck = false;
  GreetStatement statement = GreetStatement::Prompt;
};
constexpr Culprit kFrameCheck{true};

// Success when the address of the report in `err` names, through addr2line, the source line
// of the check that closes the culprit's statement.
::testing::AssertionResult AddressNames(const GreetProgram& program, const std::string& path,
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

#define SKIP_WITHOUT_ADDR2LINE() \
  if (!Addr2linePath()) CONSOLE_SKIP_UNLESS_REQUIRED("addr2line (binutils) is not installed")

struct FailureCase {
  const char* name;
  InKind input;
  OutKind output;
  OutKind error;     // on anything but a pipe the report is lost
  bool promptShown;  // the prompt reached standard output before the failure
  StreamFault fault;
  GreetStatement failing;

  bool Reported() const { return error == OutKind::Pipe; }
  ProcessSetup Setup() const {
    ProcessSetup setup;
    setup.input = input == InKind::Pipe ? InputSetup::Bytes("Ahoj\r\n\r\n") : InputSetup::Of(input);
    setup.output = OutputSetup::Of(output);
    setup.error = OutputSetup::Of(error);
    return setup;
  }
};

void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

const FailureCase kFailureCases[] = {
    {"OutputClosed", InKind::Pipe, OutKind::Closed, OutKind::Pipe, false, StreamFault::OutputClosed,
     GreetStatement::Prompt},
    // /dev/full is a character device, so the output counts as a console; every write fails
    // with the disk-full code.
    {"OutputDeviceFull", InKind::Pipe, OutKind::FullDevice, OutKind::Pipe, false,
     StreamFault::DiskFull, GreetStatement::Prompt},
    // The write fails with a code: a report and exit code 1, never death by SIGPIPE.
    {"OutputReaderGone", InKind::Pipe, OutKind::ReaderGone, OutKind::Pipe, false,
     StreamFault::ReaderGone, GreetStatement::Prompt},
    {"InputClosed", InKind::Closed, OutKind::Pipe, OutKind::Pipe, true, StreamFault::InputClosed,
     GreetStatement::ReadGreeting},
    // A read of a descriptor opened for writing fails (EBADF: the invalid-handle code 6).
    {"InputWriteOnly", InKind::WriteOnly, OutKind::Pipe, OutKind::Pipe, true,
     StreamFault::InputWriteOnly, GreetStatement::ReadGreeting},
    // A read of a directory fails (EISDIR: the access-denied code 5).
    {"InputDirectory", InKind::Directory, OutKind::Pipe, OutKind::Pipe, true,
     StreamFault::InputDirectory, GreetStatement::ReadGreeting},
    // Without a usable standard error the report is lost, but the exit code is still 1 and
    // standard output is untouched.
    {"InputClosedErrorClosed", InKind::Closed, OutKind::Pipe, OutKind::Closed, true,
     StreamFault::InputClosed, GreetStatement::ReadGreeting},
    {"InputClosedErrorDeviceFull", InKind::Closed, OutKind::Pipe, OutKind::FullDevice, true,
     StreamFault::InputClosed, GreetStatement::ReadGreeting},
    {"OutputClosedErrorClosed", InKind::Pipe, OutKind::Closed, OutKind::Closed, false,
     StreamFault::OutputClosed, GreetStatement::Prompt},
};

class GreetFailure : public ::testing::TestWithParam<std::tuple<GreetProgram, FailureCase>> {};

TEST_P(GreetFailure, ReportAndExitCode) {
  const auto& [program, row] = GetParam();
  E2E_REQUIRE_PROGRAM(path, program.name);
  E2E_SKIP_WHERE_NOT_SHOWN(row.Setup());
  const ProcessResult run = RunProgram(path, row.Setup());
  EXPECT_TRUE(run.ExitedWith(1)) << run.Describe();
  EXPECT_EQ(run.out, row.promptShown ? kGreetPrompt : "");
  if (row.Reported()) {
    EXPECT_TRUE(IsFailureReport(run.err, "EInOutError", program.name, MessageLineOf(row.fault)));
  }
}

std::string FailureCaseName(
    const ::testing::TestParamInfo<std::tuple<GreetProgram, FailureCase>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Greet, GreetFailure,
                         ::testing::Combine(::testing::ValuesIn(kGreetPrograms),
                                            ::testing::ValuesIn(kFailureCases)),
                         FailureCaseName);

// The rows whose report reaches a pipe.
class GreetFailureAddress : public GreetFailure {};

TEST_P(GreetFailureAddress, NamesTheFailingStatement) {
  const auto& [program, row] = GetParam();
  E2E_REQUIRE_PROGRAM(path, program.name);
  E2E_SKIP_WHERE_NOT_SHOWN(row.Setup());
  SKIP_WITHOUT_ADDR2LINE();
  const ProcessResult run = RunProgram(path, row.Setup());
  EXPECT_TRUE(AddressNames(program, path, run.err, {false, row.failing})) << run.Describe();
}

std::vector<FailureCase> ReportedCases() {
  std::vector<FailureCase> rows;
  for (const FailureCase& row : kFailureCases) {
    if (row.Reported()) rows.push_back(row);
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Greet, GreetFailureAddress,
                         ::testing::Combine(::testing::ValuesIn(kGreetPrograms),
                                            ::testing::ValuesIn(ReportedCases())),
                         FailureCaseName);

class GreetProgramFailure : public ::testing::TestWithParam<GreetProgram> {};

std::string ProgramName(const ::testing::TestParamInfo<GreetProgram>& info) {
  return info.param.name;
}

// The reader of standard output goes away after the prompt. A short echo line stays in the
// buffer of a pipe until the end of the program, where the frame's check of the final
// write-out reports its failure instead of losing the line with exit code 0. A greeting longer
// than the buffer makes the echo statement's own write-out fail; its CR LF stays buffered, and
// the report's own write-out of it fails again, so that failure is reported in its place. Both
// end at a check of the frame.
TEST_P(GreetProgramFailure, ReaderGoneAfterPromptReportsAtTheFramesCheck) {
  const GreetProgram& program = GetParam();
  E2E_REQUIRE_PROGRAM(path, program.name);
  for (const std::string& greeting : {std::string("Ahoj"), std::string(200, 'g')}) {
    SCOPED_TRACE(greeting.size());
    Session session(path, ProcessSetup::WithInput(InputSetup::Interactive()));
    ASSERT_TRUE(session.WaitForOutput(kGreetPrompt)) << session.Describe();
    session.CloseOutputReader();
    session.Send(greeting + "\r\n\r\n");
    session.CloseInput();
    const ProcessResult run = session.Finish();
    EXPECT_TRUE(run.ExitedWith(1)) << run.Describe();
    EXPECT_EQ(run.out, kGreetPrompt);
    EXPECT_TRUE(IsFailureReport(run.err, "EInOutError", program.name,
                                MessageLineOf(StreamFault::ReaderGone)));
    if (Addr2linePath()) {
      EXPECT_TRUE(AddressNames(program, path, run.err, kFrameCheck));
    }
  }
}

// Standard output on a terminal that is hung up after the prompt: the echo line, written out
// at its line end on a console, fails with EIO, and the report names the echo statement. The
// terminal is not the program's controlling terminal, so the hang-up sends it no signal.
TEST_P(GreetProgramFailure, TerminalHungUpBeforeEcho) {
  const GreetProgram& program = GetParam();
  E2E_REQUIRE_PROGRAM(path, program.name);
  ProcessSetup setup;
  setup.input = InputSetup::Interactive();
  setup.output = OutputSetup::Of(OutKind::Terminal);
  E2E_SKIP_WHERE_NOT_SHOWN(setup);
  Session session(path, setup);
  ASSERT_TRUE(session.WaitForOutput(kGreetPrompt)) << session.Describe();
  session.HangUpTerminal();
  session.Send("Ahoj\r\n\r\n");
  session.CloseInput();
  const ProcessResult run = session.Finish();
  EXPECT_TRUE(run.ExitedWith(1)) << run.Describe();
  EXPECT_EQ(run.out, kGreetPrompt);
  EXPECT_TRUE(IsFailureReport(run.err, "EInOutError", program.name,
                              MessageLineOf(StreamFault::TerminalHungUp)));
  SKIP_WITHOUT_ADDR2LINE();
  EXPECT_TRUE(AddressNames(program, path, run.err, {false, GreetStatement::Echo}));
}

// Closing the console window: the hang-up of the controlling terminal ends the program by the
// system's default action, with no report and no end sequence of its own.
TEST_P(GreetProgramFailure, ClosedTerminalEndsTheProgramBySignal) {
  const GreetProgram& program = GetParam();
  E2E_REQUIRE_PROGRAM(path, program.name);
  E2E_SKIP_WHERE_NOT_SHOWN(ProcessSetup::OnTerminal());
  Session session(path, ProcessSetup::OnTerminal());
  ASSERT_TRUE(session.WaitForOutput(kGreetPrompt)) << session.Describe();
  session.HangUpTerminal();
  const ProcessResult run = session.Finish();
  EXPECT_FALSE(run.exited) << run.Describe();
  EXPECT_EQ(run.signal, SIGHUP) << run.Describe();
  EXPECT_EQ(run.out, kGreetPrompt);
  EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Greet, GreetProgramFailure, ::testing::ValuesIn(kGreetPrograms),
                         ProgramName);

// A socket pair on which the first read delivers the greeting line and the second fails with
// ECONNRESET: the test's end is closed while data the program's end wrote to it is unread.
class ResettingInput {
 public:
  ResettingInput() {
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends_), 0);
    EXPECT_EQ(::write(ends_[1], "x", 1), 1);
  }
  ~ResettingInput() {
    for (int end : ends_) {
      if (end >= 0) ::close(end);
    }
  }
  int ProgramEnd() const { return ends_[1]; }
  // The line for the first read, then the reset for the next.
  void SendLineThenReset(std::string_view line) {
    EXPECT_EQ(::write(ends_[0], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    ::close(ends_[0]);
    ends_[0] = -1;
  }

 private:
  int ends_[2] = {-1, -1};
};

// greetrelay's closing wait reads again and fails. The echo line, still in the buffer of the
// pipe, is written out before the report: on one pipe for both streams, the report follows it.
TEST(GreetRelayFailure, PendingOutputPrecedesTheReport) {
  E2E_REQUIRE_PROGRAM(path, "greetrelay");
  ResettingInput input;
  input.SendLineThenReset("Ahoj\r\n");
  ProcessSetup setup;
  setup.input = InputSetup::FromDescriptor(input.ProgramEnd());
  setup.error = OutputSetup::Of(OutKind::SameAsOutput);
  const ProcessResult run = RunProgram(path, setup);
  EXPECT_TRUE(run.ExitedWith(1)) << run.Describe();
  const std::string dialogue = GreetDialogue("Ahoj");
  ASSERT_TRUE(run.out.starts_with(dialogue)) << run.Describe();
  const std::string report = run.out.substr(dialogue.size());
  EXPECT_TRUE(IsFailureReport(report, "EInOutError", "greetrelay",
                              MessageLineOf(StreamFault::ConnectionReset)));
  SKIP_WITHOUT_ADDR2LINE();
  EXPECT_TRUE(AddressNames(kGreetRelay, path, report, {false, GreetStatement::ClosingWait}));
}

// The same read failure, but standard output's reader has gone by then: the report's write-out
// of the pending echo line fails, and the report of that failure replaces the report of the
// read failure.
TEST(GreetRelayFailure, FailedWriteOutReplacesTheReport) {
  E2E_REQUIRE_PROGRAM(path, "greetrelay");
  ResettingInput input;
  Session session(path, ProcessSetup::WithInput(InputSetup::FromDescriptor(input.ProgramEnd())));
  ASSERT_TRUE(session.WaitForOutput(kGreetPrompt)) << session.Describe();
  session.CloseOutputReader();
  input.SendLineThenReset("Ahoj\r\n");
  const ProcessResult run = session.Finish();
  EXPECT_TRUE(run.ExitedWith(1)) << run.Describe();
  EXPECT_EQ(run.out, kGreetPrompt);
  EXPECT_TRUE(IsFailureReport(run.err, "EInOutError", "greetrelay",
                              MessageLineOf(StreamFault::ReaderGone)));
  SKIP_WITHOUT_ADDR2LINE();
  EXPECT_TRUE(AddressNames(kGreetRelay, path, run.err, kFrameCheck));
}

}  // namespace
}  // namespace e2e
