#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

#include "support/plan_hold.h"
#include "support/temp_directory.h"

namespace pq35::testing {
namespace {

const std::string TemporaryPrefix = "pq35.tmp-";

// Linux names a file made without a name (O_TMPFILE) "#" and its inode number in the events of
// its directory; /proc shows its descriptor's link as that name and " (deleted)".
bool isUnnamedFile(const std::string& name) {
  return name.size() > 1 && name[0] == '#' &&
         std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The contents of the unnamed file `name` that `process` holds open; nothing when it holds none
// by that name (it has been named and put in place since, say).
std::optional<std::string> unnamedFileContents(pid_t process,
                                               const std::filesystem::path& directory,
                                               const std::string& name) {
  const std::string wanted =
      (std::filesystem::weakly_canonical(directory) / name).string() + " (deleted)";
  const std::filesystem::path descriptors = "/proc/" + std::to_string(process) + "/fd";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(descriptors, error)) {
    std::error_code unreadable;
    if (std::filesystem::read_symlink(entry.path(), unreadable).string() == wanted) {
      return readFileBytes(entry.path());
    }
  }
  return std::nullopt;
}

bool ended(pid_t process) {
  const char state = processState(process);
  return state == 0 || state == 'Z' || state == 'X';
}

// One of the hexadecimal signal masks of /proc/<pid>/status ("ShdPnd:"), 0 when it is not there.
std::uint64_t statusMask(pid_t process, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) {
      return std::stoull(line.substr(field.size()), nullptr, 16);
    }
  }
  return 0;
}

}  // namespace

char processState(pid_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::size_t nameEnd = line.rfind(')');
  return nameEnd != std::string::npos && line.size() > nameEnd + 2 ? line[nameEnd + 2] : 0;
}

bool stopProcess(pid_t process) {
  ::kill(process, SIGSTOP);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    const char state = processState(process);
    if (state == 'T') {
      return true;
    }
    if (state != 'R' && state != 'S' && state != 'D') {
      return false;  // it has ended
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return false;
}

void resumeProcess(pid_t process) { ::kill(process, SIGCONT); }

bool signalPending(pid_t process, int signal) {
  // A signal sent to the process waits in the shared set; one sent to its main thread, in its
  // own.
  const std::uint64_t bit = std::uint64_t{1} << (signal - 1);
  return ((statusMask(process, "ShdPnd:") | statusMask(process, "SigPnd:")) & bit) != 0;
}

PlanHold::PlanHold(const std::filesystem::path& directory) : directory_(directory) {
  watch_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch_ < 0) {
    throw std::runtime_error("inotify_init1 failed");
  }
  const std::uint32_t wanted = IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_MOVED_FROM | IN_DELETE;
  if (::inotify_add_watch(watch_, directory.c_str(), wanted) < 0) {
    ::close(watch_);
    throw std::runtime_error("inotify_add_watch failed on " + directory.string());
  }
}

PlanHold::~PlanHold() {
  resume();
  ::close(watch_);
}

void PlanHold::resume() {
  if (held_) {
    held_ = false;
    resumeProcess(process_);
  }
}

// The next change in the directory, read as soon as it comes; false when the process ended or
// the time is up first.
bool PlanHold::nextEvent(Event& event, std::chrono::steady_clock::time_point deadline) {
  while (events_.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || ended(process_)) {
      return false;
    }
    // Woken at once by a change; now and then anyway, to see whether the process has ended.
    pollfd ready{watch_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 50))) <= 0) {
      continue;
    }
    alignas(inotify_event) char buffer[64 * 1024];
    const ssize_t got = ::read(watch_, buffer, sizeof buffer);
    for (ssize_t at = 0; at < got;) {
      const auto* read = reinterpret_cast<const inotify_event*>(buffer + at);
      events_.push_back({read->mask, read->len > 0 ? std::string(read->name) : std::string()});
      at += static_cast<ssize_t>(sizeof(inotify_event) + read->len);
    }
  }
  event = events_.front();
  events_.pop_front();
  return true;
}

// Stops the process and keeps it stopped only if the temporary file is still there.
bool PlanHold::holdWithFileThere() {
  if (!stopProcess(process_)) {
    return false;
  }
  held_ = true;
  if (isUnnamedFile(temporaryName_)) {
    std::optional<std::string> text = unnamedFileContents(process_, directory_, temporaryName_);
    if (!text) {
      resume();
      return false;
    }
    heldText_ = *text;
    return true;
  }
  const std::filesystem::path file = directory_ / temporaryName_;
  if (!std::filesystem::exists(file)) {
    resume();
    return false;
  }
  heldText_ = readFileBytes(file);
  return true;
}

bool PlanHold::stopAtPlanStart(pid_t process, std::chrono::milliseconds timeout) {
  process_ = process;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The manual is written first, also into an unnamed file where the file system makes them:
  // the report's is the one that starts with its PROBLEM banner.
  std::set<std::string> notTheReport;
  for (Event event; nextEvent(event, deadline);) {
    if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0 &&
        event.name.rfind(TemporaryPrefix, 0) == 0) {
      temporaryName_ = event.name;
      return holdWithFileThere();
    }
    if ((event.mask & IN_MODIFY) != 0 && isUnnamedFile(event.name) &&
        notTheReport.count(event.name) == 0) {
      temporaryName_ = event.name;
      if (holdWithFileThere() && heldText_.rfind("\r\n-", 0) == 0) {
        return true;
      }
      // The manual's, or one already named and put in place: the report's comes later.
      notTheReport.insert(event.name);
      resume();
      if (ended(process_)) {
        return false;
      }
    }
  }
  return false;
}

bool PlanHold::stopAtNextWrite(std::chrono::milliseconds timeout) {
  if (!held_) {
    return false;
  }
  resume();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (Event event; nextEvent(event, deadline);) {
    if ((event.mask & IN_MOVED_TO) != 0 && event.name == "pq35") {
      return false;  // put in place
    }
    if (event.name != temporaryName_) {
      continue;
    }
    if ((event.mask & (IN_MOVED_FROM | IN_DELETE)) != 0) {
      return false;
    }
    if ((event.mask & IN_MODIFY) != 0) {
      return holdWithFileThere();
    }
  }
  return false;
}

}  // namespace pq35::testing
