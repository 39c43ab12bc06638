// Console input: the byte source under every reader, and the text readers.
#pragma once

#include <cstdint>

#include "console/streams/byte_string.h"
#include "console/streams/stream.h"

namespace console {

inline constexpr std::uint8_t kLineFeed = 0x0A;
inline constexpr std::uint8_t kCarriageReturn = 0x0D;
inline constexpr std::uint8_t kEndOfInputMark = 0x1A;

// Unread bytes of the standard input's block, from `next` up to `end`.
struct InputBytes {
  const std::uint8_t* next = nullptr;
  const std::uint8_t* end = nullptr;

  bool empty() const { return next == end; }
};

namespace detail {
// UnreadInput's way when the block is used up, or the end mark or nothing is next.
InputBytes InputBytesAfterRead();
}  // namespace detail

// For a token that runs on to the block's end: moves the unread bytes, fewer than
// kInputBlockStart, to just before the block's start, where they stay unread, and reads the
// next block behind them. True when it delivered bytes; false at the end of input, or after a
// failed read, whose code is left pending (the next reader reads again).
bool ReadOnBehindUnread();

// The unread bytes of the standard input's block. Opens the stream on first use and reads the
// next block when this one is used up. The first byte is never the end mark; a later one may
// be, and every scan stops at it. Empty when no byte can be had: at the end of input (a read
// that delivered nothing, or the end mark as the next byte), for good; after a failed read,
// whose code is left pending, for this one look only: the next one reads again; and when the
// stream cannot be opened (104 pending).
inline InputBytes UnreadInput() {
  const StandardStream& stream = StandardInput();
  if (stream.position < stream.end && stream.buffer[stream.position] != kEndOfInputMark)
      [[likely]] {
    return {stream.buffer + stream.position, stream.buffer + stream.end};
  }
  return detail::InputBytesAfterRead();
}

// Takes the unread bytes before `to`, a point within the bytes UnreadInput gave last.
inline void TakeInputTo(const std::uint8_t* to) {
  StandardStream& stream = StandardInput();
  stream.position = static_cast<std::size_t>(to - stream.buffer);
}

// The rest of the current line, without its line end, which stays unread; every CR is dropped.
ByteString ReadText();

namespace detail {
// SkipLine's way when the line end is not the next byte.
void SkipRestOfLine();
}  // namespace detail

// Discards the rest of the current line with its line end. At once when the line end, LF or
// CR LF, is next in the block, as after a number. (The block's end byte after the block is
// neither.)
inline void SkipLine() {
  StandardStream& stream = StandardInput();
  const std::size_t position = stream.position;
  const std::uint8_t next = stream.buffer[position];
  if (next == kLineFeed) [[likely]] {
    stream.position = position + 1;
    return;
  }
  if (next == kCarriageReturn && stream.buffer[position + 1] == kLineFeed) [[likely]] {
    stream.position = position + 2;
    return;
  }
  detail::SkipRestOfLine();
}

// True once the standard input has met its end for good: a read that delivered nothing, or the
// end-of-input mark as the next byte. Not after a failed read, which the next reader retries.
bool InputEndedForGood();

}  // namespace console
