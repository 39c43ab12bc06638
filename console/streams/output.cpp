#include "console/streams/output.h"

#include "console/conversions/field_text.h"
#include "console/streams/stream.h"

namespace console {

void WriteText(std::string_view text, std::int32_t width) {
  PutField(text.data(), text.size(), width);
}

void EndWrite() {
  if (!OutputOpen()) return;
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
