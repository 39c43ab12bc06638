#include "console/frame/frame.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <optional>

#include "console/base/call_site.h"
#include "console/base/codes.h"
#include "console/conversions/extended.h"
#include "console/conversions/fault.h"
#include "console/frame/report.h"
#include "console/os/os_layer.h"
#include "console/streams/output.h"
#include "console/streams/stream.h"

namespace console {

namespace {

// The frame's state, process-wide like the streams and used by the dialogue's one thread.
struct FrameState {
  // Set by RuntimeErrorExit: the line is due in the end sequence while the address is not null.
  std::int32_t runtimeErrorNumber = 0;
  const void* runtimeErrorAddress = nullptr;
  // From StartProgram to the end sequence: failures are raised and reported; before and after,
  // a failure ends the program with the run-time error line.
  bool failureSupport = false;
  // The one EOutOfMemory object, made by StartProgram, so that raising it needs no memory.
  std::optional<EOutOfMemory> outOfMemory;
};
FrameState gFrame;

void WriteToStandardError(const char* text, std::size_t length) {
  // A failed write of the report is ignored: there is nowhere left to report it.
  WriteAll(kStdErrorHandle, reinterpret_cast<const std::uint8_t*>(text), length);
}

void WriteRuntimeErrorLine(std::int32_t number, const void* address) {
  if (OutputOpen()) WriteOutBuffer();
  char line[kRuntimeErrorLineLength + 2];
  FormatRuntimeErrorLine(reinterpret_cast<char(&)[kRuntimeErrorLineLength]>(line), number,
                         LocateAddress(address).printedAddress);
  line[kRuntimeErrorLineLength] = '\r';
  line[kRuntimeErrorLineLength + 1] = '\n';
  WriteAll(kStdOutputHandle, reinterpret_cast<const std::uint8_t*>(line), sizeof line);
}

// Clears the floating-point unit and loads the precision (64-bit significand) and rounding
// (to nearest, ties to even) of the start-up control word. The exception masks stay set: a
// fault is found by the checked operations, never by a trap.
void LoadStartupFloatingPoint() {
#if defined(__x86_64__) || defined(__i386__)
  // Precision and rounding control from the start-up word; all six exception masks set.
  constexpr std::uint16_t kExceptionMasks = 0x003F;
  const std::uint16_t controlWord =
      static_cast<std::uint16_t>(kStartupControlWord | kExceptionMasks);
  __asm__ volatile("fninit\n\tfldcw %0" : : "m"(controlWord));
#endif
  // Elsewhere the extended format is computed in software, always with these settings.
}

// The catcher's work for one unhandled failure. The report's own check may raise an I/O
// failure; that one is reported instead, and its check finds nothing pending.
[[noreturn]] void ReportUnhandled(const Exception& first) {
  LoadStartupFloatingPoint();
  const Exception* failure = &first;
  EInOutError replacement(0, nullptr);
  for (;;) {
    try {
      ReportFailure(*failure);
    } catch (const EInOutError& raised) {
      replacement = raised;
      failure = &replacement;
    }
  }
}

// Raises the failure of a fault of the floating-point unit.
[[noreturn]] void FailureForFault(const FaultRecord& record) {
  switch (record.code) {
    case kFaultFloatDivideByZero:
      if (!gFrame.failureSupport) RuntimeErrorExit(kRuntimeErrorZeroDivide, record.address);
      throw EZeroDivide(record);
    case kFaultFloatOverflow:
      if (!gFrame.failureSupport) RuntimeErrorExit(kRuntimeErrorOverflow, record.address);
      throw EOverflow(record);
    default:  // the invalid operation, and the unit's other invalid-operation codes
      if (!gFrame.failureSupport) RuntimeErrorExit(kRuntimeErrorInvalidOp, record.address);
      throw EInvalidOp(record);
  }
}

void RaiseFaultFailure(std::uint32_t faultCode, const void* address) {
  FailureForFault(FaultRecord{faultCode, address});
}

[[noreturn]] void RaiseOutOfMemoryFailure(const void* address) {
  if (!gFrame.failureSupport) RuntimeErrorExit(kRuntimeErrorOutOfMemory, address);
  // The failure object was made at start-up; raising it needs no memory. The catcher reports it
  // when the std::bad_alloc arrives.
  gFrame.outOfMemory->SetRaiseAddress(address);
  throw std::bad_alloc();
}

// Raises the I/O failure for a code that CheckIo found pending.
[[noreturn]] void RaiseIoError(std::int32_t code, const void* address) {
  if (!gFrame.failureSupport) RuntimeErrorExit(code, address);
  throw EInOutError(code, address);
}

// Every fault of the arithmetic comes to FailureForFault from the start of the process on: with
// the failure support in place it raises the failure of its kind, without it the run-time
// error line ends the program.
[[maybe_unused]] const bool kFaultsRouted = (SetFaultRaiser(RaiseFaultFailure), true);
// The same for memory that cannot be had: EOutOfMemory, or the run-time error line.
[[maybe_unused]] const bool kOutOfMemoryRouted =
    (SetOutOfMemoryRaiser(RaiseOutOfMemoryFailure), true);

}  // namespace

void StartProgram() {
  LoadStartupFloatingPoint();
  ResetStreams();
  Os().prepareProcess();
  gFrame.runtimeErrorNumber = 0;
  gFrame.runtimeErrorAddress = nullptr;
  gFrame.outOfMemory.emplace();
  gFrame.failureSupport = true;
}

void EndProgram(std::int32_t exitCode) {
  if (gFrame.runtimeErrorAddress != nullptr) {
    WriteRuntimeErrorLine(gFrame.runtimeErrorNumber, gFrame.runtimeErrorAddress);
    gFrame.runtimeErrorAddress = nullptr;
  }
  gFrame.failureSupport = false;
  gFrame.outOfMemory.reset();
  CloseStreams();
  Os().exitProcess(exitCode);
  std::abort();  // the exit call does not come back
}

void ReportFailure(const Exception& failure) {
  const CodeLocation where = LocateAddress(failure.RaiseAddress());
  char text[kReportTextLimit + 1];
  const std::size_t length = FormatReport(text, failure.ClassName(), where.moduleName,
                                          where.printedAddress, failure.Message());
  EndWrite();
  CONSOLE_CHECK_IO();
  WriteToStandardError(text, length);
  WriteToStandardError("\r\n", 2);
  EndProgram(kExitFailureReport);
}

void RuntimeErrorExit(std::int32_t number, const void* address) {
  gFrame.runtimeErrorNumber = number;
  gFrame.runtimeErrorAddress = address;
  EndProgram(number);
}

namespace test_seam {
bool FailureSupportInPlace() { return gFrame.failureSupport; }
}  // namespace test_seam

namespace detail {

// The I/O failure for the code that CheckIo found pending. Only this is called: the check's
// common way, a code of 0, is a test where the statement stands.
CONSOLE_OUT_OF_LINE void CheckIoHere() {
  const std::int32_t code = PendingIoError;
  if (code == 0) return;
  PendingIoError = 0;
  RaiseIoError(code, CONSOLE_RETURN_ADDRESS());
}

}  // namespace detail

void RunProgram(void (*mainBlock)()) {
  StartProgram();
  try {
    mainBlock();
    // Output that is still buffered at the normal end is written out under the I/O check, so
    // that a failure to deliver it (a full disk, a reader that has gone) ends with a report and
    // exit code 1 rather than passing unnoticed with exit code 0.
    EndWrite();
    CONSOLE_CHECK_IO();
  } catch (const Exception& failure) {
    ReportUnhandled(failure);
  } catch (const std::bad_alloc&) {
    ReportUnhandled(*gFrame.outOfMemory);
  } catch (const std::exception& other) {
    ReportUnhandled(Exception(other.what(), nullptr));
  }
  EndProgram(kExitNormal);
}

}  // namespace console
