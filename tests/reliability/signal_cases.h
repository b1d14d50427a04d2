// What the tests of signals during a run share: the signals that end a process, a long plan to
// be signalled while it runs, and what a run leaves in its directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/plan_hold.h"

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

/// The keys of a run with a long plan (seven lengths near 7400 in the longest bar, some of them
/// few: among the slowest plans that a search of random jobs found, and one of many lines), the
/// title key first and each line ended by `lineEnd`. Tests that need the run to be planning hold
/// it there (support/plan_hold.h) rather than count on the plan's taking long.
std::string longPlan(const std::string& lineEnd);

/// What an earlier run left as its report.
extern const std::string EarlierReport;

}  // namespace pq35::testing
