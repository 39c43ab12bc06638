// Console output through the fake layer: when buffered bytes reach the handle and in which
// pieces, padding, failed and short writes, and failed openings.
#include "console/streams/output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/base/codes.h"
#include "console/base/sizes.h"
#include "console/os/os_layer.h"
#include "console/streams/input.h"
#include "console/streams/stream.h"
#include "tests/support/fake_os.h"

namespace console_test {
namespace {

using console::DeviceType;
using console::EndLine;
using console::EndWrite;
using console::kPipeBeingClosed;
using console::kStdOutputHandle;
using console::kSystemDiskFull;
using console::PendingIoError;
using console::WriteText;
using Sizes = std::vector<std::size_t>;

// n bytes that differ from their neighbours, so that a lost or repeated byte shows.
std::string Pattern(std::size_t n, char first = 'a') {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += static_cast<char>(first + i % 26);
  return text;
}

TEST(ConsoleOutput, LongConsoleLineReachesTheStreamInPiecesOf128) {
  FakeOs os;
  os.SetDeviceType(kStdOutputHandle, DeviceType::Character);
  const std::string text = Pattern(300);
  WriteText(text);
  EndLine();
  EXPECT_EQ(os.WriteSizes(kStdOutputHandle), (Sizes{128, 128, 46}));
  EXPECT_EQ(os.Written(kStdOutputHandle), text + "\r\n");
  EXPECT_EQ(os.Writes(kStdOutputHandle).back().substr(44), "\r\n") << "the last holds the line end";
  EXPECT_EQ(PendingIoError, 0);
}

TEST(ConsoleOutput, FullBufferIsWrittenOutAtOnceWhateverTheDevice) {
  FakeOs os;
  WriteText(Pattern(127));
  EXPECT_TRUE(os.Calls().empty());
  WriteText("x");  // exactly fills the buffer
  EXPECT_EQ(os.WriteSizes(kStdOutputHandle), (Sizes{128}));
  WriteText(Pattern(300, 'A'));
  EXPECT_EQ(os.WriteSizes(kStdOutputHandle), (Sizes{128, 128, 128}));
  EndWrite();
  EXPECT_EQ(os.WriteSizes(kStdOutputHandle), (Sizes{128, 128, 128, 44}));
  EXPECT_EQ(os.Written(kStdOutputHandle), Pattern(127) + "x" + Pattern(300, 'A'));
  EXPECT_EQ(os.FileTypeCalls(kStdOutputHandle), 1u) << "the stream is opened once";
}

// A line ended by EndLine on a file or pipe stays in the buffer until one of the moments that
// write it out; on a console EndLine writes it out itself.
TEST(ConsoleOutput, LineStaysBufferedUntilAMomentOfWriteOut) {
  struct Case {
    const char* name;
    DeviceType device;
    void (*after)();  // what follows the line
    Sizes sizesAfterLine;
    Sizes sizesAtEnd;
    std::string written;
  };
  const std::string filler = Pattern(123, 'A');  // with the line, exactly fills the buffer
  const Case cases[] = {
      {"pipe, EndWrite", DeviceType::Other, [] { EndWrite(); }, {}, {5}, "abc\r\n"},
      {"pipe, buffer fills",
       DeviceType::Other,
       [] { WriteText(Pattern(123, 'A')); },
       {},
       {128},
       "abc\r\n" + filler},
      {"pipe, CloseStreams",
       DeviceType::Other,
       [] { console::CloseStreams(); },
       {},
       {5},
       "abc\r\n"},
      {"pipe, reading input", DeviceType::Other, [] { (void)console::ReadText(); }, {}, {}, ""},
      {"console", DeviceType::Character, [] {}, {5}, {5}, "abc\r\n"},
      {"console, CloseStreams after",
       DeviceType::Character,
       [] { console::CloseStreams(); },
       {5},
       {5},
       "abc\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeOs os;
    os.SetDeviceType(kStdOutputHandle, c.device);
    os.AddInput("line\n");
    WriteText("abc");
    EndLine();
    EXPECT_EQ(os.WriteSizes(kStdOutputHandle), c.sizesAfterLine);
    c.after();
    EXPECT_EQ(os.WriteSizes(kStdOutputHandle), c.sizesAtEnd);
    EXPECT_EQ(os.Written(kStdOutputHandle), c.written);
    EXPECT_EQ(PendingIoError, 0);
  }
}

TEST(ConsoleOutput, PromptIsWrittenOutByEndWriteOnEveryDevice) {
  for (const DeviceType device : {DeviceType::Character, DeviceType::Other}) {
    FakeOs os;
    os.SetDeviceType(kStdOutputHandle, device);
    WriteText("Zadej pozdrav: ");
    EXPECT_TRUE(os.Calls().empty());
    EndWrite();
    EXPECT_EQ(os.Writes(kStdOutputHandle), std::vector<std::string>{"Zadej pozdrav: "});
    EndWrite();  // nothing buffered: no call
    EXPECT_EQ(os.Calls().size(), 1u);
  }
}

TEST(ConsoleOutput, WriteTextPadsToTheWidth) {
  struct Case {
    std::string text;
    std::int32_t width;
    std::string written;
  };
  const Case cases[] = {
      {"ab", 5, "   ab"},
      {"abcdef", 3, "abcdef"},
      {"abc", 3, "abc"},
      {"ab", 0, "ab"},
      {"ab", -7, "ab"},
      {"", 3, "   "},
      {"x", 200, std::string(199, ' ') + "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " width " + std::to_string(c.width));
    FakeOs os;
    WriteText(c.text, c.width);
    EndWrite();
    EXPECT_EQ(os.Written(kStdOutputHandle), c.written);
    EXPECT_EQ(PendingIoError, 0);
  }
}

TEST(ConsoleOutput, EmptyTextOpensTheStream) {
  FakeOs os;
  WriteText("");
  EXPECT_EQ(console::StandardOutput().state, console::StandardStream::State::OpenForOutput);
  EXPECT_EQ(os.FileTypeCalls(kStdOutputHandle), 1u);
  EndWrite();
  EXPECT_TRUE(os.Calls().empty());
  EXPECT_EQ(PendingIoError, 0);

  FakeOs unusable;
  unusable.SetHandleValid(kStdOutputHandle, false);
  WriteText("");
  EXPECT_EQ(PendingIoError, console::kOutputNotOpen);
}

// Operations do not look at a pending code before they act; padding is the one place where a
// pending code counts: after each block of at most 64 blanks the rest is dropped.
TEST(ConsoleOutput, PaddingStopsAfterABlockWhenAFailureIsPending) {
  FakeOs os;
  PendingIoError = 6;  // left by an earlier operation of the statement
  WriteText("abc");
  WriteText("x", 100);
  EndWrite();
  EXPECT_EQ(os.Written(kStdOutputHandle), "abc" + std::string(console::kPaddingBlock, ' ') + "x");
  EXPECT_EQ(PendingIoError, 6);
}

TEST(ConsoleOutput, PaddingIsDroppedAfterAFailedWriteOutAndTheTextStillPut) {
  FakeOs os;
  os.FailWrite(kStdOutputHandle, 0, kPipeBeingClosed);
  // 296 blanks: two blocks fill the buffer, its write-out fails, the other 168 are dropped.
  WriteText("TEXT", 300);
  EXPECT_EQ(PendingIoError, kPipeBeingClosed);
  EXPECT_EQ(os.Writes(kStdOutputHandle), std::vector<std::string>{std::string(128, ' ')});
  EndWrite();
  EXPECT_EQ(os.WriteSizes(kStdOutputHandle), (Sizes{128, 4}));
  EXPECT_EQ(os.Written(kStdOutputHandle), "TEXT");
}

TEST(ConsoleOutput, WriteFailureInTheMiddleOfAStatement) {
  FakeOs os;
  os.FailWrite(kStdOutputHandle, 0, kSystemDiskFull);
  os.FailWrite(kStdOutputHandle, 1, kPipeBeingClosed);
  WriteText(Pattern(100, 'a'));
  WriteText(Pattern(100, 'A'));  // fills the buffer after 28 bytes; that write-out fails
  EXPECT_EQ(PendingIoError, kSystemDiskFull);
  EXPECT_EQ(os.Writes(kStdOutputHandle),
            std::vector<std::string>{Pattern(100, 'a') + Pattern(28, 'A')});
  WriteText("cde");  // the statement goes on: the rest of the bytes above are gone
  EndLine();
  EXPECT_EQ(os.Calls().size(), 1u);
  EndWrite();  // fails too: the last failure's code is the one pending
  EXPECT_EQ(os.Writes(kStdOutputHandle).back(), "cde\r\n");
  EXPECT_EQ(PendingIoError, kPipeBeingClosed);
  EXPECT_EQ(os.Written(kStdOutputHandle), "");

  PendingIoError = 0;  // as CheckIo leaves it
  WriteText("ok");
  EndWrite();
  EXPECT_EQ(os.Written(kStdOutputHandle), "ok");
  EXPECT_EQ(PendingIoError, 0);
}

TEST(ConsoleOutput, ShortWritesAreContinuedWithoutLosingAByte) {
  FakeOs os;
  os.ShortenWrite(kStdOutputHandle, 0, 50);
  os.ShortenWrite(kStdOutputHandle, 1, 1);
  os.ShortenWrite(kStdOutputHandle, 3, 10);
  const std::string text = Pattern(200);
  WriteText(text);
  EXPECT_EQ(os.WriteSizes(kStdOutputHandle), (Sizes{128, 78, 77}));
  EndWrite();
  EXPECT_EQ(os.WriteSizes(kStdOutputHandle), (Sizes{128, 78, 77, 72, 62}));
  EXPECT_EQ(os.Written(kStdOutputHandle), text);
  EXPECT_EQ(PendingIoError, 0);
}

TEST(ConsoleOutput, FailedOpeningDropsTheBytesAndIsRetriedByTheNextOperation) {
  struct Case {
    const char* name;
    bool valid;
    DeviceType device;
    std::size_t closeCalls;
  };
  const Case cases[] = {
      {"invalid handle", false, DeviceType::Character, 0},
      {"unknown device type", true, DeviceType::Unknown, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeOs os;
    os.SetHandleValid(kStdOutputHandle, c.valid);
    os.SetDeviceType(kStdOutputHandle, c.device);
    PendingIoError = 6;
    WriteText("lost");
    EXPECT_EQ(PendingIoError, console::kOutputNotOpen) << "whatever was pending before";
    EndLine();
    EndWrite();
    EXPECT_TRUE(os.Calls().empty());
    EXPECT_EQ(PendingIoError, console::kOutputNotOpen);
    EXPECT_EQ(os.CloseCalls(kStdOutputHandle), 2 * c.closeCalls);

    PendingIoError = 0;
    os.SetHandleValid(kStdOutputHandle, true);
    os.SetDeviceType(kStdOutputHandle, DeviceType::Character);
    WriteText("kept");
    EndLine();
    EXPECT_EQ(os.Written(kStdOutputHandle), "kept\r\n");
    EXPECT_EQ(PendingIoError, 0);
  }
}

TEST(ConsoleOutput, EndWriteOnAClosedStreamLeavesTheCodeUnchanged) {
  FakeOs os;
  PendingIoError = 42;
  EndWrite();
  console::CloseStreams();
  EXPECT_EQ(PendingIoError, 42);
  EXPECT_EQ(console::StandardOutput().state, console::StandardStream::State::Closed);
  EXPECT_EQ(os.FileTypeCalls(kStdOutputHandle), 0u) << "only putting bytes opens the stream";
  EXPECT_TRUE(os.Calls().empty());
}

TEST(ConsoleOutput, CloseStreamsIgnoresAFailedWriteOut) {
  FakeOs os;
  os.FailEveryWrite(kStdOutputHandle, kPipeBeingClosed);
  WriteText("abc");
  console::CloseStreams();
  EXPECT_EQ(os.Writes(kStdOutputHandle), std::vector<std::string>{"abc"});
  EXPECT_EQ(PendingIoError, 0);
}

}  // namespace
}  // namespace console_test
