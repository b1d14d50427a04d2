/*
 * Checks, as exact strings, the parts from which a report row is built: single cells, runs of
 * cells for a whole job, rules, headings and totals lines. Amounts go in as integer hundredths of
 * a unit, so 250 stands for 2.50, and come out right-aligned in a minimum width that a large
 * number may exceed. Two tests compare the integer formatting with printf over many values, while
 * the others list cases with their expected text. The blanks in the expected strings count,
 * because they are what lines the columns up.
 */
#include "report/number_cells.h"

#include <gtest/gtest.h>

#include <random>

#include "common/printf_text.h"
#include "support/report_fixtures.h"

namespace pq35::testing {
namespace {

using enum DisplayMode;

// A cell is at least 5 wide in a whole slot and 7 in a decimal slot, while an empty slot gives no
// text at all, not even blanks. Whole lengths round half to even, so 250 hundredths read 2. A
// pattern of no pieces shows a dot, and a number wider than its cell is kept in full.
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
      {"whole length", lengthCell(Whole, 300), "    3"},
      {"whole length rounds", lengthCell(Whole, 250), "    2"},
      {"decimal length", lengthCell(TwoDecimals, 250), "   2.50"},
      {"long decimal length", lengthCell(TwoDecimals, 1234567), "12345.67"},
      {"empty length", lengthCell(Empty, 250), ""},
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

// Below 65536 units a float holds every hundredth closely enough for "%.2f" to find it again,
// so a length made from its hundredths reads exactly as the float conversions always did.
TEST(NumberCellsTest, LengthsBelow65536ReadAsTheFloatConversionsGaveThem) {
  std::mt19937_64 random(65536);
  // Every length up to 999.99 is compared in the first loop, so sampling starts at 1000.00 and
  // ends at 65535.99, the last hundredth below the limit.
  std::uniform_int_distribution<std::int64_t> sampled(100000, 6553599);
  std::int64_t mismatches = 0;
  std::string first;
  auto compare = [&](std::int64_t hundredths) {
    // Narrowing to float and widening again gives the value that printf would receive for a length
    // stored as a float.
    const auto nearest = static_cast<double>(static_cast<float>(hundredths / 100.0));
    // The width 5 form is compared on whole units only: 1234 hundredths become 1200, which must
    // read as printf shows 12.
    const bool same = hundredthsText(7, 2, hundredths) == printfText("%7.2f", nearest) &&
                      hundredthsText(8, 2, hundredths) == printfText("%8.2f", nearest) &&
                      hundredthsText(5, 0, hundredths / 100 * 100) ==
                          printfText("%5.0f", static_cast<double>(hundredths / 100));
    // The count goes up on each mismatch, but the text is stored only when the old count was 0, so
    // the message names the first one.
    if (!same && mismatches++ == 0) {
      first = std::to_string(hundredths);
    }
  };
  for (std::int64_t hundredths = 0; hundredths < 100000; ++hundredths) {
    compare(hundredths);
  }
  for (int sample = 0; sample < 100000; ++sample) {
    compare(sampled(random));
  }
  EXPECT_EQ(mismatches, 0) << "first at " << first << " hundredths";
}

// Wastes and totals were always shown from hundredths times 0.01 in double precision, which is
// exact to two decimals far beyond any plan; the integer form gives the same text.
TEST(NumberCellsTest, WastesReadAsTheDoubleConversionGaveThem) {
  std::mt19937_64 random(1);
  // 2^47 hundredths is about 1.4e14, above the 2.1e13 that 99999 bars of the largest length
  // (214748350 hundredths) come to.
  std::uniform_int_distribution<std::int64_t> sampled(0, std::int64_t{1} << 47);
  for (int sample = 0; sample < 100000; ++sample) {
    // The first thousand samples are 0.00 to 9.99 in order, which covers the leading zero and each
    // pair of decimals; the rest are random.
    const std::int64_t hundredths = sample < 1000 ? sample : sampled(random);
    ASSERT_EQ(hundredthsText(14, 2, hundredths),
              printfText("%14.2f", static_cast<double>(hundredths) * 0.01))
        << hundredths;
  }
}

TEST(NumberCellsTest, LongLengthsShowTheirHundredthsExactly) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // The LL suffix makes 99999 * 214748350 a 64-bit product; it would overflow a 32-bit int. Its
  // text has 15 characters in a field of 14. The value -5 has a whole part of 0, so the sign has
  // to come from the full value and not from the units.
  const Case cases[] = {
      {"hundredths a float cannot hold", lengthCell(TwoDecimals, 6710906), "67109.06"},
      {"whole length beyond a float's hundredths", lengthCell(Whole, 57143600), "571436"},
      {"between two floats", lengthCell(TwoDecimals, 25043181), "250431.81"},
      {"the largest length", lengthCell(TwoDecimals, 214748350), "2147483.50"},
      {"statement width", hundredthsText(8, 2, 214748399), "2147483.99"},
      {"totals wider than their field", hundredthsText(14, 2, 99999LL * 214748350),
       "214746202516.50"},
      {"no decimals rounds half to even", hundredthsText(5, 0, 250), "    2"},
      {"no decimals rounds up past a half", hundredthsText(5, 0, 251), "    3"},
      {"a negative value keeps its sign", hundredthsText(7, 2, -5), "  -0.05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text, c.expected);
  }
}

TEST(NumberCellsTest, WasteCellsShowTruncatedUnitsOrTwoDecimals) {
  struct Case {
    const char* name;
    std::string cell;
    std::string expected;
  };
  // The first argument of both functions is the number of decimal columns: 0 gives a cell 7 wide
  // in whole units, more gives one 9 wide. The repeat multiplies before the fraction is cut: 3
  // bars wasting 199 make 597, shown as 5, where cutting first would give 3. With decimals, a line
  // without waste shows a bare 0 but a total of zero shows 0.00.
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
  // After its leading blank a rule has 14 dashes, 5 more for a whole column and 7 for a decimal
  // one. A decimal column also widens the waste column by 2, so one of each gives 14 + 5 + 7 + 2 =
  // 28.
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
  // Display Empty is what takes the slot out of the rows.
  job.pieces[1] = PieceType{1.0f, 0, 0, 0, Empty};
  EXPECT_EQ(countCells(job), "    3    5");
  EXPECT_EQ(lengthCells(job), "    4    3");
  // The 9 belongs to the empty slot and must not appear: the display decides, not the number in
  // the pattern.
  EXPECT_EQ(patternCells(job, planLine(1, {1, 9, 2}, 0)), "    1    2");
}

TEST(NumberCellsTest, TotalsLinesHaveAWholeAndADecimalForm) {
  CutJob whole = preparedJob(10.0f, {{3.0f, 4}, {2.0f, 5}});
  // The arguments are bars, their total length and the total waste, the last two in hundredths: 3
  // bars of 10 make 3000, and 800 / 3000 is 26.667 percent.
  PlanTotals wholeTotals = planTotals(3, 3000, 800);
  EXPECT_EQ(totalsRow(whole, wholeTotals), "    3                   8");
  EXPECT_EQ(totalBarsLine(whole, wholeTotals), " Total bars  =       3   (           30 Units )");
  EXPECT_EQ(totalWasteLine(whole, wholeTotals), " Total waste =       8 Units ( 26.667 Percent )");

  // One piece length with a fraction turns all three lines to decimals, although the bar length is
  // whole.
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

TEST(NumberCellsTest, ACellStandsApartOnlyWhereItWouldTouchTheTextBeforeIt) {
  struct Case {
    const char* name;
    std::string before;
    std::string text;
    std::string expected;
  };
  // One blank is added only if the text before ends in something other than a blank and the cell
  // begins with something other than a blank. If either is empty, the cell comes back as it is.
  const Case cases[] = {
      {"number after a number", "    3", "99999", " 99999"},
      {"number after the mark x", "  x", "99999", " 99999"},
      {"dot before a wide waste", "      .", "200000.00", " 200000.00"},
      {"number after an equals sign", " Standard length =", "2147483", " 2147483"},
      {"cell that begins with a blank", "99999", "    1", "    1"},
      {"text that ends with a blank", " No.    ", "99999", "99999"},
      {"nothing before", "", "99999", "99999"},
      {"empty cell", "99999", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(standingApart(c.before, c.text), c.expected);
  }
}

TEST(NumberCellsTest, RowsOfWideCellsKeepEveryNumberApart) {
  // The first two lengths have a fraction and so get columns of 7, the third a column of 5.
  // 19203.90 fills 8 places and would run into 20089.85, so it gains a blank; the first cell has
  // nothing before it and gains none.
  CutJob job = preparedJob(2147483.0f, {{20089.85f, 99999}, {19203.9f, 3}, {2.0f, 99999}});
  EXPECT_EQ(countCells(job), "  99999      3 99999");
  EXPECT_EQ(lengthCells(job), "20089.85 19203.90    2");
  EXPECT_EQ(patternCells(job, planLine(1, {106, 0, 99999}, 0)), "    106      . 99999");
  // A 1 brings its own padding, so no blank is added here, unlike the 99999 above.
  EXPECT_EQ(patternCells(job, planLine(1, {0, 0, 1}, 0)), "      .      .    1");
}

}  // namespace
}  // namespace pq35::testing
