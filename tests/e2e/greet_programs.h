// What the two greeting programs say, and the source text of each of their statements, shared
// by the dialogue and the failure tests.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace e2e {

inline constexpr std::string_view kGreetPrompt = "Zadej pozdrav: ";
inline constexpr std::string_view kGreetEchoText = "Zadany pozdrav je:";

// Everything a greeting program writes for `greeting` when nothing fails.
inline std::string GreetDialogue(std::string_view greeting) {
  std::string dialogue(kGreetPrompt);
  dialogue += kGreetEchoText;
  dialogue += greeting;
  dialogue += "\r\n";
  return dialogue;
}

enum class GreetStatement { Prompt, ReadGreeting, Echo, ClosingWait };

struct GreetProgram {
  const char* name;
  // greetrelay consumes the greeting's line end and then waits for a further line.
  bool waitsForEnter;
  // The statements as they stand in the program's source before their CheckIo, blanks
  // collapsed.
  const char* readStatement;
  const char* echoStatement;

  std::string Statement(GreetStatement statement) const {
    switch (statement) {
      case GreetStatement::Prompt:
        return "WriteText(\"Zadej pozdrav: \"); EndWrite();";
      case GreetStatement::ReadGreeting:
        return readStatement;
      case GreetStatement::Echo:
        return echoStatement;
      case GreetStatement::ClosingWait:
        return "SkipLine();";
    }
    return {};
  }
  std::string SourceFile() const { return std::string("greet/") + name + "/main.cpp"; }
};

inline void PrintTo(const GreetProgram& program, std::ostream* out) { *out << program.name; }

inline constexpr GreetProgram kGreetEcho{
    "greetecho", false, "greeting = ReadText();",
    "WriteText(\"Zadany pozdrav je:\"); WriteText(greeting); EndLine();"};
inline constexpr GreetProgram kGreetRelay{
    "greetrelay", true, "greeting = ReadText(); SkipLine();",
    "WriteText(\"Zadany pozdrav je:\"); WriteText(text); EndLine();"};
inline constexpr GreetProgram kGreetPrograms[] = {kGreetEcho, kGreetRelay};

}  // namespace e2e
