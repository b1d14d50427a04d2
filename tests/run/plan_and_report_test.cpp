/*
 * Runs planAndReport on a RunState that ties a test console to a temporary directory, then
 * compares what it leaves behind. Each test prepares a job, puts it in the state and calls the
 * function once, or once for each simulated failure. The results are read from the console's rows,
 * from the entry named pq35 in the directory and from state.reportFile. The cases cover a normal
 * job, a job without pieces, a blocked file name and memory that runs out while the console is
 * drawing.
 */
#include "run/plan_and_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "console/screen.h"
#include "support/report_fixtures.h"
#include "support/temp_directory.h"
#include "support/test_console.h"

namespace pq35::testing {
namespace {

namespace fs = std::filesystem;

// Four pieces of 3 and five of 2 from bars of 10: two bars cut 3+3+2+2 with no waste, and the last
// 2 takes a third bar and wastes 8. That is 8 of 30 units, or 26.667 percent.
CutJob firstExample() { return preparedJob(10.0f, {{3.0f, 4}, {2.0f, 5}}); }

/// The rows of the first worked example on the screen.
const std::vector<std::string> FirstExampleScreen = {
    "Standard length =    10",
    " No.        4    5",
    " Len.       3    2  Waste",
    " ------------------------",
    "    2  x    2    2      0",
    "    1  x    .    1      8",
    " ------------------------",
    "    3                   8",
    "",
    " Total bars  =       3   (           30 Units )",
    " Total waste =       8 Units ( 26.667 Percent )",
};

// Checks the whole screen, not just the given rows: a row past the end of the list must be blank,
// so text left from an earlier screen fails the test.
void expectRows(const TestConsole& console, const std::vector<std::string>& rows) {
  for (int row = 1; row <= ScreenRows; ++row) {
    SCOPED_TRACE(::testing::Message() << "row " << row);
    std::string expected = row <= static_cast<int>(rows.size()) ? rows[row - 1] : "";
    // The console returns a row at full width, so the expected text is padded with spaces to
    // match.
    expected.resize(ScreenColumns, ' ');
    EXPECT_EQ(console.text(row), expected);
  }
}

TEST(PlanAndReportTest, ClearsTheScreenThenShowsAndWritesTheFirstWorkedExample) {
  TempDirectory directory;
  TestConsole console;
  // Puts text on the screen first, so that the clearing can be seen and the cleared content
  // recognised.
  console.consolePrint("left over from job entry");
  RunState state(console, directory.path());
  state.job = firstExample();
  planAndReport(state);
  // An ASSERT, because the next line indexes the first cleared screen and must not run when there
  // is none.
  ASSERT_EQ(console.clearedScreens().size(), 1u);
  EXPECT_EQ(rowText(console.clearedScreens()[0], 1, 1, 24), "left over from job entry");
  expectRows(console, FirstExampleScreen);
  // Column 25 holds the last digit of the waste in both pattern rows: the 0 in row 5 is yellow,
  // the 8 in row 6 white.
  EXPECT_EQ(console.attributeAt(25, 5), Yellow);
  EXPECT_EQ(console.attributeAt(25, 6), White);
  EXPECT_EQ(readFileBytes(directory.path() / "pq35"), dos(FirstExampleReport));
  EXPECT_TRUE(state.reportFile.written);
  EXPECT_EQ(state.reportFile.failure, "");
  // Planning uses up the counts in state.job itself, so a complete plan leaves zero in every slot.
  for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
    EXPECT_EQ(state.job.piece(slot).count, 0) << "slot " << slot;
  }
}

TEST(PlanAndReportTest, ScreenReportIsWholeWhenTheFileCannotBeCreated) {
  TempDirectory directory;
  // A directory takes the report's name, so no file can be put there.
  fs::create_directory(directory.path() / "pq35");
  TestConsole console;
  RunState state(console, directory.path());
  state.job = firstExample();
  planAndReport(state);
  expectRows(console, FirstExampleScreen);
  EXPECT_FALSE(state.reportFile.written);
  EXPECT_EQ(state.reportFile.failure, "a directory is in the way");
}

TEST(PlanAndReportTest, JobWithoutPieceTypesGivesAnEmptyPlanOnScreenAndInTheFile) {
  TempDirectory directory;
  TestConsole console;
  RunState state(console, directory.path());
  // With no pieces there are no bars, and the percentage must come out as 0.000 although the total
  // length it relates to is zero.
  state.job = preparedJob(10.0f, {});
  planAndReport(state);
  expectRows(console, {
                          "Standard length =    10",
                          " No.    ",
                          " Len.     Waste",
                          " --------------",
                          " --------------",
                          "    0         0",
                          "",
                          " Total bars  =       0   (            0 Units )",
                          " Total waste =       0 Units (  0.000 Percent )",
                      });
  std::string bytes = readFileBytes(directory.path() / "pq35");
  EXPECT_NE(bytes.find(dos(" Len.     Waste\n --------------\n --------------\n    0         0\n")),
            std::string::npos);
  EXPECT_TRUE(state.reportFile.written);
}

TEST(PlanAndReportTest, ADirectoryInTheWayIsRecordedEvenForAnEmptyJob) {
  TempDirectory directory;
  fs::create_directory(directory.path() / "pq35");
  TestConsole console;
  RunState state(console, directory.path());
  state.reportFile.written = true;  // whatever stood there before must not survive
  state.job = preparedJob(10.0f, {});
  planAndReport(state);
  EXPECT_EQ(console.text(9, 1, 47), " Total waste =       0 Units (  0.000 Percent )");
  EXPECT_FALSE(state.reportFile.written);
  EXPECT_EQ(state.reportFile.failure, "a directory is in the way");
}

// A console whose drawing runs out of memory once `allowed` screen updates have been shown, as
// anything the run allocates may.
class ConsoleRunningOutOfMemory : public TestConsole {
 public:
  explicit ConsoleRunningOutOfMemory(int allowed) : allowed_(allowed) {}

 protected:
  // The count drops before the test: with 2 allowed, two calls return and the third throws, as
  // does each later one.
  void present() override {
    if (--allowed_ < 0) {
      throw std::bad_alloc();
    }
  }

 private:
  int allowed_;
};

TEST(PlanAndReportTest, MemoryRunningOutMidPlanLeavesTheEarlierReportAndNoTemporaryFile) {
  const std::string earlier = "the report of an earlier run\r\n";
  // Each round fails one screen update later, so the error strikes at twelve different points. The
  // last round still expects a throw, so the run must make at least twelve updates.
  for (int allowed = 0; allowed < 12; ++allowed) {
    SCOPED_TRACE(::testing::Message() << allowed << " screen updates shown");
    TempDirectory directory;
    // The unnamed stream closes at the end of this statement, so the earlier report is on disk
    // before the run starts.
    std::ofstream(directory.path() / "pq35", std::ios::binary) << earlier;
    ConsoleRunningOutOfMemory console(allowed);
    RunState state(console, directory.path());
    state.job = firstExample();
    EXPECT_THROW(planAndReport(state), std::bad_alloc);
    EXPECT_EQ(readFileBytes(directory.path() / "pq35"), earlier);
    // The one entry is the earlier report; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(directory.path()), fs::directory_iterator()), 1);
  }
}

}  // namespace
}  // namespace pq35::testing
