/*
 * Prints the plan table to the console in coloured pieces, using the same cell texts as the report
 * file. Nothing positions the cursor, so header, plan lines and totals must be called in that
 * order, and each piece continues where the previous one stopped.
 */
#include "report/screen_report.h"

#include <string>

#include "console/screen.h"
#include "report/number_cells.h"

namespace pq35 {
namespace {

void show(Console& console, std::uint8_t attribute, const std::string& text) {
  console.setTextAttribute(attribute);
  // Passed as an argument, so a percent sign in the text would not be read as a format.
  console.consolePrint("%s", text.c_str());
}

}  // namespace

void showReportHeader(Console& console, const CutJob& job) {
  const int decimals = job.typesWithDecimals;
  show(console, LightGreen, "Standard length =");
  show(console, Yellow, " " + lengthCell(job.standardDisplay, job.standardHundredths) + "\r\n");
  show(console, LightCyan, " No.    " + countCells(job));
  show(console, Yellow, "\r\n Len.   " + lengthCells(job));
  show(console, White, wasteHeading(decimals) + "\r\n");
  show(console, LightMagenta, ruleLine(job.typesWhole, decimals) + "\r\n");
}

void showPlanLine(Console& console, const CutJob& job, const PlanLine& line) {
  const std::string cells = patternCells(job, line);
  show(console, LightGreen, repeatCell(line));
  show(console, White, "  x");
  show(console, LightCyan, cells);
  // The mark is put back in front of the cells so that the waste still has a left neighbour when
  // they are empty.
  show(console, line.barWaste == 0 ? Yellow : White,
       standingApart("  x" + cells, lineWasteCell(job.typesWithDecimals, line)));
  show(console, White, "\r\n");
}

void showPlanTotals(Console& console, const CutJob& job, const PlanTotals& totals) {
  show(console, LightMagenta, ruleLine(job.typesWhole, job.typesWithDecimals) + "\r\n");
  show(console, White, totalsRow(job, totals) + "\r\n");
  // No colour is set here: both lines keep the White of the totals row.
  console.consolePrint("\r\n%s", totalBarsLine(job, totals).c_str());
  console.consolePrint("\r\n%s", totalWasteLine(job, totals).c_str());
}

}  // namespace pq35
