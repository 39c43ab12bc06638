#include "console/frame.h"

#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>

#include "console/call_site.h"
#include "console/extended.h"
#include "console/input.h"
#include "console/os_layer.h"
#include "console/output.h"
#include "console/stream.h"

namespace console {

namespace {

std::int32_t gExitCode = kExitNormal;
const void* gRuntimeErrorAddress = nullptr;
bool gFailureSupport = false;
std::optional<EOutOfMemory> gOutOfMemory;

// Where no module is known for an address, it is printed as an offset from this base.
constexpr std::uintptr_t kAssumedImageOffset = 0x1000;

const char* FileNameAlone(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

// The file name of the running program, read once into a fixed area.
const char* ProgramFileName() {
  static char path[4096];
  if (path[0] == '\0') {
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) {
      path[length] = '\0';
    } else {
      std::strncpy(path, program_invocation_name, sizeof path - 1);
    }
  }
  return FileNameAlone(path);
}

// Appends text to the report, up to its limit.
struct ReportText {
  char (&out)[kReportTextLimit + 1];
  std::size_t length = 0;

  void Put(const char* text) {
    while (*text != '\0' && length < kReportTextLimit) out[length++] = *text++;
  }
  void PutHex8(std::uintptr_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 28; shift >= 0; shift -= 4) {
      const char digit[2] = {kDigits[(value >> shift) & 0xF], '\0'};
      Put(digit);
    }
  }
};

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

}  // namespace

CodeLocation LocateAddress(const void* address) {
  Dl_info module{};
  if (address != nullptr && dladdr(address, &module) != 0 && module.dli_fbase != nullptr) {
    Dl_info self{};
    const bool inProgram = dladdr(reinterpret_cast<const void*>(&LocateAddress), &self) != 0 &&
                           self.dli_fbase == module.dli_fbase;
    const char* name = inProgram || module.dli_fname == nullptr ? ProgramFileName()
                                                                : FileNameAlone(module.dli_fname);
    return {name, reinterpret_cast<std::uintptr_t>(address) -
                      reinterpret_cast<std::uintptr_t>(module.dli_fbase)};
  }
  const auto raw = reinterpret_cast<std::uintptr_t>(address);
  return {ProgramFileName(), raw == 0 ? 0 : raw - kAssumedImageOffset};
}

std::size_t FormatReport(char (&out)[kReportTextLimit + 1], const char* className,
                         const char* moduleName, std::uintptr_t printedAddress,
                         const char* message) {
  ReportText text{out};
  const std::size_t messageLength = std::strlen(message);
  const bool needsEndMark = messageLength > 0 && message[messageLength - 1] != '.';
  text.Put("Exception ");
  text.Put(className);
  text.Put(" in module ");
  text.Put(moduleName);
  text.Put(" at ");
  text.PutHex8(printedAddress);
  text.Put(".\r\n");
  text.Put(message);
  text.Put(needsEndMark ? "." : "");
  text.Put("\r\n");
  out[text.length] = '\0';
  return text.length;
}

void FormatRuntimeErrorLine(char (&out)[kRuntimeErrorLineLength], std::int32_t number,
                            std::uintptr_t printedAddress) {
  static constexpr char kTemplate[] = "Runtime error     at 00000000";
  static_assert(sizeof kTemplate - 1 == kRuntimeErrorLineLength);
  std::memcpy(out, kTemplate, kRuntimeErrorLineLength);
  // The number ends in the 17th character, the address in the last.
  std::uint32_t value = static_cast<std::uint32_t>(number);
  std::size_t position = 17;
  do {
    out[--position] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && position > 0);
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::uintptr_t address = printedAddress & 0xFFFFFFFFu;
  for (std::size_t position = kRuntimeErrorLineLength - 1; address != 0; --position) {
    out[position] = kDigits[address & 0xF];
    address >>= 4;
  }
}

void StartProgram() {
  LoadStartupFloatingPoint();
  ResetStreams();
  // A write to a pipe whose reader has gone must fail with a code, not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  gExitCode = kExitNormal;
  gRuntimeErrorAddress = nullptr;
  gOutOfMemory.emplace();
  gFailureSupport = true;
}

void EndProgram(std::int32_t exitCode) {
  gExitCode = exitCode;
  if (gRuntimeErrorAddress != nullptr) {
    WriteRuntimeErrorLine(gExitCode, gRuntimeErrorAddress);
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
    default:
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

// The memory manager's check: an allocation that cannot be met raises the EOutOfMemory failure
// made at start-up, with the address the allocation returns to. Sanitizer builds keep their
// own allocator.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CONSOLE_OWN_ALLOCATOR 0
#endif
#endif
#if !defined(CONSOLE_OWN_ALLOCATOR) && defined(__SANITIZE_ADDRESS__)
#define CONSOLE_OWN_ALLOCATOR 0
#endif
#ifndef CONSOLE_OWN_ALLOCATOR
#define CONSOLE_OWN_ALLOCATOR 1
#endif

#if CONSOLE_OWN_ALLOCATOR
void* operator new(std::size_t size) {
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  const void* address = CONSOLE_RETURN_ADDRESS();
  if (!console::FailureSupportInPlace()) {
    console::RuntimeErrorExit(console::kRuntimeErrorOutOfMemory, address);
  }
  console::OutOfMemoryFailure().SetRaiseAddress(address);
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#endif
