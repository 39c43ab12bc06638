// Standard output captured in memory: an operating-system layer whose writes append to a
// string, so that a field put through the output buffer can be compared byte for byte.
#pragma once

#include <cstdlib>
#include <string>

#include "console/os_layer.h"
#include "console/output.h"
#include "console/real_field.h"
#include "console/stream.h"

namespace real_field_test {

class CapturedOutput {
 public:
  CapturedOutput() {
    previous_ = console::InstallOsLayer(kLayer);
    console::ResetStreams();
    console::PendingIoError = 0;
  }
  ~CapturedOutput() {
    console::InstallOsLayer(previous_);
    console::ResetStreams();
    console::PendingIoError = 0;
  }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  // The bytes that WriteFixed puts, written out with EndWrite.
  std::string Field(double x, std::int32_t width, std::int32_t decimals) {
    Bytes().clear();
    console::WriteFixed(x, width, decimals);
    console::EndWrite();
    return Bytes();
  }

 private:
  static std::string& Bytes() {
    static std::string bytes;
    return bytes;
  }
  static bool Valid(int) { return true; }
  static console::DeviceType Type(int) { return console::DeviceType::Other; }
  static console::ReadResult Read(int, std::uint8_t*, std::size_t) { return {}; }
  static console::WriteResult Write(int, const std::uint8_t* data, std::size_t size) {
    Bytes().append(reinterpret_cast<const char*>(data), size);
    return {size, 0};
  }
  static void Close(int) {}
  [[noreturn]] static void Exit(int) { std::abort(); }

  static constexpr console::OsLayer kLayer{Valid, Type, Read, Write, Close, Exit};
  console::OsLayer previous_{};
};

}  // namespace real_field_test
