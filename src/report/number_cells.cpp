#include "report/number_cells.h"

#include "common/printf_text.h"

namespace pq35 {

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

std::string lengthCell(DisplayMode display, float length) {
  switch (display) {
  case DisplayMode::Whole:
    return printfText("%5.0f", static_cast<double>(length));
  case DisplayMode::TwoDecimals:
    return printfText("%7.2f", static_cast<double>(length));
  case DisplayMode::Empty:
    break;
  }
  return {};
}

std::string patternCell(DisplayMode display, std::int32_t pieces) {
  switch (display) {
  case DisplayMode::Whole:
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
  if (withDecimals == 0) {
    return printfText("%7lld", static_cast<long long>(waste / 100));
  }
  if (waste == 0) {
    return "        0";
  }
  return printfText("%9.2f", static_cast<double>(waste) * 0.01);
}

std::string totalWasteCell(int withDecimals, std::int64_t totalWaste) {
  if (withDecimals == 0) {
    return printfText("%7lld", static_cast<long long>(totalWaste / 100));
  }
  return printfText("%9.2f", static_cast<double>(totalWaste) * 0.01);
}

std::string blankCells(int whole, int withDecimals) {
  return std::string(static_cast<std::size_t>(5 * whole + 7 * withDecimals), ' ');
}

std::string wasteHeading(int withDecimals) { return withDecimals == 0 ? "  Waste" : "    Waste"; }

std::string ruleLine(int whole, int withDecimals) {
  std::string rule = " -------";
  rule.append(static_cast<std::size_t>(5 * whole + 7 * withDecimals), '-');
  rule.append(withDecimals == 0 ? 7 : 9, '-');
  return rule;
}

std::string countCells(const CutJob& job) {
  std::string cells;
  for (const PieceType& piece : job.pieces) {
    cells += countCell(piece.display, piece.count);
  }
  return cells;
}

std::string lengthCells(const CutJob& job) {
  std::string cells;
  for (const PieceType& piece : job.pieces) {
    cells += lengthCell(piece.display, piece.length);
  }
  return cells;
}

std::string repeatCell(const PlanLine& line) {
  return printfText("%5ld", static_cast<long>(line.repeat));
}

std::string patternCells(const CutJob& job, const PlanLine& line) {
  std::string cells;
  for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
    cells += patternCell(job.piece(slot).display,
                         line.pattern.counts[static_cast<std::size_t>(slot - 1)]);
  }
  return cells;
}

std::string totalsRow(const CutJob& job, const PlanTotals& totals) {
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
  return printfText(" Total bars  =%7lld    ( %14.2f Units )", bars,
                    static_cast<double>(totals.totalLength) * 0.01);
}

std::string totalWasteLine(const CutJob& job, const PlanTotals& totals) {
  auto percent = static_cast<double>(totals.wastePercent);
  if (job.typesWithDecimals == 0) {
    return printfText(" Total waste = %7lld Units ( %6.3f Percent )",
                      static_cast<long long>(totals.totalWaste / 100), percent);
  }
  return printfText(" Total waste = %9.2f Units ( %6.3f Percent )",
                    static_cast<double>(totals.totalWaste) * 0.01, percent);
}

}  // namespace pq35
