#include "console/streams/number_readers.h"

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

// A token that runs on to the block's end is moved before the next block, in front of its
// start: every token fits there.
static_assert(kRealTokenLimit <= kInputBlockStart && kIntegerTokenLimit <= kInputBlockStart);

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

// Passes over blanks and cuts a token of at most `limit` bytes; empty when the input ends
// before a non-blank byte. A blank or the end mark ends the token and stays unread; so does
// the end of input, or a failed read, when the token has run on to the block's end. At the
// limit no further byte is looked at, and the rest of the run stays unread. A token that runs
// on to the block's end is joined with the next block in the buffer: the token is always one
// piece of the buffer, valid until the next read.
std::string_view CutToken(std::size_t limit) {
  if (!ReachToken()) return {};
  const StandardStream& stream = StandardInput();
  for (bool more = true;;) {
    const std::uint8_t* const next = stream.buffer + stream.position;
    const std::uint8_t* const end = stream.buffer + stream.end;
    const std::uint8_t* const tokenEnd =
        FindFirstBelow<kLastBlankByte + 1>(next, WindowEnd(next, end, limit));
    const auto length = static_cast<std::size_t>(tokenEnd - next);
    if (more && tokenEnd == end && length < limit) {
      more = ReadOnBehindUnread();
      continue;
    }
    TakeInputTo(tokenEnd);
    return {reinterpret_cast<const char*>(next), length};
  }
}

std::int32_t DeliverInteger(const IntegerValue& converted) {
  if (converted.outcome == Conversion::Converted) return converted.value;
  PendingIoError = kInvalidNumericInput;
  return 0;
}

}  // namespace

namespace detail {

CONSOLE_HOT CONSOLE_OUT_OF_LINE Extended ReadRealSlowPath(bool ranOnToEnd) {
  StandardStream& stream = StandardInput();
  // Whether the fast path has tried the short decimal at this token's first byte.
  const bool triedHere =
      stream.position < stream.end && stream.buffer[stream.position] > kLastBlankByte;
  if (ranOnToEnd) {
    // A short decimal that ran on to the block's end: joined with the next block, it is
    // converted where it stands, as the fast path converts one, ended by a blank or the end mark,
    // or by the end of the input (or a failed read) when no more bytes came. Each block holds
    // more than a short decimal's reach, so it ends within the bytes now read unless a read
    // gave only a few.
    const bool more = ReadOnBehindUnread();
    const auto* const start = reinterpret_cast<const char*>(stream.buffer + stream.position);
    const auto* const blockEnd = reinterpret_cast<const char*>(stream.buffer + stream.end);
    Extended value;
    const char* after;
    if (ConvertShortDecimalInBlock(start, value, after) && (after != blockEnd || !more)) {
      TakeInputTo(reinterpret_cast<const std::uint8_t*>(after));
      stream.endedBeforeToken = false;
      return value;
    }
  }
  const std::string_view token = CutToken(kRealTokenLimit);
  stream.endedBeforeToken = token.empty() && InputEndedForGood();
  if (token.empty()) return 0;
  // The token lies in the buffer, with the room after the block behind it: the short decimal's
  // word reads stay within it. It is tried here only where the fast path has not tried it.
  const char* const tokenEnd = token.data() + token.size();
  Extended value;
  const char* after;
  if (!triedHere &&
      ConvertShortDecimalAt<WordReach::PastEnd>(token.data(), tokenEnd, value, after) &&
      after == tokenEnd) {
    return value;
  }
  // Otherwise the general conversion, once: the token converts when it is read whole.
  const RealPrefix number = ConvertGeneralRealPrefix(token.data(), tokenEnd);
  switch (number.end == tokenEnd ? number.value.outcome : Conversion::Invalid) {
    case Conversion::Converted:
      break;
    case Conversion::Invalid:
      PendingIoError = kInvalidNumericInput;
      return 0;
    case Conversion::Overflow:
      CONSOLE_RAISE(RaiseFaultHere(kFaultFloatOverflow));
  }
  return number.value.value;
}

}  // namespace detail

std::int32_t ReadInteger() {
  const std::string_view token = CutToken(kIntegerTokenLimit);
  StandardInput().endedBeforeToken = token.empty() && InputEndedForGood();
  if (token.empty()) return 0;
  return DeliverInteger(ConvertIntegerToken(token.data(), token.size()));
}

void RequireToken() {
  if (InputEndedBeforeToken()) PendingIoError = kReadBeyondEndOfFile;
}

}  // namespace console
