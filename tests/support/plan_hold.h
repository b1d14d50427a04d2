// Holding a running program still while it plans: it is stopped (SIGSTOP) the moment its report's
// temporary file appears (or, where the file is made without a name, is first written to), which
// it makes as the plan begins, so that whatever a test does then
// (a signal, keys typed, a look at the file) surely comes while the plan is worked out, however
// quick the plan is. The program keeps its own signal dispositions; SIGCONT lets it go on.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>

namespace pq35::testing {

/// The process's state letter from /proc (R running, S sleeping, T stopped, Z ended), 0 once it
/// is gone.
char processState(pid_t process);

/// Stops the process (SIGSTOP) and waits until it has stopped; false when it ended first.
bool stopProcess(pid_t process);

/// Lets a stopped process go on (SIGCONT), with whatever signal was sent meanwhile.
void resumeProcess(pid_t process);

/// Whether `signal` was sent to the process and waits to be taken (as it does while the
/// process is stopped).
bool signalPending(pid_t process, int signal);

/// Watches a directory for the report's temporary file ("pq35.tmp-" and six characters, or the
/// unnamed file that the directory's events call "#" and its inode number), from
/// the moment it is made, so that the file's making is never missed: make it before the program
/// could make the file (before it is started, or before the job's last key is typed).
class PlanHold {
 public:
  explicit PlanHold(const std::filesystem::path& directory);
  /// Lets a process that is still held go on.
  ~PlanHold();
  PlanHold(const PlanHold&) = delete;
  PlanHold& operator=(const PlanHold&) = delete;

  /// Waits (up to `timeout`) until the temporary report is made in the directory, then stops
  /// `process` at once. True when it stood still with the file still there: the plan had begun
  /// and the report was not yet in place. It is then held, and `heldText` is what the file held.
  /// False when the process ended first, or the file was gone by the time it stopped (it is
  /// then let go on), or nothing came in time.
  bool stopAtPlanStart(pid_t process, std::chrono::milliseconds timeout = std::chrono::seconds(20));

  /// Lets the held process go on and stops it again the moment it next writes to the temporary
  /// file. True when it is held again with the file still there (`heldText` is then the file
  /// anew); false when the file was put in place or removed first, the process ended, or nothing
  /// came within `timeout`: it then runs on.
  bool stopAtNextWrite(std::chrono::milliseconds timeout = std::chrono::seconds(20));

  /// Lets the held process go on (nothing when none is held).
  void resume();

  /// What the temporary file held when the process was last stopped.
  const std::string& heldText() const { return heldText_; }

 private:
  struct Event {
    std::uint32_t mask;
    std::string name;
  };
  bool nextEvent(Event& event, std::chrono::steady_clock::time_point deadline);
  bool holdWithFileThere();

  std::filesystem::path directory_;
  int watch_ = -1;             // the inotify descriptor
  std::deque<Event> events_;   // read but not yet looked at
  pid_t process_ = 0;          // the process stopped, or to be stopped
  bool held_ = false;          // whether this stopped it and has not let it go on since
  std::string temporaryName_;  // the temporary file's name, once it is made
  std::string heldText_;
};

}  // namespace pq35::testing
