// The process harness itself, on plain system tools: it must see a death by signal as such,
// leave SIGPIPE to its default in the program although the test process ignores it, and kill
// a program that hangs.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/e2e/program_runner.h"

namespace e2e {
namespace {

constexpr const char* kShell = "/bin/sh";

TEST(Harness, SeesDeathBySignal) {
  const ProcessResult run =
      RunProgram(kShell, ProcessSetup::WithArguments({"-c", "kill -TERM $$"}));
  EXPECT_FALSE(run.exited);
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_FALSE(run.ExitedWith(1));
}

// A shell that writes to a pipe whose reader has gone dies of SIGPIPE, as it would outside the
// tests; had it inherited the test process's ignored SIGPIPE, it would end with an error code.
TEST(Harness, ProgramGetsTheDefaultSigpipe) {
  ProcessSetup setup = ProcessSetup::WithArguments({"-c", "echo x"});
  setup.output = OutputSetup::Of(OutputSetup::Kind::ReaderGone);
  const ProcessResult run = RunProgram(kShell, setup);
  EXPECT_EQ(run.signal, SIGPIPE) << run.Describe();
}

TEST(Harness, KillsAProgramThatHangs) {
  ProcessSetup setup = ProcessSetup::WithArguments({"-c", "read line"});
  setup.input = InputSetup::Interactive();
  setup.timeout = std::chrono::milliseconds{300};
  const ProcessResult run = RunProgram(kShell, setup);
  EXPECT_TRUE(run.timedOut);
  EXPECT_EQ(run.signal, SIGKILL);
}

TEST(Harness, CapturesBothStreamsExactly) {
  const ProcessResult run = RunProgram(
      kShell, ProcessSetup::WithArguments({"-c", "printf 'a\\r\\n\\0b'; printf 'e' >&2; exit 3"}));
  EXPECT_TRUE(run.ExitedWith(3)) << run.Describe();
  EXPECT_EQ(run.out, std::string("a\r\n\0b", 5));
  EXPECT_EQ(run.err, "e");
}

}  // namespace
}  // namespace e2e
