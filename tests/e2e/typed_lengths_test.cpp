// Whole piped runs whose lengths a float holds only just below the typed decimal, or not to the
// hundredth at all: the plan is made for the lengths as typed, and every length the report shows
// is the length that was planned.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e/example_runs.h"
#include "support/program_runner.h"
#include "support/temp_directory.h"

namespace pq35::testing {
namespace {

// Title key, the dialog, the key that clears the report and the last key.
std::string wholeRunInput(const std::string& dialog) { return "x" + dialog + "\n\n"; }

const char* const TwoBarsReportFile = R"(
--------------------------   PROBLEM   ---------------------------


  Length of the standard bars available  =   16.05  Units.

   It is required to cut       2  No. of      8.03  Unit lengths,

                                            with a MINIMUM waste.


---------------------------  SOLUTION  ---------------------------


 Standard length =  16.05

 No.          2

 Len.      8.03    Waste
 -----------------------
    2  x      1    16.04
 -----------------------
    2              16.04


 Total bars  =      2    (          32.10 Units )
 Total waste =     16.04 Units ( 49.969 Percent )


)";

const char* const TwoBarsReportScreen = R"(Standard length =   16.05
 No.          2
 Len.      8.03    Waste
 -----------------------
    2  x      1    16.04
 -----------------------
    2              16.04

 Total bars  =      2    (          32.10 Units )
 Total waste =     16.04 Units ( 49.969 Percent )
)";

const char* const ExactFitReportFile = R"(
--------------------------   PROBLEM   ---------------------------


  Length of the standard bars available  =  129.15  Units.

   It is required to cut       3  No. of     43.05  Unit lengths,

                                            with a MINIMUM waste.


---------------------------  SOLUTION  ---------------------------


 Standard length = 129.15

 No.          3

 Len.     43.05    Waste
 -----------------------
    1  x      3        0
 -----------------------
    1               0.00


 Total bars  =      1    (         129.15 Units )
 Total waste =      0.00 Units (  0.000 Percent )


)";

const char* const ExactFitReportScreen = R"(Standard length =  129.15
 No.          3
 Len.     43.05    Waste
 -----------------------
    1  x      3        0
 -----------------------
    1               0.00

 Total bars  =      1    (         129.15 Units )
 Total waste =      0.00 Units (  0.000 Percent )
)";

// Two pieces of 8.03 need 16.06, one more hundredth than a bar of 16.05 has; three of 43.05
// fill a bar of 129.15 exactly. Each length is read as the float just below its decimal.
TEST(TypedLengthsTest, DecimalsJustBelowTheirFloatArePlannedAsTyped) {
  struct Case {
    const char* name;
    std::string dialog;
    std::string reportScreen;
    std::string reportFile;
  };
  const Case cases[] = {
      {"two pieces of 8.03 need two bars of 16.05", "16.05\n8.03 2\n0 0\n", TwoBarsReportScreen,
       TwoBarsReportFile},
      {"three pieces of 43.05 fill one bar of 129.15", "129.15\n43.05 3\n0 0\n",
       ExactFitReportScreen, ExactFitReportFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    const ProgramRun run = runProgramWithInput(directory.path(), wholeRunInput(c.dialog), {});
    EXPECT_EQ(run.exitStatus, 13);
    EXPECT_NE(run.output.find(wholeScreen(c.reportScreen) + wholeScreen(ClosingScreen)),
              std::string::npos)
        << run.output;
    EXPECT_EQ(readFileBytes(directory.path() / "pq35"), withCrLfLineEnds(c.reportFile));
  }
}

// A shown decimal in hundredths, read as text so that no float stands between the report and
// the check.
std::int64_t shownHundredths(const std::string& text) {
  std::size_t point = text.find('.');
  std::string digits = text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  fraction.resize(2, '0');
  return std::stoll(digits + fraction);
}

std::string firstMatch(const std::string& text, const std::regex& pattern) {
  std::smatch match;
  return std::regex_search(text, match, pattern) ? match[1].str() : std::string();
}

struct ShownPiece {
  std::int64_t count;
  std::string length;
};

std::vector<ShownPiece> statementPieces(const std::string& report) {
  const std::regex statement(R"(([0-9]+)  No\. of +([0-9.]+) +Unit lengths,)");
  std::vector<ShownPiece> pieces;
  for (auto at = std::sregex_iterator(report.begin(), report.end(), statement);
       at != std::sregex_iterator(); ++at) {
    pieces.push_back({std::stoll((*at)[1].str()), (*at)[2].str()});
  }
  return pieces;
}

// Above 131072 a float is coarser than a hundredth, yet every length is planned and shown as
// typed, cut to hundredths: the bars needed are those of the typed lengths, and the totals add
// up from the shown figures to the hundredth, on the screen and in the file alike.
TEST(TypedLengthsTest, LengthsAbove131072AreShownAsPlanned) {
  struct Case {
    const char* name;
    std::string dialog;
    std::string standard;            // the standard length as shown
    std::vector<std::string> shown;  // the piece lengths as shown, longest first
    std::string lengthRow;
    std::int64_t bars;
  };
  const Case cases[] = {
      {"a large bar",
       "2147483.5\n571436 3\n250431.81 2\n67109.06 1\n0 0\n",
       "2147483.50",
       {"571436", "250431.81", "67109.06"},
       " Len.   571436 250431.81 67109.06    Waste",
       2},
      {"the largest bar",
       "2147483.64\n2147483.64 2\n1073741.82 3\n0.01 1\n0 0\n",
       "2147483.64",
       {"2147483.64", "1073741.82", "0.01"},
       " Len.   2147483.64 1073741.82   0.01    Waste",
       4},
      // Each reads as a float above the typed decimal: two pieces of 65536.01 need 131072.02,
      // one hundredth more than the bar.
      {"two pieces one hundredth longer than the bar",
       "131072.01\n65536.01 2\n0 0\n",
       "131072.01",
       {"65536.01"},
       " Len.   65536.01    Waste",
       2},
      // 150000.13 reads as the float halfway between 150000.12 and 150000.13.
      {"a typed value the float cannot tell from its neighbour",
       "300000.25\n150000.13 2\n0 0\n",
       "300000.25",
       {"150000.13"},
       " Len.   150000.13    Waste",
       2},
      // 16.049999 reads as the float of 16.05; a piece of 16.05 is longer than that bar.
      {"digits behind the hundredths are dropped, never rounded up",
       "16.049999\n16.05 1\n16.04 1\n0 0\n",
       "16.04",
       {"16.04"},
       " Len.     16.04    Waste",
       1},
      {"whole lengths",
       "1000000\n333333 3\n0 0\n",
       "1000000",
       {"333333"},
       " Len.   333333  Waste",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    const ProgramRun run = runProgramWithInput(directory.path(), wholeRunInput(c.dialog), {});
    ASSERT_EQ(run.exitStatus, 13);
    const std::string report = readFileBytes(directory.path() / "pq35");
    EXPECT_EQ(firstMatch(report, std::regex(R"(available  = *([0-9.]+) +Units\.)")), c.standard);
    EXPECT_EQ(firstMatch(report, std::regex(R"( Standard length = *([0-9.]+))")), c.standard);
    EXPECT_EQ(firstMatch(run.output, std::regex(R"(Standard length = +([0-9.]+))")), c.standard);
    EXPECT_NE(report.find("\r\n" + c.lengthRow + "\r\n"), std::string::npos) << report;
    EXPECT_NE(run.output.find("\n" + c.lengthRow + "\n"), std::string::npos) << run.output;

    const std::vector<ShownPiece> pieces = statementPieces(report);
    ASSERT_EQ(pieces.size(), c.shown.size()) << report;
    std::int64_t piecesLength = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      EXPECT_EQ(pieces[k].length, c.shown[k]);
      piecesLength += pieces[k].count * shownHundredths(pieces[k].length);
    }
    const std::regex barsLine(R"(Total bars  = *([0-9]+) +\( +([0-9.]+) Units \))");
    const std::regex wasteLine(R"(Total waste = +([0-9.]+) Units)");
    for (const std::string* text : {&report, &run.output}) {
      std::smatch bars;
      ASSERT_TRUE(std::regex_search(*text, bars, barsLine)) << *text;
      const std::int64_t totalLength = shownHundredths(bars[2].str());
      EXPECT_EQ(std::stoll(bars[1].str()), c.bars);
      EXPECT_EQ(totalLength, c.bars * shownHundredths(c.standard));
      EXPECT_EQ(totalLength - piecesLength, shownHundredths(firstMatch(*text, wasteLine)));
    }
  }
}

}  // namespace
}  // namespace pq35::testing
