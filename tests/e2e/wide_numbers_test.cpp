// Whole piped runs whose numbers are wider than their cells: each stands apart from its
// neighbours, on the screen and in the report file alike, and the rest of its row moves right.
#include <gtest/gtest.h>

#include <string>

#include "e2e/example_runs.h"
#include "support/program_runner.h"
#include "support/temp_directory.h"

namespace pq35::testing {
namespace {

// The report file from its SOLUTION banner on; what comes before it is the problem statement.
std::string solutionPart(const std::string& reportFile) {
  return reportFile.substr(reportFile.find("---------------------------  SOLUTION"));
}

TEST(WideNumbersTest, NumbersWiderThanTheirCellsNeverRunTogether) {
  struct Case {
    const char* name;
    std::string dialog;
    std::string reportScreen;
    std::string solution;  // the report file from its SOLUTION banner on
  };
  const Case cases[] = {
      {"a count and a waste that fill their cells", "2147483\n1 99999\n2 3\n0 0\n",
       R"(Standard length = 2147483
 No.        3 99999
 Len.       2    1  Waste
 ------------------------
    1  x    3 99999 2047478
 ------------------------
    1             2047478

 Total bars  =       1   (      2147483 Units )
 Total waste = 2047478 Units ( 95.343 Percent )
)",
       R"(---------------------------  SOLUTION  ---------------------------


 Standard length = 2147483

 No.        3 99999

 Len.       2    1  Waste
 ------------------------
    1  x    3 99999 2047478
 ------------------------
    1             2047478


 Total bars  =       1   (      2147483 Units )
 Total waste = 2047478 Units ( 95.343 Percent )


)"},
      {"lengths of 10000 and more with decimals", "40000\n20089.85 1\n19203.90 1\n0 0\n",
       R"(Standard length = 40000
 No.          1      1
 Len.   20089.85 19203.90    Waste
 ------------------------------
    1  x      1      1   706.25
 ------------------------------
    1                    706.25

 Total bars  =      1    (       40000.00 Units )
 Total waste =    706.25 Units (  1.766 Percent )
)",
       R"(---------------------------  SOLUTION  ---------------------------


 Standard length = 40000

 No.          1      1

 Len.   20089.85 19203.90    Waste
 ------------------------------
    1  x      1      1   706.25
 ------------------------------
    1                    706.25


 Total bars  =      1    (       40000.00 Units )
 Total waste =    706.25 Units (  1.766 Percent )


)"},
      {"a waste wider than its cell after a piece type left out",
       "200000\n150000 5\n12009.71 1\n0 0\n",
       R"(Standard length = 200000
 No.        5      1
 Len.   150000 12009.71    Waste
 ----------------------------
    1  x    1      1 37990.29
    4  x    1      . 200000.00
 ----------------------------
    5               237990.29

 Total bars  =      5    (     1000000.00 Units )
 Total waste = 237990.29 Units ( 23.799 Percent )
)",
       R"(---------------------------  SOLUTION  ---------------------------


 Standard length = 200000

 No.        5      1

 Len.   150000 12009.71    Waste
 ----------------------------
    1  x    1      1 37990.29
    4  x    1      . 200000.00
 ----------------------------
    5               237990.29


 Total bars  =      5    (     1000000.00 Units )
 Total waste = 237990.29 Units ( 23.799 Percent )


)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    const ProgramRun run = runProgramWithInput(directory.path(), "x" + c.dialog + "\n\n", {});
    EXPECT_EQ(run.exitStatus, 13);
    EXPECT_NE(run.output.find(wholeScreen(c.reportScreen) + wholeScreen(ClosingScreen)),
              std::string::npos)
        << run.output;
    EXPECT_EQ(solutionPart(readFileBytes(directory.path() / "pq35")), withCrLfLineEnds(c.solution));
  }
}

}  // namespace
}  // namespace pq35::testing
