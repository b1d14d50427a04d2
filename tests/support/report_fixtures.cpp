/*
 * Supplies a known report text and a line end conversion for comparing bytes, and fills plan
 * structures straight from numbers, so expected values need no planner run.
 */
#include "support/report_fixtures.h"

namespace pq35::testing {

// The text begins with the line feed right after the opening parenthesis. Its figures agree: two
// bars of 2 x 3 + 2 x 2 = 10 waste nothing, one bar with a single 2 wastes 8, and 8 of 30 is
// 26.667 percent.
const char* const FirstExampleReport = R"(
--------------------------   PROBLEM   ---------------------------


  Length of the standard bars available  =   10     Units.

   It is required to cut       4  No. of      3     Unit lengths,
                               5  No. of      2     Unit lengths,

                                            with a MINIMUM waste.


---------------------------  SOLUTION  ---------------------------


 Standard length =   10

 No.        4    5

 Len.       3    2  Waste
 ------------------------
    2  x    2    2      0
    1  x    .    1      8
 ------------------------
    3                   8


 Total bars  =       3   (           30 Units )
 Total waste =       8 Units ( 26.667 Percent )


)";

// Expects bare line feeds; an existing CR is kept and another added.
std::string dos(const std::string& text) {
  std::string bytes;
  for (char c : text) {
    if (c == '\n') {
      bytes += '\r';
    }
    bytes += c;
  }
  return bytes;
}

PlanLine planLine(std::int32_t repeat, std::initializer_list<std::int32_t> counts,
                  std::int32_t barWaste) {
  PlanLine line;
  line.repeat = repeat;
  std::size_t slot = 0;
  // The first count goes to index 0. The list must not be longer than the pattern's array.
  for (std::int32_t count : counts) {
    line.pattern.counts[slot++] = count;
  }
  line.barWaste = barWaste;
  return line;
}

PlanTotals planTotals(std::int64_t bars, std::int64_t totalLength, std::int64_t totalWaste) {
  PlanTotals totals{bars, totalLength, totalWaste, 0.0f};
  // A total length of 0 keeps the percent at 0 and avoids the division.
  if (totalLength != 0) {
    totals.wastePercent = static_cast<float>(static_cast<double>(totalWaste) * 100.0 /
                                             static_cast<double>(totalLength));
  }
  return totals;
}

}  // namespace pq35::testing
