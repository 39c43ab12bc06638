#include "console/number_readers.h"

#include "console/call_site.h"
#include "console/codes.h"
#include "console/fault.h"
#include "console/input.h"
#include "console/number_conversion.h"
#include "console/sizes.h"
#include "console/stream.h"

namespace console {

namespace {

// Bytes 0x00 to 0x20 are blanks; 0x1A among them is the end of input, which PeekByte reports.
constexpr int kLastBlankByte = 0x20;

bool gInputEndedBeforeToken = false;

// Passes over blanks and cuts a token of at most `limit` bytes into `token`, terminated.
// Returns its length, or 0 when the input ends before a non-blank byte.
std::size_t CutToken(char* token, std::size_t limit) {
  int byte = PeekByte();
  while (byte != kNoByte && byte <= kLastBlankByte) {
    TakeByte();
    byte = PeekByte();
  }
  std::size_t length = 0;
  while (byte > kLastBlankByte) {  // kNoByte is negative and so ends the run too
    token[length++] = static_cast<char>(byte);
    TakeByte();
    // At the limit no further byte is looked at: the rest of the run stays unread.
    if (length == limit) break;
    byte = PeekByte();
  }
  token[length] = '\0';
  return length;
}

// The reader's result for a converted real token. An overflowing conversion raises EOverflow
// at the address this call returns to, a point inside the reader.
__attribute__((noinline)) Extended DeliverReal(const RealValue& converted) {
  switch (converted.outcome) {
    case Conversion::Converted:
      return converted.value;
    case Conversion::Overflow:
      RaiseFault(kFaultFloatOverflow, CONSOLE_RETURN_ADDRESS());
    case Conversion::Invalid:
      break;
  }
  PendingIoError = kInvalidNumericInput;
  return 0;
}

std::int32_t DeliverInteger(const IntegerValue& converted) {
  if (converted.outcome == Conversion::Converted) return converted.value;
  PendingIoError = kInvalidNumericInput;
  return 0;
}

}  // namespace

Extended ReadReal() {
  char token[kRealTokenLimit + 1];
  const std::size_t length = CutToken(token, kRealTokenLimit);
  gInputEndedBeforeToken = length == 0 && InputEndedForGood();
  if (length == 0) return 0;
  return CONSOLE_CHECKED_VALUE(DeliverReal(ConvertRealToken(token, length)));
}

std::int32_t ReadInteger() {
  char token[kIntegerTokenLimit + 1];
  const std::size_t length = CutToken(token, kIntegerTokenLimit);
  gInputEndedBeforeToken = length == 0 && InputEndedForGood();
  if (length == 0) return 0;
  return DeliverInteger(ConvertIntegerToken(token, length));
}

void RequireToken() {
  if (gInputEndedBeforeToken) PendingIoError = kReadBeyondEndOfFile;
}

bool InputEndedBeforeToken() { return gInputEndedBeforeToken; }

}  // namespace console
