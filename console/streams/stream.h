// The two standard streams and the pending I/O error code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/base/sizes.h"
#include "console/os/os_layer.h"

namespace console {

// Input reads its blocks to buffer + kInputBlockStart. The bytes before take what of the
// previous block must stand right before the new one: a token that ran on to the block's end,
// moved there before the read so that the whole token lies in the buffer in one piece (a token
// never has more bytes than a real token's limit, and at the limit no further byte is needed);
// or a CR that ended the previous block when this one turns out to start with the LF after it:
// the CR is given back and stands right before the LF again, as the line end.
inline constexpr std::size_t kInputBlockStart = kRealTokenLimit;
// Room after the block, never filled by a read: a scan may read whole words from any byte of
// the block, up to this many bytes from it, and make sense of the bytes of the block alone. The
// first byte after the block is always kBlockEndByte, a blank that is no input: a number's scan
// that runs on to the block's end stops there.
inline constexpr std::size_t kInputReadAhead = 56;
inline constexpr std::uint8_t kBlockEndByte = 0x00;

// One standard stream: its handle, whether and how it is open, its sticky flags and its
// buffer. The two streams are process-wide and used by the dialogue's one thread.
struct StandardStream {
  enum class State : std::uint8_t { Closed, OpenForInput, OpenForOutput };

  explicit constexpr StandardStream(StandardHandle standardHandle) : handle(standardHandle) {}

  const StandardHandle handle;  // the standard handle the stream reads or writes, for good
  State state = State::Closed;
  bool characterDevice = false;   // output: a console, or another character device
  bool streamEnded = false;       // input: a read has delivered no bytes; never read again
  bool endedBeforeToken = false;  // input: the last number reader met the end of the input
                                  // before a token
  std::size_t fill = 0;           // output: bytes in the buffer not yet written out, from buffer[0]
  std::size_t position = 0;       // input: the index in buffer of the next unread byte
  std::size_t end = 0;            // input: one past the index of the block's last byte, where
                                  // kBlockEndByte stands
  std::uint8_t buffer[kInputBlockStart + kStreamBufferSize + kInputReadAhead] = {};
};

// The code a failed console operation leaves for the CheckIo of its statement; 0 is none. Set
// by the output operations, the readers and the openings; read and reset only by CheckIo (and
// by ResetStreams). Unlike the streams it is one per thread: the dialogue's own thread is the
// only one that sets or reads it.
extern thread_local constinit std::int32_t PendingIoError;

namespace detail {
extern StandardStream gStandardInput;
extern StandardStream gStandardOutput;
}  // namespace detail

// Inline, for the readers' scans over the input buffer.
inline StandardStream& StandardInput() { return detail::gStandardInput; }
inline StandardStream& StandardOutput() { return detail::gStandardOutput; }

inline bool OutputOpen() { return StandardOutput().state == StandardStream::State::OpenForOutput; }

// Puts both streams into the closed state with empty buffers, with no code pending.
void ResetStreams();

// Opens the standard input on its first use; false (with 104 pending) when it cannot be opened.
bool OpenInput();

}  // namespace console
