// The fatal-end cleanup on POSIX systems: signal handlers, the terminal's termios modes, and the
// removal of a temporary file by name after checking its device and inode.
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <vector>

#include "common/fatal_signals.h"
#include "common/fatal_signals_platform.h"

namespace pq35 {
namespace {

// The signals whose default action ends the process and that a handler can catch; the
// real-time signals (which end it too) are added at run time, as their numbers are not fixed.
// SIGPIPE and SIGXFSZ are ignored instead, SIGKILL and SIGSTOP cannot be caught.
constexpr int FixedFatalSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// What the handlers need besides the shared cleanup: the dispositions they hand back to before
// the signal ends the process, and the terminal's modes. Filled before any handler is installed.
struct SignalState {
  std::array<struct sigaction, NSIG> previous{};
  sigset_t handled{};      // the signals given the handler below
  sigset_t beforeDefer{};  // the signal mask before the outermost deferFatalSignals
  int deferDepth = 0;
  termios savedModes{};
  volatile sig_atomic_t modesSaved = 0;
};
SignalState signalState;

std::vector<int> fatalSignals() {
  std::vector<int> signals(std::begin(FixedFatalSignals), std::end(FixedFatalSignals));
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
    signals.push_back(number);
  }
  return signals;
}

// A fault raised by the processor at an instruction, which comes back when the instruction runs
// again, as opposed to a signal sent by a process.
bool isFaultAtInstruction(int number, const siginfo_t* info) {
  const bool fault = number == SIGSEGV || number == SIGBUS || number == SIGILL || number == SIGFPE;
  return fault && info != nullptr && info->si_code > 0;
}

// Only async-signal-safe calls in here.
extern "C" void endByFatalSignal(int number, siginfo_t* info, void*) {
  cleanUpBeforeFatalEnd();
  // Ctrl-C ends the run, not whatever started it: a plain exit with the status a shell shows for
  // it, so that a script goes on after the run.
  if (number == SIGINT) {
    ::_exit(130);
  }
  // What was there before takes over: the default action (or, in a test build, a sanitizer's
  // report).
  ::sigaction(number, &signalState.previous[static_cast<std::size_t>(number)], nullptr);
  if (isFaultAtInstruction(number, info)) {
    return;  // the instruction runs again and faults again, now under the previous disposition
  }
  sigset_t only;
  ::sigemptyset(&only);
  ::sigaddset(&only, number);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(number);
  // The previous disposition was a handler that returned: end as the default action would.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  ::sigemptyset(&fallback.sa_mask);
  ::sigaction(number, &fallback, nullptr);
  ::raise(number);
  ::_exit(128 + number);
}

void ignore(int number) {
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  ::sigemptyset(&ignored.sa_mask);
  ::sigaction(number, &ignored, nullptr);
}

}  // namespace

void installFatalSignalHandlers() {
  ignore(SIGXFSZ);
  ignore(SIGPIPE);
  const std::vector<int> signals = fatalSignals();
  struct sigaction handler {};
  handler.sa_sigaction = endByFatalSignal;
  handler.sa_flags = SA_SIGINFO;
  // A second fatal signal waits until the first has cleaned up; it then dies with the process.
  ::sigemptyset(&handler.sa_mask);
  for (int number : signals) {
    ::sigaddset(&handler.sa_mask, number);
  }
  signalState.handled = handler.sa_mask;
  // Each handler is installed by the call that also gives the disposition it replaces, one call
  // a signal. A signal ignored by whoever started the run (nohup, say) stays ignored: its
  // disposition is put back at once, and as the signals wait meanwhile, none can reach the
  // handler in between (a signal that came is dropped when SIG_IGN is set back).
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &signalState.handled, &before);
  for (int number : signals) {
    struct sigaction& previous = signalState.previous[static_cast<std::size_t>(number)];
    if (::sigaction(number, &handler, &previous) == 0 && previous.sa_handler == SIG_IGN) {
      ::sigaction(number, &previous, nullptr);
    }
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

void deferFatalSignals() {
  if (signalState.deferDepth++ == 0) {
    ::sigprocmask(SIG_BLOCK, &signalState.handled, &signalState.beforeDefer);
  }
}

void allowFatalSignals() {
  if (signalState.deferDepth > 0 && --signalState.deferDepth == 0) {
    ::sigprocmask(SIG_SETMASK, &signalState.beforeDefer, nullptr);
  }
}

bool saveTerminalModes() {
  signalState.modesSaved = 0;
  if (::tcgetattr(STDIN_FILENO, &signalState.savedModes) != 0) {
    return false;
  }
  signalState.modesSaved = 1;
  return true;
}

namespace platform {

namespace {

void writeWhole(int descriptor, const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t written = ::write(descriptor, bytes, length);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

}  // namespace

void writeToStandardOutput(const char* bytes, std::size_t length) {
  writeWhole(STDOUT_FILENO, bytes, length);
}

void writeToStandardError(const char* bytes, std::size_t length) {
  writeWhole(STDERR_FILENO, bytes, length);
}

void restoreSavedTerminalModes() {
  if (signalState.modesSaved) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &signalState.savedModes);
  }
}

void removeIfStillTheFile(const char* path, FileIdentity identity) {
  struct stat status {};
  if (::lstat(path, &status) == 0 && static_cast<std::uint64_t>(status.st_dev) == identity.device &&
      static_cast<std::uint64_t>(status.st_ino) == identity.inode) {
    ::unlink(path);
  }
}

}  // namespace platform
}  // namespace pq35
