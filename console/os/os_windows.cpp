// The operating-system layer on Windows: the standard handles from GetStdHandle, the reads and
// writes of ReadFile and WriteFile with the codes of GetLastError as they are, and the module of
// an address from the allocation that holds it.
#include "console/os/os_windows.h"

#include <windows.h>

#include <cwchar>

#include "console/os/os_layer.h"

namespace console {

namespace {

// Room for the longest path the system gives a module, in UTF-16 units, and for its file name
// in the ANSI code page, where one unit may take two bytes.
constexpr DWORD kPathUnits = 32768;
constexpr int kNameBytes = 2 * kPathUnits;

HANDLE SystemHandle(StandardHandle handle) {
  switch (handle) {
    case kStdInputHandle:
      return GetStdHandle(STD_INPUT_HANDLE);
    case kStdOutputHandle:
      return GetStdHandle(STD_OUTPUT_HANDLE);
    case kStdErrorHandle:
      return GetStdHandle(STD_ERROR_HANDLE);
  }
  return INVALID_HANDLE_VALUE;
}

// A write to a pipe whose reader has gone fails with a code here, and no signal ends the
// process: there is nothing to prepare.
void PrepareProcess() {}

// Only INVALID_HANDLE_VALUE fails the opening of a stream. A null handle (a process started
// without that standard handle) opens: for output its device type is then unknown, which
// fails the opening there, and for input the first read fails with the system's code.
bool HandleValid(StandardHandle handle) { return SystemHandle(handle) != INVALID_HANDLE_VALUE; }

DeviceType FileType(StandardHandle handle) {
  switch (GetFileType(SystemHandle(handle))) {
    case FILE_TYPE_UNKNOWN:
      return DeviceType::Unknown;
    case FILE_TYPE_CHAR:
      return DeviceType::Character;
    default:
      return DeviceType::Other;
  }
}

ReadResult Read(StandardHandle handle, std::uint8_t* buffer, std::size_t size) {
  DWORD got = 0;
  if (ReadFile(SystemHandle(handle), buffer, SystemCallSize(size), &got, nullptr)) return {got, 0};
  const DWORD error = GetLastError();
  // The writing end of the pipe has been closed: the end of the input, not a failure.
  if (error == ERROR_BROKEN_PIPE) return {0, 0};
  return {0, static_cast<std::int32_t>(error)};
}

WriteResult Write(StandardHandle handle, const std::uint8_t* data, std::size_t size) {
  DWORD put = 0;
  if (WriteFile(SystemHandle(handle), data, SystemCallSize(size), &put, nullptr)) return {put, 0};
  return {0, static_cast<std::int32_t>(GetLastError())};
}

void CloseStandardHandle(StandardHandle handle) { CloseHandle(SystemHandle(handle)); }

[[noreturn]] void EndProcess(int exitCode) {
  ExitProcess(static_cast<UINT>(exitCode));
  __builtin_unreachable();
}

bool BeyondAscii(const char* text) {
  for (; *text != '\0'; ++text) {
    if (static_cast<unsigned char>(*text) >= 0x80) return true;
  }
  return false;
}

// The report is written in the OEM code page. Its fixed texts are ASCII, which both code pages
// share, so only a file name beyond ASCII is converted, in place. user32, which converts, is
// loaded for that name alone: a run whose report names an ASCII file never loads it.
void ToOemCodePage(char* text) {
  if (!BeyondAscii(text)) return;
  HMODULE user32 = LoadLibraryA("user32.dll");
  if (user32 == nullptr) return;
  using Converter = BOOL(WINAPI*)(LPCSTR, LPSTR);
  const auto convert =
      reinterpret_cast<Converter>(reinterpret_cast<void*>(GetProcAddress(user32, "CharToOemA")));
  if (convert != nullptr) convert(text, text);
}

// The file name alone of `module` (the program itself for a null module), in the ANSI code page
// and then converted for the report, into `name`. The path is split where the system's own text
// has its backslash, before the conversion, so that no byte of a double-byte character can be
// taken for one. False when the system knows no file for the module.
bool ModuleFileName(HMODULE module, char (&name)[kNameBytes]) {
  static wchar_t path[kPathUnits];
  const DWORD length = GetModuleFileNameW(module, path, kPathUnits);
  if (length == 0 || length >= kPathUnits) return false;
  const wchar_t* alone = FileNameAfterBackslash(path);
  if (WideCharToMultiByte(CP_ACP, 0, alone, -1, name, kNameBytes, nullptr, nullptr) == 0) {
    return false;
  }
  ToOemCodePage(name);
  return true;
}

const char* ProgramFileName() {
  static char name[kNameBytes];
  if (name[0] == '\0' && !ModuleFileName(nullptr, name)) name[0] = '\0';
  return name;
}

// The module of an address is the one whose image is the allocation that holds it, when the
// address lies in committed memory and the system knows a file for that allocation's base.
CodeModule ModuleOf(const void* address) {
  MEMORY_BASIC_INFORMATION region{};
  if (address == nullptr || VirtualQuery(address, &region, sizeof region) == 0 ||
      region.State != MEM_COMMIT || region.AllocationBase == nullptr) {
    return {};
  }
  static char name[kNameBytes];
  const auto module = static_cast<HMODULE>(region.AllocationBase);
  if (!ModuleFileName(module, name)) return {};
  return {true, name, reinterpret_cast<std::uintptr_t>(module)};
}

}  // namespace

const wchar_t* FileNameAfterBackslash(const wchar_t* path) {
  const wchar_t* backslash = std::wcsrchr(path, L'\\');
  return backslash != nullptr ? backslash + 1 : path;
}

// The stream layer never asks for more than a buffer; a larger request is cut to what one call
// can carry, which the caller takes as a short count.
std::uint32_t SystemCallSize(std::size_t size) {
  return static_cast<std::uint32_t>(size < kLargestSystemCall ? size : kLargestSystemCall);
}

extern const OsLayer kSystemOsLayer{PrepareProcess, HandleValid, FileType,
                                    Read,           Write,       CloseStandardHandle,
                                    EndProcess,     ModuleOf,    ProgramFileName};

}  // namespace console
