// The Windows operating-system layer on its own: the system's codes passed on as GetLastError
// gives them, the end of a pipe, the device types, the standard handles that cannot be used,
// and the module and offset of a code address. The standard handles are pointed at pipes and
// files that the test makes in the process, so that each case is the system's own behaviour.
#include "console/os/os_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console/base/codes.h"
#include "console/frame/report.h"
#include "console/os/os_layer.h"
#include "console/streams/input.h"
#include "console/streams/output.h"
#include "console/streams/stream.h"
#include "tests/support/program_module.h"

namespace {

using console::DeviceType;
using console::kStdInputHandle;
using console::kStdOutputHandle;
using console::Os;

// Points a standard handle elsewhere for the length of a test.
class HandleSwap {
 public:
  HandleSwap(DWORD which, HANDLE handle) : which_(which), saved_(GetStdHandle(which)) {
    SetStdHandle(which, handle);
  }
  ~HandleSwap() { SetStdHandle(which_, saved_); }
  HandleSwap(const HandleSwap&) = delete;
  HandleSwap& operator=(const HandleSwap&) = delete;

 private:
  DWORD which_;
  HANDLE saved_;
};

// An anonymous pipe whose two ends the test closes when it wants to.
struct Pipe {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  Pipe() { EXPECT_TRUE(CreatePipe(&reader, &writer, nullptr, 0)); }
  ~Pipe() {
    CloseReader();
    CloseWriter();
  }
  void CloseReader() {
    if (reader != nullptr) CloseHandle(reader);
    reader = nullptr;
  }
  void CloseWriter() {
    if (writer != nullptr) CloseHandle(writer);
    writer = nullptr;
  }
};

std::string Read(std::size_t size, std::int32_t* error) {
  std::uint8_t buffer[console::kStreamBufferSize] = {};
  const console::ReadResult result = Os().read(kStdInputHandle, buffer, size);
  *error = result.error;
  return std::string(reinterpret_cast<const char*>(buffer), result.count);
}

console::WriteResult Write(std::string_view bytes) {
  return Os().write(kStdOutputHandle, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                    bytes.size());
}

TEST(WindowsStreams, ABrokenPipeIsTheEndOfTheInput) {
  Pipe pipe;
  DWORD put = 0;
  ASSERT_TRUE(WriteFile(pipe.writer, "abc", 3, &put, nullptr));
  pipe.CloseWriter();
  HandleSwap input(STD_INPUT_HANDLE, pipe.reader);
  std::int32_t error = -1;
  EXPECT_EQ(Read(128, &error), "abc");
  EXPECT_EQ(error, 0);
  // ReadFile now fails with ERROR_BROKEN_PIPE: no bytes and no code.
  EXPECT_EQ(Read(128, &error), "");
  EXPECT_EQ(error, 0);
}

// Every other failure is passed on with GetLastError's code as it stands.
TEST(WindowsStreams, FailuresCarryTheSystemsCode) {
  {
    Pipe pipe;
    pipe.CloseReader();
    HandleSwap output(STD_OUTPUT_HANDLE, pipe.writer);
    EXPECT_EQ(Write("x").error, static_cast<std::int32_t>(ERROR_NO_DATA)) << "the reader has gone";
  }
  {
    Pipe pipe;
    HandleSwap input(STD_INPUT_HANDLE, pipe.writer);
    std::int32_t error = 0;
    EXPECT_EQ(Read(128, &error), "");
    EXPECT_EQ(error, static_cast<std::int32_t>(ERROR_ACCESS_DENIED)) << "a handle not for reading";
  }
  {
    Pipe pipe;
    HandleSwap output(STD_OUTPUT_HANDLE, pipe.reader);
    EXPECT_EQ(Write("x").error, static_cast<std::int32_t>(ERROR_ACCESS_DENIED));
  }
  {
    HandleSwap input(STD_INPUT_HANDLE, nullptr);
    std::int32_t error = 0;
    EXPECT_EQ(Read(128, &error), "");
    EXPECT_EQ(error, static_cast<std::int32_t>(ERROR_INVALID_HANDLE)) << "a null handle";
  }
}

TEST(WindowsStreams, WritesReachThePipe) {
  Pipe pipe;
  HandleSwap output(STD_OUTPUT_HANDLE, pipe.writer);
  const console::WriteResult result = Write("Ahoj\r\n");
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.count, 6u);
  char got[16] = {};
  DWORD count = 0;
  ASSERT_TRUE(ReadFile(pipe.reader, got, sizeof got, &count, nullptr));
  EXPECT_EQ(std::string(got, count), "Ahoj\r\n");
}

// A request larger than one call takes is cut to the largest call, and the caller takes the
// rest as a short count; with a 64-bit size it is never cut to its low 32 bits, which would turn
// a request of 2^32 bytes into a read of none, the end of the input.
TEST(WindowsStreams, ARequestBeyondOneCallIsCutToTheLargestCall) {
  static_assert(console::kLargestSystemCall <= MAXDWORD, "a call's count is a DWORD");
  constexpr std::size_t kLargest = console::kLargestSystemCall;
  struct Case {
    std::size_t size;
    std::uint32_t call;
  };
  std::vector<Case> cases = {
      {0, 0},
      {console::kStreamBufferSize, console::kStreamBufferSize},
      {kLargest - 1, kLargest - 1},
      {kLargest, kLargest},
      {kLargest + 1, kLargest},
      {SIZE_MAX, kLargest},
  };
  if constexpr (sizeof(std::size_t) > 4) {
    // Sizes of 2^32 and beyond exist only where a size has more than 32 bits (not on 32-bit
    // Windows).
    constexpr std::size_t k2To32 = std::size_t{0x80000000} * 2;
    cases.push_back({k2To32, kLargest});
    cases.push_back({k2To32 + console::kStreamBufferSize, kLargest});
  }
  for (const Case& c : cases) EXPECT_EQ(console::SystemCallSize(c.size), c.call) << c.size;
}

// A file of the temporary folder, removed when the handle is closed.
HANDLE TemporaryFile() {
  char folder[MAX_PATH + 1] = {};
  char path[MAX_PATH + 1] = {};
  EXPECT_NE(GetTempPathA(sizeof folder, folder), 0u);
  EXPECT_NE(GetTempFileNameA(folder, "cdt", 0, path), 0u);
  return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                     FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

// FILE_TYPE_CHAR is a console; an unknown type, which a null handle has, cannot be opened.
TEST(WindowsStreams, DeviceTypes) {
  Pipe pipe;
  HANDLE file = TemporaryFile();
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  HANDLE nullDevice = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(nullDevice, INVALID_HANDLE_VALUE);
  struct Case {
    const char* name;
    HANDLE handle;
    bool valid;
    DeviceType type;
  };
  const Case cases[] = {
      {"pipe", pipe.writer, true, DeviceType::Other},
      {"disk file", file, true, DeviceType::Other},
      {"null device", nullDevice, true, DeviceType::Character},
      {"null handle", nullptr, true, DeviceType::Unknown},
      {"INVALID_HANDLE_VALUE", INVALID_HANDLE_VALUE, false, DeviceType::Unknown},
  };
  for (const Case& c : cases) {
    HandleSwap output(STD_OUTPUT_HANDLE, c.handle);
    EXPECT_EQ(Os().handleValid(kStdOutputHandle), c.valid) << c.name;
    EXPECT_EQ(Os().fileType(kStdOutputHandle), c.type) << c.name;
  }
  CloseHandle(nullDevice);
  CloseHandle(file);
}

// Through the streams: a standard output without a handle, or with a null one, fails its
// opening with 105; a standard input whose handle is INVALID_HANDLE_VALUE fails with 104, and
// one whose handle is null opens and fails its read with the system's code.
TEST(WindowsStreams, UnusableStandardHandles) {
  for (HANDLE handle : {INVALID_HANDLE_VALUE, static_cast<HANDLE>(nullptr)}) {
    HandleSwap output(STD_OUTPUT_HANDLE, handle);
    console::ResetStreams();
    console::WriteText("x");
    EXPECT_EQ(console::PendingIoError, console::kOutputNotOpen);
  }
  struct Case {
    HANDLE handle;
    std::int32_t code;
  };
  for (const Case& c : {Case{INVALID_HANDLE_VALUE, console::kInputNotOpen},
                        Case{nullptr, static_cast<std::int32_t>(ERROR_INVALID_HANDLE)}}) {
    HandleSwap input(STD_INPUT_HANDLE, c.handle);
    console::ResetStreams();
    EXPECT_EQ(console::ReadText(), "");
    EXPECT_EQ(console::PendingIoError, c.code);
  }
  console::ResetStreams();
}

TEST(WindowsModules, FileNameAfterTheLastBackslash) {
  struct Case {
    const wchar_t* path;
    const wchar_t* name;
  };
  const Case cases[] = {
      {L"C:\\Program Files\\Koule\\spherevar.exe", L"spherevar.exe"},
      {L"spherevar.exe", L"spherevar.exe"},
      {L"\\\\server\\share\\meancalc.exe", L"meancalc.exe"},
      // A slash separates nothing.
      {L"C:/tools/greetecho.exe", L"C:/tools/greetecho.exe"},
      {L"C:\\tools/bin\\x/greetrelay.exe", L"x/greetrelay.exe"},
      {L"C:\\folder\\", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::wstring(console::FileNameAfterBackslash(c.path)), c.name);
  }
}

// The test's own code: its module is the program file, named with its .exe, and an address is
// printed as its offset from the address the program is loaded at.
TEST(WindowsModules, TheProgramIsItsOwnModule) {
  const auto* code = reinterpret_cast<const void*>(&console::FileNameAfterBackslash);
  const std::uintptr_t base = console_test::ModuleBaseHolding(code);
  ASSERT_NE(base, 0u);
  EXPECT_EQ(base, reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr)));

  const console::CodeModule module = Os().moduleOf(code);
  ASSERT_TRUE(module.found);
  EXPECT_EQ(module.fileName, console_test::TestProgramFileName());
  EXPECT_TRUE(std::string(module.fileName).ends_with(".exe")) << module.fileName;
  EXPECT_EQ(module.base, base);
  EXPECT_EQ(std::string(Os().programFileName()), console_test::TestProgramFileName());

  const console::CodeLocation where = console::LocateAddress(code);
  EXPECT_EQ(where.moduleName, console_test::TestProgramFileName());
  EXPECT_EQ(where.printedAddress, reinterpret_cast<std::uintptr_t>(code) - base);
}

// A system library is a module of its own, named by its file; memory that belongs to no module
// (a block of the heap, the null address) has none, and the report falls back on the program.
TEST(WindowsModules, LibrariesAndMemoryOutsideModules) {
  HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
  ASSERT_NE(kernel32, nullptr);
  const auto* readFile = reinterpret_cast<const void*>(GetProcAddress(kernel32, "ReadFile"));
  char path[MAX_PATH + 1] = {};
  ASSERT_NE(GetModuleFileNameA(kernel32, path, MAX_PATH), 0u);
  const console::CodeModule library = Os().moduleOf(readFile);
  ASSERT_TRUE(library.found);
  EXPECT_EQ(std::string(library.fileName), std::strrchr(path, '\\') + 1);
  EXPECT_EQ(library.base, reinterpret_cast<std::uintptr_t>(kernel32));

  void* block = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  ASSERT_NE(block, nullptr);
  EXPECT_FALSE(Os().moduleOf(block).found);
  VirtualFree(block, 0, MEM_RELEASE);
  EXPECT_FALSE(Os().moduleOf(nullptr).found);

  const console::CodeLocation nowhere = console::LocateAddress(nullptr);
  EXPECT_EQ(nowhere.moduleName, console_test::TestProgramFileName());
  EXPECT_EQ(nowhere.printedAddress, 0u);
}

}  // namespace
