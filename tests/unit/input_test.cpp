// Console input through the fake layer: what the text readers take and leave unread, how the
// stream is read in blocks, end of input, read failures and failed openings; the message table
// of the I/O check; the translation of errno values into system codes.
#include "console/streams/input.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "console/base/codes.h"
#include "console/base/sizes.h"
#include "console/dialogue.h"
#include "console/frame/failures.h"
#include "console/frame/frame.h"
#include "console/os/os_layer.h"
#include "console/streams/stream.h"
#include "tests/support/fake_os.h"

namespace console_test {
namespace {

using console::kStdInputHandle;
using console::PendingIoError;
using console::ReadText;
using console::SkipLine;
using namespace std::string_literals;

// The script of standard input: each entry is one read result, "" the end of the stream.
using Script = std::vector<std::string>;

void Load(FakeOs& os, const Script& script) {
  for (const std::string& block : script) {
    if (block.empty()) {
      os.AddEndOfStream();
    } else {
      os.AddInput(block);
    }
  }
}

// Takes the bytes that the next reader would see, up to the end of input.
std::string Unread() {
  std::string rest;
  for (console::InputBytes in = console::UnreadInput(); !in.empty(); in = console::UnreadInput()) {
    const std::uint8_t* p = in.next;
    while (p < in.end && *p != console::kEndOfInputMark) rest += static_cast<char>(*p++);
    console::TakeInputTo(p);
  }
  return rest;
}

// n bytes of every value but LF, CR and 0x1A, in turn.
std::string LineBytes(std::size_t n) {
  std::string line;
  for (unsigned value = 0; line.size() < n; value = (value + 1) % 256) {
    if (value != 0x0A && value != 0x0D && value != 0x1A) line += static_cast<char>(value);
  }
  return line;
}

TEST(ReadText, TakesTheLineAndLeavesTheLineEnd) {
  struct Case {
    const char* name;
    Script script;
    std::string text;
    std::string unread;
    std::size_t scriptLeft;
  };
  const std::string long300 = LineBytes(300);
  const Case cases[] = {
      {"Ahoj CR LF", {"Ahoj\r\n", ""}, "Ahoj", "\r\n", 0},
      {"CR inside the line", {"A\rB\r\n", ""}, "AB", "\r\n", 0},
      {"only the line end", {"\r\n", ""}, "", "\r\n", 0},
      {"tab and blanks", {"\tab \r\n", ""}, "\tab ", "\r\n", 0},
      {"LF alone", {"Ahoj\nnext", ""}, "Ahoj", "\nnext", 0},
      {"NUL and bytes above 0x7F", {"a\0b\x80\xff\n"s, ""}, "a\0b\x80\xff"s, "\n", 0},
      {"300 bytes", {long300 + "\r\n", ""}, long300, "\r\n", 0},
      {"CR at the end of a block", {"Ahoj\r", "\nx", ""}, "Ahoj", "\r\nx", 0},
      {"CR then another byte over a block end", {"A\r", "B\r\n", ""}, "AB", "\r\n", 0},
      {"CR at a block end, CR LF after it", {"abc\r", "\r\n", ""}, "abc", "\r\n", 0},
      {"CR at a block end, then the end of the stream", {"abc\r", ""}, "abc", "", 0},
      {"end of the stream after the text", {"Ahoj", ""}, "Ahoj", "", 0},
      {"0x1A in the line", {"Ah\x1Aoj\r\n"}, "Ah", "", 0},
      {"0x1A ends a block", {"Ah\x1A", "oj\r\n"}, "Ah", "", 1},
      {"end of the stream at once", {"", "never read\n"}, "", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeOs os;
    Load(os, c.script);
    EXPECT_EQ(ReadText(), c.text);
    EXPECT_EQ(Unread(), c.unread);
    EXPECT_EQ(os.ScriptLeft(), c.scriptLeft);
    EXPECT_EQ(PendingIoError, 0);
  }
}

// Lines longer than one block, around the 255-byte chunks in which the text is gathered, with
// CRs inside (dropped) and the line end split from the text by a block end.
TEST(ReadText, LongLinesArriveOverSeveralBlocks) {
  for (const std::size_t length : {127u, 128u, 254u, 255u, 256u, 509u, 510u, 511u, 1000u}) {
    for (const bool withCarriageReturns : {false, true}) {
      SCOPED_TRACE(std::to_string(length) + (withCarriageReturns ? " with CRs" : ""));
      FakeOs os;
      const std::string text = LineBytes(length);
      std::string line;
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (withCarriageReturns && i % 50 == 7) line += '\r';
        line += text[i];
      }
      const std::string input = line + "\r\nnext\r\n";
      os.AddInput(input);  // delivered in blocks of at most 128 bytes
      os.AddEndOfStream();
      EXPECT_EQ(ReadText(), text);
      SkipLine();
      EXPECT_EQ(ReadText(), "next");
      const std::size_t blocks =
          (input.size() + console::kStreamBufferSize - 1) / console::kStreamBufferSize;
      EXPECT_EQ(os.ReadCalls(), blocks) << "a block is read only when the last one is used up";
      EXPECT_EQ(os.ReadSizes(), std::vector<std::size_t>(blocks, console::kStreamBufferSize));
    }
  }
}

// The scans look at several bytes at a time: the line end, a CR and the end mark are found at
// every offset within a block and the next one, whatever bytes stand around them.
TEST(ReadText, FindsEachStopByteAtEveryOffset) {
  for (std::size_t offset = 0; offset < 2 * console::kStreamBufferSize + 9; ++offset) {
    SCOPED_TRACE(offset);
    const std::string before = LineBytes(offset);
    const std::string after = "tail\x1F\x80";
    const auto run = [](const std::string& input, const char* operation) {
      FakeOs os;
      os.AddInput(input);
      os.AddEndOfStream();
      std::string text;
      if (operation[0] == 'T') {
        text = std::string(ReadText());
      } else {
        SkipLine();
      }
      return text + "|" + Unread();
    };
    EXPECT_EQ(run(before + "\n" + after, "T"), before + "|\n" + after);
    EXPECT_EQ(run(before + "\r\n" + after, "T"), before + "|\r\n" + after);
    EXPECT_EQ(run(before + "\rB\n", "T"), before + "B|\n");
    EXPECT_EQ(run(before + "\x1A" + after, "T"), before + "|");
    EXPECT_EQ(run(before + "\n" + after, "S"), "|" + after);
    EXPECT_EQ(run(before + "\r" + after + "\n", "S"), "|");
    EXPECT_EQ(run(before + "\x1A" + after, "S"), "|");
  }
}

TEST(SkipLine, DiscardsTheRestOfTheLineWithItsLineEnd) {
  struct Case {
    const char* name;
    Script script;
    const char* operations;  // T: ReadText, S: SkipLine
    std::size_t reads;       // read calls the operations made
    std::string unread;
    std::size_t scriptLeft;
  };
  const Case cases[] = {
      {"after ReadText: only the line end, without waiting",
       {"Ahoj\r\n", "next\n", ""},
       "TS",
       1,
       "next\n",
       0},
      {"line end already consumed: waits for a whole new line",
       {"Ahoj\r\n", "skipped\r\n", "next\n", ""},
       "TSS",
       2,
       "next\n",
       0},
      {"a CR without LF does not end the line", {"abc\rdef\n", "next\n", ""}, "S", 1, "next\n", 0},
      {"line over three blocks", {LineBytes(300) + "\r\nnext\n", ""}, "S", 3, "next\n", 0},
      {"LF as the last byte of a block",
       {LineBytes(127) + "\n", "next\n", ""},
       "S",
       1,
       "next\n",
       0},
      {"line end split by a block end", {"Ahoj\r", "\nnext\n", ""}, "TS", 2, "next\n", 0},
      {"stops at 0x1A", {"ab\x1A" + "cd\n"s, "never read\n"}, "SST", 1, "", 1},
      {"end of the stream", {"", "never read\n"}, "SST", 1, "", 1},
      {"end of the stream inside the line", {"abc", "", "never read\n"}, "STS", 2, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeOs os;
    Load(os, c.script);
    for (const char* op = c.operations; *op != '\0'; ++op) {
      if (*op == 'T') {
        (void)ReadText();
      } else {
        SkipLine();
      }
    }
    EXPECT_EQ(os.ReadCalls(), c.reads);
    EXPECT_EQ(Unread(), c.unread);
    EXPECT_EQ(os.ScriptLeft(), c.scriptLeft);
    EXPECT_EQ(PendingIoError, 0);
  }
}

TEST(EndOfInput, EndMarkIsNeverConsumedAndWhatFollowsNeverRead) {
  FakeOs os;
  os.AddInput("Ah\x1A");
  os.AddInput("oj\r\n");
  EXPECT_EQ(ReadText(), "Ah");
  EXPECT_TRUE(console::InputEndedForGood());
  SkipLine();
  EXPECT_EQ(ReadText(), "");
  EXPECT_TRUE(console::UnreadInput().empty());
  EXPECT_EQ(os.ReadCalls(), 1u);
  EXPECT_EQ(os.ScriptLeft(), 1u);
  EXPECT_EQ(console::StandardInput().buffer[console::StandardInput().position], 0x1A);
}

TEST(EndOfInput, ReadOfNoBytesIsTheEndForGood) {
  FakeOs os;
  os.AddInput("Ahoj");
  os.AddEndOfStream();
  os.AddInput("more\n");  // would be delivered if the stream were read again
  EXPECT_FALSE(console::InputEndedForGood());
  EXPECT_EQ(ReadText(), "Ahoj");
  EXPECT_TRUE(console::InputEndedForGood());
  EXPECT_EQ(os.ReadCalls(), 2u);
  EXPECT_EQ(ReadText(), "");
  SkipLine();
  EXPECT_TRUE(console::UnreadInput().empty());
  EXPECT_EQ(os.ReadCalls(), 2u);
  EXPECT_EQ(os.ScriptLeft(), 1u);
  EXPECT_EQ(PendingIoError, 0) << "the end of input is no failure";
}

TEST(ReadFailure, LeavesItsCodeAndTheNextOperationReadsAgain) {
  FakeOs os;
  os.AddInput("ab");
  os.AddReadError(1117);
  os.AddReadError(5);
  os.AddInput("cd\r\n");
  os.AddInput("next\n");
  os.AddEndOfStream();
  EXPECT_EQ(ReadText(), "ab") << "bytes taken before the failure stay taken";
  EXPECT_EQ(PendingIoError, 1117);
  EXPECT_FALSE(console::InputEndedForGood());
  SkipLine();
  EXPECT_EQ(PendingIoError, 5) << "a later failure replaces the code";
  EXPECT_EQ(ReadText(), "cd");
  EXPECT_EQ(PendingIoError, 5) << "readers do not reset the code";
  SkipLine();
  EXPECT_EQ(Unread(), "next\n");
  EXPECT_EQ(os.ReadCalls(), 6u);
}

// A block that ends with a CR makes ReadText look at the next block for the LF; a failure of
// that read ends the operation like any other.
TEST(ReadFailure, FailedReadAfterACarriageReturnAtABlockEndEndsTheText) {
  FakeOs os;
  os.AddInput("ab\r");
  os.AddReadError(5);
  os.AddInput("cd\r\n");
  os.AddEndOfStream();
  EXPECT_EQ(ReadText(), "ab");
  EXPECT_EQ(PendingIoError, 5);
  EXPECT_EQ(os.ReadCalls(), 2u) << "the operation that met the failure reads no further";
  PendingIoError = 0;
  EXPECT_EQ(ReadText(), "cd");
  EXPECT_EQ(Unread(), "\r\n");
}

TEST(ReadFailure, UnopenableInputIsRetriedByTheNextOperation) {
  FakeOs os;
  os.SetHandleValid(kStdInputHandle, false);
  os.AddInput("ok\r\n");
  os.AddEndOfStream();
  EXPECT_EQ(ReadText(), "");
  EXPECT_EQ(PendingIoError, console::kInputNotOpen);
  PendingIoError = 0;
  SkipLine();
  EXPECT_EQ(PendingIoError, console::kInputNotOpen);
  PendingIoError = 0;
  EXPECT_TRUE(console::UnreadInput().empty());
  EXPECT_EQ(PendingIoError, console::kInputNotOpen);
  EXPECT_EQ(os.ReadCalls(), 0u);
  EXPECT_EQ(console::StandardInput().state, console::StandardStream::State::Closed);

  PendingIoError = 0;
  os.SetHandleValid(kStdInputHandle, true);
  EXPECT_EQ(ReadText(), "ok");
  EXPECT_EQ(PendingIoError, 0);
  EXPECT_EQ(os.ReadCalls(), 1u);
}

TEST(CheckIo, RaisesTheMessageOfThePendingCodeAndResetsIt) {
  struct Case {
    std::int32_t code;
    const char* message;
  };
  const Case cases[] = {
      {2, "File not found"},
      {3, "Invalid filename"},
      {4, "Too many open files"},
      {5, "File access denied"},
      {100, "Read beyond end of file"},
      {101, "Disk full"},
      {106, "Invalid numeric input"},
      {1, "I/O error 1"},
      {6, "I/O error 6"},
      {104, "I/O error 104"},
      {105, "I/O error 105"},
      {1117, "I/O error 1117"},
      {INT32_MAX, "I/O error 2147483647"},
      {-1, "I/O error -1"},
      {-106, "I/O error -106"},
      {INT32_MIN, "I/O error -2147483648"},
  };
  FakeOs os;
  console::StartProgram();  // CheckIo raises through the failure support
  CheckIo();                // nothing pending: nothing happens
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    PendingIoError = c.code;
    try {
      CheckIo();
      ADD_FAILURE() << "CheckIo did not raise";
    } catch (const console::EInOutError& failure) {
      EXPECT_STREQ(failure.ClassName(), "EInOutError");
      EXPECT_STREQ(failure.Message(), c.message);
      EXPECT_EQ(failure.ErrorCode(), c.code);
    }
    EXPECT_EQ(PendingIoError, 0);
  }
  EXPECT_TRUE(os.Calls().empty());
}

}  // namespace
}  // namespace console_test
