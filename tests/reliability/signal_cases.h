// What the tests of signals during a run share: the signals that end a process, a plan long
// enough to be signalled while it runs, and what a run leaves in its directory.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace pq35::testing {

struct FatalSignal {
  const char* name;
  int number;
};

/// Every signal whose default action ends the process and that a program can catch, but the
/// two that pq35 ignores (SIGPIPE, SIGXFSZ).
const std::vector<FatalSignal>& fatalSignals();

void PrintTo(const FatalSignal& signal, std::ostream* out);
std::string fatalSignalName(const ::testing::TestParamInfo<FatalSignal>& info);

/// The status a shell shows after the signal ended the run: 128 + its number, 130 for SIGINT.
int statusAfter(const FatalSignal& signal);

/// Whether a sanitizer's own handler takes over this fault signal once the program has cleaned
/// up (it then reports and ends the process its own way, with a status of its own).
bool sanitizerTakesOver(const FatalSignal& signal);

/// The keys of a run whose plan takes seconds in a debug build (seven lengths near 7400 in the
/// longest bar, some of them few: among the slowest plans that a search of random jobs found),
/// the title key first and each line ended by `lineEnd`.
std::string longPlan(const std::string& lineEnd);

/// What an earlier run left as its report.
extern const std::string EarlierReport;

/// The process's state letter from /proc (R running, S sleeping, Z ended), 0 once it is gone.
char processState(pid_t process);

/// Whether the report's temporary file is there: the plan has begun and is not yet complete.
bool reportIsUnderWay(const std::filesystem::path& directory);

/// Stops the process (SIGSTOP) and waits until it has stopped; false when it ended first.
bool stopProcess(pid_t process);

/// Waits (up to 20 s) until the report's temporary file is there, stops the process (SIGSTOP)
/// and waits until it has stopped. Returns whether it stopped with the file still there: in the
/// middle of its plan. `resumeProcess` lets it go on, with whatever signal was sent meanwhile.
bool stopWhilePlanning(pid_t process, const std::filesystem::path& directory);
void resumeProcess(pid_t process);

/// The names in `directory`, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& directory);

}  // namespace pq35::testing
