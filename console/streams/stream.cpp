/*
 * Holds the two standard streams and the pending code, and switches the streams between closed and
 * open. OpenInput does nothing on an input already open, so its unread bytes survive repeated
 * calls.
 */
#include "console/streams/stream.h"

#include "console/base/codes.h"
#include "console/os/os_layer.h"

namespace console {

thread_local constinit std::int32_t PendingIoError = 0;

namespace detail {
constinit StandardStream gStandardInput{kStdInputHandle};
constinit StandardStream gStandardOutput{kStdOutputHandle};
}  // namespace detail

namespace {

// Resets the bookkeeping alone: the system handle is not closed, so the stream can be opened on it
// again.
void Close(StandardStream& stream) {
  stream.state = StandardStream::State::Closed;
  stream.characterDevice = false;
  stream.streamEnded = false;
  stream.endedBeforeToken = false;
  stream.fill = 0;
  stream.position = 0;
  stream.end = 0;
}

}  // namespace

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
  // Must follow Close, which sets the state to Closed.
  stream.state = StandardStream::State::OpenForInput;
  return true;
}

}  // namespace console
