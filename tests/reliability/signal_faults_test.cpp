// The built program, started as a shell starts it, ended by each signal whose default action
// ends a process while it plans a long job: the earlier report stays as it was and no temporary
// file is left behind, and the process ends by that very signal (Ctrl-C's SIGINT with status 130).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "reliability/run_screens.h"
#include "reliability/signal_cases.h"
#include "support/tmux_session.h"

namespace pq35::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

class SignalDuringPlanTest : public ::testing::TestWithParam<FatalSignal> {};

TEST_P(SignalDuringPlanTest, LeavesTheEarlierReportAndNoTemporaryFile) {
  const FatalSignal& signal = GetParam();
  TempDirectory directory;
  std::ofstream(directory.path() / "pq35", std::ios::binary) << EarlierReport;
  bool signalledWhilePlanning = false;
  ProgramOptions options;
  options.timeoutSeconds = 60;
  options.whileRunning = [&](pid_t program) {
    signalledWhilePlanning = stopWhilePlanning(program, directory.path());
    ::kill(program, signal.number);
    resumeProcess(program);
  };
  const auto started = std::chrono::steady_clock::now();
  ProgramRun run = runProgram(directory.path(), longPlan("\n"), options);
  ASSERT_TRUE(signalledWhilePlanning) << "the plan was not under way when signalled";
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  if (!sanitizerTakesOver(signal)) {
    EXPECT_EQ(run.exitStatus, statusAfter(signal)) << run.errors;
  }
  EXPECT_EQ(readFileBytes(directory.path() / "pq35"), EarlierReport);
  EXPECT_EQ(namesIn(directory.path()), (std::vector<std::string>{"pq-35.doc", "pq35"}));
}

// The temporary report while the plan runs: whole lines only, each written as it is found.
TEST(ReportWhilePlanningTest, GrowsLineByLineBesideTheEarlierReportAndReplacesItWhenWhole) {
  TempDirectory directory;
  std::ofstream(directory.path() / "pq35", std::ios::binary) << EarlierReport;
  std::string seen;
  std::string earlierDuringPlan;
  ProgramOptions options;
  options.timeoutSeconds = 120;
  options.whileRunning = [&](pid_t program) {
    // The table's header is written before the first search. The run is held while the file is
    // read, and looked at often, as the plan may take well under a second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (seen.find(" Len. ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      for (const std::string& name : namesIn(directory.path())) {
        if (name.rfind("pq35.tmp-", 0) == 0) {
          if (stopProcess(program)) {
            seen = readFileBytes(directory.path() / name);
            earlierDuringPlan = readFileBytes(directory.path() / "pq35");
            resumeProcess(program);
          }
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  };
  // Seven lengths near 6900 in a bar of about 2000000: a plan of about half a second in a debug
  // build.
  const std::string job =
      "x1999995.5\n6881.31 54645\n6907.36 99999\n6942.72 99999\n6861.76 2647\n6669.17 99999\n"
      "6727.79 99999\n6927.05 3\n";
  ProgramRun run = runProgram(directory.path(), job, options);
  EXPECT_EQ(run.exitStatus, 0) << run.errors;  // the input ended: the closing keys read as 0
  ASSERT_NE(seen.find(" Len. "), std::string::npos) << "no temporary report seen: " << seen;
  EXPECT_EQ(seen.substr(seen.size() - 2), "\r\n") << "a line was cut: " << seen;
  EXPECT_EQ(earlierDuringPlan, EarlierReport);
  const std::string report = readFileBytes(directory.path() / "pq35");
  EXPECT_EQ(report.substr(0, seen.size()), seen);
  EXPECT_GT(report.size(), seen.size());
  EXPECT_EQ(namesIn(directory.path()), (std::vector<std::string>{"pq-35.doc", "pq35"}));
}

INSTANTIATE_TEST_SUITE_P(EveryFatalSignal, SignalDuringPlanTest,
                         ::testing::ValuesIn(fatalSignals()), fatalSignalName);

}  // namespace
}  // namespace pq35::testing
