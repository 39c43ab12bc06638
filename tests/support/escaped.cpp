/*
 * Turns raw bytes into printable text one input byte at a time, so a cut at the limit never falls
 * inside an escape.
 */
#include "tests/support/escaped.h"

namespace console_test {

std::string Escaped(std::string_view bytes, std::size_t limit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t index = 0; index < bytes.size() && index < limit; ++index) {
    // Unsigned, so that a byte from 0x80 up is not negative as a table index: 0xE9 gives the
    // digits 14 and 9, shown as \xE9.
    const auto byte = static_cast<unsigned char>(bytes[index]);
    switch (byte) {
      case '\r':
        text += "\\r";
        break;
      case '\n':
        text += "\\n";
        break;
      case '\t':
        text += "\\t";
        break;
      case '\\':
        text += "\\\\";
        break;
      case '"':
        text += "\\\"";
        break;
      default:
        if (byte >= 0x20 && byte < 0x7F) {
          text += static_cast<char>(byte);
        } else {
          text += "\\x";
          text += kHex[byte >> 4];
          text += kHex[byte & 0xF];
        }
    }
  }
  if (bytes.size() > limit) text += "...";
  return text;
}

}  // namespace console_test
