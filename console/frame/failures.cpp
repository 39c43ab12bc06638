/*
 * Builds the failure objects that the frame reports. Each constructor settles a message and hands
 * it with the raise address to the Exception base, which copies the text into its own fixed array,
 * so the object never depends on the caller's buffer. I/O failures derive their text from the
 * error code; the others use fixed wording.
 */
#include "console/frame/failures.h"

#include <cstring>

#include "console/base/codes.h"
#include "console/base/decimal.h"

namespace console {

namespace {

// Cuts longer text to kMessageCapacity - 1 bytes so that the terminator fits; text must not be
// null.
void CopyMessage(char* out, const char* text) {
  std::size_t length = std::strlen(text);
  if (length >= kMessageCapacity) length = kMessageCapacity - 1;
  std::memcpy(out, text, length);
  out[length] = '\0';
}

// Wraps the array so that a message can be returned by value, without allocating.
struct MessageText {
  char text[kMessageCapacity];
};

// The message of an I/O error code: the run-time library's text for its own codes and a few
// system codes, "I/O error %d" for every other.
MessageText IoErrorMessage(std::int32_t code) {
  MessageText message{};
  char* out = message.text;
  const char* text = nullptr;
  switch (code) {
    case kFileNotFound:
      text = "File not found";
      break;
    case kInvalidFilename:
      text = "Invalid filename";
      break;
    case kTooManyOpenFiles:
      text = "Too many open files";
      break;
    case kFileAccessDenied:
      text = "File access denied";
      break;
    case kReadBeyondEndOfFile:
      text = "Read beyond end of file";
      break;
    case kLibraryDiskFull:
      text = "Disk full";
      break;
    case kInvalidNumericInput:
      text = "Invalid numeric input";
      break;
    default:
      break;
  }
  if (text != nullptr) {
    CopyMessage(out, text);
    return message;
  }
  // "I/O error %d", the code in decimal.
  static constexpr char kPrefix[] = "I/O error ";
  std::size_t length = sizeof kPrefix - 1;
  std::memcpy(out, kPrefix, length);
  // Negating as unsigned keeps the lowest code defined: -2147483648 gives 2147483648, where -code
  // would overflow.
  std::uint32_t magnitude =
      code < 0 ? 0u - static_cast<std::uint32_t>(code) : static_cast<std::uint32_t>(code);
  if (code < 0) out[length++] = '-';
  length += WriteDecimal(out + length, magnitude);
  out[length] = '\0';
  return message;
}

}  // namespace

Exception::Exception(const char* message, const void* raiseAddress)
    : message_{}, raiseAddress_(raiseAddress) {
  CopyMessage(message_, message);
}

// The temporary MessageText lives until the base constructor has returned, so its text is still
// there to copy.
EInOutError::EInOutError(std::int32_t errorCode, const void* raiseAddress)
    : Exception(IoErrorMessage(errorCode).text, raiseAddress), errorCode_(errorCode) {}

// The address is null because the object is made ahead of need; SetRaiseAddress fills it in when
// an allocation fails.
EOutOfMemory::EOutOfMemory() : Exception("Out of memory", nullptr) {}

EFloatingPointFault::EFloatingPointFault(const char* message, const FaultRecord& record)
    : Exception(message, record.address), record_(record) {}

EInvalidOp::EInvalidOp(const FaultRecord& record)
    : EFloatingPointFault("Invalid floating point operation", record) {}

EZeroDivide::EZeroDivide(const FaultRecord& record)
    : EFloatingPointFault("Floating point division by zero", record) {}

EOverflow::EOverflow(const FaultRecord& record)
    : EFloatingPointFault("Floating point overflow", record) {}

}  // namespace console
