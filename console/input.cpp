#include "console/input.h"

#include <cstring>

#include "console/os_layer.h"
#include "console/stream.h"

namespace console {

namespace {

constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kEndOfInputMark = 0x1A;

// Makes sure an unread byte is in the buffer; false at the end of input.
bool FillBuffer(StandardStream& stream) {
  if (stream.position < stream.end) return true;
  if (stream.streamEnded) return false;
  const ReadResult result = Os().read(stream.handle, stream.buffer, kStreamBufferSize);
  if (result.error != 0) {
    PendingIoError = result.error;
    return false;
  }
  stream.position = 0;
  stream.end = result.count;
  if (result.count == 0) {
    stream.streamEnded = true;
    return false;
  }
  return true;
}

// The input stream with an unread byte that is not the end mark, or nullptr at the end.
StandardStream* ReadyInput() {
  if (!OpenInput()) return nullptr;
  StandardStream& stream = StandardInput();
  if (!FillBuffer(stream) || stream.buffer[stream.position] == kEndOfInputMark) return nullptr;
  return &stream;
}

}  // namespace

int PeekByte() {
  if (StandardInput().carriageReturnHeld) return kCarriageReturn;
  const StandardStream* stream = ReadyInput();
  return stream == nullptr ? kNoByte : stream->buffer[stream->position];
}

void TakeByte() {
  StandardStream& stream = StandardInput();
  if (stream.carriageReturnHeld) {
    stream.carriageReturnHeld = false;
  } else {
    ++stream.position;
  }
}

bool InputEndedForGood() {
  const StandardStream& stream = StandardInput();
  if (stream.state != StandardStream::State::OpenForInput || stream.carriageReturnHeld) {
    return false;
  }
  if (stream.position < stream.end) return stream.buffer[stream.position] == kEndOfInputMark;
  return stream.streamEnded;
}

std::string ReadText() {
  std::string text;
  char chunk[kTextChunk];
  std::size_t chunkFill = 0;
  if (StandardInput().carriageReturnHeld) return text;  // the line end is next
  while (StandardStream* stream = ReadyInput()) {
    // Take the bytes of this block up to the line end or the end mark. A CR is left out of the
    // text; directly before the LF it stays unread with it, as the line end.
    const std::uint8_t* const block = stream->buffer;
    std::size_t position = stream->position;
    bool lineEnds = false;
    while (position < stream->end) {
      const std::uint8_t byte = block[position];
      if (byte == kLineFeed || byte == kEndOfInputMark) {
        lineEnds = true;
        break;
      }
      if (byte == kCarriageReturn) {
        if (position + 1 < stream->end && block[position + 1] == kLineFeed) {
          lineEnds = true;
          break;
        }
        ++position;
        continue;
      }
      ++position;
      chunk[chunkFill++] = static_cast<char>(byte);
      if (chunkFill == kTextChunk) {
        text.append(chunk, chunkFill);
        chunkFill = 0;
      }
    }
    stream->position = position;
    if (lineEnds) break;
    if (block[position - 1] == kCarriageReturn) {
      const int next = PeekByte();
      if (next == kLineFeed) {
        // The block ended with a CR and the next one starts with the LF: give the CR back.
        stream->carriageReturnHeld = true;
        break;
      }
      if (next == kNoByte) break;  // the end of input, or a failed read, ends the text
    }
  }
  text.append(chunk, chunkFill);
  return text;
}

void SkipLine() {
  StandardInput().carriageReturnHeld = false;  // discarded with the rest of the line
  while (StandardStream* stream = ReadyInput()) {
    const std::uint8_t* const begin = stream->buffer + stream->position;
    const std::size_t available = stream->end - stream->position;
    const void* lineFeed = std::memchr(begin, kLineFeed, available);
    const void* endMark = std::memchr(begin, kEndOfInputMark, available);
    if (endMark != nullptr && (lineFeed == nullptr || endMark < lineFeed)) {
      // Everything before the end mark is discarded; the mark itself stays.
      stream->position +=
          static_cast<std::size_t>(static_cast<const std::uint8_t*>(endMark) - begin);
      return;
    }
    if (lineFeed != nullptr) {
      stream->position +=
          static_cast<std::size_t>(static_cast<const std::uint8_t*>(lineFeed) - begin) + 1;
      return;
    }
    stream->position = stream->end;
  }
}

}  // namespace console
