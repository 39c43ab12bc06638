/*
 * Collects output bytes in the standard output's buffer and hands them to the system in blocks.
 * Texts, numbers, padding and line ends pass through PutBytes, which opens the stream when needed
 * and empties a full buffer through WriteOutBuffer. PutBytes and EndWrite leave a failure's code
 * in PendingIoError, while CloseStreams drops it.
 */
#include "console/streams/output.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/base/codes.h"
#include "console/conversions/field_text.h"
#include "console/os/os_layer.h"
#include "console/streams/stream.h"

namespace console {

namespace {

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
  // The state is still Closed here, so the next PutBytes tries to open the stream again.
  PendingIoError = kOutputNotOpen;
  return false;
}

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

std::int32_t WriteOutBuffer() {
  StandardStream& stream = StandardOutput();
  if (stream.fill == 0) return 0;
  const std::size_t size = stream.fill;
  stream.fill = 0;
  return WriteAll(stream.handle, stream.buffer, size);
}

void PutBytes(const void* data, std::size_t size) {
  StandardStream& stream = StandardOutput();
  if (!OutputOpen() && !OpenOutput()) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // An exact fit is written out at once, so `fill` is below the buffer size whenever the loop
  // ends. With 3 bytes free, a put of 5 copies 3, writes the block and buffers 2.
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

void PutField(const void* data, std::size_t size, std::int32_t width) {
  // The sign is tested before the cast, which would turn a negative width into a huge count. Width
  // 10 gives 7 blanks before 3 bytes and none before 12.
  if (width > 0 && static_cast<std::size_t>(width) > size) {
    PutBlanks(static_cast<std::size_t>(width) - size);
  }
  PutBytes(data, size);
}

void WriteText(std::string_view text, std::int32_t width) {
  PutField(text.data(), text.size(), width);
}

void EndWrite() {
  if (!OutputOpen()) return;
  // Stored only on failure, so a successful write keeps a code that an earlier step left pending.
  if (const std::int32_t code = WriteOutBuffer(); code != 0) PendingIoError = code;
}

void EndLine() {
  static constexpr char kLineEnd[2] = {'\r', '\n'};
  PutBytes(kLineEnd, sizeof kLineEnd);
  if (OutputOpen() && StandardOutput().characterDevice) EndWrite();
}

void WriteFixed(double x, std::int32_t width, std::int32_t decimals) {
  const FieldText field = FormatRealField(x, width, decimals);
  PutField(field.text, field.length, width);
}

void CloseStreams() {
  if (OutputOpen()) WriteOutBuffer();
}

}  // namespace console
