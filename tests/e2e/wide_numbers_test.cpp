// Whole piped runs whose numbers are wider than their cells: each stands apart from its
// neighbours, on the screen and in the report file alike, and the rest of its row moves right.
#include <gtest/gtest.h>

#include <string>

#include "e2e/example_runs.h"
#include "support/program_runner.h"
#include "support/temp_directory.h"

namespace pq35::testing {
namespace {

// The plan of one run, as both reports show it.
struct Plan {
  std::string standardOnScreen;  // after "Standard length ="
  std::string standardInFile;    // after " Standard length ="
  std::string countRow;
  std::string table;   // the length row down to the totals row, each ended by '\n'
  std::string totals;  // the bars line and the waste line, each ended by '\n'
};

// The whole report on the screen: the plan table without the file's empty lines.
std::string reportScreen(const Plan& plan) {
  return "Standard length =" + plan.standardOnScreen + "\n" + plan.countRow + "\n" + plan.table +
         "\n" + plan.totals;
}

// The report file from its SOLUTION banner on: the same table with the file's empty lines.
std::string solutionPart(const Plan& plan) {
  return "---------------------------  SOLUTION  ---------------------------\n\n\n"
         " Standard length =" +
         plan.standardInFile + "\n\n" + plan.countRow + "\n\n" + plan.table + "\n\n" + plan.totals +
         "\n\n";
}

TEST(WideNumbersTest, NumbersWiderThanTheirCellsNeverRunTogether) {
  struct Case {
    const char* name;
    std::string dialog;
    Plan plan;
  };
  const Case cases[] = {
      {"a count and a waste that fill their cells",
       "2147483\n1 99999\n2 3\n0 0\n",
       {" 2147483", " 2147483", " No.        3 99999",
        R"( Len.       2    1  Waste
 ------------------------
    1  x    3 99999 2047478
 ------------------------
    1             2047478
)",
        R"( Total bars  =       1   (      2147483 Units )
 Total waste = 2047478 Units ( 95.343 Percent )
)"}},
      {"lengths of 10000 and more with decimals",
       "40000\n20089.85 1\n19203.90 1\n0 0\n",
       {" 40000", " 40000", " No.          1      1",
        R"( Len.   20089.85 19203.90    Waste
 ------------------------------
    1  x      1      1   706.25
 ------------------------------
    1                    706.25
)",
        R"( Total bars  =      1    (       40000.00 Units )
 Total waste =    706.25 Units (  1.766 Percent )
)"}},
      {"a waste wider than its cell after a piece type left out",
       "200000\n150000 5\n12009.71 1\n0 0\n",
       {" 200000", " 200000", " No.        5      1",
        R"( Len.   150000 12009.71    Waste
 ----------------------------
    1  x    1      1 37990.29
    4  x    1      . 200000.00
 ----------------------------
    5               237990.29
)",
        R"( Total bars  =      5    (     1000000.00 Units )
 Total waste = 237990.29 Units ( 23.799 Percent )
)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    const ProgramRun run = runProgramWithInput(directory.path(), "x" + c.dialog + "\n\n", {});
    EXPECT_EQ(run.exitStatus, 13);
    EXPECT_NE(run.output.find(wholeScreen(reportScreen(c.plan)) + wholeScreen(ClosingScreen)),
              std::string::npos)
        << run.output;
    const std::string file = readFileBytes(directory.path() / "pq35");
    const std::size_t solution = file.find("---------------------------  SOLUTION");
    ASSERT_NE(solution, std::string::npos) << file;
    EXPECT_EQ(file.substr(solution), withCrLfLineEnds(solutionPart(c.plan)));
  }
}

}  // namespace
}  // namespace pq35::testing
