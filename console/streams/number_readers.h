// The number readers: pass over blanks, cut a token out of the standard input and convert it.
// A token that does not convert leaves code 106 pending for the statement's CheckIo; a real
// whose conversion overflows raises EOverflow; the end of input before any token gives zero.
#pragma once

#include <cstdint>

#include "console/base/call_site.h"
#include "console/conversions/extended.h"
#include "console/conversions/short_decimal.h"
#include "console/streams/stream.h"

namespace console {

// Bytes 0x00 to 0x20 are blanks, but for 0x1A among them: the end of input, at which the scans
// stop.
inline constexpr std::uint8_t kLastBlankByte = 0x20;

namespace detail {

// A short decimal within the block from `start`, to `value` and `after`, followed by a blank or
// the end mark: a number's scan reads whole words from its first byte on, past the end of the
// block into the room after it, and stops at the block's end byte at the latest. False for any
// other number.
CONSOLE_ALWAYS_INLINE bool ConvertShortDecimalInBlock(const char* start, Extended& value,
                                                      const char*& after) {
  static_assert(kShortDecimalReach <= kInputReadAhead);
  return ConvertShortDecimalAt<WordReach::PastEnd>(start, nullptr, value, after) &&
         static_cast<std::uint8_t>(*after) <= kLastBlankByte;
}

// ReadReal's slow path, for every token that is not a short decimal ending within the block. A
// short decimal that ran on to the block's end (`ranOnToEnd`) is joined with the next block and
// converted where it stands; any other token is cut once (blanks passed over first, joined with
// the next blocks when it runs on to the block's end), tried as a short decimal where the fast
// path has not tried it, and otherwise converted in general. A token that does not convert
// leaves 106 pending and gives +0; a conversion that overflows raises EOverflow here, at the
// line that raises it.
Extended ReadRealSlowPath(bool ranOnToEnd);

}  // namespace detail

// A real token of at most kRealTokenLimit bytes; +0 at the end of input.
//
// The fast path: most tokens are short decimals that end within the block, right at the next
// byte. Such a token is converted where it stands, in the one pass that finds its end, which a
// blank or the end mark within the block must follow, in the code of the statement that reads
// it. Every other token takes the slow path, ReadRealSlowPath.
CONSOLE_ALWAYS_INLINE Extended ReadReal() {
  StandardStream& stream = StandardInput();
  bool ranOnToEnd = false;
  const std::size_t position = stream.position;
  // A byte of the block: the block's end byte after it is a blank.
  if (stream.buffer[position] > kLastBlankByte) [[likely]] {
    const auto* const start = reinterpret_cast<const char*>(stream.buffer + position);
    Extended value;
    const char* after;
    if (detail::ConvertShortDecimalInBlock(start, value, after)) [[likely]] {
      const auto next =
          static_cast<std::size_t>(after - reinterpret_cast<const char*>(stream.buffer));
      // The end of input has not been met before a token: no byte would be here then.
      if (next != stream.end) [[likely]] {
        stream.position = next;
        return value;
      }
      ranOnToEnd = true;
    }
  }
  return detail::ReadRealSlowPath(ranOnToEnd);
}

// An integer token of at most kIntegerTokenLimit bytes; 0 at the end of input.
std::int32_t ReadInteger();

// For a number that must come: when the last ReadReal or ReadInteger met the end of input for
// good before any token, no later read can bring one, so "Read beyond end of file" is left
// pending for CheckIo. (A failed read is not such an end: its own code stays pending.)
void RequireToken();

// True when the last ReadReal or ReadInteger met the end of input for good before any token.
// Kept by the readers on the input stream; read by RequireToken.
inline bool InputEndedBeforeToken() { return StandardInput().endedBeforeToken; }

}  // namespace console
