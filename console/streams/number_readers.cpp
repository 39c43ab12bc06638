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

// What ReadReal's way out of line gives for a conversion that overflowed, for ReadRealElsewhere
// to raise EOverflow: a NaN, which no token converts to.
constexpr Extended kOverflowMark =
    ExtendedFromBits(kExtendedExponentMask, kExtendedIntegerBit | kExtendedIntegerBit >> 1);

// The reader's result for a converted real token: a token that does not convert leaves 106
// pending and gives +0; an overflow gives kOverflowMark.
Extended DeliverReal(const RealValue& converted) {
  switch (converted.outcome) {
    case Conversion::Converted:
      return converted.value;
    case Conversion::Overflow:
      return kOverflowMark;
    case Conversion::Invalid:
      break;
  }
  PendingIoError = kInvalidNumericInput;
  return 0;
}

// EOverflow for a conversion that overflowed, at the address this call returns to, a point
// inside the reader.
[[noreturn]] CONSOLE_OUT_OF_LINE void RaiseConversionOverflow() {
  RaiseFault(kFaultFloatOverflow, CONSOLE_RETURN_ADDRESS());
}

std::int32_t DeliverInteger(const IntegerValue& converted) {
  if (converted.outcome == Conversion::Converted) return converted.value;
  PendingIoError = kInvalidNumericInput;
  return 0;
}

// ReadReal for any token but a short decimal that ends within the block: blanks passed over
// first, the token cut whole, joined with the next blocks when it runs on to the block's end,
// and converted; +0 at the end of input. The token lies in the buffer, with the room after the
// block behind it, so a short decimal is converted as ReadReal converts one, when it is the
// whole token.
Extended ReadAnyReal() {
  const std::string_view token = CutToken(kRealTokenLimit);
  StandardStream& stream = StandardInput();
  stream.endedBeforeToken = token.empty() && InputEndedForGood();
  if (token.empty()) return 0;
  const char* const tokenEnd = token.data() + token.size();
  Extended value;
  const char* after;
  if (detail::ConvertShortDecimalAt<detail::WordReach::PastEnd>(token.data(), tokenEnd, value,
                                                                after) &&
      after == tokenEnd) {
    return value;
  }
  return DeliverReal(ConvertRealToken(token.data(), token.size()));
}

// ReadReal's way for a token that is not a short decimal ending within the block. A short
// decimal that runs on to the block's end (as ReadReal has found, when `ranOnToEnd`) is joined
// with the next block, until it ends within the block or with the input; any other token goes
// the way of ReadAnyReal. What DeliverReal gives.
CONSOLE_OUT_OF_LINE Extended ReadRealOnward(bool ranOnToEnd) {
  StandardStream& stream = StandardInput();
  for (bool more = !ranOnToEnd || ReadOnBehindUnread();
       stream.position < stream.end && stream.buffer[stream.position] > kLastBlankByte;) {
    const auto* const start = reinterpret_cast<const char*>(stream.buffer + stream.position);
    const auto* const blockEnd = reinterpret_cast<const char*>(stream.buffer + stream.end);
    Extended value;
    const char* after;
    if (!detail::ConvertShortDecimalInBlock(start, value, after)) break;
    if (after == blockEnd && more) {
      more = ReadOnBehindUnread();
      continue;
    }
    // Ended by a blank or the end mark, or, when no more bytes came, by the end of input or a
    // failed read.
    TakeInputTo(reinterpret_cast<const std::uint8_t*>(after));
    stream.endedBeforeToken = false;
    return value;
  }
  return ReadAnyReal();
}

}  // namespace

namespace detail {

CONSOLE_HOT Extended ReadRealElsewhere(bool ranOnToEnd) {
  const Extended value = ReadRealOnward(ranOnToEnd);
  if (IsNan(value)) [[unlikely]] {
    CONSOLE_CHECKED_CALL(RaiseConversionOverflow());
  }
  return value;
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
