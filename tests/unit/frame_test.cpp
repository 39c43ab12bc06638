// The program frame through the fake layer: main blocks run inside RunProgram, the failure
// report on standard error, the run-time error line on standard output, exit codes, and the
// checked extended operations with and without the failure support.
#include "console/frame/frame.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "console/base/codes.h"
#include "console/base/sizes.h"
#include "console/conversions/checked_arithmetic.h"
#include "console/dialogue.h"
#include "console/frame/report.h"
#include "console/os/os_layer.h"
#include "console/streams/byte_string.h"
#include "console/streams/input.h"
#include "console/streams/output.h"
#include "console/streams/stream.h"
#include "tests/support/code_line.h"
#include "tests/support/fake_os.h"
#include "tests/support/program_module.h"

namespace console_test {
namespace {

using console::kPipeBeingClosed;
using console::kStdErrorHandle;
using console::kStdInputHandle;
using console::kStdOutputHandle;
using console::PendingIoError;

// No function of these tests is this long, so an address this far from a function's start
// does not lie in it.
constexpr std::uintptr_t kFunctionSizeBound = 4096;

// The file name of this test program, without its directories, as the system has it.
std::string ProgramName() { return TestProgramFileName(); }

template <typename Function>
const void* CodeAddress(Function* function) {
  return FunctionCode(reinterpret_cast<const void*>(function));
}

// A printed address must be an offset into this test program.
::testing::AssertionResult ResolvesIntoProgram(std::uintptr_t printed) {
  const std::uintptr_t base = ModuleBaseHolding(CodeAddress(&ProgramName));
  if (base == 0) return ::testing::AssertionFailure() << "no module holds this program's code";
  if (ModuleBaseHolding(reinterpret_cast<const void*>(base + printed)) != base) {
    return ::testing::AssertionFailure()
           << std::hex << printed << " does not resolve into " << ProgramName();
  }
  return ::testing::AssertionSuccess();
}

// A printed address must be the offset, in this test program, of a position inside `function`.
::testing::AssertionResult PrintedInside(std::uintptr_t printed, const void* function) {
  const console::CodeLocation start = console::LocateAddress(function);
  if (start.moduleName != ProgramName()) {
    return ::testing::AssertionFailure()
           << "the function is located in " << start.moduleName << ", not " << ProgramName();
  }
  if (::testing::AssertionResult resolves = ResolvesIntoProgram(printed); !resolves) {
    return resolves;
  }
  if (printed <= start.printedAddress || printed >= start.printedAddress + kFunctionSizeBound) {
    return ::testing::AssertionFailure()
           << std::hex << printed << " lies outside the function at " << start.printedAddress;
  }
  return ::testing::AssertionSuccess();
}

// A printed address must name, through addr2line, the function `function` (whose code starts at
// `code`) and a line of it that holds `raise`, the raise. Where addr2line cannot be asked (a
// cross build's test under an emulator), only that it lies inside the function; the end-to-end
// tests look the programs' addresses up there too.
::testing::AssertionResult RaisedAt(std::uintptr_t printed, const void* code, const char* function,
                                    const char* raise) {
  if (::testing::AssertionResult inside = PrintedInside(printed, code); !inside) return inside;
  if (!CodeLinesKnown()) return ::testing::AssertionSuccess();
  std::string problem;
  const std::optional<CodeLine> where = CodeLineAt(printed, &problem);
  if (!where) return ::testing::AssertionFailure() << problem;
  if (where->function != function || where->text.find(raise) == std::string::npos) {
    return ::testing::AssertionFailure()
           << "addr2line names " << where->function << " at " << where->file << ":" << where->line
           << ", \"" << where->text << "\", where " << function << " and a line with \"" << raise
           << "\" were expected";
  }
  return ::testing::AssertionSuccess();
}

// Runs a main block inside the frame; the exit code with which the process would end.
int RunInFrame(void (*block)()) {
  try {
    console::RunProgram(block);
  } catch (const ProcessExit& exit) {
    return exit.code;
  }
}

// Runs `action` outside the frame and gives the exit code it ends the process with.
template <typename Action>
std::optional<int> ExitCodeOf(Action action) {
  try {
    action();
  } catch (const ProcessExit& exit) {
    return exit.code;
  }
  return std::nullopt;
}

struct Report {
  std::string className;
  std::string moduleName;
  std::uintptr_t printedAddress;
  std::string messageLine;  // the message with its end mark
};

std::optional<Report> ParseReport(const std::string& text) {
  static const std::regex kLayout(
      "Exception (\\S+) in module (.+) at ([0-9A-F]{8})\\.\r\n([^\r\n]*)\r\n");
  std::smatch match;
  if (!std::regex_match(text, match, kLayout)) return std::nullopt;
  return Report{match[1], match[2], std::stoul(match[3], nullptr, 16), match[4]};
}

// The report of a finished run: exactly two writes on standard error, its text and then CR LF.
std::optional<Report> ReportOf(const FakeOs& os) {
  const std::vector<std::string> writes = os.Writes(kStdErrorHandle);
  EXPECT_EQ(writes.size(), 2u);
  if (writes.size() != 2) return std::nullopt;
  EXPECT_EQ(writes[1], "\r\n");
  std::optional<Report> report = ParseReport(writes[0]);
  EXPECT_TRUE(report.has_value()) << "not a report: " << writes[0];
  return report;
}

struct RuntimeErrorLine {
  std::int32_t number;
  std::uintptr_t printedAddress;
};

std::optional<RuntimeErrorLine> ParseRuntimeErrorLine(const std::string& line) {
  static const std::regex kLayout("Runtime error( {3}\\d| {2}\\d{2}| \\d{3}) at ([0-9A-F]{8})\r\n");
  std::smatch match;
  if (!std::regex_match(line, match, kLayout)) return std::nullopt;
  return RuntimeErrorLine{std::stoi(match[1]),
                          static_cast<std::uintptr_t>(std::stoul(match[2], nullptr, 16))};
}

// The bytes of a report as the template lays them out.
std::string ReportText(const std::string& className, const std::string& moduleName,
                       std::uintptr_t address, const std::string& messageLine) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08lX", static_cast<unsigned long>(address));
  return "Exception " + className + " in module " + moduleName + " at " + hex + ".\r\n" +
         messageLine + "\r\n";
}

TEST(FormatReport, FillsTheTemplate) {
  struct Case {
    const char* message;
    std::uintptr_t address;
    std::string text;
  };
  const Case cases[] = {
      {"Invalid numeric input", 0x1A2B,
       "Exception EInOutError in module spherevar at 00001A2B.\r\nInvalid numeric input.\r\n"},
      {"Ends with a period.", 0xDEADBEEF,
       "Exception EInOutError in module spherevar at DEADBEEF.\r\nEnds with a period.\r\n"},
      {"", 0, "Exception EInOutError in module spherevar at 00000000.\r\n\r\n"},
      {"x", 0xABCDEF, "Exception EInOutError in module spherevar at 00ABCDEF.\r\nx.\r\n"},
      {"a.b", 0x10, "Exception EInOutError in module spherevar at 00000010.\r\na.b.\r\n"},
      {"two..", 0x10, "Exception EInOutError in module spherevar at 00000010.\r\ntwo..\r\n"},
      {".", 0x10, "Exception EInOutError in module spherevar at 00000010.\r\n.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    char out[console::kReportTextLimit + 1];
    const std::size_t length =
        console::FormatReport(out, "EInOutError", "spherevar", c.address, c.message);
    EXPECT_EQ(std::string(out, length), c.text);
    EXPECT_EQ(std::strlen(out), length);
  }
}

TEST(FormatReport, CutsTheTextAt1023Characters) {
  const std::string header = ReportText("EOverflow", "prog", 0, "");  // the text around the message
  const std::size_t around = header.size();
  for (const std::size_t messageLength :
       {console::kReportTextLimit - around - 2, console::kReportTextLimit - around - 1,
        console::kReportTextLimit - around, std::size_t{1500}, std::size_t{5000}}) {
    SCOPED_TRACE(messageLength);
    const std::string message(messageLength, 'm');
    const std::string full = ReportText("EOverflow", "prog", 0, message + ".");
    char out[console::kReportTextLimit + 1];
    const std::size_t length = console::FormatReport(out, "EOverflow", "prog", 0, message.c_str());
    const std::size_t kept = std::min(full.size(), console::kReportTextLimit);
    EXPECT_EQ(length, kept);
    EXPECT_EQ(std::string(out, length), full.substr(0, kept));
    EXPECT_EQ(out[length], '\0');
  }
}

TEST(FormatRuntimeErrorLine, RightAlignsTheNumberAndTheAddress) {
  struct Case {
    std::int32_t number;
    std::uintptr_t address;
    const char* line;
  };
  const Case cases[] = {
      {5, 0x12AB, "Runtime error   5 at 000012AB"},
      {217, 0xDEADBEEF, "Runtime error 217 at DEADBEEF"},
      {0, 0, "Runtime error   0 at 00000000"},
      {42, 0x401000, "Runtime error  42 at 00401000"},
      {255, 0xF, "Runtime error 255 at 0000000F"},
  };
  for (const Case& c : cases) {
    char out[console::kRuntimeErrorLineLength];
    std::memset(out, '#', sizeof out);
    console::FormatRuntimeErrorLine(out, c.number, c.address);
    EXPECT_EQ(std::string(out, sizeof out), c.line);
  }
}

// Main blocks. They take no arguments; the fake in use is FakeOs::Current().

volatile double gStored = 0;

void OutputOnlyBlock() {
  EXPECT_TRUE(FakeOs::Current().Calls().empty()) << "start-up writes nothing";
  console::WriteText("abc");
  console::EndLine();
  CheckIo();
  EXPECT_TRUE(FakeOs::Current().Calls().empty()) << "a line to a pipe stays buffered";
}

TEST(RunProgram, NormalEndWritesOutPendingOutputWithExitCode0) {
  FakeOs os;
  EXPECT_EQ(RunInFrame(OutputOnlyBlock), console::kExitNormal);
  EXPECT_EQ(os.Writes(kStdOutputHandle), std::vector<std::string>{"abc\r\n"});
  EXPECT_TRUE(os.Writes(kStdErrorHandle).empty());
  EXPECT_FALSE(console::test_seam::FailureSupportInPlace());
}

[[gnu::noinline]] void ReadFailureBlock() {
  console::WriteText("Zadej: ");  // a prompt still buffered when the failure comes
  (void)console::ReadText();
  CheckIo();
  ADD_FAILURE() << "the block went on after its failed check";
}

TEST(RunProgram, IoFailureIsReportedAfterPendingOutput) {
  FakeOs os;
  os.AddReadError(5);
  EXPECT_EQ(RunInFrame(ReadFailureBlock), console::kExitFailureReport);
  ASSERT_EQ(os.Calls().size(), 3u);
  EXPECT_EQ(os.Calls()[0].handle, kStdOutputHandle);
  EXPECT_EQ(os.Calls()[0].bytes, "Zadej: ");
  EXPECT_EQ(os.Calls()[1].handle, kStdErrorHandle);
  EXPECT_EQ(os.Calls()[2].handle, kStdErrorHandle);
  const std::optional<Report> report = ReportOf(os);
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(
      os.Writes(kStdErrorHandle)[0],
      ReportText("EInOutError", ProgramName(), report->printedAddress, "File access denied."));
  EXPECT_TRUE(RaisedAt(report->printedAddress, CodeAddress(&ReadFailureBlock), "ReadFailureBlock",
                       "CheckIo();"));
}

TEST(RunProgram, FailedWriteOfTheReportIsIgnored) {
  for (const bool shortWrites : {false, true}) {
    SCOPED_TRACE(shortWrites ? "short writes" : "failed writes");
    FakeOs os;
    os.AddReadError(5);
    if (shortWrites) {
      os.ShortenWrite(kStdErrorHandle, 0, 10);
    } else {
      os.FailEveryWrite(kStdErrorHandle, kPipeBeingClosed);
    }
    EXPECT_EQ(RunInFrame(ReadFailureBlock), console::kExitFailureReport);
    EXPECT_EQ(os.Written(kStdOutputHandle), "Zadej: ");
    const std::vector<std::string> writes = os.Writes(kStdErrorHandle);
    ASSERT_EQ(writes.size(), shortWrites ? 3u : 2u);
    EXPECT_EQ(os.Written(kStdErrorHandle), shortWrites ? writes[0] + "\r\n" : "");
    if (shortWrites) {
      EXPECT_EQ(writes[1], writes[0].substr(10)) << "the rest of the text";
    }
    EXPECT_EQ(writes.back(), "\r\n");
  }
}

void BadAllocBlock() { throw std::bad_alloc(); }

TEST(RunProgram, BadAllocEndsWithTheOutOfMemoryReport) {
  FakeOs os;
  EXPECT_EQ(RunInFrame(BadAllocBlock), console::kExitFailureReport);
  EXPECT_EQ(os.Writes(kStdErrorHandle),
            (std::vector<std::string>{
                ReportText("EOutOfMemory", ProgramName(), 0, "Out of memory."), "\r\n"}));
}

#if defined(__SANITIZE_ADDRESS__)
#define CONSOLE_TEST_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CONSOLE_TEST_SANITIZER 1
#endif
#endif

#ifndef CONSOLE_TEST_SANITIZER
// Above PTRDIFF_MAX, larger than any object can be, on a 32-bit target too: half the size
// range alone (2 GiB less a byte there) is an allocation that can be met.
volatile std::size_t gHugeSize = std::numeric_limits<std::size_t>::max() / 2 + 1;
void* volatile gBlock = nullptr;

[[gnu::noinline]] void ExhaustingBlock() { gBlock = ::operator new(gHugeSize); }

#endif

// Runs `block`, which exhausts memory, in the frame: the EOutOfMemory report, at the address of
// its statement that asks for memory, `request`.
void ExpectOutOfMemoryReportedIn(void (*block)(), const char* name, const char* request) {
  FakeOs os;
  EXPECT_EQ(RunInFrame(block), console::kExitFailureReport);
  const std::optional<Report> report = ReportOf(os);
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->className, "EOutOfMemory");
  EXPECT_EQ(report->messageLine, "Out of memory.");
  if (name == nullptr) {
    EXPECT_TRUE(PrintedInside(report->printedAddress, CodeAddress(block)));
  } else {
    EXPECT_TRUE(RaisedAt(report->printedAddress, CodeAddress(block), name, request));
  }
}

TEST(RunProgram, AllocationThatCannotBeMetIsReportedWhereItWasAsked) {
#ifdef CONSOLE_TEST_SANITIZER
  GTEST_SKIP() << "the sanitizer's allocator stops the process itself";
#else
  ExpectOutOfMemoryReportedIn(ExhaustingBlock, "ExhaustingBlock", "::operator new(gHugeSize)");
#endif
}

// A string that cannot grow raises the same failure, at the address its Append returns to in
// the statement that made it grow. The request is beyond any block, so no allocator is asked.
console::ByteString gText;
volatile std::size_t gBeyondAnyBlock = std::numeric_limits<std::size_t>::max() / 2;

[[gnu::noinline]] void GrowingStringBlock() {
  gText = console::ByteString("Ahoj");
  gText.Append(gText.data(), gBeyondAnyBlock);
}

TEST(RunProgram, StringThatCannotGrowIsReportedWhereItGrew) {
  // The growth is inlined into the statement, and its raise reports the address its call
  // returns to, which lies in the string's Append: only that it lies inside the block.
  ExpectOutOfMemoryReportedIn(GrowingStringBlock, nullptr, nullptr);
  EXPECT_EQ(gText, "Ahoj") << "the string keeps what it held";
}

// The largest finite extended value, and infinity.
constexpr console::Extended kLargest = console::ExtendedFromBits(0x7FFE, ~std::uint64_t{0});
constexpr console::Extended kInfinity = console::kExtendedInfinity;

// A statement that writes, reads and then faults before its check: the report's own write-out
// and check decide which failure is reported.
void InterruptedStatementBlock() {
  console::WriteText("partial");
  (void)console::ReadText();
  gStored = StoreDouble(kLargest);
}

TEST(RunProgram, IoFailureFoundByTheReportReplacesIt) {
  struct Case {
    const char* name;
    bool readFails;
    bool writeOutFails;
    const char* className;
    const char* messageLine;
  };
  const Case cases[] = {
      {"nothing pending", false, false, "EOverflow", "Floating point overflow."},
      {"read failure pending", true, false, "EInOutError", "File access denied."},
      {"write-out fails", false, true, "EInOutError", "I/O error 232."},
      {"both: the write-out's code is the last", true, true, "EInOutError", "I/O error 232."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeOs os;
    if (c.readFails) {
      os.AddReadError(5);
    } else {
      os.AddInput("line\n");
    }
    if (c.writeOutFails) os.FailWrite(kStdOutputHandle, 0, kPipeBeingClosed);
    EXPECT_EQ(RunInFrame(InterruptedStatementBlock), console::kExitFailureReport);
    EXPECT_EQ(os.Writes(kStdOutputHandle), std::vector<std::string>{"partial"});
    ASSERT_FALSE(os.Calls().empty());
    EXPECT_EQ(os.Calls().front().handle, kStdOutputHandle) << "pending output goes first";
    const std::optional<Report> report = ReportOf(os);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->className, c.className);
    EXPECT_EQ(report->moduleName, ProgramName());
    EXPECT_EQ(report->messageLine, c.messageLine);
    // The overflow is raised at the store in the block; the report's own check lies in the
    // frame.
    if (std::string(c.className) == "EOverflow") {
      EXPECT_TRUE(RaisedAt(report->printedAddress, CodeAddress(&InterruptedStatementBlock),
                           "InterruptedStatementBlock", "StoreDouble(kLargest)"));
    } else {
      EXPECT_TRUE(RaisedAt(report->printedAddress, CodeAddress(&console::ReportFailure),
                           "ReportFailure", "CONSOLE_CHECK_IO();"));
    }
    EXPECT_EQ(PendingIoError, 0);
  }
}

// The checked extended operations, each in a function of its own so that the address of its
// failure can be told apart.
[[gnu::noinline]] void StoreBeyondDouble() { gStored = StoreDouble(kLargest); }
[[gnu::noinline]] void StoreOfTheTieAboveDoubleMax() {
  // DBL_MAX + 2^970 lies halfway to 2^1024; ties to even round it up beyond the range. Its
  // significand is 53 ones and a one after them.
  gStored = StoreDouble(console::ExtendedFromBits(0x43FE, 0xFFFFFFFFFFFFFC00));
}
[[gnu::noinline]] void ProductBeyondExtended() {
  gStored = static_cast<double>(ExtendedProduct(kLargest, 2));
}
[[gnu::noinline]] void SumBeyondExtended() {
  gStored = static_cast<double>(ExtendedSum(kLargest, kLargest));
}
[[gnu::noinline]] void QuotientBeyondExtended() {
  gStored = static_cast<double>(ExtendedQuotient(-kLargest, 0.5));
}
[[gnu::noinline]] void DivisionByZero() { gStored = static_cast<double>(ExtendedQuotient(1, 0)); }
[[gnu::noinline]] void NegativeDivisionByZero() {
  gStored = static_cast<double>(ExtendedQuotient(-3, -0.0));
}
[[gnu::noinline]] void SumOfOppositeInfinities() {
  gStored = static_cast<double>(ExtendedSum(kInfinity, -kInfinity));
}
[[gnu::noinline]] void ProductOfZeroAndInfinity() {
  gStored = static_cast<double>(ExtendedProduct(0, kInfinity));
}
[[gnu::noinline]] void QuotientOfZeros() { gStored = static_cast<double>(ExtendedQuotient(0, 0)); }
[[gnu::noinline]] void QuotientOfInfinities() {
  gStored = static_cast<double>(ExtendedQuotient(kInfinity, -kInfinity));
}

struct FaultCase {
  const char* name;
  void (*operation)();
  const char* function;  // the operation's name
  const char* raise;     // the checked operation in its line
  const char* className;
  const char* messageLine;
  std::int32_t runtimeErrorNumber;
};

const FaultCase kFaultCases[] = {
    {"store beyond double", StoreBeyondDouble, "StoreBeyondDouble", "StoreDouble(", "EOverflow",
     "Floating point overflow.", 205},
    {"store of the tie above DBL_MAX", StoreOfTheTieAboveDoubleMax, "StoreOfTheTieAboveDoubleMax",
     "StoreDouble(", "EOverflow", "Floating point overflow.", 205},
    {"product beyond extended", ProductBeyondExtended, "ProductBeyondExtended", "ExtendedProduct(",
     "EOverflow", "Floating point overflow.", 205},
    {"sum beyond extended", SumBeyondExtended, "SumBeyondExtended", "ExtendedSum(", "EOverflow",
     "Floating point overflow.", 205},
    {"quotient beyond extended", QuotientBeyondExtended, "QuotientBeyondExtended",
     "ExtendedQuotient(", "EOverflow", "Floating point overflow.", 205},
    {"1 / 0", DivisionByZero, "DivisionByZero", "ExtendedQuotient(", "EZeroDivide",
     "Floating point division by zero.", 200},
    {"-3 / -0", NegativeDivisionByZero, "NegativeDivisionByZero", "ExtendedQuotient(",
     "EZeroDivide", "Floating point division by zero.", 200},
    {"inf + -inf", SumOfOppositeInfinities, "SumOfOppositeInfinities", "ExtendedSum(", "EInvalidOp",
     "Invalid floating point operation.", 207},
    {"0 * inf", ProductOfZeroAndInfinity, "ProductOfZeroAndInfinity", "ExtendedProduct(",
     "EInvalidOp", "Invalid floating point operation.", 207},
    {"0 / 0", QuotientOfZeros, "QuotientOfZeros", "ExtendedQuotient(", "EInvalidOp",
     "Invalid floating point operation.", 207},
    {"inf / -inf", QuotientOfInfinities, "QuotientOfInfinities", "ExtendedQuotient(", "EInvalidOp",
     "Invalid floating point operation.", 207},
};

const FaultCase* gFaultCase = nullptr;

void FaultingBlock() {
  console::WriteText("before");
  gFaultCase->operation();
  ADD_FAILURE() << "the block went on after the fault";
}

TEST(RunProgram, CheckedOperationFaultIsReportedAtTheOperation) {
  for (const FaultCase& c : kFaultCases) {
    SCOPED_TRACE(c.name);
    FakeOs os;
    gFaultCase = &c;
    EXPECT_EQ(RunInFrame(FaultingBlock), console::kExitFailureReport);
    EXPECT_EQ(os.Written(kStdOutputHandle), "before");
    const std::optional<Report> report = ReportOf(os);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->className, c.className);
    EXPECT_EQ(report->moduleName, ProgramName());
    EXPECT_EQ(report->messageLine, c.messageLine);
    EXPECT_TRUE(RaisedAt(report->printedAddress, CodeAddress(c.operation), c.function, c.raise));
  }
}

// Without the failure support (before StartProgram, after EndProgram) a failure ends with the
// run-time error line on standard output, after the output still pending, and its number as
// the exit code.
TEST(RuntimeErrorExit, CheckedOperationWithoutFailureSupport) {
  for (const FaultCase& c : kFaultCases) {
    SCOPED_TRACE(c.name);
    FakeOs os;
    ASSERT_FALSE(console::test_seam::FailureSupportInPlace());
    console::WriteText("pending");
    EXPECT_EQ(ExitCodeOf(c.operation), c.runtimeErrorNumber);
    const std::vector<std::string> writes = os.Writes(kStdOutputHandle);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0], "pending");
    const std::optional<RuntimeErrorLine> line = ParseRuntimeErrorLine(writes[1]);
    ASSERT_TRUE(line.has_value()) << writes[1];
    EXPECT_EQ(line->number, c.runtimeErrorNumber);
    EXPECT_TRUE(RaisedAt(line->printedAddress, CodeAddress(c.operation), c.function, c.raise));
    EXPECT_TRUE(os.Writes(kStdErrorHandle).empty());
  }
}

[[gnu::noinline]] void CheckOutsideTheFrame() { CheckIo(); }

TEST(RuntimeErrorExit, CheckIoWithoutFailureSupport) {
  struct Case {
    const char* name;
    bool afterAProgram;  // the failure support has been put in place and taken down again
    bool lineWriteFails;
  };
  const Case cases[] = {
      {"before StartProgram", false, false},
      {"after EndProgram", true, false},
      {"the line cannot be written", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeOs os;
    std::size_t writesBefore = 0;
    if (c.afterAProgram) {
      ASSERT_EQ(RunInFrame(OutputOnlyBlock), console::kExitNormal);
      writesBefore = os.Writes(kStdOutputHandle).size();
    }
    ASSERT_FALSE(console::test_seam::FailureSupportInPlace());
    os.SetHandleValid(kStdInputHandle, false);
    console::WriteText("pending");
    (void)console::ReadText();
    if (c.lineWriteFails) os.FailEveryWrite(kStdOutputHandle, kPipeBeingClosed);
    EXPECT_EQ(ExitCodeOf(CheckOutsideTheFrame), console::kInputNotOpen);
    EXPECT_EQ(PendingIoError, 0);
    std::vector<std::string> writes = os.Writes(kStdOutputHandle);
    writes.erase(writes.begin(), writes.begin() + static_cast<std::ptrdiff_t>(writesBefore));
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0], "pending");
    const std::optional<RuntimeErrorLine> line = ParseRuntimeErrorLine(writes[1]);
    ASSERT_TRUE(line.has_value()) << writes[1];
    EXPECT_EQ(line->number, console::kInputNotOpen);
    EXPECT_TRUE(RaisedAt(line->printedAddress, CodeAddress(&CheckOutsideTheFrame),
                         "CheckOutsideTheFrame", "CheckIo();"));
    EXPECT_TRUE(os.Writes(kStdErrorHandle).empty());
  }
}

// 2^e as an extended value, down to the smallest subnormal 2^-16445.
console::Extended PowerOfTwo(int e) {
  constexpr int kSmallestNormalExponent = 1 - console::kExtendedExponentBias;
  if (e >= kSmallestNormalExponent) {
    return console::ExtendedFromBits(static_cast<std::uint16_t>(e + console::kExtendedExponentBias),
                                     console::kExtendedIntegerBit);
  }
  return console::ExtendedFromBits(0, std::uint64_t{1} << (e - kSmallestNormalExponent + 63));
}

constexpr console::Extended kQuietNan = console::ExtendedFromBits(0x7FFF, 0xC000000000000000);
constexpr console::Extended kSmallestNormal = console::ExtendedFromBits(0x0001, 1ULL << 63);

// Values too small for a double, or not finite, are stored without a fault; the expected
// doubles are exact powers of two, and the boundary cases sit at half a unit of the last place.
TEST(StoreDouble, TooSmallOrNotFiniteValuesStoreWithoutAFault) {
  const double denormMin = std::numeric_limits<double>::denorm_min();  // 2^-1074
  struct Case {
    const char* name;
    console::Extended value;
    double stored;
  };
  const Case cases[] = {
      {"2^-1074", PowerOfTwo(-1074), denormMin},
      {"2^-1075, a tie, to even", PowerOfTwo(-1075), 0.0},
      {"3 * 2^-1076", console::ExtendedFromBits(0x3FFF - 1075, 0xC000000000000000), denormMin},
      {"just above the tie, 2^-1075 + 2^-1130",
       console::ExtendedFromBits(0x3FFF - 1075, 0x8000000000000100), denormMin},
      {"-2^-1076", -PowerOfTwo(-1076), -0.0},
      {"2^-13000", PowerOfTwo(-13000), 0.0},
      {"an extended subnormal", PowerOfTwo(-16440), 0.0},
      {"just below the tie above DBL_MAX, DBL_MAX + 2^970 - 2^960",
       console::ExtendedFromBits(0x43FE, 0xFFFFFFFFFFFFFBFF), DBL_MAX},
      {"infinity", kInfinity, std::numeric_limits<double>::infinity()},
      {"-infinity", -kInfinity, -std::numeric_limits<double>::infinity()},
  };
  FakeOs os;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double stored = 1.0;
    EXPECT_EQ(ExitCodeOf([&] { stored = StoreDouble(c.value); }), std::nullopt);
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(std::signbit(stored), std::signbit(c.stored));
  }
  double nan = 0;
  EXPECT_EQ(ExitCodeOf([&] { nan = StoreDouble(kQuietNan); }), std::nullopt);
  EXPECT_TRUE(std::isnan(nan));
  EXPECT_TRUE(os.Calls().empty());
}

TEST(ExtendedOperations, UnderflowAndInfiniteOperandsDoNotFault) {
  FakeOs os;
  console::Extended result = 1;
  EXPECT_EQ(ExitCodeOf([&] { result = ExtendedProduct(kSmallestNormal, kSmallestNormal); }),
            std::nullopt);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ExitCodeOf([&] { result = ExtendedQuotient(kSmallestNormal, kLargest); }),
            std::nullopt);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ExitCodeOf([&] { result = ExtendedQuotient(kInfinity, 0); }), std::nullopt);
  EXPECT_EQ(result, kInfinity);
  EXPECT_EQ(ExitCodeOf([&] { result = ExtendedSum(kInfinity, kInfinity); }), std::nullopt);
  EXPECT_EQ(result, kInfinity);
  EXPECT_EQ(ExitCodeOf([&] { result = ExtendedProduct(-kInfinity, 2); }), std::nullopt);
  EXPECT_EQ(result, -kInfinity);
  EXPECT_EQ(ExitCodeOf([&] { result = ExtendedSum(kQuietNan, 1); }), std::nullopt);
  EXPECT_TRUE(console::IsNan(result));
  EXPECT_TRUE(os.Calls().empty());
}

}  // namespace
}  // namespace console_test
