// Whether the converters' results agree with the exact model: the same outcome, and for a
// converted token the same 80 bits (so the sign of a zero and of an infinity count). A token
// that does not convert must deliver +0.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "console/conversions/number_conversion.h"
#include "tests/model/number_tokens_model.h"

namespace number_tokens_test {

// Compares a converter's result with the model's and words the message for a case where they
// differ. OutcomeOf maps the converter's outcome onto the model's enum, so that the Agrees and
// Mismatch overloads for real and integer tokens work with one outcome type. Agrees settles the
// outcome before it looks at a value. Mismatch puts the escaped token, the result got and the
// model's result on one line. No state is kept between calls.
inline model::TokenOutcome OutcomeOf(console::Conversion conversion) {
  switch (conversion) {
    case console::Conversion::Converted:
      return model::TokenOutcome::Converted;
    case console::Conversion::Invalid:
      return model::TokenOutcome::Invalid;
    case console::Conversion::Overflow:
      return model::TokenOutcome::Overflow;
  }
  return model::TokenOutcome::Invalid;
}

inline bool Agrees(const console::RealValue& got, const model::RealTokenModel& expected) {
  if (OutcomeOf(got.outcome) != expected.outcome) return false;
  switch (expected.outcome) {
    case model::TokenOutcome::Converted:
      // With == in place of the bit comparison, -0 would pass for +0.
      return model::SameBits(got.value, model::ToExtended(expected.value));
    case model::TokenOutcome::Invalid:
      // -0 == 0 is true, so the sign bit needs its own test; a NaN already fails the first one.
      return got.value == 0 && !console::SignBit(got.value);
    case model::TokenOutcome::Overflow:
      return true;
  }
  return false;
}

inline bool Agrees(const console::IntegerValue& got, const model::IntegerTokenModel& expected) {
  if (OutcomeOf(got.outcome) != expected.outcome) return false;
  // Unless the model converts the token, 0 is required here, whatever expected.value holds.
  return got.value == (expected.outcome == model::TokenOutcome::Converted ? expected.value : 0);
}

// The token with its bytes escaped, for messages.
inline std::string Printable(std::string_view token) {
  std::string text;
  for (const char c : token) {
    // Where char is signed, byte 0xD9 would be negative and print as FFFFFFD9 without this cast.
    const auto byte = static_cast<unsigned char>(c);
    // A blank (0x20) is escaped so that it shows, and a backslash becomes \x5C so that it can't be
    // mistaken for the start of an escape.
    if (byte >= 0x21 && byte < 0x7F && byte != '\\') {
      text += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    }
  }
  return text;
}

inline const char* OutcomeName(model::TokenOutcome outcome) {
  switch (outcome) {
    case model::TokenOutcome::Converted:
      return "converted";
    case model::TokenOutcome::Invalid:
      return "invalid";
    case model::TokenOutcome::Overflow:
      return "overflow";
  }
  return "?";
}

// "converted 3FFF_A000000000000000" and the like: outcome and the 80 bits.
inline std::string Describe(model::TokenOutcome outcome, console::Extended value) {
  return std::string(OutcomeName(outcome)) + " " + model::Hex(value);
}

// Values appear as bits, so a difference in the last place or in a zero's sign stays visible.
inline std::string Mismatch(std::string_view token, const console::RealValue& got,
                            const model::RealTokenModel& expected) {
  return "real token \"" + Printable(token) + "\": got " +
         Describe(OutcomeOf(got.outcome), got.value) + ", model " +
         Describe(expected.outcome, model::ToExtended(expected.value));
}

inline std::string Mismatch(std::string_view token, const console::IntegerValue& got,
                            const model::IntegerTokenModel& expected) {
  return "integer token \"" + Printable(token) + "\": got " + OutcomeName(OutcomeOf(got.outcome)) +
         " " + std::to_string(got.value) + ", model " + OutcomeName(expected.outcome) + " " +
         std::to_string(expected.value);
}

}  // namespace number_tokens_test
