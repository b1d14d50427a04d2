/*
 * Connects a child's three standard streams to pipes, feeds its input and gathers both outputs in
 * one poll loop, then reaps it. The loop ends when both outputs reach end of file or the deadline
 * passes. A descriptor of -1 marks an input pipe that is already closed, so it is neither polled
 * nor closed twice.
 */
#include "support/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace pq35::testing {
namespace {

// The flag makes execv close the pipe ends, while the copies made by dup2 stay open. Otherwise the
// program would hold a writing end of its own input and never see it end.
void makePipe(int fds[2]) {
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
}

}  // namespace

ProgramRun runProgramWithInput(const std::filesystem::path& directory, const std::string& input,
                               const std::vector<std::string>& arguments, int timeoutSeconds) {
  int in[2], out[2], err[2];
  makePipe(in);
  makePipe(out);
  makePipe(err);
  pid_t child = ::fork();
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    if (::chdir(directory.c_str()) != 0) {
      ::_exit(126);
    }
    // The array points into `program` and `copies`, so both must live until execv.
    std::vector<char*> argv;
    std::string program = PQ35_BINARY;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) {
      argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  ::signal(SIGPIPE, SIG_IGN);

  ProgramRun run;
  std::size_t written = 0;
  if (input.empty()) {
    ::close(in[1]);
    in[1] = -1;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(child, SIGKILL);
      break;
    }
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    int count = in[1] >= 0 ? 3 : 2;
    // poll skips a negative descriptor and reports no events for it, so a finished stream is not
    // read again.
    if (!outOpen) fds[0].fd = -1;
    if (!errOpen) fds[1].fd = -1;
    if (::poll(fds, static_cast<nfds_t>(count), static_cast<int>(left.count())) < 0) {
      continue;
    }
    char buffer[4096];
    for (int i = 0; i < 2; ++i) {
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
      // With SIGPIPE ignored, a write to a program that has closed its input fails here and just
      // ends the feeding.
      if (put < 0 || written == input.size()) {
        ::close(in[1]);
        in[1] = -1;
      }
    }
  }
  if (in[1] >= 0) {
    ::close(in[1]);
  }
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Exit code 3 gives 3; SIGKILL (9) gives 137.
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace pq35::testing
