/*
 * Builds the text report around one TextFile that the caller passes from step to step: open,
 * header, one call per plan line, totals, close. The table's numbers arrive as finished cells from
 * number_cells.h; this code adds labels, spacing and line ends. The writers check no result,
 * because a failure is kept in the file and read once at the close.
 */
#include "report/report_file.h"

#include <string>

#include "report/number_cells.h"

namespace pq35 {
namespace {

// Built when written, not before main: memory that runs out then is reported like anywhere else.
std::string problemBanner() {
  // 26 + 13 + 27 characters make 66, the same width as the SOLUTION banner's 27 + 12 + 27.
  return std::string(26, '-') + "   PROBLEM   " + std::string(27, '-');
}
std::string solutionBanner() {
  return std::string(27, '-') + "  SOLUTION  " + std::string(27, '-');
}

}  // namespace

TextFile openReportFile(const std::filesystem::path& path, FileOperations& operations) {
  // Every report begins so; on Windows a file under a temporary name that does not is no
  // leftover of an earlier run.
  const std::string beginning = "\n" + problemBanner() + "\n\n\n";
  TextFile file = TextFile::replace(path, {}, operations, beginning);
  file.write(beginning);
  return file;
}

void statementLine(TextFile& file, int slot, std::int32_t count, std::int32_t hundredths,
                   DisplayMode display) {
  if (display == DisplayMode::Empty) {
    return;
  }
  // The leading words are 27 characters long, so the blanks of later slots keep the counts in one
  // column.
  file.write(slot == 1 ? "   It is required to cut   " : std::string(27, ' '));
  const bool whole = display == DisplayMode::Whole;
  // Number and gap take 10 columns in both forms (5 + 5 or 8 + 2), which lines up "Unit lengths"
  // when whole and decimal slots mix. 1250 hundredths gives "   12" or "   12.50".
  file.print(whole ? "%5ld  No. of  %s     Unit lengths,\n" : "%5ld  No. of  %s  Unit lengths,\n",
             static_cast<long>(count),
             hundredthsText(whole ? 5 : 8, whole ? 0 : 2, hundredths).c_str());
}

void writeReportHeader(TextFile& file, const CutJob& job) {
  const bool decimals = job.standardDisplay == DisplayMode::TwoDecimals;
  const std::string standard = lengthCell(job.standardDisplay, job.standardHundredths);
  const std::string available = decimals ? "  Length of the standard bars available  = "
                                         : "  Length of the standard bars available  =";
  // A five-digit whole length fills its cell, so standingApart puts a blank after the "="; the
  // decimals text already ends in one.
  file.write(available + standingApart(available, standard) +
             (decimals ? "  Units.\n\n" : "     Units.\n\n"));
  for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
    const PieceType& piece = job.piece(slot);
    statementLine(file, slot, piece.count, piece.lengthHundredths, piece.display);
  }
  file.write("\n" + std::string(44, ' ') + "with a MINIMUM waste.\n\n\n");
  file.write(solutionBanner() + "\n\n\n");
  file.write(" Standard length =" + standingApart("=", standard) + "\n\n");
  file.write(" No.    " + countCells(job));
  file.write("\n\n Len.   " + lengthCells(job));
  file.write(wasteHeading(job.typesWithDecimals) + "\n");
  file.write(ruleLine(job.typesWhole, job.typesWithDecimals) + "\n");
}

void writePlanLine(TextFile& file, const CutJob& job, const PlanLine& line) {
  // The row is joined first because standingApart needs its last character to decide whether the
  // waste needs a blank in front.
  const std::string row = repeatCell(line) + "  x" + patternCells(job, line);
  file.write(row + standingApart(row, lineWasteCell(job.typesWithDecimals, line)) + "\n");
}

void writePlanTotals(TextFile& file, const CutJob& job, const PlanTotals& totals) {
  file.write(ruleLine(job.typesWhole, job.typesWithDecimals) + "\n");
  file.write(totalsRow(job, totals) + "\n");
  file.write("\n\n" + totalBarsLine(job, totals));
  file.write("\n" + totalWasteLine(job, totals) + "\n\n\n");
}

ReportFileStatus closeReportFile(TextFile& file) {
  ReportFileStatus status;
  status.written = file.close();
  // Asked only after the close, which is what puts the new file in the report's place.
  status.replaced = file.replacedSince();
  if (!status.written) {
    status.failure = file.failure();
  }
  return status;
}

}  // namespace pq35
