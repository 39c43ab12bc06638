#include "console/streams/number_readers.h"

#include <cstring>
#include <string_view>

#include "console/base/call_site.h"
#include "console/base/codes.h"
#include "console/base/sizes.h"
#include "console/conversions/fault.h"
#include "console/conversions/number_conversion.h"
#include "console/conversions/short_decimal.h"
#include "console/streams/byte_scan.h"
#include "console/streams/input.h"
#include "console/streams/stream.h"

namespace console {

namespace {

// Bytes 0x00 to 0x20 are blanks, but for 0x1A among them: the end of input, at which both scans
// stop.
constexpr std::uint8_t kLastBlankByte = 0x20;

// The end of the window of at most `limit` bytes from `next` in bytes that end at `end`.
template <typename Byte>
const Byte* WindowEnd(const Byte* next, const Byte* end, std::size_t limit) {
  const auto available = static_cast<std::size_t>(end - next);
  return next + (available < limit ? available : limit);
}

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

// Collects the rest of a token that has run on to its block's end: `length` bytes of it are in
// `collected`, and the next blocks are read for the rest, up to a blank, the end mark, the end
// of input or a failed read, or the `limit`. Terminates it and returns its length.
std::size_t CollectRestOfToken(char* collected, std::size_t length, std::size_t limit) {
  while (length < limit) {
    const InputBytes in = UnreadInput();
    if (in.empty()) break;
    const std::uint8_t* const stop = WindowEnd(in.next, in.end, limit - length);
    const std::uint8_t* const tokenEnd = FindFirstBelow<kLastBlankByte + 1>(in.next, stop);
    const auto count = static_cast<std::size_t>(tokenEnd - in.next);
    std::memcpy(collected + length, in.next, count);
    length += count;
    TakeInputTo(tokenEnd);
    if (tokenEnd < in.end) break;
  }
  collected[length] = '\0';
  return length;
}

// Passes over blanks and cuts a token of at most `limit` bytes; empty when the input ends
// before a non-blank byte. A blank or the end mark ends the token and stays unread; at the
// limit no further byte is looked at, and the rest of the run stays unread. A token that ends
// within the block is taken where it stands in the buffer. One that runs on to the block's end
// is collected in `collected` (room for `limit` bytes and a terminator).
std::string_view CutToken(char* collected, std::size_t limit) {
  if (!ReachToken()) return {};
  const InputBytes in = UnreadInput();
  const std::uint8_t* const limitEnd = WindowEnd(in.next, in.end, limit);
  const std::uint8_t* const tokenEnd = FindFirstBelow<kLastBlankByte + 1>(in.next, limitEnd);
  TakeInputTo(tokenEnd);
  const auto length = static_cast<std::size_t>(tokenEnd - in.next);
  if (tokenEnd < in.end || length == limit) {
    return {reinterpret_cast<const char*>(in.next), length};
  }
  std::memcpy(collected, in.next, length);
  return {collected, CollectRestOfToken(collected, length, limit)};
}

// Room for a real token, its terminator and zero bytes up to a whole eight-byte word after it,
// so that a number collected here is read in whole words and ends at the terminator at the
// latest.
using CollectedRealToken = char[kRealTokenLimit + sizeof(std::uint64_t)];

// The value of a real token collected in `collected`: the number read there, when it is the
// whole token.
RealValue ConvertCollected(const CollectedRealToken& collected, std::size_t length) {
  const RealPrefix number = ConvertRealPrefix(collected, collected + sizeof collected);
  if (number.end != collected + length) return {0, Conversion::Invalid};
  return number.value;
}

// A real token cut and converted on its own: the reader's way for a token that is not a number.
CONSOLE_OUT_OF_LINE RealValue CutAndConvertReal() {
  CollectedRealToken collected = {};
  const std::string_view token = CutToken(collected, kRealTokenLimit);
  if (token.data() != collected) return ConvertRealToken(token.data(), token.size());
  return ConvertCollected(collected, token.size());
}

// A real token whose first `length` bytes, from `start`, ran on to the end of the block: those
// and the rest from the next blocks are collected and converted.
CONSOLE_OUT_OF_LINE RealValue CollectAndConvertReal(const std::uint8_t* start, std::size_t length) {
  CollectedRealToken collected = {};
  std::memcpy(collected, start, length);
  TakeInputTo(start + length);
  return ConvertCollected(collected, CollectRestOfToken(collected, length, kRealTokenLimit));
}

// The reader's result for a converted real token. An overflowing conversion raises EOverflow
// at the address this call returns to, a point inside the reader.
CONSOLE_OUT_OF_LINE Extended DeliverReal(const RealValue& converted) {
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
  StandardStream& stream = StandardInput();
  if (!ReachToken()) {
    stream.endedBeforeToken = InputEndedForGood();
    return 0;
  }
  stream.endedBeforeToken = false;
  // Most tokens are numbers that end within the block: such a token is converted where it
  // stands, in the one pass that finds its end, when a blank or the end mark follows it in the
  // block or it fills the limit. Any other token is cut and converted on its own.
  //
  // This is the reader's hot path, and two things here are written out rather than called:
  // the block is read straight from the stream, which ReachToken has just found non-empty
  // (UnreadInput would test that again: 3 more instructions a number), and ConvertRealPrefix's
  // dispatch is repeated so that the short decimal is converted inline (the call costs 18).
  const auto* const start = reinterpret_cast<const char*>(stream.buffer + stream.position);
  const auto* const blockEnd = reinterpret_cast<const char*>(stream.buffer + stream.end);
  const std::size_t available = static_cast<std::size_t>(blockEnd - start);
  const char* const limitEnd = WindowEnd(start, blockEnd, kRealTokenLimit);
  RealPrefix number;
  if (!ConvertShortDecimal(start, limitEnd, number)) {
    number = detail::ConvertGeneralRealPrefix(start, limitEnd);
  }
  const auto length = static_cast<std::size_t>(number.end - start);
  if (length == available && length < kRealTokenLimit) {  // the token may go on
    return CONSOLE_CHECKED_VALUE(
        DeliverReal(CollectAndConvertReal(reinterpret_cast<const std::uint8_t*>(start), length)));
  }
  const bool wholeToken =
      length == kRealTokenLimit || static_cast<std::uint8_t>(*number.end) <= kLastBlankByte;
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
  StandardInput().endedBeforeToken = token.empty() && InputEndedForGood();
  if (token.empty()) return 0;
  return DeliverInteger(ConvertIntegerToken(token.data(), token.size()));
}

void RequireToken() {
  if (InputEndedBeforeToken()) PendingIoError = kReadBeyondEndOfFile;
}

}  // namespace console
