// The greeting programs when a standard stream fails in the course of a dialogue: the exact
// failure report on standard error, the exit code, what reached standard output, and the source
// line that the report's address leads to. A stream that is unusable from the start is a row of
// the fault matrix (tests/faults), which checks the address of its report too.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/greet_address.h"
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

#define SKIP_WITHOUT_ADDR2LINE() \
  if (!Addr2linePath()) CONSOLE_SKIP_UNLESS_REQUIRED("addr2line (binutils) is not installed")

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
    if (Addr2linePath() || console_test::AllTestsRequired()) {
      // A short line at the normal end, a long one before the report.
      EXPECT_TRUE(
          AddressNames(path, run.err,
                       greeting.size() < 128 ? FrameCheckAtTheEnd() : FrameCheckBeforeTheReport()));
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
  EXPECT_TRUE(AddressNames(path, run.err, StatementOf(program, GreetStatement::Echo)));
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
  EXPECT_TRUE(AddressNames(path, report, StatementOf(kGreetRelay, GreetStatement::ClosingWait)));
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
  EXPECT_TRUE(AddressNames(path, run.err, FrameCheckBeforeTheReport()));
}

}  // namespace
}  // namespace e2e
