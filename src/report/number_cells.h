// The cells of the plan table, its rule line and its totals lines: the texts that the screen
// report and the report file share, so that both tables agree cell for cell.
#pragma once

#include <cstdint>
#include <string>

#include "job/cut_job.h"
#include "planner/plan.h"

namespace pq35 {

/// The exact value of a length held in hundredths, as printf's "%<width>.0f" (`decimals` 0) or
/// "%<width>.2f" (`decimals` 2) writes it: right-aligned in at least `width` characters, and
/// for no decimals rounded half to even. Made from the integer, so a shown length is always the
/// length that was planned, however long.
std::string hundredthsText(int width, int decimals, std::int64_t hundredths);

/// A real number as printf's "%<width>.<decimals>f" writes it in the "C" locale, whatever the
/// locale of the run: the point is always ".".
std::string fixedText(int width, int decimals, double value);

/// `text` as it follows `before` in a row of the table: with one blank in front where `before`
/// ends and `text` begins with a non-blank, so that a number wider than its cell never runs
/// into its neighbour; otherwise `text` itself, so rows whose numbers fit their cells keep
/// their columns.
std::string standingApart(const std::string& before, const std::string& text);

/// A piece count in the column of its slot: "%5ld" (Whole), "  %5ld" (TwoDecimals), or nothing
/// (Empty).
std::string countCell(DisplayMode display, std::int32_t count);
/// A length given in hundredths as "%5.0f" (Whole) or "%7.2f" (TwoDecimals) writes its value,
/// or nothing (Empty). Also the cell of the standard length on the screen and in the file.
std::string lengthCell(DisplayMode display, std::int64_t hundredths);
/// The pieces of one slot in a pattern; none (or fewer) shows a lone "." at the cell's right.
std::string patternCell(DisplayMode display, std::int32_t pieces);
/// The waste of a whole plan line: truncated whole units when `withDecimals` is 0, else two
/// decimals; a line without waste shows a bare "0" in either width.
std::string lineWasteCell(int withDecimals, const PlanLine& line);
/// The total waste: truncated whole units, or two decimals (a zero total gives "0.00").
std::string totalWasteCell(int withDecimals, std::int64_t totalWaste);
/// Spaces as wide as all piece-type cells of a row.
std::string blankCells(int whole, int withDecimals);
/// The heading of the waste column, as wide as that column.
std::string wasteHeading(int withDecimals);
/// The dashed rule as long as a row of the table, without a line end.
std::string ruleLine(int whole, int withDecimals);

/// The cells of slots 1 to 7 below (each after the row's label) stand apart from their
/// neighbours as standingApart says.

/// The count cells of slots 1 to 7, with the counts still to plan.
std::string countCells(const CutJob& job);
/// The length cells of slots 1 to 7.
std::string lengthCells(const CutJob& job);
/// The repeat count of a plan line, which the "  x" mark follows in the left column.
std::string repeatCell(const PlanLine& line);
/// The pattern cells of slots 1 to 7 for one plan line, after its "  x".
std::string patternCells(const CutJob& job, const PlanLine& line);
/// The totals row without its line end: the bar count, blanks and the total waste.
std::string totalsRow(const CutJob& job, const PlanTotals& totals);
/// The bars line without line ends: the bars used and their whole length in units.
std::string totalBarsLine(const CutJob& job, const PlanTotals& totals);
/// The waste line without line ends: the total waste in units and as a percent.
std::string totalWasteLine(const CutJob& job, const PlanTotals& totals);

}  // namespace pq35
