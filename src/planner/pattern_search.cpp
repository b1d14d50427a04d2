#include <algorithm>
#include <numeric>

#include "planner/plan.h"
#include "planner/search_problem.h"

namespace pq35 {

namespace {

// Rough costs of one step of each method, in tenths of a nanosecond on a current machine: a
// node of the countdown, a 64-bit word of the reachable sums, a residue class.
constexpr std::int64_t CountdownNodeCost = 100;
constexpr std::int64_t SumsWordCost = 5;
constexpr std::int64_t ResidueClassCost = 25;
// Below this cost the cheaper set method is taken straight away.
constexpr std::int64_t SmallCost = 200000;
// The countdown may visit at most this many nodes before a set method takes over.
constexpr std::int64_t MaxCountdownNodes = 1 << 21;

SearchResult resultFor(const CutJob& job, const SearchProblem& problem,
                       const std::optional<SlotCounts>& counts) {
  SearchResult result;
  result.barWaste = job.standardHundredths;
  if (!counts) {
    return result;
  }
  result.pattern = patternFor(problem, *counts);
  std::int64_t waste = job.standardHundredths;
  for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
    waste -= static_cast<std::int64_t>(result.pattern.counts[static_cast<std::size_t>(slot - 1)]) *
             job.piece(slot).lengthHundredths;
  }
  result.barWaste = static_cast<std::int32_t>(waste);
  return result;
}

// The set method that costs least for `problem`, and its cost.
struct SetMethod {
  SearchMethod method = SearchMethod::ReachableSums;
  std::int64_t cost = 0;
};

SetMethod cheaperSetMethod(const SearchProblem& problem) {
  SetMethod chosen{SearchMethod::ReachableSums, reachableSumsCost(problem) * SumsWordCost};
  std::int64_t residueCost = residueClassesCost(problem);
  if (residueCost >= 0 && residueCost * ResidueClassCost < chosen.cost) {
    chosen = SetMethod{SearchMethod::ResidueClasses, residueCost * ResidueClassCost};
  }
  return chosen;
}

std::optional<SlotCounts> searchBySets(const SearchProblem& problem, SearchMethod method,
                                       SearchWorkspace& workspace) {
  if (method == SearchMethod::ResidueClasses && residueModulusKind(problem) >= 0) {
    return searchByResidueClasses(problem, workspace);
  }
  return searchByReachableSums(problem, workspace);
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
  problem.bounds = computeBounds(job);
  std::int64_t divisor = 0;
  for (std::size_t slot = 0; slot < problem.bounds.size(); ++slot) {
    const SlotBounds& bounds = problem.bounds[slot];
    std::int64_t length = job.pieces[slot].lengthHundredths;
    problem.kindOfSlot[slot] = -1;
    problem.feasible = problem.feasible && bounds.lower <= bounds.upper;
    if (bounds.upper <= 0 || length <= 0) {
      continue;  // adds nothing to any sum
    }
    if (problem.kinds == 0 ||
        problem.length[static_cast<std::size_t>(problem.kinds - 1)] != length) {
      problem.length[static_cast<std::size_t>(problem.kinds++)] = length;
    }
    std::size_t kind = static_cast<std::size_t>(problem.kinds - 1);
    problem.kindOfSlot[slot] = static_cast<int>(kind);
    problem.upper[kind] += bounds.upper;
    problem.lower[kind] += bounds.lower;
    divisor = std::gcd(divisor, length);
  }
  problem.divisor = std::max<std::int64_t>(divisor, 1);
  for (std::int64_t& length : problem.length) {
    length /= problem.divisor;
  }
  problem.target = std::max<std::int64_t>(problem.standardHundredths, 0) / problem.divisor;
  return problem;
}

CutPattern patternFor(const SearchProblem& problem, const SlotCounts& counts) {
  CutPattern pattern;
  SlotCounts left = counts;
  for (std::size_t slot = 0; slot < pattern.counts.size(); ++slot) {
    int kind = problem.kindOfSlot[slot];
    if (kind < 0) {
      // A slot of no length (outside what entry accepts) changes no waste: the countdown
      // keeps the first count it tries, its upper bound.
      pattern.counts[slot] = std::max(problem.bounds[slot].upper, 0);
      continue;
    }
    std::int32_t& kindLeft = left[static_cast<std::size_t>(kind)];
    std::int32_t count = std::min(kindLeft, problem.bounds[slot].upper);
    pattern.counts[slot] = count;
    kindLeft -= count;
  }
  return pattern;
}

SearchResult findBestPatternBy(const CutJob& job, SearchMethod method, SearchWorkspace& workspace) {
  SearchProblem problem = makeSearchProblem(job);
  if (!problem.feasible) {
    return resultFor(job, problem, std::nullopt);
  }
  if (method == SearchMethod::Countdown) {
    return resultFor(job, problem, searchByCountdown(problem, INT64_MAX).counts);
  }
  if (method != SearchMethod::Chosen) {
    return resultFor(job, problem, searchBySets(problem, method, workspace));
  }
  SetMethod sets = cheaperSetMethod(problem);
  if (sets.cost > SmallCost) {
    // A small search space, or one where a near-perfect fit comes early, is done long before
    // the sets could be built; the budget caps what a hard one costs before they take over.
    std::int64_t budget = std::min(sets.cost / CountdownNodeCost, MaxCountdownNodes);
    CountdownOutcome outcome = searchByCountdown(problem, budget);
    if (!outcome.givenUp) {
      return resultFor(job, problem, outcome.counts);
    }
  }
  return resultFor(job, problem, searchBySets(problem, sets.method, workspace));
}

SearchResult findBestPattern(const CutJob& job, SearchWorkspace& workspace) {
  return findBestPatternBy(job, SearchMethod::Chosen, workspace);
}

SearchResult findBestPattern(const CutJob& job) {
  SearchWorkspace workspace;
  return findBestPattern(job, workspace);
}

}  // namespace pq35
