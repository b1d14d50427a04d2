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
    // The table's header is written before the first search; the run is held while it is read.
    waitUntil(
        [&] {
          for (const std::string& name : namesIn(directory.path())) {
            if (name.rfind("pq35.tmp-", 0) == 0) {
              ::kill(program, SIGSTOP);
              seen = readFileBytes(directory.path() / name);
              earlierDuringPlan = readFileBytes(directory.path() / "pq35");
              ::kill(program, SIGCONT);
            }
          }
          return seen.find(" Len. ") != std::string::npos;
        },
        std::chrono::seconds(20));
  };
  ProgramRun run = runProgram(directory.path(), longPlan("\n"), options);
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
