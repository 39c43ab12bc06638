// Whole dialogues on any standard input. The first byte picks one of the five programs, whether
// its standard output is a console, and the seed of the block sizes; the rest is its standard
// input. The program's main block runs in the real frame over a fake operating-system layer:
// reads hand the input out in blocks of varying sizes, writes go to memory (some of them
// short), and the end of the process throws back into the driver. Every run must end with
// exit code 0 and nothing on standard error, or with exit code 1 and exactly one failure
// report of a kind the program can meet; standard output must be the program's dialogue and
// must be complete before the report starts. Any other outcome aborts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/base/codes.h"
#include "console/frame/report.h"
#include "console/os/os_layer.h"
#include "tests/support/escaped.h"
#include "tests/support/fake_os.h"

// The main blocks, compiled from the programs' own sources (dialogue_<program>.cpp).
int SphereVarMain();
int SphereRetMain();
int MeanCalcMain();
int GreetEchoMain();
int GreetRelayMain();

namespace {

using console_test::Escaped;
using console_test::FakeOs;
using console_test::ProcessExit;

enum class Kind { Sphere, Mean, Greet };

struct Program {
  const char* name;
  int (*main)();
  Kind kind;
  std::size_t radiusWidth;  // spheres: the width of the radius field
};

constexpr Program kPrograms[] = {
    {"spherevar", SphereVarMain, Kind::Sphere, 5},  {"sphereret", SphereRetMain, Kind::Sphere, 10},
    {"meancalc", MeanCalcMain, Kind::Mean, 0},      {"greetecho", GreetEchoMain, Kind::Greet, 0},
    {"greetrelay", GreetRelayMain, Kind::Greet, 0},
};
constexpr std::size_t kProgramCount = sizeof kPrograms / sizeof kPrograms[0];

// Small, fast and deterministic: the same input always gives the same blocks.
struct Random {
  std::uint32_t state;
  std::uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // 1 to `size`: often all of it, else any part.
  std::size_t Part(std::size_t size) {
    const std::uint32_t draw = Next();
    return draw % 4 == 0 ? size : 1 + (draw >> 2) % size;
  }
};

// One run: the input, whether standard output is a console, and what reached the two output
// streams.
struct Run {
  std::string_view input;
  bool outputIsConsole = false;
  std::string out;
  std::string err;
  bool outputAfterReport = false;
};

char gModule[256];  // the fuzzer's file name, the module of every address in a report

[[noreturn]] void Fail(const Program& program, const Run& run, int code, const char* why) {
  std::fprintf(stderr,
               "%s: %s\n  input: \"%s\"\n  console: %d\n  exit code: %d\n  standard output: "
               "\"%s\"\n  standard error: \"%s\"\n",
               program.name, why, Escaped(run.input).c_str(), run.outputIsConsole ? 1 : 0, code,
               Escaped(run.out).c_str(), Escaped(run.err).c_str());
  std::abort();
}

// Takes `prefix` off the front of `text`; false when text does not start with it.
bool Consume(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// A real field: at least `width` bytes, none of them a line end.
bool IsField(std::string_view field, std::size_t width) {
  return field.size() >= width && field.find_first_of("\r\n") == std::string_view::npos;
}

// The failure a report names.
struct Report {
  std::string_view className;
  std::string_view messageLine;
};

// Splits `err` into the parts of exactly one failure report, or says why it is not one.
const char* ParseReport(std::string_view err, Report& report) {
  if (!Consume(err, "Exception ")) return "the report does not start with \"Exception \"";
  const std::size_t classEnd = err.find(" in module ");
  if (classEnd == std::string_view::npos) return "the report names no module";
  report.className = err.substr(0, classEnd);
  err.remove_prefix(classEnd + std::strlen(" in module "));
  if (!Consume(err, gModule) || !Consume(err, " at ")) return "the report names another module";
  if (err.size() < 8) return "the report is cut short";
  for (std::size_t index = 0; index < 8; ++index) {
    const char digit = err[index];
    if (!((digit >= '0' && digit <= '9') || (digit >= 'A' && digit <= 'F'))) {
      return "the address is not 8 uppercase hexadecimal digits";
    }
  }
  err.remove_prefix(8);
  if (!Consume(err, ".\r\n")) return "the first line of the report does not end in \".\" CR LF";
  const std::size_t messageEnd = err.find("\r\n");
  if (messageEnd == std::string_view::npos) return "the message line has no line end";
  report.messageLine = err.substr(0, messageEnd);
  err.remove_prefix(messageEnd);
  if (err != "\r\n\r\n") return "the report does not end with its message line and an empty line";
  return nullptr;
}

bool Is(const Report& report, std::string_view className, std::string_view messageLine) {
  return report.className == className && report.messageLine == messageLine;
}

bool IsInvalidNumber(const Report& report) {
  return Is(report, "EInOutError", "Invalid numeric input.");
}
bool IsOverflow(const Report& report) {
  return Is(report, "EOverflow", "Floating point overflow.");
}
bool IsInvalidOperation(const Report& report) {
  return Is(report, "EInvalidOp", "Invalid floating point operation.");
}

// The greeting programs take any bytes: the echo is the first line without its CRs, up to its
// LF or an end-of-input mark, and the program always ends normally.
const char* CheckGreet(const Run& run, int code) {
  if (code != console::kExitNormal) return "a greeting program did not end normally";
  std::string greeting;
  for (const char byte : run.input) {
    if (byte == '\n' || byte == '\x1A') break;
    if (byte != '\r') greeting += byte;
  }
  if (run.out != "Zadej pozdrav: Zadany pozdrav je:" + greeting + "\r\n") {
    return "the echo is not the first line of the input";
  }
  return nullptr;
}

// The prompt, then either the result line and the normal end, or a report of an invalid
// radius or an overflow and nothing more on standard output.
const char* CheckSphere(const Program& program, const Run& run, int code, const Report& report) {
  std::string_view out = run.out;
  if (!Consume(out, "Zadej polomer:")) return "standard output does not start with the prompt";
  if (code == console::kExitFailureReport) {
    if (!out.empty()) return "a failing run wrote more than the prompt";
    if (!IsInvalidNumber(report) && !IsOverflow(report)) return "a report of an unexpected kind";
    return nullptr;
  }
  if (!Consume(out, "Pro r=")) return "no result line after the prompt";
  const std::size_t separator = out.find(" je V=");
  if (separator == std::string_view::npos) return "the result line has no \" je V=\"";
  if (!IsField(out.substr(0, separator), program.radiusWidth)) return "a bad radius field";
  out.remove_prefix(separator + std::strlen(" je V="));
  if (!out.ends_with("\r\n") || !IsField(out.substr(0, out.size() - 2), 5)) {
    return "a bad volume field or line end";
  }
  return nullptr;
}

// Any number of wrong counts with their corrections, the count prompt, then the numbers'
// prompt and the result line; a failure stops this at the count (an invalid count, or the end
// of the input before any count) or among the numbers (an invalid number, an overflow, or the
// sum of infinities of opposite sign).
const char* CheckMean(const Run& run, int code, const Report& report) {
  static constexpr std::string_view kCountPrompt = "Zadej pocet cisel\r\n";
  static constexpr std::string_view kCorrection = "Oprav zadani\r\n";
  static constexpr std::string_view kNumbersPrompt = "Zadej cisla\r\n";
  std::string_view out = run.out;
  for (;;) {
    if (!Consume(out, kCountPrompt)) return "the count prompt is missing";
    if (!Consume(out, kCorrection)) break;
  }
  if (code == console::kExitFailureReport) {
    if (out.empty()) {
      if (IsInvalidNumber(report) || Is(report, "EInOutError", "Read beyond end of file.")) {
        return nullptr;
      }
      return "a report of an unexpected kind while reading the count";
    }
    if (out != kNumbersPrompt) return "a failing run wrote more than the prompts";
    if (IsInvalidNumber(report) || IsOverflow(report) || IsInvalidOperation(report)) {
      return nullptr;
    }
    return "a report of an unexpected kind while reading the numbers";
  }
  if (!Consume(out, kNumbersPrompt) || !Consume(out, "Prumer =")) return "no result line";
  if (!out.ends_with("\r\n") || !IsField(out.substr(0, out.size() - 2), 8)) {
    return "a bad average field or line end";
  }
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const console::CodeLocation self =
      console::LocateAddress(reinterpret_cast<const void*>(&LLVMFuzzerInitialize));
  std::snprintf(gModule, sizeof gModule, "%s", self.moduleName);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Program& program = kPrograms[data[0] % kProgramCount];
  Run run;
  run.input = std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1);
  run.outputIsConsole = (data[0] / kProgramCount) % 2 == 1;

  // Reads hand the input out in blocks of varying sizes, writes are cut short at random, and
  // the same input always gives the same blocks.
  Random random{0x9E3779B9u ^ (static_cast<std::uint32_t>(data[0]) << 8)};
  int code = -1;
  {
    FakeOs fake;
    if (!run.input.empty()) fake.AddInput(run.input);
    fake.EndStreamAfterScript();
    fake.CutReads([&random](std::size_t available) { return random.Part(available); });
    fake.CutWrites([&random](std::size_t size) { return random.Part(size); });
    fake.SetDeviceType(console::kStdOutputHandle, run.outputIsConsole
                                                      ? console::DeviceType::Character
                                                      : console::DeviceType::Other);
    try {
      program.main();
    } catch (const ProcessExit& end) {
      code = end.code;
    }
    run.out = fake.Written(console::kStdOutputHandle);
    run.err = fake.Written(console::kStdErrorHandle);
    bool reportStarted = false;
    for (const console_test::WriteCall& call : fake.Calls()) {
      if (call.handle == console::kStdErrorHandle && call.accepted > 0) reportStarted = true;
      if (call.handle == console::kStdOutputHandle && reportStarted) run.outputAfterReport = true;
    }
  }

  if (code == -1) Fail(program, run, code, "the main block returned without ending the process");
  if (code != console::kExitNormal && code != console::kExitFailureReport) {
    Fail(program, run, code, "an exit code other than 0 or 1");
  }
  if (run.outputAfterReport) Fail(program, run, code, "standard output written after the report");
  Report report;
  if (code == console::kExitNormal && !run.err.empty()) {
    Fail(program, run, code, "a normal end wrote to standard error");
  }
  if (code == console::kExitFailureReport) {
    if (const char* problem = ParseReport(run.err, report)) Fail(program, run, code, problem);
  }
  const char* problem = nullptr;
  switch (program.kind) {
    case Kind::Sphere:
      problem = CheckSphere(program, run, code, report);
      break;
    case Kind::Mean:
      problem = CheckMean(run, code, report);
      break;
    case Kind::Greet:
      problem = CheckGreet(run, code);
      break;
  }
  if (problem != nullptr) Fail(program, run, code, problem);
  return 0;
}
