#include "console/frame/frame.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <optional>

#include "console/base/codes.h"
#include "console/conversions/extended.h"
#include "console/conversions/fault.h"
#include "console/os/os_layer.h"
#include "console/streams/output.h"
#include "console/frame/report.h"
#include "console/streams/stream.h"

namespace console {

namespace {

std::int32_t gExitCode = kExitNormal;
// Set by RuntimeErrorExit: the line is due in the end sequence while the address is not null.
std::int32_t gRuntimeErrorNumber = 0;
const void* gRuntimeErrorAddress = nullptr;
bool gFailureSupport = false;
std::optional<EOutOfMemory> gOutOfMemory;

void WriteToStandardError(const char* text, std::size_t length) {
  // A failed write of the report is ignored: there is nowhere left to report it.
  WriteAll(kStdErrorHandle, reinterpret_cast<const std::uint8_t*>(text), length);
}

void WriteRuntimeErrorLine(std::int32_t number, const void* address) {
  if (StandardOutput().state == StandardStream::State::OpenForOutput) WriteOutBuffer();
  char line[kRuntimeErrorLineLength + 2];
  FormatRuntimeErrorLine(reinterpret_cast<char(&)[kRuntimeErrorLineLength]>(line), number,
                         LocateAddress(address).printedAddress);
  line[kRuntimeErrorLineLength] = '\r';
  line[kRuntimeErrorLineLength + 1] = '\n';
  WriteAll(kStdOutputHandle, reinterpret_cast<const std::uint8_t*>(line), sizeof line);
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

void RaiseFaultFailure(std::uint32_t faultCode, const void* address) {
  FailureForFault(FaultRecord{faultCode, address});
}

[[noreturn]] void RaiseOutOfMemoryFailure(const void* address) {
  if (!gFailureSupport) RuntimeErrorExit(kRuntimeErrorOutOfMemory, address);
  // The failure object was made at start-up; raising it needs no memory. The catcher reports it
  // when the std::bad_alloc arrives.
  gOutOfMemory->SetRaiseAddress(address);
  throw std::bad_alloc();
}

// Every fault of the arithmetic comes to FailureForFault from the start of the process on: with
// the failure support in place it raises the failure of its kind, without it the run-time
// error line ends the program.
[[maybe_unused]] const bool kFaultsRouted = (SetFaultRaiser(RaiseFaultFailure), true);
// The same for memory that cannot be had: EOutOfMemory, or the run-time error line.
[[maybe_unused]] const bool kOutOfMemoryRouted =
    (SetOutOfMemoryRaiser(RaiseOutOfMemoryFailure), true);

}  // namespace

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

void StartProgram() {
  LoadStartupFloatingPoint();
  ResetStreams();
  Os().prepareProcess();
  gExitCode = kExitNormal;
  gRuntimeErrorNumber = 0;
  gRuntimeErrorAddress = nullptr;
  gOutOfMemory.emplace();
  gFailureSupport = true;
}

void EndProgram(std::int32_t exitCode) {
  gExitCode = exitCode;
  if (gRuntimeErrorAddress != nullptr) {
    WriteRuntimeErrorLine(gRuntimeErrorNumber, gRuntimeErrorAddress);
    gRuntimeErrorAddress = nullptr;
  }
  gFailureSupport = false;
  gOutOfMemory.reset();
  CloseStreams();
  Os().exitProcess(gExitCode);
  std::abort();  // the exit call does not come back
}

void ReportFailure(const Exception& failure) {
  const CodeLocation where = LocateAddress(failure.RaiseAddress());
  char text[kReportTextLimit + 1];
  const std::size_t length = FormatReport(text, failure.ClassName(), where.moduleName,
                                          where.printedAddress, failure.Message());
  EndWrite();
  CheckIo();
  WriteToStandardError(text, length);
  WriteToStandardError("\r\n", 2);
  EndProgram(kExitFailureReport);
}

void RuntimeErrorExit(std::int32_t number, const void* address) {
  gRuntimeErrorNumber = number;
  gRuntimeErrorAddress = address;
  EndProgram(number);
}

void FailureForFault(const FaultRecord& record) {
  switch (record.code) {
    case kFaultFloatDivideByZero:
      if (!gFailureSupport) RuntimeErrorExit(kRuntimeErrorZeroDivide, record.address);
      throw EZeroDivide(record);
    case kFaultFloatOverflow:
      if (!gFailureSupport) RuntimeErrorExit(kRuntimeErrorOverflow, record.address);
      throw EOverflow(record);
    default:  // the invalid operation, and the unit's other invalid-operation codes
      if (!gFailureSupport) RuntimeErrorExit(kRuntimeErrorInvalidOp, record.address);
      throw EInvalidOp(record);
  }
}

void RaiseIoError(std::int32_t code, const void* address) {
  if (!gFailureSupport) RuntimeErrorExit(code, address);
  throw EInOutError(code, address);
}

bool FailureSupportInPlace() { return gFailureSupport; }

EOutOfMemory& OutOfMemoryFailure() { return *gOutOfMemory; }

namespace detail {

__attribute__((noinline)) void CheckIoHere() {
  if (PendingIoError == 0) return;
  const std::int32_t code = PendingIoError;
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
    CheckIo();
  } catch (const Exception& failure) {
    ReportUnhandled(failure);
  } catch (const std::bad_alloc&) {
    ReportUnhandled(OutOfMemoryFailure());
  } catch (const std::exception& other) {
    ReportUnhandled(Exception(other.what(), nullptr));
  }
  EndProgram(kExitNormal);
}

}  // namespace console
