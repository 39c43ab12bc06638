// The greeting programs' dialogues, run as real processes: the exact bytes on standard output
// for each kind of greeting line, through a pipe, a file and a pseudo-terminal, and when each
// statement's output arrives and whether the program waits for a further line.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "console/base/codes.h"
#include "console/base/sizes.h"
#include "tests/e2e/dialogue_through.h"
#include "tests/e2e/greet_programs.h"
#include "tests/e2e/program_runner.h"
#include "tests/e2e/programs.h"
#include "tests/e2e/target_system.h"

namespace e2e {
namespace {

// A greeting of `size` bytes running through every byte value except the line end bytes and
// the end-of-input mark, NUL and the bytes from 0x80 up included, so that a lost, moved or
// changed byte shows.
std::string PatternedGreeting(std::size_t size) {
  std::string greeting;
  greeting.reserve(size);
  for (unsigned value = 0; greeting.size() < size; ++value) {
    const auto byte = static_cast<char>(value % 256);
    if (byte == '\n' || byte == '\r' || byte == '\x1A') continue;
    greeting += byte;
  }
  return greeting;
}

struct GreetingCase {
  const char* name;
  std::string input;
  std::string greeting;  // what the echo line must carry
};

std::vector<GreetingCase> GreetingCases() {
  const std::string block(console::kStreamBufferSize - 1, 'a');
  const std::string nulAndHighBytes = std::string("A\0B\x80\xFF\x7F\x1B", 7) + "c";
  return {
      {"Ahoj", "Ahoj\r\n", "Ahoj"},
      {"LineFeedAlone", "Ahoj\n", "Ahoj"},
      {"EmptyLine", "\r\n", ""},
      {"LeadingAndTrailingBlanks", "  Ahoj  \r\n", "  Ahoj  "},
      {"TabsAndBlanks", "\tab \r\n", "\tab "},
      {"CrInsideLineDropped", "A\rB\r\n", "AB"},
      {"CrBeforeLineEndDropped", "A\r\r\n", "A"},
      {"CrThenEndOfStream", "Ahoj\r", "Ahoj"},
      {"EndOfStreamWithoutLineEnd", "Ahoj", "Ahoj"},
      {"EmptyInput", "", ""},
      {"EndMarkInsideLine", "Ah\x1Aoj\r\n", "Ah"},
      {"EndMarkAtOnce", std::string("\x1A") + "Ahoj\r\n", ""},
      {"NulAndHighBytesKept", nulAndHighBytes + "\r\n", nulAndHighBytes},
      {"FurtherLinesUnread", "Ahoj\r\nDruhy radek\r\nTreti\r\n", "Ahoj"},
      // The CR is the last byte of the first block and its LF the first of the next.
      {"LineEndAcrossBlocks", block + "\r\n", block},
      {"CrAtBlockEndThenText", block + "\rB\r\n", block + "B"},
      {"Bytes300", PatternedGreeting(300) + "\r\n", PatternedGreeting(300)},
      {"Bytes1000", PatternedGreeting(1000) + "\r\n", PatternedGreeting(1000)},
  };
}

void PrintTo(const GreetingCase& row, std::ostream* out) { *out << row.name; }

class GreetingDialogue : public DialogueThrough<GreetProgram, GreetingCase> {};

// Through a pipe that ends after the input, and from a file into files, both programs write the
// same bytes: greetrelay's closing wait meets the end of the input or the next line,
// greetecho's the greeting's line end.
TEST_P(GreetingDialogue, EchoesTheGreetingByteForByte) {
  E2E_REQUIRE_PROGRAM(path, program().name);
  const ProcessResult run = RunProgram(path, RouteSetup());
  EXPECT_TRUE(run.ExitedWith(0)) << run.Describe();
  EXPECT_TRUE(SameBytes(run.out, GreetDialogue(row().greeting)));
  EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Greet, GreetingDialogue,
                         ::testing::Combine(::testing::ValuesIn(kGreetPrograms),
                                            ::testing::ValuesIn(GreetingCases()),
                                            ::testing::ValuesIn(kRoutes)),
                         GreetingDialogue::Name);

class GreetProgramTest : public ::testing::TestWithParam<GreetProgram> {};

std::string ProgramName(const ::testing::TestParamInfo<GreetProgram>& info) {
  return info.param.name;
}

TEST_P(GreetProgramTest, EchoesATenMegabyteGreetingWhole) {
  E2E_REQUIRE_PROGRAM(path, GetParam().name);
  constexpr std::size_t kTenMegabytes = 10 * 1024 * 1024;
  const std::string greeting = PatternedGreeting(kTenMegabytes);
  const ProcessResult run =
      RunProgram(path, ProcessSetup::WithInput(InputSetup::Bytes(greeting + "\r\n")));
  EXPECT_TRUE(run.ExitedWith(0)) << run.Describe();
  EXPECT_TRUE(SameBytes(run.out, GreetDialogue(greeting)));
  EXPECT_EQ(run.err, "");
}

// From a file, the same bytes as through a pipe; and the file position at the end shows that
// the input was read in whole blocks up to the one that ends the greeting's line and no
// further: the lines after the greeting, and after an end-of-input mark everything, stay unread
// however often the readers ask again. A greeting of many blocks shows it for a file that a
// host reads ahead of the program (the WebAssembly launcher under Node.js does).
TEST_P(GreetProgramTest, ReadsAFileInBlocksAndLeavesTheRest) {
  E2E_REQUIRE_PROGRAM(path, GetParam().name);
  constexpr std::size_t kBlock = console::kStreamBufferSize;
  const std::string furtherLines = "Druhy radek\r\n" + std::string(3 * kBlock, 'x') + "\r\n";
  // Its line end lies inside a block, after more blocks than any read-ahead of 64 KiB holds.
  const std::string longGreeting = PatternedGreeting(1562 * kBlock + 16);
  struct {
    std::string input;
    std::string greeting;
    std::size_t blocksRead;
  } const rows[] = {
      {"Ahoj\r\n" + furtherLines, "Ahoj", 1},
      {"Ah\x1Aoj\r\n" + furtherLines, "Ah", 1},
      {longGreeting + "\r\n" + furtherLines, longGreeting, 1563},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(Escaped(row.input, 12));
    const ProcessResult run =
        RunProgram(path, ProcessSetup::WithInput(InputSetup::FromFile(row.input)));
    EXPECT_TRUE(run.ExitedWith(0)) << run.Describe();
    EXPECT_TRUE(SameBytes(run.out, GreetDialogue(row.greeting)));
    EXPECT_EQ(run.err, "");
    ASSERT_TRUE(run.unreadInput.has_value());
    EXPECT_TRUE(SameBytes(*run.unreadInput, row.input.substr(row.blocksRead * kBlock)));
  }
}

TEST_P(GreetProgramTest, EmptyDeviceGivesTheEmptyGreeting) {
  E2E_REQUIRE_PROGRAM(path, GetParam().name);
  const ProcessResult run =
      RunProgram(path, ProcessSetup::WithInput(InputSetup::Of(InputSetup::Kind::NullDevice)));
  EXPECT_TRUE(run.ExitedWith(0)) << run.Describe();
  EXPECT_EQ(run.out, GreetDialogue(""));
  EXPECT_EQ(run.err, "");
}

// Through a pipe that stays open: the prompt is on the pipe before any input is sent; the echo
// line, ended by a line end on a pipe, stays buffered until the program ends; greetecho ends
// after the greeting line, greetrelay only after a further one.
TEST_P(GreetProgramTest, PipeDialogue) {
  const GreetProgram& program = GetParam();
  E2E_REQUIRE_PROGRAM(path, program.name);
  Session session(path, ProcessSetup::WithInput(InputSetup::Interactive()));
  ASSERT_TRUE(session.WaitForOutput(kGreetPrompt)) << session.Describe();
  session.Send("Ahoj\r\n");
  if (program.waitsForEnter) {
    EXPECT_TRUE(session.RunningAfter(kSettleTime)) << session.Describe();
    EXPECT_EQ(session.Output(), kGreetPrompt);
    session.Send("\r\n");
  }
  const ProcessResult run = session.Finish();
  EXPECT_TRUE(run.ExitedWith(0)) << run.Describe();
  EXPECT_EQ(run.out, GreetDialogue("Ahoj"));
  EXPECT_EQ(run.err, "");
}

// A non-blocking standard input whose data comes late: the program waits for it as for a
// blocking one.
TEST_P(GreetProgramTest, NonBlockingInputWithLateData) {
  const GreetProgram& program = GetParam();
  E2E_REQUIRE_PROGRAM(path, program.name);
  Session session(path, ProcessSetup::WithInput(InputSetup::NonBlocking()));
  ASSERT_TRUE(session.WaitForOutput(kGreetPrompt)) << session.Describe();
  EXPECT_TRUE(session.RunningAfter(kSettleTime)) << session.Describe();
  session.Send("Ah");
  EXPECT_TRUE(session.RunningAfter(kSettleTime)) << session.Describe();
  session.Send("oj\r\n");
  if (program.waitsForEnter) {
    EXPECT_TRUE(session.RunningAfter(kSettleTime)) << session.Describe();
    session.Send("\r\n");
  }
  const ProcessResult run = session.Finish();
  EXPECT_TRUE(run.ExitedWith(0)) << run.Describe();
  EXPECT_EQ(run.out, GreetDialogue("Ahoj"));
  EXPECT_EQ(run.err, "");
}

// An end-of-input mark ends the input for good: greetrelay's closing wait returns at once
// though the pipe is still open.
TEST(GreetRelay, EndMarkEndsTheClosingWaitWithoutFurtherInput) {
  E2E_REQUIRE_PROGRAM(path, "greetrelay");
  Session session(path, ProcessSetup::WithInput(InputSetup::Interactive("Ah\x1Aoj\r\n")));
  const ProcessResult run = session.Finish();
  EXPECT_TRUE(run.ExitedWith(0)) << run.Describe();
  EXPECT_EQ(run.out, GreetDialogue("Ah"));
}

// On a terminal, each statement's output is on the screen when the statement ends: the prompt
// before the user types, the echo line before the closing wait. greetecho then ends without a
// further Enter; greetrelay waits for one.
struct TerminalGreeting {
  const char* name;
  std::string text;
};

void PrintTo(const TerminalGreeting& greeting, std::ostream* out) { *out << greeting.name; }

class GreetOnTerminal
    : public ::testing::TestWithParam<std::tuple<GreetProgram, TerminalGreeting>> {};

TEST_P(GreetOnTerminal, Dialogue) {
  const auto& [program, typed] = GetParam();
  const std::string& greeting = typed.text;
  E2E_REQUIRE_PROGRAM(path, program.name);
  E2E_SKIP_WHERE_NOT_SHOWN(ProcessSetup::OnTerminal());
  Session session(path, ProcessSetup::OnTerminal());
  ASSERT_TRUE(session.WaitForOutput(kGreetPrompt)) << session.Describe();
  EXPECT_TRUE(session.RunningAfter(kSettleTime)) << session.Describe();
  session.Send(greeting + "\r\n");
  ASSERT_TRUE(session.WaitForOutput(GreetDialogue(greeting))) << session.Describe();
  if (program.waitsForEnter) {
    EXPECT_TRUE(session.RunningAfter(kSettleTime)) << session.Describe();
    session.Send("\r\n");
  }
  const ProcessResult run = session.Finish();
  EXPECT_TRUE(run.ExitedWith(0)) << run.Describe();
  EXPECT_TRUE(SameBytes(run.out, GreetDialogue(greeting)));
  EXPECT_EQ(run.err, "");
}

std::string TerminalCaseName(
    const ::testing::TestParamInfo<std::tuple<GreetProgram, TerminalGreeting>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

// A line longer than the input block arrives over several reads.
INSTANTIATE_TEST_SUITE_P(
    Greet, GreetOnTerminal,
    ::testing::Combine(::testing::ValuesIn(kGreetPrograms),
                       ::testing::Values(TerminalGreeting{"Ahoj", "Ahoj"},
                                         TerminalGreeting{"EmptyGreeting", ""},
                                         TerminalGreeting{"Bytes1000", PatternedGreeting(1000)})),
    TerminalCaseName);

// A CR that arrives alone may be the start of the line end: the greeting is not complete
// until the next byte shows what the CR was, and then the CR is not part of it.
TEST_P(GreetProgramTest, LineEndSplitAcrossTerminalReads) {
  const GreetProgram& program = GetParam();
  E2E_REQUIRE_PROGRAM(path, program.name);
  E2E_SKIP_WHERE_NOT_SHOWN(ProcessSetup::OnTerminal());
  Session session(path, ProcessSetup::OnTerminal());
  ASSERT_TRUE(session.WaitForOutput(kGreetPrompt)) << session.Describe();
  session.Send("Ahoj\r");
  EXPECT_TRUE(session.RunningAfter(kSettleTime)) << session.Describe();
  EXPECT_EQ(session.Output(), kGreetPrompt);
  session.Send("\n");
  EXPECT_TRUE(session.WaitForOutput(GreetDialogue("Ahoj"))) << session.Describe();
  if (program.waitsForEnter) {
    // Whatever is typed on the closing line is discarded.
    session.Send("cokoliv\r\n");
  }
  const ProcessResult run = session.Finish();
  EXPECT_TRUE(run.ExitedWith(0)) << run.Describe();
  EXPECT_EQ(run.out, GreetDialogue("Ahoj"));
}

INSTANTIATE_TEST_SUITE_P(Greet, GreetProgramTest, ::testing::ValuesIn(kGreetPrograms), ProgramName);

}  // namespace
}  // namespace e2e
