#include <algorithm>

#include "planner/plan.h"

namespace pq35 {

namespace {

bool hasPiecesLeft(const CutJob& job) {
  return std::any_of(job.pieces.begin(), job.pieces.end(),
                     [](const PieceType& piece) { return piece.count > 0; });
}

bool holdsAnyPiece(const CutPattern& pattern) {
  return std::any_of(pattern.counts.begin(), pattern.counts.end(),
                     [](std::int32_t count) { return count > 0; });
}

// How often the pattern can be cut before the first slot it uses runs out.
std::int32_t repeatFor(const CutJob& job, const CutPattern& pattern) {
  std::int32_t repeat = MaxPieceCount;
  for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
    std::int32_t inBar = pattern.counts[static_cast<std::size_t>(slot - 1)];
    std::int32_t limit = (inBar > 0) ? job.piece(slot).count / inBar : MaxPieceCount;
    repeat = std::min(repeat, limit);
  }
  return repeat;
}

void lowerCounts(CutJob& job, const PlanLine& line) {
  for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
    std::int32_t inBar = line.pattern.counts[static_cast<std::size_t>(slot - 1)];
    job.piece(slot).count -= inBar * line.repeat;
  }
}

float wastePercentOf(std::int64_t totalWaste, std::int64_t totalLength) {
  if (totalLength == 0) {
    return 0.0f;  // no bar at all: nothing wasted
  }
  return static_cast<float>(static_cast<double>(totalWaste) * 100.0 /
                            static_cast<double>(totalLength));
}

}  // namespace

PlanTotals buildPlan(CutJob& job, const PlanLineReceiver& receiver) {
  SearchWorkspace workspace;
  PlanTotals totals;
  while (hasPiecesLeft(job)) {
    SearchResult found = findBestPattern(job, workspace);
    // A job outside what entry accepts (a piece that fits no bar) could never be planned; stop
    // instead of repeating an empty line for ever.
    if (!holdsAnyPiece(found.pattern)) {
      break;
    }
    PlanLine line{repeatFor(job, found.pattern), found.pattern, found.barWaste};
    lowerCounts(job, line);
    totals.totalWaste += line.lineWaste();
    totals.bars += line.repeat;
    if (receiver) {
      receiver(job, line);
    }
  }
  totals.totalLength = totals.bars * job.standardHundredths;
  totals.wastePercent = wastePercentOf(totals.totalWaste, totals.totalLength);
  return totals;
}

}  // namespace pq35
