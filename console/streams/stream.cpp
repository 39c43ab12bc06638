#include "console/streams/stream.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/base/codes.h"
#include "console/os/os_layer.h"

namespace console {

thread_local constinit std::int32_t PendingIoError = 0;

namespace detail {
constinit StandardStream gStandardInput{kStdInputHandle};
constinit StandardStream gStandardOutput{kStdOutputHandle};
}  // namespace detail

namespace {

void Close(StandardStream& stream) {
  stream.state = StandardStream::State::Closed;
  stream.characterDevice = false;
  stream.streamEnded = false;
  stream.endedBeforeToken = false;
  stream.fill = 0;
  stream.position = 0;
  stream.end = 0;
}

bool OpenOutput() {
  StandardStream& stream = StandardOutput();
  const OsLayer& os = Os();
  if (os.handleValid(stream.handle)) {
    const DeviceType type = os.fileType(stream.handle);
    if (type != DeviceType::Unknown) {
      stream.state = StandardStream::State::OpenForOutput;
      stream.characterDevice = type == DeviceType::Character;
      stream.fill = 0;
      return true;
    }
    os.closeHandle(stream.handle);
  }
  PendingIoError = kOutputNotOpen;
  return false;
}

}  // namespace

std::int32_t WriteOutBuffer() {
  StandardStream& stream = StandardOutput();
  if (stream.fill == 0) return 0;
  const std::size_t size = stream.fill;
  stream.fill = 0;
  return WriteAll(stream.handle, stream.buffer, size);
}

void ResetStreams() {
  Close(StandardInput());
  Close(StandardOutput());
  PendingIoError = 0;
}

bool OpenInput() {
  StandardStream& stream = StandardInput();
  if (stream.state == StandardStream::State::OpenForInput) return true;
  if (!Os().handleValid(stream.handle)) {
    PendingIoError = kInputNotOpen;
    return false;
  }
  Close(stream);
  stream.state = StandardStream::State::OpenForInput;
  return true;
}

void PutBytes(const void* data, std::size_t size) {
  StandardStream& stream = StandardOutput();
  if (!OutputOpen() && !OpenOutput()) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (size >= kStreamBufferSize - stream.fill) {
    const std::size_t free = kStreamBufferSize - stream.fill;
    std::memcpy(stream.buffer + stream.fill, bytes, free);
    stream.fill = kStreamBufferSize;
    bytes += free;
    size -= free;
    if (const std::int32_t code = WriteOutBuffer(); code != 0) {
      PendingIoError = code;
      return;
    }
  }
  std::memcpy(stream.buffer + stream.fill, bytes, size);
  stream.fill += size;
}

namespace {

// Puts `count` blanks, in blocks of at most kPaddingBlock; the rest is dropped once a failure
// is pending after a block.
void PutBlanks(std::size_t count) {
  static constexpr auto kBlanks = [] {
    std::array<char, kPaddingBlock> blanks{};
    blanks.fill(' ');
    return blanks;
  }();
  while (count > 0) {
    const std::size_t block = std::min(count, kPaddingBlock);
    PutBytes(kBlanks.data(), block);
    count -= block;
    if (PendingIoError != 0) return;
  }
}

}  // namespace

void PutField(const void* data, std::size_t size, std::int32_t width) {
  if (width > 0 && static_cast<std::size_t>(width) > size) {
    PutBlanks(static_cast<std::size_t>(width) - size);
  }
  PutBytes(data, size);
}

}  // namespace console
