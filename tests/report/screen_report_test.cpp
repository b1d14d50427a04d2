/*
 * Draws reports on a test console and checks the resulting screen cell by cell, text and colours
 * alike. The header is shown first, then one call for each plan line, then the totals; each call
 * goes on from where the cursor was left. Expected screens are lists of rows whose colours are
 * written as runs of letters, expanded before the comparison. The last tests look at selected rows
 * only, to check scrolling and numbers too wide for their columns.
 */
#include "report/screen_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "support/report_fixtures.h"
#include "support/test_console.h"

namespace pq35::testing {
namespace {

/// One expected screen row: its text and, cell by cell, its colours as letters (G LightGreen,
/// C LightCyan, M LightMagenta, Y Yellow, W White). Cells past the text must be blank.
struct Row {
  std::string text;
  std::string colours;
};

std::uint8_t colourOf(char letter) {
  switch (letter) {
  case 'G':
    return LightGreen;
  case 'C':
    return LightCyan;
  case 'M':
    return LightMagenta;
  case 'Y':
    return Yellow;
  case 'W':
    return White;
  }
  // An unknown letter marks the test as failed but lets it go on; the 0 is there only because a
  // value must be returned.
  ADD_FAILURE() << "unknown colour letter " << letter;
  return 0;
}

/// Colours as runs: "G17 Y6" is 17 cells LightGreen and then 6 Yellow.
std::string runs(const std::string& described) {
  // For "G17 Y6" the letter G is taken, stoi reads 17 and reports 2 characters used, and the inner
  // loop skips the blank so that the next round starts at Y. A letter without a number makes stoi
  // throw.
  std::string colours;
  std::size_t at = 0;
  while (at < described.size()) {
    char letter = described[at++];
    std::size_t used = 0;
    int count = std::stoi(described.substr(at), &used);
    colours.append(static_cast<std::size_t>(count), letter);
    at += used;
    while (at < described.size() && described[at] == ' ') {
      ++at;
    }
  }
  return colours;
}

// Covers the whole screen: rows after the last one listed are expected to be blank, so stray
// output below a report is caught. Colours are compared only under the expected text, not in the
// blank rest of a row.
void expectScreen(const TestConsole& console, const std::vector<Row>& rows) {
  for (int row = 1; row <= ScreenRows; ++row) {
    SCOPED_TRACE(::testing::Message() << "row " << row);
    Row expected = row <= static_cast<int>(rows.size()) ? rows[row - 1] : Row{};
    // A row whose runs do not add up to its text is a mistake in the test itself, and ends the
    // comparison at once.
    ASSERT_EQ(expected.text.size(), expected.colours.size());
    std::string padded = expected.text;
    padded.resize(ScreenColumns, ' ');
    EXPECT_EQ(console.text(row), padded);
    for (std::size_t column = 0; column < expected.colours.size(); ++column) {
      // Screen positions count from 1 and the strings from 0, hence the + 1. Here the column comes
      // before the row, whereas text() takes the row first.
      EXPECT_EQ(console.attributeAt(static_cast<int>(column) + 1, row),
                colourOf(expected.colours[column]))
          << "column " << column + 1;
    }
  }
}

TEST(ScreenReportTest, ShowsTheFirstWorkedExampleInItsColours) {
  TestConsole console;
  CutJob job = preparedJob(10.0f, {{3.0f, 4}, {2.0f, 5}});
  showReportHeader(console, job);
  showPlanLine(console, job, planLine(2, {2, 2}, 0));
  showPlanLine(console, job, planLine(1, {0, 1}, 800));
  showPlanTotals(console, job, planTotals(3, 3000, 800));
  // A plan row has 5 cells for the repeat, 3 for the mark, 5 for each whole piece column and 7 for
  // the waste, here 25 in all. The waste is Yellow on the line that wastes nothing and White on
  // the other.
  expectScreen(console, {
                            {"Standard length =    10", runs("G17 Y6")},
                            {" No.        4    5", runs("C18")},
                            {" Len.       3    2  Waste", runs("Y18 W7")},
                            {" ------------------------", runs("M25")},
                            {"    2  x    2    2      0", runs("G5 W3 C10 Y7")},
                            {"    1  x    .    1      8", runs("G5 W3 C10 W7")},
                            {" ------------------------", runs("M25")},
                            {"    3                   8", runs("W25")},
                            {"", ""},
                            {" Total bars  =       3   (           30 Units )", runs("W47")},
                            {" Total waste =       8 Units ( 26.667 Percent )", runs("W47")},
                        });
  // The cursor stays at the end of the waste line, with White still set.
  EXPECT_EQ(console.screen().cursorColumn(), 48);
  // The waste line is the eleventh row and the cursor is still on it, so no line end follows the
  // totals.
  EXPECT_EQ(console.screen().cursorRow(), 11);
  EXPECT_EQ(console.textAttribute(), White);
}

TEST(ScreenReportTest, ShowsTheDecimalWorkedExampleWithWiderWasteColumn) {
  TestConsole console;
  // The 2.50 pieces make their column 7 wide and the waste 9, so a row grows from 25 to 29 cells.
  // The first bar holds 3 x 2.50 + 2 = 9.50 units and wastes 0.50.
  CutJob job = preparedJob(10.0f, {{2.5f, 3}, {2.0f, 2}});
  showReportHeader(console, job);
  showPlanLine(console, job, planLine(1, {3, 1}, 50));
  showPlanLine(console, job, planLine(1, {0, 1}, 800));
  showPlanTotals(console, job, planTotals(2, 2000, 850));
  expectScreen(console, {
                            {"Standard length =    10", runs("G17 Y6")},
                            {" No.          3    2", runs("C20")},
                            {" Len.      2.50    2    Waste", runs("Y20 W9")},
                            {" ----------------------------", runs("M29")},
                            {"    1  x      3    1     0.50", runs("G5 W3 C12 W9")},
                            {"    1  x      .    1     8.00", runs("G5 W3 C12 W9")},
                            {" ----------------------------", runs("M29")},
                            {"    2                    8.50", runs("W29")},
                            {"", ""},
                            {" Total bars  =      2    (          20.00 Units )", runs("W49")},
                            {" Total waste =      8.50 Units ( 42.500 Percent )", runs("W49")},
                        });
}

TEST(ScreenReportTest, ZeroFromWasteBelowOneUnitIsWhiteNotYellow) {
  TestConsole console;
  // Ten pieces of 10 leave 0.50 of a 100.50 bar. The piece length is whole, so the waste column is
  // too and cuts this to 0, but the colour follows the real waste and stays White. The percentage
  // also uses the hundredths: 50 / 10050 gives 0.498.
  CutJob job = preparedJob(100.5f, {{10.0f, 10}});
  showReportHeader(console, job);
  showPlanLine(console, job, planLine(1, {10}, 50));
  showPlanTotals(console, job, planTotals(1, 10050, 50));
  expectScreen(console, {
                            {"Standard length =  100.50", runs("G17 Y8")},
                            {" No.       10", runs("C13")},
                            {" Len.      10  Waste", runs("Y13 W7")},
                            {" -------------------", runs("M20")},
                            {"    1  x   10      0", runs("G5 W3 C5 W7")},
                            {" -------------------", runs("M20")},
                            {"    1              0", runs("W20")},
                            {"", ""},
                            {" Total bars  =       1   (          100 Units )", runs("W47")},
                            {" Total waste =       0 Units (  0.498 Percent )", runs("W47")},
                        });
}

TEST(ScreenReportTest, JobWithoutPieceTypesShowsAnEmptyTable) {
  TestConsole console;
  CutJob job = preparedJob(10.0f, {});
  showReportHeader(console, job);
  // No plan line was shown, so the two rules stand directly one under the other, and the
  // percentage of a zero length must read 0.000.
  showPlanTotals(console, job, planTotals(0, 0, 0));
  expectScreen(console, {
                            {"Standard length =    10", runs("G17 Y6")},
                            {" No.    ", runs("C8")},
                            {" Len.     Waste", runs("Y8 W7")},
                            {" --------------", runs("M15")},
                            {" --------------", runs("M15")},
                            {"    0         0", runs("W15")},
                            {"", ""},
                            {" Total bars  =       0   (            0 Units )", runs("W47")},
                            {" Total waste =       0 Units (  0.000 Percent )", runs("W47")},
                        });
}

TEST(ScreenReportTest, LongPlansScrollWithoutPausing) {
  TestConsole console;
  CutJob job = preparedJob(10.0f, {{3.0f, 30}});
  showReportHeader(console, job);
  for (int line = 1; line <= 30; ++line) {
    showPlanLine(console, job, planLine(line, {3}, line == 30 ? 0 : 100));
  }
  showPlanTotals(console, job, planTotals(465, 465000, 43500));
  // 4 header rows, 30 plan lines and 5 rows of totals: the top 14 rows scrolled off.
  EXPECT_EQ(console.text(1), std::string("   11  x    3     11") + std::string(60, ' '));
  // Row 20 was the 34th row drawn, 4 of header and 30 of plan, before 14 scrolled away.
  EXPECT_EQ(console.text(20, 1, 20), "   30  x    3      0");
  // Column 20 is the last cell of the waste: 5 + 3 + 5 + 7.
  EXPECT_EQ(console.attributeAt(20, 20), Yellow);
  EXPECT_EQ(console.text(21, 1, 20), " -------------------");
  EXPECT_EQ(console.text(25, 1, 47), " Total waste =     435 Units (  9.355 Percent )");
  // A pause would be expected to beep or to clear the screen between pages; neither may happen.
  EXPECT_EQ(console.beeps(), 0);
  EXPECT_TRUE(console.clearedScreens().empty());
}

TEST(ScreenReportTest, WideNumbersPushTheRestOfTheRowRight) {
  TestConsole console;
  CutJob job = preparedJob(10.0f, {{3.0f, 99999}});
  // Without a header the plan line lands on row 1, the rule on row 2, the totals on row 3 and,
  // after a blank row, the total bars on row 5.
  showPlanLine(console, job, planLine(33333, {3}, 100));
  showPlanTotals(console, job, planTotals(123456, 123456000, 12345600));
  EXPECT_EQ(console.text(1, 1, 20), "33333  x    3  33333");
  // 123456 needs 6 cells where the bars have 5, so the waste ends at column 21 and not 20. The row
  // is read to column 26 to show that only blanks follow.
  EXPECT_EQ(console.text(3, 1, 26), "123456         123456     ");
  EXPECT_EQ(console.text(5, 1, 47), " Total bars  =  123456   (      1234560 Units )");
}

}  // namespace
}  // namespace pq35::testing
