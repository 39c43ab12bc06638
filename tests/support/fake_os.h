// The fake operating-system layer under the unit tests, the model tests and the dialogue
// fuzzer. It scripts the reads of standard input (blocks, failed reads, the end of the stream),
// can cut every read and write short by a rule of the caller's, records every write call on
// every handle, fails or shortens chosen writes, makes handles invalid or of another device
// type, gives a chosen module for every code address, and turns the end of the process into an
// exception that unwinds back into the caller. It needs no test framework: what goes wrong
// (a call on an unknown handle, a read beyond the script) goes to the problem handler, which
// the GoogleTest support turns into a test failure and which otherwise aborts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/os/os_layer.h"

namespace console_test {

// Thrown where the process would end. Derived from nothing, so that no catcher of the frame,
// which takes console::Exception and std::exception, can stop it on its way back.
struct ProcessExit {
  int code;
};

struct WriteCall {
  int handle;
  std::string bytes;     // the bytes the call was given
  std::size_t accepted;  // the count the call reported as written
  std::int32_t error;    // the code the call failed with, 0 for success
};

// One step of the standard input's script: bytes (delivered over as many reads as they need),
// a failed read, or, with neither, the end of the stream.
struct InputStep {
  std::string bytes;
  std::int32_t error = 0;
};

// Handles a problem of the calls made on the fake; the default prints it and aborts.
void SetProblemHandler(void (*handler)(const std::string& problem));

inline constexpr int kHandleCount = 3;

// Installs itself on construction and puts back the layer it replaced on destruction; both
// times the streams are put into the closed state with no I/O error pending. Fakes nest: a
// fake made while another is installed hands the layer back to that one.
class FakeOs {
 public:
  FakeOs();
  ~FakeOs();
  FakeOs(const FakeOs&) = delete;
  FakeOs& operator=(const FakeOs&) = delete;

  // The fake installed now (for main blocks, which take no arguments).
  static FakeOs& Current();

  // Standard input, as the results of its reads in order. A block longer than a read asks for
  // is delivered over several reads. A read beyond the script is a problem and delivers the end
  // of the stream, unless EndStreamAfterScript was called.
  void AddInput(std::string_view bytes);
  void AddEndOfStream();
  void AddReadError(std::int32_t code);
  // Appends the steps, and ends the stream for good after the script.
  void Script(std::initializer_list<InputStep> steps);
  void Script(const std::vector<InputStep>& steps);
  void EndStreamAfterScript() { endAfterScript_ = true; }
  static InputStep ReadError(std::int32_t code) { return {"", code}; }
  // `bytes` cut into blocks of `size` bytes.
  static std::vector<InputStep> Blocks(std::string_view bytes, std::size_t size);
  // A rule that gives how many of the `available` bytes (1 to available) one read delivers, or
  // one write accepts; by default all of them.
  void CutReads(std::function<std::size_t(std::size_t available)> rule);
  void CutWrites(std::function<std::size_t(std::size_t size)> rule);

  std::size_t ReadCalls() const { return readSizes_.size(); }
  const std::vector<std::size_t>& ReadSizes() const { return readSizes_; }
  // Read results the streams have not asked for yet.
  std::size_t ScriptLeft() const { return script_.size(); }

  // Writes are counted per handle from 0.
  void FailWrite(int handle, std::size_t call, std::int32_t code);
  void FailEveryWrite(int handle, std::int32_t code);
  // The call reports `count` bytes written (fewer than it was given).
  void ShortenWrite(int handle, std::size_t call, std::size_t count);

  // Every write call on every handle, in the order made.
  const std::vector<WriteCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // The bytes given to each write call on `handle`.
  std::vector<std::string> Writes(int handle) const;
  std::vector<std::size_t> WriteSizes(int handle) const;
  // The bytes that reached `handle`: what the successful calls reported as written.
  std::string Written(int handle) const;

  void SetHandleValid(int handle, bool valid);
  void SetDeviceType(int handle, console::DeviceType type);
  std::size_t FileTypeCalls(int handle) const;
  std::size_t CloseCalls(int handle) const;
  std::size_t PrepareCalls() const { return prepareCalls_; }

  // Every code address lies in a module of this name loaded at `base`; or, with no module
  // set, in none, and the program's file name is `programName`.
  void SetModule(std::string name, std::uintptr_t base);
  void SetNoModule(std::string programName);

 private:
  static void PrepareProcess();
  static bool HandleValid(console::StandardHandle handle);
  static console::DeviceType FileType(console::StandardHandle handle);
  static console::ReadResult Read(console::StandardHandle handle, std::uint8_t* buffer,
                                  std::size_t size);
  static console::WriteResult Write(console::StandardHandle handle, const std::uint8_t* data,
                                    std::size_t size);
  static void CloseHandle(console::StandardHandle handle);
  [[noreturn]] static void ExitProcess(int exitCode);
  static console::CodeModule ModuleOf(const void* address);
  static const char* ProgramFileName();

  console::OsLayer previousLayer_;
  FakeOs* previousFake_;

  std::deque<InputStep> script_;
  bool endAfterScript_ = false;
  std::vector<std::size_t> readSizes_;
  std::function<std::size_t(std::size_t)> cutRead_;
  std::function<std::size_t(std::size_t)> cutWrite_;

  std::vector<WriteCall> calls_;
  std::size_t writeCount_[kHandleCount] = {};
  std::map<std::size_t, std::int32_t> failures_[kHandleCount];
  std::int32_t failEvery_[kHandleCount] = {};
  std::map<std::size_t, std::size_t> shortCounts_[kHandleCount];

  bool valid_[kHandleCount] = {true, true, true};
  console::DeviceType types_[kHandleCount] = {
      console::DeviceType::Other, console::DeviceType::Other, console::DeviceType::Character};
  std::size_t fileTypeCalls_[kHandleCount] = {};
  std::size_t closeCalls_[kHandleCount] = {};
  std::size_t prepareCalls_ = 0;

  bool moduleSet_ = false;
  bool moduleFound_ = false;
  std::string moduleName_;
  std::uintptr_t moduleBase_ = 0;
};

}  // namespace console_test
