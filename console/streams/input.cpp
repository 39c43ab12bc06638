#include "console/streams/input.h"

#include <cstring>

#include "console/base/call_site.h"
#include "console/base/sizes.h"
#include "console/os/os_layer.h"
#include "console/streams/byte_scan.h"
#include "console/streams/stream.h"

namespace console {

namespace {

// The block ends at `end`, and its end byte stands after it.
void EndBlockAt(StandardStream& stream, std::size_t end) {
  stream.end = end;
  stream.buffer[end] = kBlockEndByte;
}

// Reads the next block to the block's start, behind the unread bytes from `position` up to
// there; true when it delivered bytes.
bool ReadBlock(StandardStream& stream, std::size_t position) {
  stream.position = position;
  EndBlockAt(stream, kInputBlockStart);
  if (stream.streamEnded) return false;
  const ReadResult result =
      Os().read(stream.handle, stream.buffer + kInputBlockStart, kStreamBufferSize);
  if (result.error != 0) {
    PendingIoError = result.error;
    return false;
  }
  EndBlockAt(stream, kInputBlockStart + result.count);
  stream.streamEnded = result.count == 0;
  return result.count != 0;
}

}  // namespace

namespace detail {

CONSOLE_HOT InputBytes InputBytesAfterRead() {
  if (!OpenInput()) return {};
  StandardStream& stream = StandardInput();
  if (stream.position == stream.end && !ReadBlock(stream, kInputBlockStart)) return {};
  if (stream.buffer[stream.position] == kEndOfInputMark) return {};
  return {stream.buffer + stream.position, stream.buffer + stream.end};
}

}  // namespace detail

CONSOLE_HOT bool ReadOnBehindUnread() {
  StandardStream& stream = StandardInput();
  const std::size_t unread = stream.end - stream.position;
  const std::size_t position = kInputBlockStart - unread;
  std::memmove(stream.buffer + position, stream.buffer + stream.position, unread);
  return ReadBlock(stream, position);
}

namespace {

// Gives back the CR that ended the last block, once the block just read has shown the LF after
// it: the CR is the next unread byte again, and the two stand together as the line end.
void GiveBackCarriageReturn() {
  StandardStream& stream = StandardInput();
  stream.buffer[kInputBlockStart - 1] = kCarriageReturn;
  stream.position = kInputBlockStart - 1;
}

}  // namespace

// The text grows by the runs of bytes between the CRs of each block, appended straight from the
// buffer: every chunk it is gathered in is at most one block long, within the 255-byte chunks
// that the line may be appended in.
static_assert(kStreamBufferSize <= kTextChunk);

ByteString ReadText() {
  ByteString text;
  for (InputBytes in = UnreadInput(); !in.empty(); in = UnreadInput()) {
    const std::uint8_t* const stop =
        FindFirstOf<kLineFeed, kCarriageReturn, kEndOfInputMark>(in.next, in.end);
    text.Append(in.next, static_cast<std::size_t>(stop - in.next));
    if (stop == in.end) {
      TakeInputTo(stop);
      continue;
    }
    if (*stop != kCarriageReturn) {  // the LF, or the end mark: both stay unread
      TakeInputTo(stop);
      break;
    }
    if (stop + 1 < in.end) {
      if (stop[1] == kLineFeed) {  // CR LF, the line end: stays unread
        TakeInputTo(stop);
        break;
      }
      TakeInputTo(stop + 1);  // a CR before any other byte is dropped
      continue;
    }
    // The block ends with the CR: whether it belongs to the line end shows in the next block.
    TakeInputTo(stop + 1);
    const InputBytes next = UnreadInput();
    if (next.empty()) break;  // the end of input, or a failed read, ends the text
    if (*next.next == kLineFeed) {
      GiveBackCarriageReturn();
      break;
    }
  }
  return text;
}

namespace detail {

void SkipRestOfLine() {
  for (InputBytes in = UnreadInput(); !in.empty(); in = UnreadInput()) {
    const std::uint8_t* const stop = FindFirstOf<kLineFeed, kEndOfInputMark>(in.next, in.end);
    if (stop == in.end) {
      TakeInputTo(stop);
      continue;
    }
    // The LF is discarded with the line; the end mark stays.
    TakeInputTo(*stop == kLineFeed ? stop + 1 : stop);
    return;
  }
}

}  // namespace detail

bool InputEndedForGood() {
  const StandardStream& stream = StandardInput();
  if (stream.state != StandardStream::State::OpenForInput) return false;
  if (stream.position < stream.end) return stream.buffer[stream.position] == kEndOfInputMark;
  return stream.streamEnded;
}

}  // namespace console
