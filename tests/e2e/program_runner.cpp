/*
 * Starts a child process with prepared descriptors 0, 1 and 2, carries its input and output, and
 * records how it ended. A ProcessSetup, filled by the small factory functions, is turned into
 * pipes, files or a pseudo-terminal by Session::Start, which then forks. No background thread
 * serves the streams: the waiting methods call ServeOnce in a loop against a deadline, and each
 * call sends queued input, collects output and may look for the child's end. A descriptor member
 * of -1 means that the stream is absent or finished, and the loops use this to know when to stop.
 * Finish drains what is left and returns the collected result.
 */
#include "tests/e2e/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "tests/e2e/programs.h"

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// How often a waiting session looks whether the program has ended.
constexpr std::chrono::milliseconds kReapInterval{5};
// How long the output pipes are read after the program has ended: only a descendant holding
// them open could keep them from reaching their end.
constexpr std::chrono::milliseconds kDrainLimit{5000};
// Descriptors closed in the child where close_range is not available.
constexpr int kDescriptorScanLimit = 4096;
constexpr std::size_t kReadChunk = 65536;

// A write to a pipe the program has stopped reading must fail with EPIPE in the session, not
// end the test process. The program itself gets the default disposition back before exec.
void IgnoreBrokenPipesInTests() {
  // The initialiser of a static local runs once, so the first session sets the disposition and
  // later sessions leave it alone.
  static const bool done = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)done;
}

// After a failed open the -1 is passed on as a source, which ExecChild turns into a closed stream;
// the test has a recorded failure but still runs on.
int OpenOrFail(const char* path, int flags) {
  const int descriptor = ::open(path, flags | O_CLOEXEC);
  if (descriptor < 0) {
    ADD_FAILURE() << "cannot open " << path << ": " << std::strerror(errno);
  }
  return descriptor;
}

// F_SETFL replaces the status flags as a whole, so the present ones are read first and kept. The
// two ends of a pipe have separate flags, so a non-blocking end here leaves the program's end
// blocking.
void SetNonBlocking(int descriptor) {
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
}

// Storing -1 makes a second call harmless and keeps a number the system has since reused from
// being closed by mistake.
void CloseIfOpen(int& descriptor) {
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
}

// The bytes of a file from `position` to its end.
std::string FileBytesFrom(int descriptor, off_t position) {
  std::string bytes;
  char chunk[kReadChunk];
  ssize_t got;
  // pread leaves the file position alone, which the child's descriptor shares. A read error stops
  // the loop like the end of the file, with the bytes gathered so far returned.
  while ((got = ::pread(descriptor, chunk, sizeof chunk, position)) > 0) {
    bytes.append(chunk, static_cast<std::size_t>(got));
    position += got;
  }
  return bytes;
}

// A regular file holding `bytes`, already unlinked, positioned at its start.
int TemporaryFile(const std::string& bytes) {
  const char* directory = std::getenv("TMPDIR");
  std::string pattern = std::string(directory != nullptr ? directory : "/tmp") + "/e2e-XXXXXX";
  // mkostemp writes the chosen name over the X's in place, so the pattern has to be writable, and
  // the unlink below then removes the right name.
  const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor < 0) {
    ADD_FAILURE() << "cannot make a file in " << pattern << ": " << std::strerror(errno);
    return -1;
  }
  ::unlink(pattern.c_str());
  // A write may take part of the data: if 4 of 10 bytes go out, the next call offers the remaining
  // 6. The position is then at the end and has to be rewound, because the child's duplicate starts
  // reading from the same position.
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (put <= 0) {
      ADD_FAILURE() << "cannot write the input file: " << std::strerror(errno);
      break;
    }
    written += static_cast<std::size_t>(put);
  }
  ::lseek(descriptor, 0, SEEK_SET);
  return descriptor;
}

void CloseDescriptorsFrom(int first) {
#if defined(SYS_close_range)
  // When the kernel refuses the call, control falls through to the loop, which closes the
  // descriptors one by one up to the scan limit.
  if (::syscall(SYS_close_range, first, ~0U, 0) == 0) return;
#endif
  for (int descriptor = first; descriptor < kDescriptorScanLimit; ++descriptor) {
    ::close(descriptor);
  }
}

// In the child between fork and exec: only async-signal-safe calls. `sources` are the
// descriptors that become 0, 1 and 2 (-1: the stream stays closed). They may themselves be
// among 0 to 2 when the test process runs without standard streams, so all are first moved
// above 2.
[[noreturn]] void ExecChild(const char* path, char* const* argv, const int (&sources)[3],
                            bool newSession, bool controllingTerminal,
                            std::optional<std::size_t> fileSizeLimit) {
  // This has to come before TIOCSCTTY below, since a terminal can be acquired as controlling
  // terminal only by a session leader.
  if (newSession) ::setsid();
  if (fileSizeLimit) {
    // Soft and hard limit are set alike, so an ordinary program cannot raise its own limit again.
    // Exit code 126 tells a failure here from a failed exec, which gives 127.
    const rlimit limit{static_cast<rlim_t>(*fileSizeLimit), static_cast<rlim_t>(*fileSizeLimit)};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
  }
  int moved[3];
  for (int stream = 0; stream < 3; ++stream) {
    // F_DUPFD picks the lowest free number from 3 up. With sources {1, 0, -1}, a direct dup2 of 1
    // onto 0 would destroy the old 0 before it was copied to 1; copies above 2 avoid that. The
    // copies do not inherit the close-on-exec flag.
    moved[stream] = sources[stream] >= 0 ? ::fcntl(sources[stream], F_DUPFD, 3) : -1;
  }
  for (int stream = 0; stream < 3; ++stream) {
    if (moved[stream] >= 0) {
      ::dup2(moved[stream], stream);
    } else {
      ::close(stream);
    }
  }
  // Descriptor 0 is the terminal only after the dup2 loop, so this cannot move up.
  if (controllingTerminal) ::ioctl(0, TIOCSCTTY, 0);
  // Also removes the copies in `moved`, which would otherwise survive exec and give the program
  // extra descriptors that hold pipes open.
  CloseDescriptorsFrom(3);
  // A signal ignored by the test process (SIGPIPE by the session, SIGHUP under nohup, SIGINT
  // in a background job) would stay ignored across exec: the program gets every default back.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  // The call fails for signals whose action cannot be changed, such as SIGKILL, and that result is
  // deliberately ignored.
  for (int number = 1; number < NSIG; ++number) ::sigaction(number, &action, nullptr);
  // The signal mask survives exec too; without emptying it, a signal blocked in the test process
  // would stay blocked in the program.
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execv(path, argv);
  ::_exit(127);
}

// The programs under test, as opposed to tools a test runs (addr2line, a shell).
bool IsProgramUnderTest(const std::string& path) {
  // The comparison is of whole path strings, so a copy in another folder does not match; such a
  // run relies on copyOfProgram.
  for (const char* name : {"greetecho", "greetrelay", "spherevar", "sphereret", "meancalc"}) {
    if (ProgramPath(name) == path) return true;
  }
  return false;
}

// The words of E2E_PROGRAM_WRAPPER (a checker with its options, such as valgrind) that come
// before the path of a program under test or a copy of one; none for other commands or without
// the variable.
std::vector<std::string> WrapperWords(const std::string& path, bool copyOfProgram) {
  std::vector<std::string> words;
  const char* wrapper = std::getenv(kProgramWrapperVariable);
  if (wrapper == nullptr || !(copyOfProgram || IsProgramUnderTest(path))) return words;
  std::string_view rest = wrapper;
  // Splits at single blanks and skips empty words: "tool  -q" gives "tool", then an empty piece at
  // blank 0, then "-q". Quotes have no special meaning, so an option cannot contain a blank.
  while (!rest.empty()) {
    const std::size_t blank = rest.find(' ');
    if (blank != 0) words.emplace_back(rest.substr(0, blank));
    rest = blank == std::string_view::npos ? "" : rest.substr(blank + 1);
  }
  // execv does not search PATH, so a bare command name is resolved here. If it is not found the
  // name stays as it is, and execv takes it relative to the current directory.
  if (!words.empty() && words.front().find('/') == std::string::npos) {
    if (const std::optional<std::string> found = FindInPath(words.front())) words.front() = *found;
  }
  return words;
}

}  // namespace

bool ProgramsRunWrapped() {
  const char* wrapper = std::getenv(kProgramWrapperVariable);
  return wrapper != nullptr && wrapper[0] != '\0';
}

InputSetup InputSetup::Bytes(std::string bytes) {
  InputSetup setup;
  setup.bytes = std::move(bytes);
  return setup;
}

InputSetup InputSetup::Interactive(std::string bytes) {
  InputSetup setup = Bytes(std::move(bytes));
  setup.keepOpen = true;
  return setup;
}

// Staying open matters here: with no data yet, the program's read fails with EAGAIN, whereas a
// closed writing end would show it the end of the stream.
InputSetup InputSetup::NonBlocking() {
  InputSetup setup = Interactive();
  setup.nonBlocking = true;
  return setup;
}

InputSetup InputSetup::FromFile(std::string bytes) {
  InputSetup setup = Bytes(std::move(bytes));
  setup.kind = Kind::File;
  return setup;
}

InputSetup InputSetup::Of(Kind kind) {
  InputSetup setup;
  setup.kind = kind;
  return setup;
}

InputSetup InputSetup::FromDescriptor(int descriptor) {
  InputSetup setup = Of(Kind::Descriptor);
  setup.descriptor = descriptor;
  return setup;
}

ProcessSetup ProcessSetup::WithInput(InputSetup input) {
  ProcessSetup setup;
  setup.input = std::move(input);
  return setup;
}

ProcessSetup ProcessSetup::WithArguments(std::vector<std::string> arguments) {
  ProcessSetup setup;
  setup.arguments = std::move(arguments);
  return setup;
}

// With files there is no reader to serve, so Output() and Error() stay empty until Finish reads
// the files back; WaitForOutput cannot follow such a run.
ProcessSetup ProcessSetup::ThroughFiles(std::string input) {
  ProcessSetup setup = WithInput(InputSetup::FromFile(std::move(input)));
  setup.output = OutputSetup::Of(OutputSetup::Kind::File);
  setup.error = OutputSetup::Of(OutputSetup::Kind::File);
  return setup;
}

ProcessSetup ProcessSetup::OnTerminal() {
  ProcessSetup setup;
  setup.input = InputSetup::Of(InputSetup::Kind::Terminal);
  setup.output = OutputSetup::Of(OutputSetup::Kind::Terminal);
  return setup;
}

std::string ProcessResult::Describe() const {
  std::string text;
  // Tested first because a program killed at the timeout also has its signal recorded by Reap and
  // would otherwise be described as ended by signal 9.
  if (timedOut) {
    text = "did not end within the timeout and was killed";
  } else if (exited) {
    text = "exit code " + std::to_string(exitCode);
  } else if (signal != 0) {
    text = "ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
  } else {
    text = "still running";
  }
  text += "\nstandard output, " + std::to_string(out.size()) + " bytes: \"" + Escaped(out) + "\"";
  text += "\nstandard error, " + std::to_string(err.size()) + " bytes: \"" + Escaped(err) + "\"";
  return text;
}

Session::Session(std::string path, ProcessSetup setup)
    : path_(std::move(path)), setup_(std::move(setup)) {
  Start();
}

Session::~Session() {
  // Covers a session dropped without Finish. The kill comes before the blocking Reap, which could
  // otherwise wait forever, and the ended_ test keeps a reaped process number from being
  // signalled.
  if (pid_ > 0 && !ended_) {
    ::kill(pid_, SIGKILL);
    Reap(true);
  }
  CloseIfOpen(inputWriter_);
  CloseIfOpen(outputReader_);
  CloseIfOpen(errorReader_);
  CloseIfOpen(terminal_);
  CloseIfOpen(inputFile_);
  CloseIfOpen(outputFile_);
  CloseIfOpen(errorFile_);
}

void Session::Start() {
  IgnoreBrokenPipesInTests();
  // Checked in the parent so that a missing program gives a clear message instead of exit code 127
  // from the child. Setting ended_ makes the later waits return without a process.
  if (::access(path_.c_str(), X_OK) != 0) {
    ADD_FAILURE() << "no program at " << path_ << ": " << std::strerror(errno);
    ended_ = true;
    return;
  }

  using InKind = InputSetup::Kind;
  using OutKind = OutputSetup::Kind;
  inputOnTerminal_ = setup_.input.kind == InKind::Terminal;
  outputOnTerminal_ = setup_.output.kind == OutKind::Terminal;
  const bool errorOnTerminal = setup_.error.kind == OutKind::Terminal;

  // One terminal serves every stream that asks for it; its slave side is entered in childOnly
  // once, however many of the three streams use it.
  int terminalSlave = -1;
  if (inputOnTerminal_ || outputOnTerminal_ || errorOnTerminal) {
    if (::openpty(&terminal_, &terminalSlave, nullptr, nullptr, nullptr) != 0) {
      ADD_FAILURE() << "openpty: " << std::strerror(errno);
      ended_ = true;
      return;
    }
    // Raw: no echo of what the test sends, no CR LF for LF, no line editing.
    termios mode{};
    ::tcgetattr(terminalSlave, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(terminalSlave, TCSANOW, &mode);
    ::fcntl(terminal_, F_SETFD, FD_CLOEXEC);
    ::fcntl(terminalSlave, F_SETFD, FD_CLOEXEC);
    SetNonBlocking(terminal_);
  }

  // The descriptors that become the program's 0, 1 and 2, and those of them the session
  // closes once the child has its copies.
  int sources[3] = {-1, -1, -1};
  // These must be closed in the parent after the fork. If it kept the writing end of an output
  // pipe, the reader would never meet the end of the stream and Finish would wait out kDrainLimit.
  std::vector<int> childOnly;
  if (terminalSlave >= 0) childOnly.push_back(terminalSlave);
  auto own = [&childOnly](int descriptor) {
    if (descriptor >= 0) childOnly.push_back(descriptor);
    return descriptor;
  };

  switch (setup_.input.kind) {
    case InKind::Pipe: {
      int ends[2] = {-1, -1};
      if (::pipe2(ends, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe: " << std::strerror(errno);
      sources[0] = own(ends[0]);
      inputWriter_ = ends[1];
      // Were this end blocking, a large input could stall the session in write while the program
      // stalls on a full output pipe, each waiting for the other.
      SetNonBlocking(inputWriter_);
      if (setup_.input.nonBlocking) SetNonBlocking(ends[0]);
      pending_ = setup_.input.bytes;
      closeInputWhenSent_ = !setup_.input.keepOpen;
      break;
    }
    case InKind::File:
      inputFile_ = TemporaryFile(setup_.input.bytes);
      // Not passed through own(): the session keeps this descriptor because it shares its file
      // position with the child's, which Finish uses to find the unread input.
      sources[0] = inputFile_;
      break;
    case InKind::Closed:
      break;
    case InKind::WriteOnly:
      sources[0] = own(OpenOrFail("/dev/null", O_WRONLY));
      break;
    case InKind::Directory:
      sources[0] = own(OpenOrFail("/", O_RDONLY | O_DIRECTORY));
      break;
    case InKind::NullDevice:
      sources[0] = own(OpenOrFail("/dev/null", O_RDONLY));
      break;
    case InKind::Terminal:
      sources[0] = terminalSlave;
      break;
    case InKind::Descriptor:
      sources[0] = setup_.input.descriptor;
      break;
  }

  // Sets `reader` or `file` just for the kinds the session reads back; for the others the member
  // stays -1 and is skipped when serving and draining.
  auto outputSource = [&](const OutputSetup& output, int& reader, int& file) -> int {
    switch (output.kind) {
      case OutKind::Pipe:
      case OutKind::ReaderGone: {
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe: " << std::strerror(errno);
        if (output.kind == OutKind::ReaderGone) {
          ::close(ends[0]);
        } else {
          reader = ends[0];
          SetNonBlocking(reader);
        }
        return own(ends[1]);
      }
      case OutKind::Closed:
        return -1;
      case OutKind::NullDevice:
        return own(OpenOrFail("/dev/null", O_WRONLY));
      case OutKind::FullDevice:
        return own(OpenOrFail("/dev/full", O_WRONLY));
      case OutKind::Terminal:
        return terminalSlave;
      case OutKind::SameAsOutput:
        // Depends on sources[1] being filled first, so output has to be set up before error. It
        // bypasses own() because the descriptor has been registered where needed, and a second
        // entry would close it twice. Both streams then end up in result_.out.
        return sources[1];
      case OutKind::File:
        file = TemporaryFile("");
        return file;
    }
    return -1;
  };
  if (setup_.output.kind == OutKind::SameAsOutput) {
    ADD_FAILURE() << "standard output cannot be the same as itself";
  }
  sources[1] = outputSource(setup_.output, outputReader_, outputFile_);
  sources[2] = outputSource(setup_.error, errorReader_, errorFile_);

  std::vector<std::string> words = WrapperWords(path_, setup_.copyOfProgram);
  words.push_back(path_);
  words.insert(words.end(), setup_.arguments.begin(), setup_.arguments.end());
  // The pointers are taken once `words` is complete, since a later insertion could move the
  // strings and leave them dangling. Building the array before the fork also spares the child from
  // allocating memory.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // Tied to input on the terminal because ExecChild issues TIOCSCTTY on descriptor 0.
  const bool newSession = inputOnTerminal_ && setup_.controllingTerminal;
  pid_ = ::fork();
  if (pid_ == 0) {
    ExecChild(words.front().c_str(), argv.data(), sources, newSession, newSession,
              setup_.fileSizeLimit);
  }
  // With ended_ set the waits return at once, and closing childOnly below lets the output pipes
  // reach their end.
  if (pid_ < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    ended_ = true;
  }
  for (int descriptor : childOnly) ::close(descriptor);
}

Session::Deadline Session::FromNow(std::chrono::milliseconds period) const {
  return Clock::now() + period;
}

// Writes nothing itself: a program waiting for these bytes gets them when the test next calls a
// method that serves the streams.
void Session::Send(std::string_view bytes) { pending_.append(bytes); }

bool Session::Sending() const { return sent_ < pending_.size(); }

// The deadline is already reached, so this serves one round without waiting. With an empty queue
// the pipe closes now; otherwise a later round closes it after the last byte.
void Session::CloseInput() {
  EXPECT_EQ(setup_.input.kind, InputSetup::Kind::Pipe) << "standard input is not a pipe";
  closeInputWhenSent_ = true;
  ServeOnce(Clock::now());
}

void Session::CloseOutputReader() {
  EXPECT_EQ(setup_.output.kind, OutputSetup::Kind::Pipe) << "standard output is not a pipe";
  // Takes what has already arrived, so that closing the reader does not lose it. ReadAvailable may
  // close the descriptor itself, which the next line tolerates.
  if (outputReader_ >= 0) ReadAvailable(outputReader_, result_.out);
  CloseIfOpen(outputReader_);
}

void Session::HangUpTerminal() {
  EXPECT_TRUE(inputOnTerminal_ || outputOnTerminal_) << "the session has no terminal";
  if (terminal_ >= 0) ReadAvailable(terminal_, result_.out);
  CloseIfOpen(terminal_);
}

// Returns true while the descriptor is still usable, whether the queue is empty or the pipe is
// merely full. If the pipe takes 65536 of 100000 bytes, sent_ stays at 65536 and the next round
// offers the remaining 34464. False means the write failed and the queue was dropped.
bool Session::SendPending(int descriptor) {
  while (sent_ < pending_.size()) {
    const ssize_t put = ::write(descriptor, pending_.data() + sent_, pending_.size() - sent_);
    if (put > 0) {
      sent_ += static_cast<std::size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    // The program no longer reads: the rest is never delivered.
    pending_.clear();
    sent_ = 0;
    return false;
  }
  pending_.clear();
  sent_ = 0;
  return true;
}

// Reads until nothing is left for now, so the descriptor must be non-blocking or this would hang.
// At the end of the stream it closes the caller's own member through the reference and returns
// false; ServeOnce detects the -1.
bool Session::ReadAvailable(int& descriptor, std::string& into) {
  char chunk[kReadChunk];
  for (;;) {
    const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
    if (got > 0) {
      into.append(chunk, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    // The end of the pipe, or EIO on the master once no slave descriptor is left.
    CloseIfOpen(descriptor);
    return false;
  }
}

void Session::ServeOnce(Deadline deadline) {
  // Needed before the poll because an empty queue is not watched for writing: with no input bytes,
  // no event would ever lead to the close, and the program would wait for its end of input.
  if (inputWriter_ >= 0 && !Sending() && closeInputWhenSent_) CloseIfOpen(inputWriter_);

  pollfd entries[4];
  // Pointers to the members rather than copies of the numbers: their addresses tell the streams
  // apart, and a member set to -1 during the round is seen afterwards.
  int* owners[4];
  nfds_t count = 0;
  auto watch = [&](int& descriptor, short events) {
    // An idle input pipe is left out entirely, since an empty pipe is writable at once and poll
    // reports errors even when no event is requested.
    if (descriptor < 0 || events == 0) return;
    entries[count] = {descriptor, events, 0};
    owners[count++] = &descriptor;
  };
  const bool sending = Sending();
  watch(inputWriter_, sending ? POLLOUT : 0);
  watch(terminal_, static_cast<short>(POLLIN | (sending && inputOnTerminal_ ? POLLOUT : 0)));
  watch(outputReader_, POLLIN);
  watch(errorReader_, POLLIN);

  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // The wait is capped because the child's end is not itself a poll event: 30 s left gives 5 ms, 3
  // ms left gives 3 ms, and a passed deadline gives 0, a plain look.
  const int wait =
      static_cast<int>(std::clamp(left, std::chrono::milliseconds{0}, kReapInterval).count());
  const int ready = ::poll(entries, count, wait);
  if (ready > 0) {
    for (nfds_t index = 0; index < count; ++index) {
      int& descriptor = *owners[index];
      const short events = entries[index].revents;
      if (events == 0 || descriptor < 0) continue;
      // A failed write closes the input pipe but not the terminal, which may still hold output to
      // read.
      if ((events & POLLOUT) != 0 && !SendPending(descriptor) && &descriptor == &inputWriter_) {
        CloseIfOpen(inputWriter_);
        continue;
      }
      // POLLHUP leads to a read as well, because bytes can remain buffered after the last writer
      // has gone. What comes from the terminal goes to `out`, including standard error if that is
      // on the terminal too.
      if ((events & (POLLIN | POLLHUP | POLLERR)) != 0 && &descriptor != &inputWriter_) {
        ReadAvailable(descriptor, &descriptor == &errorReader_ ? result_.err : result_.out);
      } else if ((events & (POLLHUP | POLLERR)) != 0) {
        // The program's end of the input pipe is closed.
        pending_.clear();
        sent_ = 0;
        CloseIfOpen(inputWriter_);
      }
    }
  }
  // Repeated so that the program meets the end of its input in the same round in which the last
  // byte went out.
  if (inputWriter_ >= 0 && !Sending() && closeInputWhenSent_) CloseIfOpen(inputWriter_);
  // While data flows the program is alive; it is looked for when the streams fall quiet or
  // one of them reaches its end.
  const bool streamEnded =
      std::any_of(owners, owners + count, [](int* owner) { return *owner < 0; });
  if (ready <= 0 || streamEnded) Reap(false);
}

// Records the end once: after a successful waitpid the number no longer belongs to this child, so
// later calls return early. With `wait` false, a result of 0 means it is still running and nothing
// changes.
void Session::Reap(bool wait) {
  if (ended_ || pid_ <= 0) return;
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got != pid_) return;
  ended_ = true;
  if (WIFEXITED(status)) {
    result_.exited = true;
    result_.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result_.signal = WTERMSIG(status);
  }
}

// Waiting goes by length, the verdict by content: for "ok>" it goes on after "ok", and returns
// false at once for "no>" or "ok>x". Extra bytes that arrive after the return are not noticed, and
// an empty `expected` is judged without serving the streams.
bool Session::WaitForOutput(std::string_view expected) {
  const Deadline deadline = FromNow(setup_.timeout);
  while (result_.out.size() < expected.size() && Clock::now() < deadline) {
    const bool outputOpen = outputOnTerminal_ ? terminal_ >= 0 : outputReader_ >= 0;
    // An ended program may have left bytes in the pipe, so the loop stops early only when the
    // stream is closed as well.
    if (ended_ && !outputOpen) break;
    ServeOnce(deadline);
  }
  return result_.out == expected;
}

bool Session::RunningAfter(std::chrono::milliseconds period) {
  const Deadline deadline = FromNow(period);
  while (!ended_ && Clock::now() < deadline) ServeOnce(deadline);
  return !ended_;
}

// Does not serve the streams, so calling this in a loop would not free a program blocked on a full
// pipe.
bool Session::Running() {
  Reap(false);
  return !ended_;
}

ProcessResult Session::Finish() {
  // The timeout counts from this call, not from the start of the program or from an earlier wait.
  const Deadline deadline = FromNow(setup_.timeout);
  while (!ended_ && Clock::now() < deadline) ServeOnce(deadline);
  if (!ended_) {
    ::kill(pid_, SIGKILL);
    Reap(true);
    result_.timedOut = true;
  }
  // Whatever the program wrote before it ended is still in the pipes and the terminal.
  const Deadline drained = FromNow(kDrainLimit);
  // ServeOnce sets each descriptor to -1 at its end of stream, so this normally finishes long
  // before the limit.
  while ((outputReader_ >= 0 || errorReader_ >= 0 || terminal_ >= 0) && Clock::now() < drained) {
    ServeOnce(drained);
  }
  CloseIfOpen(inputWriter_);
  if (inputFile_ >= 0) {
    // Moving by 0 from the current position just reports it. If the program has read 4 bytes of a
    // 10-byte file, the last 6 are returned; bytes it read ahead into its own buffer count as
    // read.
    result_.unreadInput = FileBytesFrom(inputFile_, ::lseek(inputFile_, 0, SEEK_CUR));
  }
  if (outputFile_ >= 0) result_.out = FileBytesFrom(outputFile_, 0);
  if (errorFile_ >= 0) result_.err = FileBytesFrom(errorFile_, 0);
  return result_;
}

// Input that stays open is not closed until the program has ended, so a program that reads to the
// end of its input would run into the timeout here.
ProcessResult RunProgram(const std::string& path, ProcessSetup setup) {
  Session session(path, std::move(setup));
  return session.Finish();
}

std::optional<std::string> FindInPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view directories = path != nullptr ? path : "/usr/bin:/bin";
  while (!directories.empty()) {
    const std::size_t colon = directories.find(':');
    std::string candidate(directories.substr(0, colon));
    directories = colon == std::string_view::npos ? "" : directories.substr(colon + 1);
    // An empty entry in PATH stands for the current directory: "/a::/b" is tried as "/a", "." and
    // "/b".
    if (candidate.empty()) candidate = ".";
    candidate += "/";
    candidate += name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

::testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  // When one string is a prefix of the other, the scan stops at the shorter length, and that is
  // reported as the first difference.
  const std::size_t common = std::min(actual.size(), expected.size());
  std::size_t first = 0;
  while (first < common && actual[first] == expected[first]) ++first;
  constexpr std::size_t kContext = 24;
  // Both excerpts start up to 24 bytes before the difference: at byte 100 they start at 76, at
  // byte 10 they start at 0. The test avoids wrapping the unsigned subtraction.
  const std::size_t from = first > kContext ? first - kContext : 0;
  return ::testing::AssertionFailure()
         << actual.size() << " bytes where " << expected.size() << " were expected; first "
         << "difference at byte " << first << "\n  actual from byte " << from << ": \""
         << Escaped(actual.substr(from), 2 * kContext) << "\"\n  expected from byte " << from
         << ": \"" << Escaped(expected.substr(std::min(from, expected.size())), 2 * kContext)
         << "\"";
}

}  // namespace e2e
