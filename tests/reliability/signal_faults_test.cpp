// The built program, started as a shell starts it, ended by each signal whose default action
// ends a process while it plans a long job: the earlier report stays as it was and no temporary
// file is left behind, and the process ends by that very signal (Ctrl-C's SIGINT with status 130).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "reliability/run_screens.h"
#include "reliability/signal_cases.h"
#include "support/plan_hold.h"
#include "support/temp_directory.h"

namespace pq35::testing {
namespace {

namespace fs = std::filesystem;
class SignalDuringPlanTest : public ::testing::TestWithParam<FatalSignal> {};

TEST_P(SignalDuringPlanTest, LeavesTheEarlierReportAndNoTemporaryFile) {
  const FatalSignal& signal = GetParam();
  TempDirectory directory;
  std::ofstream(directory.path() / "pq35", std::ios::binary) << EarlierReport;
  // The run is held the moment its plan begins and signalled while it stands still, so the
  // signal surely comes during the plan, however quick the plan is.
  PlanHold hold(directory.path());
  bool signalledWhilePlanning = false;
  ProgramOptions options;
  options.timeoutSeconds = 60;
  options.cpuSecondsLimit = 0;
  options.whileRunning = [&](pid_t program) {
    signalledWhilePlanning = hold.stopAtPlanStart(program);
    ::kill(program, signal.number);
    hold.resume();
  };
  const auto started = std::chrono::steady_clock::now();
  ProgramRun run = runProgram(directory.path(), longPlan("\n"), options);
  ASSERT_TRUE(signalledWhilePlanning) << "the plan was not under way when signalled";
  EXPECT_EQ(hold.heldText().find("Total bars"), std::string::npos)
      << "the report was already whole when signalled:\n"
      << hold.heldText();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  if (!sanitizerTakesOver(signal)) {
    EXPECT_EQ(run.exitStatus, statusAfter(signal)) << run.errors;
  }
  EXPECT_EQ(readFileBytes(directory.path() / "pq35"), EarlierReport);
  EXPECT_EQ(namesIn(directory.path()), (std::vector<std::string>{"pq-35.doc", "pq35"}));
}

// The temporary report while the plan runs: whole lines only, each written as it is found, beside
// the earlier report, which it replaces once whole. The run is held as the file is made and again
// after each write to it, and the file and the earlier report are read while it stands still.
TEST(ReportWhilePlanningTest, GrowsLineByLineBesideTheEarlierReportAndReplacesItWhenWhole) {
  TempDirectory directory;
  std::ofstream(directory.path() / "pq35", std::ios::binary) << EarlierReport;
  struct Seen {
    std::string temporary;  // the temporary report
    std::string earlier;    // what stood under the report's name meanwhile
  };
  std::vector<Seen> seen;
  PlanHold hold(directory.path());
  ProgramOptions options;
  options.timeoutSeconds = 120;
  options.cpuSecondsLimit = 0;
  options.whileRunning = [&](pid_t program) {
    for (bool held = hold.stopAtPlanStart(program); held; held = hold.stopAtNextWrite()) {
      seen.push_back({hold.heldText(), readFileBytes(directory.path() / "pq35")});
    }
  };
  ProgramRun run = runProgram(directory.path(), longPlan("\n"), options);
  EXPECT_EQ(run.exitStatus, 0) << run.errors;  // the input ended: the closing keys read as 0
  ASSERT_FALSE(seen.empty()) << "the run was never held while it planned";
  const std::string report = readFileBytes(directory.path() / "pq35");
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE("held " + std::to_string(i + 1) + " of " + std::to_string(seen.size()));
    const std::string& part = seen[i].temporary;
    EXPECT_EQ(seen[i].earlier, EarlierReport);
    if (!part.empty()) {
      EXPECT_EQ(part.substr(part.size() - 2), "\r\n") << "a line was cut: " << part;
    }
    EXPECT_EQ(report.substr(0, part.size()), part);  // what the report became from there
  }
  EXPECT_EQ(namesIn(directory.path()), (std::vector<std::string>{"pq-35.doc", "pq35"}));
}

INSTANTIATE_TEST_SUITE_P(EveryFatalSignal, SignalDuringPlanTest,
                         ::testing::ValuesIn(fatalSignals()), fatalSignalName);

}  // namespace
}  // namespace pq35::testing
