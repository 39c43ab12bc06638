// The fault matrix: each of the five programs run against each fault of its standard streams,
// with the exact bytes on standard output, the failure report on standard error (its address as
// 8 hexadecimal digits) and the exit code of every cell. The matrix with the outcome of each
// cell is written to fault_matrix.md in the build directory and to the test log.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/greet_address.h"
#include "tests/e2e/greet_programs.h"
#include "tests/e2e/program_runner.h"
#include "tests/e2e/programs.h"
#include "tests/e2e/report_check.h"
#include "tests/e2e/target_system.h"
#include "tests/support/required.h"

namespace faults {
namespace {

using e2e::InputSetup;
using e2e::OutputSetup;
using e2e::ProcessResult;
using e2e::ProcessSetup;
using e2e::Session;
using e2e::StreamFault;
using InKind = InputSetup::Kind;
using OutKind = OutputSetup::Kind;
using namespace std::chrono_literals;

// How long input is held back from a program that reads a non-blocking pipe, and the pause
// between the lines that follow: long enough for its reads to find the pipe empty.
constexpr auto kLateInput = 100ms;
constexpr auto kBetweenLines = 10ms;

constexpr std::string_view kRadiusPrompt = "Zadej polomer:";
constexpr std::string_view kCountPrompt = "Zadej pocet cisel\r\n";
constexpr std::string_view kCorrection = "Oprav zadani\r\n";
constexpr std::string_view kNumbersPrompt = "Zadej cisla\r\n";
constexpr std::string_view kGreetPrompt = "Zadej pozdrav: ";
constexpr std::string_view kEchoText = "Zadany pozdrav je:";

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (const std::string_view part : parts) joined += part;
  return joined;
}

// A failure report: its class and its message line with the end mark.
struct Report {
  std::string_view className;
  std::string messageLine;
};

// The report of a stream that fails, with the system's code for the programs under test.
Report StreamFailure(StreamFault fault) { return {"EInOutError", e2e::MessageLineOf(fault)}; }

const Report kBeyondEnd{"EInOutError", "Read beyond end of file."};
const Report kFileTooLarge{"EInOutError", "I/O error 223."};

// A file-size limit (RLIMIT_FSIZE) below every program's first write-out.
constexpr std::size_t kSmallFileLimit = 10;

// What a cell must give: the exact standard output, the report on standard error (or, without
// one, exactly `err`), and the exit code.
struct Expected {
  Expected(std::string out, std::optional<Report> report, int exitCode, std::string err = "")
      : out(std::move(out)), report(report), exitCode(exitCode), err(std::move(err)) {}

  std::string out;
  std::optional<Report> report;
  int exitCode = 0;
  std::string err;
};

// One step of a dialogue on a console: what the program shows, then the line it waits for.
struct Exchange {
  std::string shown;
  std::string typed;
};

// Standard input ending early: the bytes that arrive and what the program then does.
struct Cut {
  std::string label;  // the statement whose input is missing
  std::string input;
  Expected expected;
};

struct Dialogue {
  std::string name;
  std::vector<Exchange> exchanges;
  // On a pipe, output reaches the reader at an EndWrite or when the buffer fills: the first
  // such write-out holds `firstWriteOut` and comes once `linesBeforeWriteOut` lines are typed.
  std::size_t linesBeforeWriteOut = 0;
  std::string firstWriteOut;
  std::vector<Cut> cuts;

  std::string Input() const {
    std::string input;
    for (const Exchange& exchange : exchanges) input += exchange.typed;
    return input;
  }
  std::string Output() const {
    std::string output;
    for (const Exchange& exchange : exchanges) output += exchange.shown;
    return output;
  }
  // What the first statement writes: all that reaches standard output when the first read fails.
  const std::string& FirstStatement() const { return exchanges.front().shown; }
};

Dialogue Sphere(std::string name, std::string_view fiveRadius, std::string_view zeroRadius) {
  Dialogue dialogue;
  dialogue.name = std::move(name);
  const std::string result = Join({"Pro r=", fiveRadius, " je V=523.60\r\n"});
  dialogue.exchanges = {{std::string(kRadiusPrompt), "5\r\n"}, {result, "\r\n"}};
  dialogue.firstWriteOut = kRadiusPrompt;
  dialogue.cuts = {
      // Nothing typed: the radius is read as zero, and the closing wait meets the end at once.
      {"before the radius",
       "",
       {Join({kRadiusPrompt, "Pro r=", zeroRadius, " je V= 0.00\r\n"}), {}, 0}},
      {"inside the radius line", "5", {Join({kRadiusPrompt, result}), {}, 0}},
      {"before the closing wait", "5\r\n", {Join({kRadiusPrompt, result}), {}, 0}},
  };
  return dialogue;
}

// Four wrong counts, so that the output passes the 128 bytes of the buffer before the end:
// on a pipe the first write-out comes in the fourth correction.
Dialogue MeanCalc() {
  Dialogue dialogue;
  dialogue.name = "meancalc";
  const std::string wrong = Join({kCorrection, kCountPrompt});
  dialogue.exchanges = {
      {std::string(kCountPrompt), "0\r\n"},
      {wrong, "-5\r\n"},
      {wrong, "0\r\n"},
      {wrong, "0\r\n"},
      {wrong, "3\r\n"},
      {std::string(kNumbersPrompt), "1\r\n"},
      {"", "2\r\n"},
      {"", "4\r\n"},
      {"Prumer =       2\r\n", "\r\n"},
  };
  dialogue.linesBeforeWriteOut = 4;
  dialogue.firstWriteOut = dialogue.Output().substr(0, 128);

  const std::string p(kCountPrompt);
  const std::string c(kCorrection);
  const std::string n(kNumbersPrompt);
  const std::string four = p + c + p + c + p + c + p + c + p;
  auto average = [&](std::string_view field) { return Join({four, n, "Prumer =", field, "\r\n"}); };
  // Once the input has ended no count of at least 1 can come: "Read beyond end of file".
  dialogue.cuts = {
      {"before the 1st count", "", {p, kBeyondEnd, 1}},
      {"inside the 1st count line", "0", {p + c + p, kBeyondEnd, 1}},
      {"before the 2nd count", "0\r\n", {p + c + p, kBeyondEnd, 1}},
      {"before the 3rd count", "0\r\n-5\r\n", {p + c + p + c + p, kBeyondEnd, 1}},
      {"before the 4th count", "0\r\n-5\r\n0\r\n", {p + c + p + c + p + c + p, kBeyondEnd, 1}},
      {"before the 5th count", "0\r\n-5\r\n0\r\n0\r\n", {four, kBeyondEnd, 1}},
      // Missing numbers are read as zero and the average is taken over the full count.
      {"before the 1st number", "0\r\n-5\r\n0\r\n0\r\n3\r\n", {average("       0"), {}, 0}},
      {"before the 2nd number", "0\r\n-5\r\n0\r\n0\r\n3\r\n1\r\n", {average("       0"), {}, 0}},
      {"before the 3rd number",
       "0\r\n-5\r\n0\r\n0\r\n3\r\n1\r\n2\r\n",
       {average("       1"), {}, 0}},
      {"before the closing wait",
       "0\r\n-5\r\n0\r\n0\r\n3\r\n1\r\n2\r\n4\r\n",
       {average("       2"), {}, 0}},
  };
  return dialogue;
}

Dialogue Greet(std::string name, bool waitsForEnter) {
  Dialogue dialogue;
  dialogue.name = std::move(name);
  const std::string echo = Join({kEchoText, "Ahoj\r\n"});
  // greetecho leaves the greeting's line end for its closing wait and so ends after the echo.
  dialogue.exchanges = {{std::string(kGreetPrompt), "Ahoj\r\n"},
                        {echo, waitsForEnter ? "\r\n" : ""}};
  dialogue.firstWriteOut = kGreetPrompt;
  const Expected empty{Join({kGreetPrompt, kEchoText, "\r\n"}), {}, 0};
  const Expected full{Join({kGreetPrompt, echo}), {}, 0};
  dialogue.cuts = {{"before the greeting", "", empty}, {"inside the greeting line", "Ahoj", full}};
  if (waitsForEnter) dialogue.cuts.push_back({"before the closing wait", "Ahoj\r\n", full});
  return dialogue;
}

const std::vector<Dialogue>& Dialogues() {
  static const std::vector<Dialogue> dialogues = {
      Sphere("spherevar", " 5.00", " 0.00"),
      Sphere("sphereret", "      5.00", "      0.00"),
      MeanCalc(),
      Greet("greetecho", false),
      Greet("greetrelay", true),
  };
  return dialogues;
}

// The outcome of one cell: how the program ended, and whatever a session saw go wrong on the
// way (a write-out that did not come, a program that ended while it should have waited); or,
// for a cell whose streams cannot show here what the program does on its own system, why not.
struct Outcome {
  ProcessResult run;
  std::vector<std::string> problems;
  std::optional<std::string> notShown;
};

ProcessSetup Setup(InputSetup input, OutKind output = OutKind::Pipe,
                   OutKind error = OutKind::Pipe) {
  ProcessSetup setup;
  setup.input = std::move(input);
  setup.output = OutputSetup::Of(output);
  setup.error = OutputSetup::Of(error);
  return setup;
}

// The same, with every file the program writes limited to `limit` bytes, as `ulimit -f` does.
ProcessSetup LimitedSetup(InputSetup input, OutKind output, OutKind error, std::size_t limit) {
  ProcessSetup setup = Setup(std::move(input), output, error);
  setup.fileSizeLimit = limit;
  return setup;
}

Outcome RunWith(const std::string& path, ProcessSetup setup) {
  if (std::optional<std::string> why = e2e::WhyNotShownHere(setup)) return {{}, {}, why};
  return {e2e::RunProgram(path, std::move(setup)), {}, {}};
}

// Input on a non-blocking pipe that stays empty for a while, then gets one line at a time: the
// program must wait through the empty reads, never take them for the end or for a failure.
Outcome RunNonBlockingLate(const std::string& path, const Dialogue& dialogue) {
  Outcome outcome;
  Session session(path, Setup(InputSetup::NonBlocking()));
  const std::string visible = dialogue.linesBeforeWriteOut == 0 ? dialogue.firstWriteOut : "";
  if (!session.WaitForOutput(visible)) outcome.problems.push_back("no prompt before the input");
  if (!session.RunningAfter(kLateInput)) outcome.problems.push_back("ended before its input came");
  if (session.Output() != visible) outcome.problems.push_back("unexpected output while waiting");
  for (const Exchange& exchange : dialogue.exchanges) {
    session.Send(exchange.typed);
    session.RunningAfter(kBetweenLines);
  }
  session.CloseInput();
  outcome.run = session.Finish();
  return outcome;
}

// Standard input and output on one pseudo-terminal: every statement's output must be on the
// screen before the program waits for the next line.
Outcome RunOnTerminal(const std::string& path, const Dialogue& dialogue) {
  Outcome outcome;
  outcome.notShown = e2e::WhyNotShownHere(ProcessSetup::OnTerminal());
  if (outcome.notShown) return outcome;
  Session session(path, ProcessSetup::OnTerminal());
  std::string shown;
  for (const Exchange& exchange : dialogue.exchanges) {
    shown += exchange.shown;
    if (!session.WaitForOutput(shown)) {
      outcome.problems.push_back("not on the screen before the next read: \"" +
                                 e2e::Escaped(shown) + "\"");
      break;
    }
    if (!exchange.typed.empty() && !session.Running()) {
      outcome.problems.push_back("ended while it should wait for input");
      break;
    }
    session.Send(exchange.typed);
  }
  outcome.run = session.Finish();
  return outcome;
}

// The reader of standard output goes away right after the first write-out has reached it.
Outcome RunReaderGoneAfterWriteOut(const std::string& path, const Dialogue& dialogue) {
  Outcome outcome;
  Session session(path, Setup(InputSetup::Interactive()));
  for (std::size_t line = 0; line < dialogue.linesBeforeWriteOut; ++line) {
    session.Send(dialogue.exchanges[line].typed);
  }
  if (!session.WaitForOutput(dialogue.firstWriteOut)) {
    outcome.problems.push_back("the first write-out did not come");
  }
  session.CloseOutputReader();
  for (std::size_t line = dialogue.linesBeforeWriteOut; line < dialogue.exchanges.size(); ++line) {
    session.Send(dialogue.exchanges[line].typed);
  }
  session.CloseInput();
  outcome.run = session.Finish();
  return outcome;
}

// A row of the matrix: a fault, what each program must do under it, and how to run it.
struct Fault {
  std::string name;
  // Nothing when the fault does not apply to the program (a cut beyond its last statement).
  std::optional<Expected> (*expected)(const Dialogue&, std::size_t index);
  Outcome (*run)(const std::string& path, const Dialogue&, std::size_t index);
  std::size_t index = 0;  // which cut
  // For a greeting program, the statement whose check the report's address must name (through
  // addr2line); nothing where the address is not looked up.
  std::optional<e2e::GreetStatement> greetCulprit = std::nullopt;
};

std::optional<Expected> Normal(const Dialogue& dialogue, std::size_t) {
  return Expected{dialogue.Output(), {}, 0};
}

std::optional<Expected> FirstReadFails(const Dialogue& dialogue, Report report) {
  return Expected{dialogue.FirstStatement(), report, 1};
}

std::optional<Expected> OutputFails(Report report) { return Expected{"", report, 1}; }

std::vector<Fault> Faults() {
  std::vector<Fault> faults = {
      {"no fault: input, output and error on pipes", Normal,
       [](const std::string& path, const Dialogue& dialogue, std::size_t) {
         return RunWith(path, Setup(InputSetup::Bytes(dialogue.Input())));
       }},
      {"input closed",
       [](const Dialogue& dialogue, std::size_t) {
         return FirstReadFails(dialogue, StreamFailure(StreamFault::InputClosed));
       },
       [](const std::string& path, const Dialogue&, std::size_t) {
         return RunWith(path, Setup(InputSetup::Of(InKind::Closed)));
       },
       0, e2e::GreetStatement::ReadGreeting},
      {"input opened write-only (EBADF)",
       [](const Dialogue& dialogue, std::size_t) {
         return FirstReadFails(dialogue, StreamFailure(StreamFault::InputWriteOnly));
       },
       [](const std::string& path, const Dialogue&, std::size_t) {
         return RunWith(path, Setup(InputSetup::Of(InKind::WriteOnly)));
       },
       0, e2e::GreetStatement::ReadGreeting},
      {"input a directory (EISDIR)",
       [](const Dialogue& dialogue, std::size_t) {
         return FirstReadFails(dialogue, StreamFailure(StreamFault::InputDirectory));
       },
       [](const std::string& path, const Dialogue&, std::size_t) {
         return RunWith(path, Setup(InputSetup::Of(InKind::Directory)));
       },
       0, e2e::GreetStatement::ReadGreeting},
      {"input non-blocking, lines arriving late", Normal,
       [](const std::string& path, const Dialogue& dialogue, std::size_t) {
         return RunNonBlockingLate(path, dialogue);
       }},
  };
  std::size_t mostCuts = 0;
  for (const Dialogue& dialogue : Dialogues()) mostCuts = std::max(mostCuts, dialogue.cuts.size());
  for (std::size_t cut = 0; cut < mostCuts; ++cut) {
    faults.push_back({"input ends (cut " + std::to_string(cut + 1) + ")",
                      [](const Dialogue& dialogue, std::size_t index) -> std::optional<Expected> {
                        if (index >= dialogue.cuts.size()) return std::nullopt;
                        return dialogue.cuts[index].expected;
                      },
                      [](const std::string& path, const Dialogue& dialogue, std::size_t index) {
                        return RunWith(path, Setup(InputSetup::Bytes(dialogue.cuts[index].input)));
                      },
                      cut});
  }
  const std::vector<Fault> outputFaults = {
      {"output closed",
       [](const Dialogue&, std::size_t) {
         return OutputFails(StreamFailure(StreamFault::OutputClosed));
       },
       [](const std::string& path, const Dialogue& dialogue, std::size_t) {
         return RunWith(path, Setup(InputSetup::Bytes(dialogue.Input()), OutKind::Closed));
       },
       0, e2e::GreetStatement::Prompt},
      // /dev/full is a character device: a console, written out at every line end.
      {"output on /dev/full",
       [](const Dialogue&, std::size_t) {
         return OutputFails(StreamFailure(StreamFault::DiskFull));
       },
       [](const std::string& path, const Dialogue& dialogue, std::size_t) {
         return RunWith(path, Setup(InputSetup::Bytes(dialogue.Input()), OutKind::FullDevice));
       },
       0, e2e::GreetStatement::Prompt},
      {"output pipe, reader gone before the first write-out",
       [](const Dialogue&, std::size_t) {
         return OutputFails(StreamFailure(StreamFault::ReaderGone));
       },
       [](const std::string& path, const Dialogue& dialogue, std::size_t) {
         return RunWith(path, Setup(InputSetup::Bytes(dialogue.Input()), OutKind::ReaderGone));
       },
       0, e2e::GreetStatement::Prompt},
      // The rest of the output stays in the buffer until the end, whose checked write-out fails.
      {"output pipe, reader gone after the first write-out",
       [](const Dialogue& dialogue, std::size_t) -> std::optional<Expected> {
         return Expected{dialogue.firstWriteOut, StreamFailure(StreamFault::ReaderGone), 1};
       },
       [](const std::string& path, const Dialogue& dialogue, std::size_t) {
         return RunReaderGoneAfterWriteOut(path, dialogue);
       }},
      {"input and output on a pseudo-terminal", Normal,
       [](const std::string& path, const Dialogue& dialogue, std::size_t) {
         return RunOnTerminal(path, dialogue);
       }},
      // Without a usable standard error the report is lost; the exit code is still 1 and
      // standard output is untouched.
      {"error closed, no failure", Normal,
       [](const std::string& path, const Dialogue& dialogue, std::size_t) {
         return RunWith(path,
                        Setup(InputSetup::Bytes(dialogue.Input()), OutKind::Pipe, OutKind::Closed));
       }},
      {"error closed, input closed",
       [](const Dialogue& dialogue, std::size_t) -> std::optional<Expected> {
         return Expected{dialogue.FirstStatement(), {}, 1};
       },
       [](const std::string& path, const Dialogue&, std::size_t) {
         return RunWith(path,
                        Setup(InputSetup::Of(InKind::Closed), OutKind::Pipe, OutKind::Closed));
       }},
      {"error closed, output closed",
       [](const Dialogue&, std::size_t) -> std::optional<Expected> {
         return Expected{"", {}, 1};
       },
       [](const std::string& path, const Dialogue& dialogue, std::size_t) {
         return RunWith(
             path, Setup(InputSetup::Bytes(dialogue.Input()), OutKind::Closed, OutKind::Closed));
       }},
      {"error on /dev/full, no failure", Normal,
       [](const std::string& path, const Dialogue& dialogue, std::size_t) {
         return RunWith(
             path, Setup(InputSetup::Bytes(dialogue.Input()), OutKind::Pipe, OutKind::FullDevice));
       }},
      {"error on /dev/full, input closed",
       [](const Dialogue& dialogue, std::size_t) -> std::optional<Expected> {
         return Expected{dialogue.FirstStatement(), {}, 1};
       },
       [](const std::string& path, const Dialogue&, std::size_t) {
         return RunWith(path,
                        Setup(InputSetup::Of(InKind::Closed), OutKind::Pipe, OutKind::FullDevice));
       }},
      // A write past the file-size limit fails with EFBIG (no SIGXFSZ death): the file keeps
      // what fit, and the report follows, or as much of it as its own file still takes.
      {"output a file within its size limit", Normal,
       [](const std::string& path, const Dialogue& dialogue, std::size_t) {
         return RunWith(path, LimitedSetup(InputSetup::Bytes(dialogue.Input()), OutKind::File,
                                           OutKind::Pipe, 4096));
       }},
      {"output a file over its size limit",
       [](const Dialogue& dialogue, std::size_t) -> std::optional<Expected> {
         return Expected{dialogue.Output().substr(0, kSmallFileLimit), kFileTooLarge, 1};
       },
       [](const std::string& path, const Dialogue& dialogue, std::size_t) {
         return RunWith(path, LimitedSetup(InputSetup::Bytes(dialogue.Input()), OutKind::File,
                                           OutKind::Pipe, kSmallFileLimit));
       }},
      {"error a file over its size limit, input closed",
       [](const Dialogue& dialogue, std::size_t) -> std::optional<Expected> {
         return Expected{dialogue.FirstStatement(), {}, 1, "Exception "};
       },
       [](const std::string& path, const Dialogue&, std::size_t) {
         return RunWith(path, LimitedSetup(InputSetup::Of(InKind::Closed), OutKind::Pipe,
                                           OutKind::File, kSmallFileLimit));
       }},
      {"output and error files over their size limit",
       [](const Dialogue& dialogue, std::size_t) -> std::optional<Expected> {
         return Expected{dialogue.Output().substr(0, kSmallFileLimit), {}, 1, "Exception "};
       },
       [](const std::string& path, const Dialogue& dialogue, std::size_t) {
         return RunWith(path, LimitedSetup(InputSetup::Bytes(dialogue.Input()), OutKind::File,
                                           OutKind::File, kSmallFileLimit));
       }},
  };
  faults.insert(faults.end(), outputFaults.begin(), outputFaults.end());
  return faults;
}

// Compares one cell with what it must give; returns the differences, none when it passes.
std::vector<std::string> Differences(const Dialogue& dialogue, const Expected& expected,
                                     const Outcome& outcome) {
  std::vector<std::string> differences = outcome.problems;
  const ProcessResult& run = outcome.run;
  if (!run.ExitedWith(expected.exitCode)) {
    differences.push_back("expected exit code " + std::to_string(expected.exitCode));
  }
  if (const auto same = e2e::SameBytes(run.out, expected.out); !same) {
    differences.push_back(std::string("standard output: ") + same.message());
  }
  if (expected.report) {
    const auto report = e2e::IsFailureReport(run.err, expected.report->className, dialogue.name,
                                             expected.report->messageLine);
    if (!report) differences.push_back(std::string("standard error: ") + report.message());
  } else if (const auto same = e2e::SameBytes(run.err, expected.err); !same) {
    differences.push_back(std::string("standard error: ") + same.message());
  }
  return differences;
}

// A cell as the matrix shows it: how the program ended and what it wrote.
std::string Summary(const ProcessResult& run) {
  std::string text = run.timedOut ? "hung"
                     : run.exited ? "exit " + std::to_string(run.exitCode)
                                  : "signal " + std::to_string(run.signal);
  text += ", out " + std::to_string(run.out.size()) + " B";
  if (!run.err.empty()) {
    const std::size_t classStart = std::string_view("Exception ").size();
    const std::size_t classEnd = run.err.find(' ', classStart);
    const std::size_t messageStart = run.err.find("\r\n");
    const std::size_t messageEnd = run.err.find("\r\n", messageStart + 2);
    if (run.err.starts_with("Exception ") && messageEnd != std::string::npos) {
      text += ", " + run.err.substr(classStart, classEnd - classStart) + " \"" +
              run.err.substr(messageStart + 2, messageEnd - messageStart - 2) + "\"";
    } else {
      text += ", err \"" + e2e::Escaped(run.err, 40) + "\"";
    }
  }
  return text;
}

const e2e::GreetProgram* GreetProgramNamed(std::string_view name) {
  for (const e2e::GreetProgram& program : e2e::kGreetPrograms) {
    if (program.name == name) return &program;
  }
  return nullptr;
}

TEST(FaultMatrix, EveryProgramUnderEveryStreamFault) {
  std::vector<std::string> paths;
  for (const Dialogue& dialogue : Dialogues()) {
    const std::optional<std::string> path = e2e::ProgramPath(dialogue.name);
    if (!path) GTEST_SKIP() << dialogue.name << " is not part of this build";
    paths.push_back(*path);
  }

  std::ostringstream table;
  table << "| fault |";
  for (const Dialogue& dialogue : Dialogues()) table << " " << dialogue.name << " |";
  table << "\n|---|";
  for (std::size_t column = 0; column < Dialogues().size(); ++column) table << "---|";
  table << "\n";
  std::size_t cells = 0;
  std::size_t failed = 0;
  std::size_t notRun = 0;
  std::set<std::string> notShown;  // why cells were not run
  for (const Fault& fault : Faults()) {
    table << "| " << fault.name << " |";
    for (std::size_t column = 0; column < Dialogues().size(); ++column) {
      const Dialogue& dialogue = Dialogues()[column];
      const std::optional<Expected> expected = fault.expected(dialogue, fault.index);
      if (!expected) {
        table << " — |";
        continue;
      }
      const Outcome outcome = fault.run(paths[column], dialogue, fault.index);
      if (outcome.notShown) {
        notShown.insert(*outcome.notShown);
        ++notRun;
        table << " not run |";
        // A cell that is not run under an emulator or a wrapper is the platform's, listed with
        // its reason below the table; the programs run as they are run every cell.
        if (console_test::AllTestsRequired() && !e2e::ProgramsRunWrapped()) {
          ADD_FAILURE() << dialogue.name << ", " << fault.name << ": not run (" << *outcome.notShown
                        << "), and " << console_test::kRequireAllVariable << " is set";
        }
        continue;
      }
      std::vector<std::string> differences = Differences(dialogue, *expected, outcome);
      // A greeting program's report names the statement that failed.
      const e2e::GreetProgram* greet = GreetProgramNamed(dialogue.name);
      if (differences.empty() && greet != nullptr && fault.greetCulprit &&
          (e2e::Addr2linePath() || console_test::AllTestsRequired())) {
        const ::testing::AssertionResult names = e2e::AddressNames(
            paths[column], outcome.run.err, e2e::StatementOf(*greet, *fault.greetCulprit));
        if (!names) differences.push_back(std::string("the report's address: ") + names.message());
      }
      ++cells;
      table << " ";
      if (fault.name.starts_with("input ends")) {
        table << dialogue.cuts[fault.index].label << ": ";
      }
      table << (differences.empty() ? "ok" : "FAILED") << " (" << Summary(outcome.run) << ") |";
      if (!differences.empty()) {
        ++failed;
        std::string message = dialogue.name + ", " + fault.name + ":";
        for (const std::string& difference : differences) message += "\n  " + difference;
        ADD_FAILURE() << message << "\n  " << outcome.run.Describe();
      }
    }
    table << "\n";
  }
  table << "\n"
        << cells << " cells, " << failed << " failed, " << notRun << " not run. out: the exact "
        << "bytes expected on standard output; a report named by class and message line was "
        << "checked in full, its address as 8 hexadecimal digits, and a greeting program's address "
        << "through addr2line where the fault names the failing statement.\n";
  for (const std::string& why : notShown) table << "Not run: " << why << ".\n";

  std::ofstream(FAULTS_MATRIX_FILE) << table.str();
  std::cout << table.str();
}

}  // namespace
}  // namespace faults
