/*
 * Drives tmux by running its command-line client once per request, each time as a child process
 * whose output is collected. Every session has a server name of its own, passed with each command,
 * so tests do not meet each other's windows. Nothing is pushed back from the window: waiting means
 * capturing its text again and again until the wanted words show or the time is up. The
 * constructor starts the server and the destructor kills it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "support/tmux_session.h"

namespace pq35::testing {
namespace {

// The status is the exit code, or -1 when the child did not exit normally, as after a signal.
struct CommandResult {
  int status = -1;
  std::string output;
};

// Runs a program found on PATH with `arguments` and collects its standard output; standard
// error is dropped.
CommandResult runCommand(const std::vector<std::string>& arguments) {
  int out[2];
  if (::pipe(out) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_t child = ::fork();
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    std::freopen("/dev/null", "w", stderr);
    ::unsetenv("TMUX");  // a test run inside tmux must not reach the user's server
    ::setenv("LANG", "C.UTF-8", 1);
    std::vector<char*> argv;
    // execvp takes pointers to writable characters, so they point into copies that live until the
    // program is replaced.
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) {
      argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  CommandResult result;
  char buffer[4096];
  ssize_t got = 0;
  // Reading ends only when no write end of the pipe is open, which is why the parent closes its
  // own first. The output is drained before waitpid: a child that fills the pipe would otherwise
  // block while the parent waits for it.
  while ((got = ::read(out[0], buffer, sizeof buffer)) > 0) {
    result.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool terminalTypeInstalled(const std::string& type) {
  return runCommand({"infocmp", type}).status == 0;
}

// Takes the first type that infocmp knows, in order of preference; xterm is the fallback and is
// not looked up.
std::string chooseTerminalType() {
  for (const char* type : {"tmux-256color", "screen-256color", "xterm-256color"}) {
    if (terminalTypeInstalled(type)) {
      return type;
    }
  }
  return "xterm";
}

// The process id keeps test processes running side by side apart, the counter the sessions within
// one: "pq35-test-4711-0", then "pq35-test-4711-1".
std::string uniqueName() {
  static std::atomic<int> counter{0};
  return "pq35-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

bool TmuxSession::available() { return runCommand({"tmux", "-V"}).status == 0; }

TmuxSession::TmuxSession(const std::string& command, const std::filesystem::path& directory,
                         int columns, int rows)
    : socket_(uniqueName()), name_("pq35") {
  // The exports stand inside the shell line because tmux sets TERM itself for what it starts in a
  // pane.
  std::string shellLine = "TERM=" + chooseTerminalType() +
                          " LANG=C.UTF-8 LC_ALL=C.UTF-8; export TERM LANG LC_ALL; " + command;
  // "-f /dev/null" keeps the user's tmux settings out of the test.
  CommandResult started = runCommand({"tmux", "-L", socket_, "-f", "/dev/null", "-u", "new-session",
                                      "-d", "-s", name_, "-x", std::to_string(columns), "-y",
                                      std::to_string(rows), "-c", directory.string(), shellLine});
  if (started.status != 0) {
    throw std::runtime_error("tmux could not start a session");
  }
  // Asked now, while the server can still answer; the destructor needs the path after the server
  // is gone.
  socketPath_ = paneValue("#{socket_path}");
}

TmuxSession::~TmuxSession() {
  runCommand({"tmux", "-L", socket_, "kill-server"});
  if (!socketPath_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(socketPath_, ignored);  // the server leaves its socket behind
  }
}

// The exit status is dropped, so a command that fails shows up only through its output, for
// instance as text that a wait never finds.
std::string TmuxSession::tmux(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"tmux", "-L", socket_});
  return runCommand(arguments).output;
}

void TmuxSession::sendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments = {"send-keys", "-t", name_};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  tmux(arguments);
}

void TmuxSession::typeText(const std::string& text) {
  tmux({"send-keys", "-t", name_, "-l", "--", text});  // "--": text may start with '-'
}

std::string TmuxSession::capturePane(bool colours) {
  if (colours) {
    return tmux({"capture-pane", "-p", "-e", "-t", name_});
  }
  return tmux({"capture-pane", "-p", "-t", name_});
}

std::string TmuxSession::row(int index) {
  std::istringstream lines(capturePane());
  std::string line;
  // Reads index + 1 lines, so row(0) reads one; an index past the last line gives an empty string.
  for (int i = 0; i <= index; ++i) {
    if (!std::getline(lines, line)) {
      return {};
    }
  }
  // For "ab  " the last non-blank is at 1 and erasing starts at 2. In a blank line nothing is
  // found, and npos + 1 wraps to 0, which erases the whole line.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// The condition is tried before the clock is looked at, so even a timeout of zero tries it once.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool TmuxSession::waitForText(const std::string& text, std::chrono::milliseconds timeout) {
  return waitUntil([&] { return capturePane().find(text) != std::string::npos; }, timeout);
}

void TmuxSession::resize(int columns, int rows) {
  tmux({"resize-window", "-t", name_, "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::string TmuxSession::paneValue(const std::string& format) {
  std::string value = tmux({"display-message", "-p", "-t", name_, format});
  // tmux ends its answer with a line feed, which would spoil comparisons such as with "1".
  while (!value.empty() && value.back() == '\n') {
    value.pop_back();
  }
  return value;
}

pid_t TmuxSession::paneProgram() {
  const std::string shell = paneValue("#{pane_pid}");
  // The kernel lists the shell's child process ids here; the first is taken, and if none can be
  // read the result stays 0.
  std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
  pid_t program = 0;
  children >> program;
  return program;
}

int TmuxSession::pendingInput() {
  // The terminal's own count of what was typed and not yet read, asked through a descriptor of
  // our own that is no controlling terminal and takes nothing from the queue.
  const std::string terminal = paneValue("#{pane_tty}");
  const int fd = ::open(terminal.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return -1;
  }
  int waiting = 0;
  const int asked = ::ioctl(fd, TIOCINQ, &waiting);
  ::close(fd);
  return asked == 0 ? waiting : -1;
}

void typeDialogButLastEnter(TmuxSession& session, const std::string& dialog,
                            std::chrono::milliseconds timeout) {
  std::vector<std::string> lines;
  std::istringstream stream(dialog);
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(line);
  }
  session.typeText("x");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string question =
        i == 0 ? std::string("Standard length ? =") : "Enter L" + std::to_string(i);
    // A failed ASSERT leaves only this function; the caller carries on unless it checks for the
    // failure.
    ASSERT_TRUE(session.waitForText(question, timeout)) << session.capturePane();
    session.typeText(lines[i]);
    if (i + 1 < lines.size()) {
      session.sendKeys({"Enter"});
    }
  }
  // The line end asks for the last answer to close its row, so "5" is not found in "52". The
  // dialog must hold at least one line.
  ASSERT_TRUE(session.waitForText(lines.back() + "\n", timeout)) << session.capturePane();
}

}  // namespace pq35::testing
