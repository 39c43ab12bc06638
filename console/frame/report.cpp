#include "console/frame/report.h"

#include <cstring>

#include "console/base/decimal.h"
#include "console/os/os_layer.h"

namespace console {

namespace {

// Where no module is known for an address, it is printed as an offset from this base.
constexpr std::uintptr_t kAssumedImageOffset = 0x1000;

// Both texts print an address as 8 uppercase hexadecimal digits.
constexpr std::size_t kAddressDigits = 8;

// The low 32 bits of `value` as kAddressDigits uppercase hexadecimal digits at `out`.
void WriteAddressDigits(char* out, std::uintptr_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (std::size_t position = kAddressDigits; position > 0; value >>= 4) {
    out[--position] = kDigits[value & 0xF];
  }
}

// Appends text to the report, up to its limit.
struct ReportText {
  char (&out)[kReportTextLimit + 1];
  std::size_t length = 0;

  void Put(const char* text) {
    while (*text != '\0' && length < kReportTextLimit) out[length++] = *text++;
  }
  void PutAddress(std::uintptr_t value) {
    char digits[kAddressDigits + 1] = {};
    WriteAddressDigits(digits, value);
    Put(digits);
  }
};

}  // namespace

CodeLocation LocateAddress(const void* address) {
  const auto raw = reinterpret_cast<std::uintptr_t>(address);
  const CodeModule module = Os().moduleOf(address);
  if (module.found) return {module.fileName, raw - module.base};
  return {Os().programFileName(), raw == 0 ? 0 : raw - kAssumedImageOffset};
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
  text.PutAddress(printedAddress);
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
  constexpr int kNumberEnd = 17;
  const auto value = static_cast<std::uint32_t>(number);
  const int count = DecimalDigitCount(value);
  WriteDecimalDigits(out + kNumberEnd - count, value, count);
  WriteAddressDigits(out + kRuntimeErrorLineLength - kAddressDigits, printedAddress);
}

}  // namespace console
