// The number readers over a fake standard input: passing over blanks, cutting the token, what
// stays unread, the end of input, failed reads and openings, and the codes and failures left.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "console/base/codes.h"
#include "console/conversions/number_conversion.h"
#include "console/frame/failures.h"
#include "console/frame/frame.h"
#include "console/frame/report.h"
#include "console/streams/input.h"
#include "console/streams/number_readers.h"
#include "console/streams/stream.h"
#include "tests/support/code_line.h"
#include "tests/support/fake_os.h"
#include "tests/support/program_module.h"

namespace {

using console::Extended;
using console::InputEndedBeforeToken;
using console::PendingIoError;
using console::ReadInteger;
using console::ReadReal;
using console::ReadText;
using console_test::FakeOs;

TEST(NumberReaders, PassOverBlanksAcrossLinesAndBlocks) {
  // Blank lines, tabs, CR, NUL and other control bytes, with the token split between blocks.
  FakeOs input;
  input.Script({{" \t"}, {"\r\n"}, {"\r\n  "}, {std::string("\0\x01\x1F\r 2", 6)}, {".5 3.5\r\n"}});
  EXPECT_EQ(ReadReal(), Extended(2.5));
  EXPECT_FALSE(InputEndedBeforeToken());
  EXPECT_EQ(ReadText(), " 3.5");  // the blank after the token stays unread
  EXPECT_EQ(PendingIoError, 0);
}

TEST(NumberReaders, EachReadTakesOneToken) {
  FakeOs input;
  input.Script({{"12 -7\n\n  $1F x"}});
  EXPECT_EQ(ReadInteger(), 12);
  EXPECT_EQ(ReadReal(), Extended(-7.0));
  EXPECT_EQ(ReadInteger(), 31);
  EXPECT_EQ(ReadInteger(), 0);
  EXPECT_EQ(PendingIoError, console::kInvalidNumericInput);
}

TEST(NumberReaders, RealTokenIsCutAt64Bytes) {
  {
    FakeOs input;
    input.Script({{"1" + std::string(69, '0') + "\r\n"}});
    EXPECT_EQ(static_cast<double>(ReadReal()), 1e63);
    EXPECT_EQ(PendingIoError, 0);
    EXPECT_EQ(ReadText(), "000000");
  }
  {
    // The 64-byte token ends with the exponent letter.
    FakeOs input;
    input.Script({{std::string(60, '0') + "1.5e3\r\n"}});
    EXPECT_EQ(ReadReal(), Extended(0.0));
    EXPECT_EQ(PendingIoError, console::kInvalidNumericInput);
    EXPECT_EQ(ReadText(), "3");
  }
  {
    // At the limit the reader looks no further: the next block is not read.
    FakeOs input;
    input.Script({{std::string(63, '0') + "5"}, {"5\r\n"}});
    EXPECT_EQ(ReadReal(), Extended(5.0));
    EXPECT_EQ(input.ReadCalls(), 1);
    EXPECT_EQ(ReadText(), "5");
  }
}

TEST(NumberReaders, IntegerTokenIsCutAt32Bytes) {
  FakeOs input;
  input.Script({{std::string(32, '0') + "5\r\n"}});
  EXPECT_EQ(ReadInteger(), 0);
  EXPECT_EQ(PendingIoError, 0);
  EXPECT_EQ(ReadText(), "5");
}

TEST(NumberReaders, EndOfStreamBeforeATokenGivesZeroWithoutCode) {
  FakeOs input;
  input.Script({{"  \r\n"}, {"\t"}});
  const Extended real = ReadReal();
  EXPECT_EQ(real, Extended(0.0));
  EXPECT_FALSE(console::SignBit(real));
  EXPECT_TRUE(InputEndedBeforeToken());
  EXPECT_EQ(ReadInteger(), 0);
  EXPECT_TRUE(InputEndedBeforeToken());
  EXPECT_EQ(PendingIoError, 0);
  EXPECT_EQ(input.ReadCalls(), 3);  // two blocks, then the read that delivers nothing, once
}

TEST(NumberReaders, EndMarkEndsTheInputForGood) {
  {
    FakeOs input;
    input.Script({{" \x1A 5\r\n"}});
    EXPECT_EQ(ReadReal(), Extended(0.0));
    EXPECT_TRUE(InputEndedBeforeToken());
    EXPECT_EQ(ReadInteger(), 0);
    EXPECT_EQ(ReadText(), "");
    EXPECT_EQ(PendingIoError, 0);
    EXPECT_EQ(input.ReadCalls(), 1);
  }
  {
    // The mark also ends a token, and stays for the next reader.
    FakeOs input;
    input.Script(
        {{"12\x1A"
          "5\r\n"}});
    EXPECT_EQ(ReadInteger(), 12);
    EXPECT_FALSE(InputEndedBeforeToken());
    EXPECT_EQ(ReadInteger(), 0);
    EXPECT_TRUE(InputEndedBeforeToken());
    EXPECT_EQ(PendingIoError, 0);
  }
}

TEST(NumberReaders, FailedReadLeavesItsCodeAndTheNextReaderReadsAgain) {
  {
    FakeOs input;
    input.Script({{"  "}, FakeOs::ReadError(1117), {"7\r\n"}});
    EXPECT_EQ(ReadReal(), Extended(0.0));
    EXPECT_EQ(PendingIoError, 1117);
    // Not the end of the input: the next reader goes on, and leaves the code alone.
    EXPECT_FALSE(InputEndedBeforeToken());
    EXPECT_EQ(ReadReal(), Extended(7.0));
    EXPECT_EQ(PendingIoError, 1117);
  }
  {
    // A failure in the middle of a token ends it there.
    FakeOs input;
    input.Script({{"12"}, FakeOs::ReadError(5), {"3 "}});
    EXPECT_EQ(ReadInteger(), 12);
    EXPECT_EQ(PendingIoError, 5);
    EXPECT_EQ(ReadInteger(), 3);
  }
  {
    // A token that then does not convert replaces the read's code.
    FakeOs input;
    input.Script({{"1x"}, FakeOs::ReadError(5)});
    EXPECT_EQ(ReadInteger(), 0);
    EXPECT_EQ(PendingIoError, console::kInvalidNumericInput);
  }
}

TEST(NumberReaders, InputThatCannotBeOpenedGivesZeroWith104) {
  FakeOs input;
  input.Script({{"5\r\n"}});
  input.SetHandleValid(console::kStdInputHandle, false);
  EXPECT_EQ(ReadReal(), Extended(0.0));
  EXPECT_EQ(PendingIoError, console::kInputNotOpen);
  EXPECT_FALSE(InputEndedBeforeToken());
  EXPECT_EQ(ReadInteger(), 0);
  EXPECT_EQ(input.ReadCalls(), 0);
}

TEST(NumberReaders, MalformedTokenLeaves106AndIsConsumed) {
  struct Row {
    std::string line;
    std::string unread;  // what ReadText gives after the reader
  };
  // Bytes 0x7F and above are not blanks: they belong to the token.
  for (const Row& row : {Row{"abc\r\n", ""}, Row{"5\x80 x\r\n", " x"}, Row{"2.5\x7F\r\n", ""},
                         Row{"1,5 2\r\n", " 2"}}) {
    FakeOs input;
    input.Script({{row.line}});
    EXPECT_EQ(ReadReal(), Extended(0.0)) << row.line;
    EXPECT_EQ(PendingIoError, console::kInvalidNumericInput) << row.line;
    EXPECT_EQ(ReadText(), row.unread) << row.line;
  }
}

TEST(NumberReaders, NegativeZeroKeepsItsSign) {
  FakeOs input;
  input.Script({{"-0 -."}});
  EXPECT_TRUE(console::SignBit(ReadReal()));
  EXPECT_TRUE(console::SignBit(ReadReal()));
}

// The reader's own address for an overflow: the line of its slow path, which every token that
// overflows takes, that raises it. Where addr2line cannot be asked (a cross build's test under
// an emulator), only that the address lies past the slow path's start, in this program; the
// end-to-end tests look the programs' addresses up there too.
TEST(NumberReaders, OverflowingConversionRaisesEOverflowInsideTheReader) {
  for (const std::string token : {"1e5000", "-1e5000"}) {
    FakeOs input;
    input.Script({{"  " + token + " rest\r\n"}});
    console::StartProgram();  // the failure support turns the fault into an EOverflow
    try {
      ReadReal();
      ADD_FAILURE() << token << " did not raise";
    } catch (const console::EOverflow& failure) {
      EXPECT_EQ(failure.Record().code, console::kFaultFloatOverflow);
      const console::CodeLocation raised = console::LocateAddress(failure.Record().address);
      const console::CodeLocation slowPath = console::LocateAddress(console_test::FunctionCode(
          reinterpret_cast<const void*>(&console::detail::ReadRealSlowPath)));
      EXPECT_EQ(raised.moduleName, slowPath.moduleName);
      EXPECT_GT(raised.printedAddress, slowPath.printedAddress);
      if (console_test::CodeLinesKnown()) {
        std::string problem;
        const auto where = console_test::CodeLineAt(raised.printedAddress, &problem);
        ASSERT_TRUE(where.has_value()) << problem;
        EXPECT_EQ(where->function, "ReadRealSlowPath") << problem;
        EXPECT_TRUE(where->file.ends_with("/console/streams/number_readers.cpp")) << problem;
        EXPECT_EQ(where->text, "CONSOLE_RAISE(RaiseFaultHere(kFaultFloatOverflow));") << problem;
      }
    }
    EXPECT_EQ(PendingIoError, 0);
    EXPECT_EQ(ReadText(), " rest");
  }
}

}  // namespace
