#include <algorithm>
#include <numeric>

#include "planner/plan.h"
#include "planner/search_problem.h"

namespace pq35 {

namespace {

// Below this many word operations the reachable sums are cheaper than any countdown.
constexpr std::int64_t SmallSumsCost = 1 << 12;
// The countdown may visit at most this many nodes before the reachable sums take over.
constexpr std::int64_t MaxCountdownNodes = 1 << 18;

SearchResult resultFor(const CutJob& job, const std::optional<SlotCounts>& counts) {
  SearchResult result;
  result.barWaste = job.standardHundredths;
  if (!counts) {
    return result;
  }
  std::int64_t waste = job.standardHundredths;
  for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
    std::int32_t count = (*counts)[static_cast<std::size_t>(slot - 1)];
    result.pattern.counts[static_cast<std::size_t>(slot - 1)] = count;
    waste -= static_cast<std::int64_t>(count) * job.piece(slot).lengthHundredths;
  }
  result.barWaste = static_cast<std::int32_t>(waste);
  return result;
}

}  // namespace

std::array<SlotBounds, MaxPieceTypes> computeBounds(const CutJob& job) {
  std::array<SlotBounds, MaxPieceTypes> bounds{};
  bool firstFound = false;
  for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
    const PieceType& piece = job.piece(slot);
    SlotBounds& slotBounds = bounds[static_cast<std::size_t>(slot - 1)];
    slotBounds.upper = std::min(piece.perBar, piece.count);
    if (!firstFound && piece.count != 0) {
      firstFound = true;
      slotBounds.lower = (piece.count > 0) ? 1 : 0;
    }
  }
  return bounds;
}

SearchProblem makeSearchProblem(const CutJob& job) {
  SearchProblem problem;
  problem.standardHundredths = job.standardHundredths;
  std::array<SlotBounds, MaxPieceTypes> bounds = computeBounds(job);
  std::int64_t divisor = 0;
  for (std::size_t k = 0; k < bounds.size(); ++k) {
    problem.upper[k] = bounds[k].upper;
    problem.lower[k] = bounds[k].lower;
    std::int64_t length = job.pieces[k].lengthHundredths;
    if (bounds[k].upper > 0 && length > 0) {
      problem.length[k] = length;
      divisor = std::gcd(divisor, length);
    }
  }
  problem.divisor = std::max<std::int64_t>(divisor, 1);
  for (std::int64_t& length : problem.length) {
    length /= problem.divisor;
  }
  problem.target = std::max<std::int64_t>(problem.standardHundredths, 0) / problem.divisor;
  return problem;
}

SearchResult findBestPattern(const CutJob& job, SearchWorkspace& workspace) {
  SearchProblem problem = makeSearchProblem(job);
  std::int64_t sumsCost = reachableSumsCost(problem);
  if (sumsCost > SmallSumsCost) {
    // A small search space, or one where a near-perfect fit comes early, is done long before
    // the sets could be built; the budget caps what a hard one costs before they take over.
    CountdownOutcome outcome = searchByCountdown(problem, std::min(sumsCost, MaxCountdownNodes));
    if (!outcome.givenUp) {
      return resultFor(job, outcome.counts);
    }
  }
  return resultFor(job, searchByReachableSums(problem, workspace));
}

SearchResult findBestPattern(const CutJob& job) {
  SearchWorkspace workspace;
  return findBestPattern(job, workspace);
}

}  // namespace pq35
