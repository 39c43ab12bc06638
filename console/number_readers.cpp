#include "console/number_readers.h"

#include <cstring>
#include <string_view>

#include "console/byte_scan.h"
#include "console/call_site.h"
#include "console/codes.h"
#include "console/fault.h"
#include "console/input.h"
#include "console/number_conversion.h"
#include "console/sizes.h"
#include "console/stream.h"

namespace console {

namespace detail {
bool gInputEndedBeforeToken = false;
}  // namespace detail

namespace {

using detail::gInputEndedBeforeToken;

// Bytes 0x00 to 0x20 are blanks, but for 0x1A among them: the end of input, at which both scans
// stop.
constexpr std::uint8_t kLastBlankByte = 0x20;

// The unread bytes from the next non-blank byte on, blanks passed over across lines and
// blocks; empty when the input ends first.
InputBytes PassOverBlanks() {
  for (InputBytes in = UnreadInput(); !in.empty(); in = UnreadInput()) {
    const std::uint8_t* p = in.next;
    while (p < in.end && *p <= kLastBlankByte && *p != kEndOfInputMark) ++p;
    TakeInputTo(p);
    if (p < in.end && *p != kEndOfInputMark) return {p, in.end};
  }
  return {};
}

// True when a non-blank byte is next, blanks passed over first; false when the input ends
// before one. At once when no blank comes first, as after a number's line.
bool ReachToken() {
  const StandardStream& stream = StandardInput();
  if (stream.position < stream.end && stream.buffer[stream.position] > kLastBlankByte) [[likely]] {
    return true;
  }
  return !PassOverBlanks().empty();
}

// Passes over blanks and cuts a token of at most `limit` bytes; empty when the input ends
// before a non-blank byte. A blank or the end mark ends the token and stays unread; at the
// limit no further byte is looked at, and the rest of the run stays unread. A token that ends
// within the block is taken where it stands in the buffer. One that runs on to the block's end
// is collected in `collected` (room for `limit` bytes and a terminator) while the next blocks
// are read for the rest of it.
std::string_view CutToken(char* collected, std::size_t limit) {
  if (!ReachToken()) return {};
  InputBytes in = UnreadInput();
  const std::uint8_t* const start = in.next;
  const std::uint8_t* const limitEnd =
      static_cast<std::size_t>(in.end - start) > limit ? start + limit : in.end;
  const std::uint8_t* tokenEnd = FindFirstBelow<kLastBlankByte + 1>(start, limitEnd);
  TakeInputTo(tokenEnd);
  auto length = static_cast<std::size_t>(tokenEnd - start);
  if (tokenEnd < in.end || length == limit) {
    return {reinterpret_cast<const char*>(start), length};
  }
  std::memcpy(collected, start, length);
  while (length < limit) {
    in = UnreadInput();
    if (in.empty()) break;  // the end of input, or a failed read, ends the token too
    const std::size_t room = limit - length;
    const std::uint8_t* const stop =
        static_cast<std::size_t>(in.end - in.next) > room ? in.next + room : in.end;
    tokenEnd = FindFirstBelow<kLastBlankByte + 1>(in.next, stop);
    const auto count = static_cast<std::size_t>(tokenEnd - in.next);
    std::memcpy(collected + length, in.next, count);
    length += count;
    TakeInputTo(tokenEnd);
    if (tokenEnd < in.end) break;
  }
  collected[length] = '\0';
  return {collected, length};
}

// A real token cut and converted on its own: the reader's way for a token that is not a number
// ending within the block.
__attribute__((noinline)) RealValue CutAndConvertReal() {
  char collected[kRealTokenLimit + 1];
  const std::string_view token = CutToken(collected, kRealTokenLimit);
  return ConvertRealToken(token.data(), token.size());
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
  if (!ReachToken()) {
    gInputEndedBeforeToken = InputEndedForGood();
    return 0;
  }
  gInputEndedBeforeToken = false;
  // Most tokens are numbers that end within the block: such a token is converted where it
  // stands, in the one pass that finds its end, when a blank or the end mark follows it in the
  // block or it fills the limit. Any other token is cut and converted on its own.
  StandardStream& stream = StandardInput();
  const auto* const start = reinterpret_cast<const char*>(stream.buffer + stream.position);
  const auto* const blockEnd = reinterpret_cast<const char*>(stream.buffer + stream.end);
  const std::size_t available = static_cast<std::size_t>(blockEnd - start);
  const RealPrefix number =
      ConvertRealPrefix(start, start + (available < kRealTokenLimit ? available : kRealTokenLimit));
  const auto length = static_cast<std::size_t>(number.end - start);
  const bool wholeToken =
      length == kRealTokenLimit ||
      (length < available && static_cast<std::uint8_t>(*number.end) <= kLastBlankByte);
  if (!wholeToken || number.value.outcome == Conversion::Invalid) {
    return CONSOLE_CHECKED_VALUE(DeliverReal(CutAndConvertReal()));
  }
  stream.position += length;
  if (number.value.outcome == Conversion::Converted) return number.value.value;
  return CONSOLE_CHECKED_VALUE(DeliverReal(number.value));
}

std::int32_t ReadInteger() {
  char collected[kIntegerTokenLimit + 1];
  const std::string_view token = CutToken(collected, kIntegerTokenLimit);
  gInputEndedBeforeToken = token.empty() && InputEndedForGood();
  if (token.empty()) return 0;
  return DeliverInteger(ConvertIntegerToken(token.data(), token.size()));
}

void RequireToken() {
  if (gInputEndedBeforeToken) PendingIoError = kReadBeyondEndOfFile;
}

}  // namespace console
