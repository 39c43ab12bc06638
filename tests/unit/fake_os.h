// A fake operating-system layer for the unit tests of the streams and the frame. It scripts the
// reads of standard input, records every write call on every handle, fails or shortens chosen
// writes, makes handles invalid or of another device type, and turns the end of the process
// into an exception that unwinds back into the test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/os_layer.h"

namespace console_test {

// Thrown where the process would end. Derived from nothing, so that no catcher of the frame,
// which takes console::Exception and std::exception, can stop it on its way back to the test.
struct ProcessExit {
  int code;
};

struct WriteCall {
  int handle;
  std::string bytes;     // the bytes the call was given
  std::size_t accepted;  // the count the call reported as written
  std::int32_t error;    // the code the call failed with, 0 for success
};

inline constexpr int kHandleCount = 3;

// Installs itself on construction and puts back the layer it replaced on destruction; both
// times the streams are put into the closed state and no I/O error is left pending. Fakes nest:
// a fake made while another is installed hands the layer back to that one.
class FakeOs {
 public:
  FakeOs();
  ~FakeOs();
  FakeOs(const FakeOs&) = delete;
  FakeOs& operator=(const FakeOs&) = delete;

  // The fake installed now (for main blocks, which take no arguments).
  static FakeOs& Current();

  // Standard input, as the results of its reads in order. A block longer than a read asks for
  // is delivered over several reads. A read beyond the script fails the test and delivers the
  // end of the stream.
  void AddInput(std::string_view bytes);
  void AddEndOfStream();
  void AddReadError(std::int32_t code);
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
  // The bytes given to each write call on `handle`.
  std::vector<std::string> Writes(int handle) const;
  std::vector<std::size_t> WriteSizes(int handle) const;
  // The bytes that reached `handle`: what the successful calls reported as written.
  std::string Written(int handle) const;

  void SetHandleValid(int handle, bool valid);
  void SetDeviceType(int handle, console::DeviceType type);
  std::size_t FileTypeCalls(int handle) const;
  std::size_t CloseCalls(int handle) const;

 private:
  struct ReadStep {
    std::string bytes;  // delivered when error is 0; empty is the end of the stream
    std::int32_t error = 0;
  };

  static bool HandleValid(int handle);
  static console::DeviceType FileType(int handle);
  static console::ReadResult Read(int handle, std::uint8_t* buffer, std::size_t size);
  static console::WriteResult Write(int handle, const std::uint8_t* data, std::size_t size);
  static void CloseHandle(int handle);
  [[noreturn]] static void ExitProcess(int exitCode);

  console::OsLayer previousLayer_;
  FakeOs* previousFake_;

  std::deque<ReadStep> script_;
  std::vector<std::size_t> readSizes_;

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
};

}  // namespace console_test
