// Runs the built pq35 in a directory with a given standard input, and collects what it wrote.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pq35::testing {

struct ProgramRun {
  int exitStatus = -1;            ///< the exit status, or 128 + the signal that ended it
  std::string output;             ///< standard output
  std::string errors;             ///< standard error
  double cpuSeconds = 0;          ///< user and system time the program used
  double elapsedSeconds = 0;      ///< wall-clock time from start to end
  bool timedOut = false;          ///< the runner ended it (SIGKILL) when its time was up
  bool cpuLimitReached = false;   ///< it used up its CPU time (`cpuSecondsLimit`): SIGXCPU
  long maxResidentKilobytes = 0;  ///< the most memory the program held at once (its max RSS)
};

/// How the program is started, beyond its directory and input.
struct ProgramOptions {
  std::vector<std::string> arguments;
  int timeoutSeconds = 20;  ///< then the run is ended by SIGKILL
  /// The CPU time the run may use (RLIMIT_CPU), 0 for no bound. A whole run of a small job takes
  /// a few hundredths of a second, so one that spins (a dialog that never ends where its input
  /// does) is ended by SIGXCPU within this, long before the timeout; runs of long plans set 0.
  int cpuSecondsLimit = 1;
  /// Runs the program as this user and group (the caller must be root); supplementary groups
  /// are dropped.
  std::optional<uid_t> user;
  /// A file size limit in bytes (RLIMIT_FSIZE). SIGXFSZ keeps its default action, as for any
  /// program a user starts: only the program itself can make a write past it fail.
  std::optional<std::size_t> fileSizeLimit;
  /// A limit on the program's address space in bytes (RLIMIT_AS), so that memory runs out.
  std::optional<std::size_t> memoryLimit;
  /// Called on a thread of its own with the program's process id while the program runs (its
  /// input is fed and its output collected meanwhile); the run is waited for after it returns.
  std::function<void(pid_t)> whileRunning;
  /// Starts the program with no standard input open at all (the input text is then unused).
  bool inputClosed = false;
  /// Starts the program with no standard output open at all (the output then stays empty).
  bool outputClosed = false;
  /// Standard output is a pipe that nobody reads: its reading end is closed before the program
  /// writes, as when a pipeline's reader has gone (the output then stays empty).
  bool outputUnread = false;
  /// The program to run; the built pq35 when empty.
  std::filesystem::path binary;
};

/// Every run starts the program as a shell would: every signal at its default action and none
/// blocked, whatever this process has set, and without core dumps (RLIMIT_CORE 0).

/// Runs the program in `directory` with `input` piped to it; gives up after `timeoutSeconds`
/// (the run then counts as ended by SIGKILL).
ProgramRun runProgramWithInput(const std::filesystem::path& directory, const std::string& input,
                               const std::vector<std::string>& arguments, int timeoutSeconds = 20);

/// Runs the program as `options` say, in `directory` with `input` piped to it.
ProgramRun runProgram(const std::filesystem::path& directory, const std::string& input,
                      const ProgramOptions& options);

/// The user id that an unprivileged child may take: "nobody" (65534).
constexpr uid_t UnprivilegedUser = 65534;

}  // namespace pq35::testing
