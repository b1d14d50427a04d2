#include "report/number_cells.h"

#include <gtest/gtest.h>

#include "support/report_fixtures.h"

namespace pq35::testing {
namespace {

using enum DisplayMode;

TEST(NumberCellsTest, PieceCellsFollowTheDisplayOfTheirSlot) {
  struct Case {
    const char* name;
    std::string cell;
    std::string expected;
  };
  const Case cases[] = {
      {"whole count", countCell(Whole, 4), "    4"},
      {"decimal count", countCell(TwoDecimals, 4), "      4"},
      {"empty count", countCell(Empty, 4), ""},
      {"count wider than its cell", countCell(Whole, 99999), "99999"},
      {"whole length", lengthCell(Whole, 3.0f), "    3"},
      {"whole length rounds", lengthCell(Whole, 2.5f), "    2"},
      {"decimal length", lengthCell(TwoDecimals, 2.5f), "   2.50"},
      {"long decimal length", lengthCell(TwoDecimals, 12345.67f), "12345.67"},
      {"empty length", lengthCell(Empty, 2.5f), ""},
      {"whole pattern", patternCell(Whole, 2), "    2"},
      {"whole pattern none", patternCell(Whole, 0), "    ."},
      {"decimal pattern", patternCell(TwoDecimals, 3), "      3"},
      {"decimal pattern none", patternCell(TwoDecimals, 0), "      ."},
      {"empty pattern", patternCell(Empty, 3), ""},
      {"pattern wider than 16 bits", patternCell(Whole, 40000), "40000"},
      {"pattern wider than its cell", patternCell(Whole, 123456), "123456"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.cell, c.expected);
  }
}

TEST(NumberCellsTest, WasteCellsShowTruncatedUnitsOrTwoDecimals) {
  struct Case {
    const char* name;
    std::string cell;
    std::string expected;
  };
  const Case cases[] = {
      {"no waste, whole", lineWasteCell(0, planLine(2, {2, 2}, 0)), "      0"},
      {"no waste, decimals", lineWasteCell(1, planLine(2, {2, 2}, 0)), "        0"},
      {"whole units", lineWasteCell(0, planLine(1, {0, 1}, 800)), "      8"},
      {"below one unit truncates", lineWasteCell(0, planLine(1, {10}, 50)), "      0"},
      {"fraction truncates", lineWasteCell(0, planLine(3, {1}, 199)), "      5"},
      {"two decimals", lineWasteCell(1, planLine(1, {3, 1}, 50)), "     0.50"},
      {"repeat multiplies", lineWasteCell(0, planLine(33333, {3}, 100)), "  33333"},
      {"line waste beyond 32 bits", lineWasteCell(0, planLine(99999, {1}, 599999)), "599993000"},
      {"line waste beyond 32 bits, decimals", lineWasteCell(2, planLine(99999, {1}, 599999)),
       "599993000.01"},
      {"total whole", totalWasteCell(0, 800), "      8"},
      {"total truncates", totalWasteCell(0, 50), "      0"},
      {"total decimals", totalWasteCell(1, 850), "     8.50"},
      {"total zero with decimals", totalWasteCell(1, 0), "     0.00"},
      {"total beyond 32 bits", totalWasteCell(0, 300000000000), "3000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.cell, c.expected);
  }
}

TEST(NumberCellsTest, RuleBlanksAndHeadingSpanTheColumnsInUse) {
  struct Case {
    int whole;
    int decimals;
    const char* rule;
    const char* heading;
  };
  const Case cases[] = {
      {0, 0, " --------------", "  Waste"},
      {2, 0, " ------------------------", "  Waste"},
      {1, 1, " ----------------------------", "    Waste"},
      {0, 1, " -----------------------", "    Waste"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.whole << " whole, " << c.decimals << " with decimals");
    EXPECT_EQ(ruleLine(c.whole, c.decimals), c.rule);
    EXPECT_EQ(wasteHeading(c.decimals), c.heading);
    EXPECT_EQ(blankCells(c.whole, c.decimals),
              std::string(static_cast<std::size_t>(5 * c.whole + 7 * c.decimals), ' '));
  }
}

TEST(NumberCellsTest, EmptySlotsCloseUpWhereverTheyStand) {
  CutJob job = preparedJob(10.0f, {{4.0f, 3}, {3.0f, 5}});
  // Move slot 2 to slot 3, leaving slot 2 empty between two slots in use.
  job.pieces[2] = job.pieces[1];
  job.pieces[1] = PieceType{1.0f, 0, 0, 0, Empty};
  EXPECT_EQ(countCells(job), "    3    5");
  EXPECT_EQ(lengthCells(job), "    4    3");
  EXPECT_EQ(patternCells(job, planLine(1, {1, 9, 2}, 0)), "    1    2");
}

TEST(NumberCellsTest, TotalsLinesHaveAWholeAndADecimalForm) {
  CutJob whole = preparedJob(10.0f, {{3.0f, 4}, {2.0f, 5}});
  PlanTotals wholeTotals = planTotals(3, 3000, 800);
  EXPECT_EQ(totalsRow(whole, wholeTotals), "    3                   8");
  EXPECT_EQ(totalBarsLine(whole, wholeTotals), " Total bars  =       3   (           30 Units )");
  EXPECT_EQ(totalWasteLine(whole, wholeTotals), " Total waste =       8 Units ( 26.667 Percent )");

  CutJob decimal = preparedJob(10.0f, {{2.5f, 3}, {2.0f, 2}});
  PlanTotals decimalTotals = planTotals(2, 2000, 850);
  EXPECT_EQ(totalsRow(decimal, decimalTotals), "    2                    8.50");
  EXPECT_EQ(totalBarsLine(decimal, decimalTotals),
            " Total bars  =      2    (          20.00 Units )");
  EXPECT_EQ(totalWasteLine(decimal, decimalTotals),
            " Total waste =      8.50 Units ( 42.500 Percent )");

  // A bar total wider than its field pushes the rest of the row right.
  EXPECT_EQ(totalsRow(whole, planTotals(123456, 123456000, 0)), "123456                   0");
}

}  // namespace
}  // namespace pq35::testing
