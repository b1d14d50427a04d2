/*
 * Starts a program in a child process with its three standard streams on pipes, feeds it input
 * while collecting both outputs, and reports how it ended and what it used. Everything that
 * allocates memory is prepared before the fork; the child then only rearranges descriptors, sets
 * limits, changes user and executes. The parent serves all pipes from one poll loop, so that
 * neither side waits for ever on a full pipe that the other is not reading. Only after the outputs
 * close or time runs out is the child reaped and its status read.
 */
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/program_runner.h"

namespace pq35::testing {
namespace {

// Close-on-exec removes the child's spare pipe ends when the program starts, while the copies made
// by dup2 stay open. Without it the program would hold the writing end of its own input and never
// see end of file.
void makePipe(int fds[2]) {
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
}

// Every signal back to its default action and none blocked, as a shell starts a program; what
// the test process ignores (SIGPIPE, say) must not be inherited.
void startWithDefaultSignals() {
  for (int number = 1; number < NSIG; ++number) {
    ::signal(number, SIG_DFL);  // fails harmlessly for SIGKILL, SIGSTOP and unused numbers
  }
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Sets the hard limit along with the soft one, so an unprivileged program cannot raise it again.
bool setLimit(int resource, std::size_t bytes) {
  rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  return ::setrlimit(resource, &limit) == 0;
}

// In the child: takes the user, the limits and the descriptors that `options` ask for, then
// starts the program. Only async-signal-safe calls, as after fork in a threaded test.
[[noreturn]] void startChild(const std::filesystem::path& directory, const ProgramOptions& options,
                             const int in[2], const int out[2], const int err[2],
                             const char* program, char* const* argv) {
  if (options.inputClosed) {
    ::close(STDIN_FILENO);
  } else {
    ::dup2(in[0], STDIN_FILENO);
  }
  if (options.outputClosed) {
    ::close(STDOUT_FILENO);
  } else {
    ::dup2(out[1], STDOUT_FILENO);
  }
  ::dup2(err[1], STDERR_FILENO);
  startWithDefaultSignals();
  rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  // Setup failures reach the parent as exit statuses: 125 for a limit or the user, 126 for the
  // directory, 127 when the program cannot be executed.
  if (options.fileSizeLimit && !setLimit(RLIMIT_FSIZE, *options.fileSizeLimit)) {
    ::_exit(125);
  }
  if (options.memoryLimit && !setLimit(RLIMIT_AS, *options.memoryLimit)) {
    ::_exit(125);
  }
  if (options.cpuSecondsLimit > 0) {
    // SIGXCPU at the soft limit; the hard one, a second later, kills whatever ignored it.
    rlimit cpu{static_cast<rlim_t>(options.cpuSecondsLimit),
               static_cast<rlim_t>(options.cpuSecondsLimit + 1)};
    if (::setrlimit(RLIMIT_CPU, &cpu) != 0) {
      ::_exit(125);
    }
  }
  if (options.user) {
    // The user id goes last, because giving up root first would make the two group calls fail.
    if (::setgroups(0, nullptr) != 0 || ::setgid(*options.user) != 0 ||
        ::setuid(*options.user) != 0) {
      ::_exit(125);
    }
  }
  // Entered after the change of user, so that user needs search permission on the directory.
  if (::chdir(directory.c_str()) != 0) {
    ::_exit(126);
  }
  ::execv(program, argv);
  ::_exit(127);
}

}  // namespace

ProgramRun runProgramWithInput(const std::filesystem::path& directory, const std::string& input,
                               const std::vector<std::string>& arguments, int timeoutSeconds) {
  // The other options keep their defaults, including the CPU limit of one second, which a longer
  // timeout does not raise.
  ProgramOptions options;
  options.arguments = arguments;
  options.timeoutSeconds = timeoutSeconds;
  return runProgram(directory, input, options);
}

ProgramRun runProgram(const std::filesystem::path& directory, const std::string& input,
                      const ProgramOptions& options) {
  std::string program = options.binary.empty() ? std::string(PQ35_BINARY) : options.binary.string();
  // execv wants pointers to writable characters, hence the copies. They must not be changed or
  // moved once argv points into them.
  std::vector<std::string> copies = options.arguments;
  std::vector<char*> argv;
  argv.push_back(program.data());
  for (std::string& argument : copies) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  const int timeoutSeconds = options.timeoutSeconds;
  const auto started = std::chrono::steady_clock::now();

  int in[2], out[2], err[2];
  makePipe(in);
  makePipe(out);
  makePipe(err);
  pid_t child = ::fork();
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    startChild(directory, options, in, out, err, program.c_str(), argv.data());
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  if (options.outputUnread) {
    ::close(out[0]);
    // The -1 also makes the loop below treat the output as already closed.
    out[0] = -1;
  }
  ::signal(SIGPIPE, SIG_IGN);

  std::thread watcher;
  if (options.whileRunning) {
    // Runs beside the loop below, so the program's pipes are still served while the callback waits
    // or sends signals.
    watcher = std::thread(options.whileRunning, child);
  }
  ProgramRun run;
  std::size_t written = 0;
  if (input.empty() || options.inputClosed) {
    ::close(in[1]);
    in[1] = -1;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool outOpen = out[0] >= 0, errOpen = true;
  // Ends when both outputs reach end of file, even if some input was never taken. A descendant
  // that inherited an output keeps it open, and the loop then lasts until the deadline.
  while (outOpen || errOpen) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(child, SIGKILL);
      run.timedOut = true;
      break;
    }
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    int count = in[1] >= 0 ? 3 : 2;
    // poll ignores negative descriptors and leaves their revents 0, so a finished stream is
    // skipped without moving the others.
    if (!outOpen)
      fds[0].fd = -1;
    if (!errOpen)
      fds[1].fd = -1;
    if (::poll(fds, static_cast<nfds_t>(count), static_cast<int>(left.count())) < 0) {
      continue;
    }
    char buffer[4096];
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, not just POLLIN: a hang-up without data must be read to get the
      // 0 that marks the stream as ended.
      if (fds[i].revents != 0) {
        ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
        if (got <= 0) {
          (i == 0 ? outOpen : errOpen) = false;
        } else {
          (i == 0 ? run.output : run.errors).append(buffer, static_cast<std::size_t>(got));
        }
      }
    }
    if (count == 3 && fds[2].revents != 0) {
      ssize_t put = ::write(in[1], input.data() + written, input.size() - written);
      if (put > 0) {
        written += static_cast<std::size_t>(put);
      }
      // Closing gives the program its end of file once all is sent. A failed write, as when the
      // program has closed its input, drops the rest.
      if (put < 0 || written == input.size()) {
        ::close(in[1]);
        in[1] = -1;
      }
    }
  }
  if (in[1] >= 0) {
    ::close(in[1]);
  }
  // Joined before wait4: an ended child keeps its process id until it is reaped, so the callback
  // cannot signal an unrelated process that was given the same id.
  if (watcher.joinable()) {
    watcher.join();
  }
  if (out[0] >= 0) {
    ::close(out[0]);
  }
  ::close(err[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  run.elapsedSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.maxResidentKilobytes = usage.ru_maxrss;
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // A program that ignores SIGXCPU dies by SIGKILL at the hard limit, so with a limit of 1 it has
  // used about 2 seconds. A SIGKILL from the timeout, or one that came after 0.3 CPU seconds, is
  // not counted.
  run.cpuLimitReached =
      options.cpuSecondsLimit > 0 && WIFSIGNALED(status) &&
      (WTERMSIG(status) == SIGXCPU ||
       (WTERMSIG(status) == SIGKILL && !run.timedOut && run.cpuSeconds >= options.cpuSecondsLimit));
  return run;
}

}  // namespace pq35::testing
