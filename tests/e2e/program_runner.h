// Runs a real program binary with its three standard streams set up as a test needs: input
// bytes through a pipe or a file, streams closed or pointed at /dev/full, a pipe whose reader
// has gone, or a pseudo-terminal in raw mode for an interactive session. Captures the exact
// bytes written and how the process ended. Every wait has a timeout, after which the program is
// killed, so that a hanging program fails its test instead of blocking the run. Nothing here
// uses the test process's own standard streams.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/escaped.h"

namespace e2e {

// Long enough for a sanitizer build pushing megabytes through 128-byte reads; a program that
// is still waiting after it is taken to hang.
inline constexpr std::chrono::milliseconds kDefaultTimeout{30000};

// How long a test lets a program run to show that it keeps waiting for input: a program that
// wrongly goes on ends or writes within microseconds, far inside this.
inline constexpr std::chrono::milliseconds kSettleTime{250};

struct InputSetup {
  enum class Kind {
    Pipe,        // bytes through a pipe; its writing end is the session's
    File,        // bytes in a regular file opened for reading
    Closed,      // no descriptor 0
    WriteOnly,   // a descriptor opened for writing only: every read fails with EBADF
    Directory,   // a directory: every read fails with EISDIR
    NullDevice,  // /dev/null: the end of the stream at once
    Terminal,    // the slave side of the session's pseudo-terminal
    Descriptor,  // a descriptor the test made (a socket, say), given as it stands
  };

  Kind kind = Kind::Pipe;
  std::string bytes;         // Pipe: sent first; File: the file's contents
  bool keepOpen = false;     // Pipe: the writing end stays open until Session::CloseInput
  bool nonBlocking = false;  // Pipe: the program's end is non-blocking
  int descriptor = -1;       // Descriptor: stays the test's; the program gets a duplicate

  // A pipe that delivers `bytes` and then the end of the stream.
  static InputSetup Bytes(std::string bytes);
  // A pipe that delivers `bytes` and stays open: more follows through Session::Send.
  static InputSetup Interactive(std::string bytes = {});
  // A non-blocking pipe that stays open; data arrives through Session::Send.
  static InputSetup NonBlocking();
  static InputSetup FromFile(std::string bytes);
  static InputSetup Of(Kind kind);
  static InputSetup FromDescriptor(int descriptor);
};

struct OutputSetup {
  enum class Kind {
    Pipe,          // a pipe read by the session: the bytes are captured
    Closed,        // no descriptor
    NullDevice,    // /dev/null: a character device that takes everything
    FullDevice,    // /dev/full: a character device on which every write fails with ENOSPC
    ReaderGone,    // a pipe whose reading end is closed before the program starts: EPIPE
    Terminal,      // the slave side of the session's pseudo-terminal (standard output only)
    SameAsOutput,  // standard error only: the very pipe of standard output
    File,          // a regular file, empty at the start: its bytes are read when the program ends
  };

  Kind kind = Kind::Pipe;

  static OutputSetup Captured() { return {}; }
  static OutputSetup Of(Kind kind) { return {kind}; }
};

struct ProcessSetup {
  std::vector<std::string> arguments;
  InputSetup input = InputSetup::Bytes({});
  OutputSetup output = OutputSetup::Captured();
  OutputSetup error = OutputSetup::Captured();
  std::chrono::milliseconds timeout = kDefaultTimeout;
  // With standard input on the terminal: the program gets its own session with that terminal
  // as its controlling terminal, as a program started from a shell window has.
  bool controllingTerminal = true;
  // A limit on the size of the files the program writes (RLIMIT_FSIZE, as `ulimit -f` sets it).
  std::optional<std::size_t> fileSizeLimit;
  // A copy of a program under test (under another name, in another folder): it too is run
  // through the wrapper command.
  bool copyOfProgram = false;

  // Standard input as given, standard output and error captured.
  static ProcessSetup WithInput(InputSetup input);
  // A command with arguments, its input empty, both output streams captured.
  static ProcessSetup WithArguments(std::vector<std::string> arguments);
  // Standard input from a file holding `input`, standard output and error into files.
  static ProcessSetup ThroughFiles(std::string input);
  // Standard input and output on one pseudo-terminal in raw mode (no echo, no line-end
  // translation), standard error on a pipe.
  static ProcessSetup OnTerminal();
};

struct ProcessResult {
  std::string out;      // every byte the program wrote to standard output (pipe or terminal)
  std::string err;      // every byte it wrote to standard error
  bool exited = false;  // ended through exit, not a signal
  int exitCode = -1;
  int signal = 0;         // the signal that ended it, 0 if none
  bool timedOut = false;  // killed by the session after its timeout
  // For file input: the bytes of the file after its read position when the program ended.
  std::optional<std::string> unreadInput;

  // True when the program ended by itself with `code`.
  bool ExitedWith(int code) const { return exited && !timedOut && exitCode == code; }
  // How the program ended and what it wrote, for a failure message.
  std::string Describe() const;
};

// One running program. Its streams are served (input sent, output read) whenever the test
// waits on the session, so that a program never blocks on a full pipe.
class Session {
 public:
  Session(std::string path, ProcessSetup setup);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Queues bytes for the program's standard input (pipe or terminal); they go out while the
  // session waits.
  void Send(std::string_view bytes);
  // Closes the input pipe once everything queued has gone out: the program meets the end of
  // its input.
  void CloseInput();
  // Closes the reading end of the output pipe: the program's next write to it fails with EPIPE.
  void CloseOutputReader();
  // Closes the master side of the terminal, which hangs the terminal up.
  void HangUpTerminal();

  // Waits until standard output has received at least as many bytes as `expected` (or the
  // program has ended, or the timeout). True when what it has received is exactly `expected`.
  bool WaitForOutput(std::string_view expected);
  // Serves the streams for `period`. True when the program is still running afterwards.
  bool RunningAfter(std::chrono::milliseconds period);
  // True when the program has not ended yet (looks without waiting).
  bool Running();
  // Waits until the program ends (killing it at the timeout), reads the rest of its output and
  // returns how it ended and everything it wrote.
  ProcessResult Finish();

  const std::string& Output() const { return result_.out; }
  const std::string& Error() const { return result_.err; }
  std::string Describe() const { return result_.Describe(); }

 private:
  using Deadline = std::chrono::steady_clock::time_point;

  void Start();
  // Serves the streams once, waiting at most until `deadline` for something to happen.
  void ServeOnce(Deadline deadline);
  void Reap(bool wait);
  bool SendPending(int descriptor);
  bool ReadAvailable(int& descriptor, std::string& into);
  Deadline FromNow(std::chrono::milliseconds period) const;

  std::string path_;
  ProcessSetup setup_;
  pid_t pid_ = -1;
  bool ended_ = false;
  ProcessResult result_;

  bool Sending() const;

  std::string pending_;   // queued for standard input
  std::size_t sent_ = 0;  // how much of it has gone out
  bool closeInputWhenSent_ = false;
  int inputWriter_ = -1;   // the session's end of the input pipe
  int outputReader_ = -1;  // the session's end of the output pipe
  int errorReader_ = -1;   // the session's end of the error pipe
  int terminal_ = -1;      // the master side of the pseudo-terminal
  int inputFile_ = -1;     // a file given as input, to find its read position at the end
  int outputFile_ = -1;    // a file given as standard output, read at the end
  int errorFile_ = -1;     // a file given as standard error, read at the end
  bool outputOnTerminal_ = false;
  bool inputOnTerminal_ = false;
};

// The environment variable that names a command to run each program under test with, such as
// "valgrind --error-exitcode=42 -q": its blank-separated words come before the program's path.
inline constexpr const char* kProgramWrapperVariable = "E2E_PROGRAM_WRAPPER";
// True when the programs under test run under that command; tests that cannot (an address-space
// limit, a preloaded library) skip then.
bool ProgramsRunWrapped();

// Runs the program to its end with `setup` and returns how it ended and what it wrote.
ProcessResult RunProgram(const std::string& path, ProcessSetup setup);

// The path of `name` in the directories of PATH, or nothing.
std::optional<std::string> FindInPath(std::string_view name);

using console_test::Escaped;

// Compares two byte strings; on a difference says where the first one is, without printing
// megabytes.
::testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected);

}  // namespace e2e
