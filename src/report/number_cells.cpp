/*
 * Turns the counts, lengths and wastes of a cutting job into right-aligned cells and joins them
 * into rows. Lengths stay integer hundredths right up to their digits; only the waste percent is a
 * real number. A type's column takes 5 characters for Whole, 7 for TwoDecimals and none for Empty.
 * The number of types with decimals doubles as a switch: from one upward, the waste column grows
 * from 7 to 9 characters. A width changed in one place must change in the cells, blanks, rule and
 * heading alike.
 */
#include "report/number_cells.h"

#include "common/printf_text.h"
#include "common/real_text.h"

namespace pq35 {

std::string fixedText(int width, int decimals, double value) {
  return printfText("%*s", width, fixedRealText(value, decimals).c_str());
}

std::string hundredthsText(int width, int decimals, std::int64_t hundredths) {
  const bool negative = hundredths < 0;
  // Negated as unsigned, because the most negative 64-bit value has no positive counterpart and a
  // signed negation would overflow.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(hundredths)
                                           : static_cast<std::uint64_t>(hundredths);
  std::uint64_t units = magnitude / 100;
  const std::uint64_t fraction = magnitude % 100;
  std::string digits;
  if (decimals == 0) {
    // An exact half goes to the even neighbour: 250 gives 2 and 350 gives 4, while 251 gives 3. An
    // input of -50 gives "-0", since the sign is taken from the input, not from the rounded units.
    if (fraction > 50 || (fraction == 50 && units % 2 == 1)) {
      ++units;
    }
    digits = std::to_string(units);
  } else {
    // A one-digit remainder needs its leading zero: 1205 splits into 12 and 5 and must read 12.05.
    digits = std::to_string(units) + (fraction < 10 ? ".0" : ".") + std::to_string(fraction);
  }
  return printfText("%*s", width, ((negative ? "-" : "") + digits).c_str());
}

// An empty string on either side counts as no contact, so the cell of an Empty type adds no blank
// and the columns after it do not shift.
std::string standingApart(const std::string& before, const std::string& text) {
  const bool touching =
      !before.empty() && before.back() != ' ' && !text.empty() && text.front() != ' ';
  return touching ? " " + text : text;
}

namespace {

// Adds a cell to the cells of a row that follow `label`.
void addCell(std::string& cells, const std::string& label, const std::string& cell) {
  // The label stays the left neighbour until some cell has produced text: right after "  x", the
  // five-digit 12345 becomes " 12345".
  cells += standingApart(cells.empty() ? label : cells, cell);
}

}  // namespace

std::string countCell(DisplayMode display, std::int32_t count) {
  switch (display) {
  case DisplayMode::Whole:
    return printfText("%5ld", static_cast<long>(count));
  case DisplayMode::TwoDecimals:
    return printfText("  %5ld", static_cast<long>(count));
  case DisplayMode::Empty:
    break;
  }
  return {};
}

std::string lengthCell(DisplayMode display, std::int64_t hundredths) {
  switch (display) {
  case DisplayMode::Whole:
    return hundredthsText(5, 0, hundredths);
  case DisplayMode::TwoDecimals:
    return hundredthsText(7, 2, hundredths);
  case DisplayMode::Empty:
    break;
  }
  return {};
}

std::string patternCell(DisplayMode display, std::int32_t pieces) {
  switch (display) {
  case DisplayMode::Whole:
    // The dot stands where the last digit of a count would.
    return pieces <= 0 ? "    ." : printfText("%5ld", static_cast<long>(pieces));
  case DisplayMode::TwoDecimals:
    return pieces <= 0 ? "      ." : printfText("  %5ld", static_cast<long>(pieces));
  case DisplayMode::Empty:
    break;
  }
  return {};
}

std::string lineWasteCell(int withDecimals, const PlanLine& line) {
  std::int64_t waste = line.lineWaste();
  // The division drops the fraction where hundredthsText would round: 199 shows as 1.
  if (withDecimals == 0) {
    return printfText("%7lld", static_cast<long long>(waste / 100));
  }
  if (waste == 0) {
    return "        0";
  }
  return hundredthsText(9, 2, waste);
}

std::string totalWasteCell(int withDecimals, std::int64_t totalWaste) {
  if (withDecimals == 0) {
    return printfText("%7lld", static_cast<long long>(totalWaste / 100));
  }
  return hundredthsText(9, 2, totalWaste);
}

// Neither number of types may be negative, as the cast would turn a negative sum into a huge
// length. Two whole types and one with decimals give 17 blanks.
std::string blankCells(int whole, int withDecimals) {
  return std::string(static_cast<std::size_t>(5 * whole + 7 * withDecimals), ' ');
}

std::string wasteHeading(int withDecimals) { return withDecimals == 0 ? "  Waste" : "    Waste"; }

std::string ruleLine(int whole, int withDecimals) {
  // These eight characters cover the repeat count (5) and the "  x" mark (3). With two whole types
  // and one with decimals, the rule is 8 + 17 + 9 = 34 long.
  std::string rule = " -------";
  rule.append(static_cast<std::size_t>(5 * whole + 7 * withDecimals), '-');
  rule.append(withDecimals == 0 ? 7 : 9, '-');
  return rule;
}

std::string countCells(const CutJob& job) {
  std::string cells;
  for (const PieceType& piece : job.pieces) {
    addCell(cells, " No.    ", countCell(piece.display, piece.count));
  }
  return cells;
}

std::string lengthCells(const CutJob& job) {
  std::string cells;
  for (const PieceType& piece : job.pieces) {
    addCell(cells, " Len.   ", lengthCell(piece.display, piece.lengthHundredths));
  }
  return cells;
}

std::string repeatCell(const PlanLine& line) {
  return printfText("%5ld", static_cast<long>(line.repeat));
}

std::string patternCells(const CutJob& job, const PlanLine& line) {
  std::string cells;
  for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
    addCell(cells, "  x",
            patternCell(job.piece(slot).display,
                        line.pattern.counts[static_cast<std::size_t>(slot - 1)]));
  }
  return cells;
}

std::string totalsRow(const CutJob& job, const PlanTotals& totals) {
  // Five digits and three blanks take the place of the repeat count and its mark, which puts the
  // total under the waste column.
  return printfText("%5lld   ", static_cast<long long>(totals.bars)) +
         blankCells(job.typesWhole, job.typesWithDecimals) +
         totalWasteCell(job.typesWithDecimals, totals.totalWaste);
}

std::string totalBarsLine(const CutJob& job, const PlanTotals& totals) {
  auto bars = static_cast<long long>(totals.bars);
  if (job.typesWithDecimals == 0) {
    return printfText(" Total bars  = %7lld   ( %12lld Units )", bars,
                      static_cast<long long>(totals.totalLength / 100));
  }
  return printfText(" Total bars  =%7lld    ( %s Units )", bars,
                    hundredthsText(14, 2, totals.totalLength).c_str());
}

std::string totalWasteLine(const CutJob& job, const PlanTotals& totals) {
  auto percent = static_cast<double>(totals.wastePercent);
  if (job.typesWithDecimals == 0) {
    return printfText(" Total waste = %7lld Units ( %s Percent )",
                      static_cast<long long>(totals.totalWaste / 100),
                      fixedText(6, 3, percent).c_str());
  }
  return printfText(" Total waste = %s Units ( %s Percent )",
                    hundredthsText(9, 2, totals.totalWaste).c_str(),
                    fixedText(6, 3, percent).c_str());
}

}  // namespace pq35
