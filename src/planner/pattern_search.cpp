#include <algorithm>
#include <numeric>

#include "planner/plan.h"
#include "planner/search_problem.h"

namespace pq35 {

namespace {

// Rough costs of one step of each method, in tenths of a nanosecond on a current machine: a
// node of the countdown, a 64-bit word of the reachable sums, a byte that the passes building
// the residue tables read and write.
constexpr std::int64_t CountdownNodeCost = 100;
constexpr std::int64_t ClosedNodeCost = 400;  // a node of the countdown closed by a table
constexpr std::int64_t SumsWordCost = 5;
constexpr std::int64_t ResidueByteCost = 1;
// And of a byte of memory touched for the first time, which the system must clear.
constexpr std::int64_t NewByteCost = 7;
// Below this cost the reachable sums are taken straight away.
constexpr std::int64_t SmallCost = 20000;
// The plain countdown's budget: most lines end long before, with a perfect fit or the bounds.
constexpr std::int64_t PlainCountdownNodes = 1 << 16;
// Its largest budget before residue tables that cost much.
constexpr std::int64_t LongPlainCountdownNodes = 1 << 17;
// Its least budget, where other methods are cheap.
constexpr std::int64_t ShortestCountdownNodes = 1 << 10;
// Residue tables that cost at most this much, about 2 ms, are taken before the closed
// countdown; a closed countdown is tried before larger ones.
constexpr std::int64_t QuickTablesCost = 20'000'000;
// A first try of the closed countdown, whose table costs a millisecond or two.
constexpr std::int64_t ShortClosedCountdownNodes = 1 << 18;
// The budget of each of the countdowns that help themselves to tables, about 20 ms.
constexpr std::int64_t TableCountdownNodes = 1 << 21;
// The last budget of the countdown with residue tables.
constexpr std::int64_t LongCountdownNodes = 1 << 24;
// The sets of reachable sums may take this much memory at most.
constexpr std::int64_t MaxSumsBytes = 20 << 20;
// No budget at all: the last method runs to the end.
constexpr std::int64_t Unlimited = INT64_MAX;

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

// The buffers of one table method are let go before another fills its own, so that a plan
// holds at most one method's memory.
template <typename Buffer>
void release(Buffer& buffer) {
  Buffer().swap(buffer);
}

// The closing table (a few MiB at most) stays beside the residue tables, so that the next
// line's closed countdown finds its memory touched already; it goes with them before the
// reachable sums, which may take all the memory allowed.
std::optional<SlotCounts> searchByReachableSumsAlone(const SearchProblem& problem,
                                                     SearchWorkspace& workspace) {
  for (LargeBuffer& tables : workspace.residues) {
    tables.release();
  }
  workspace.closing.release();
  return searchByReachableSums(problem, workspace);
}

CountdownOutcome searchByResidueClassesAlone(const SearchProblem& problem, std::int64_t budget,
                                             SearchWorkspace& workspace,
                                             ModulusChoice choice = ModulusChoice::FurthestReach) {
  for (std::vector<std::uint64_t>& set : workspace.reachable) {
    release(set);
  }
  return searchByResidueClasses(problem, budget, workspace, TableKeeping::BySize, choice);
}

// Cheap tables of a shorter modulus, where it differs from the one of the large tables: they
// close only the branches within its pieces' reach, but often all that matter. Given up at once
// where there are none.
CountdownOutcome searchByCheapResidueClasses(const SearchProblem& problem, std::int64_t budget,
                                             SearchWorkspace& workspace) {
  int cheap = residueModulusKind(problem, 0, ModulusChoice::CheapTables);
  if (cheap < 0 || cheap == residueModulusKind(problem, 0)) {
    return CountdownOutcome{.givenUp = true, .counts = std::nullopt};
  }
  return searchByResidueClassesAlone(problem, budget, workspace, ModulusChoice::CheapTables);
}

// The method chosen by cost, cheapest first: the reachable sums straight away when they are
// small. Where residue tables find the whole answer by themselves and cost less than the sums,
// short tries (the plain countdown; where the tables are not quick, the closed countdown and
// cheap tables of a shorter modulus), then the tables. Otherwise the plain countdown; cheap
// tables of a shorter modulus; the countdown with residue tables where they are cheap; the
// countdown closed by a table of the last kinds' patterns, short and then longer; where the
// reachable sums would take too much memory, the countdown with residue tables of any size
// allowed; and at last the reachable sums.
std::optional<SlotCounts> searchByCost(const SearchProblem& problem, SearchWorkspace& workspace) {
  bool sumsAllowed = reachableSumsBytes(problem) <= MaxSumsBytes;
  std::int64_t sumsCost = reachableSumsCost(problem) * SumsWordCost;
  ResidueEstimate estimate = estimateResidueClasses(problem);
  bool residues = estimate.applies;
  std::int64_t held = static_cast<std::int64_t>(workspace.residues[0].size());
  std::int64_t residueCost = estimate.passBytes * ResidueByteCost +
                             std::max<std::int64_t>(0, estimate.bytes - held) * NewByteCost;
  if (sumsAllowed && sumsCost <= SmallCost) {
    return searchByReachableSumsAlone(problem, workspace);
  }
  if (residues && estimate.reach == problem.target && (!sumsAllowed || residueCost <= sumsCost)) {
    // The tables alone give the answer, in a time that their size bounds. The plain countdown
    // may take a quarter of that time; the closed one, which needs far less memory, is tried
    // only where its whole walk through the earlier kinds costs less than the tables; the
    // cheap tables may take half. They are there for the lines that end early, with a perfect
    // fit or the bounds.
    CountdownOutcome outcome =
        searchByCountdown(problem, std::clamp(residueCost / CountdownNodeCost / 4,
                                              ShortestCountdownNodes, LongPlainCountdownNodes));
    if (!outcome.givenUp) {
      return outcome.counts;
    }
    if (residueCost > QuickTablesCost) {
      outcome = searchByClosedCountdown(
          problem,
          std::clamp(residueCost / ClosedNodeCost, ShortestCountdownNodes,
                     ShortClosedCountdownNodes),
          workspace, ClosingFold::WhereItPays, ClosedTry::WhereItLikelyEnds);
      if (!outcome.givenUp) {
        return outcome.counts;
      }
      outcome =
          searchByCheapResidueClasses(problem,
                                      std::clamp(residueCost / ClosedNodeCost / 2,
                                                 ShortestCountdownNodes, ShortClosedCountdownNodes),
                                      workspace);
      if (!outcome.givenUp) {
        return outcome.counts;
      }
    }
    return searchByResidueClassesAlone(problem, Unlimited, workspace).counts;
  }
  CountdownOutcome outcome = searchByCountdown(problem, PlainCountdownNodes);
  if (!outcome.givenUp) {
    return outcome.counts;
  }
  outcome = searchByCheapResidueClasses(problem, ShortClosedCountdownNodes, workspace);
  if (!outcome.givenUp) {
    return outcome.counts;
  }
  if (residues && residueCost <= TableCountdownNodes * CountdownNodeCost) {
    // Tables that close the deeper branches, and bound the others.
    outcome = searchByResidueClassesAlone(problem, TableCountdownNodes, workspace);
    if (!outcome.givenUp) {
      return outcome.counts;
    }
  }
  outcome = searchByClosedCountdown(problem, ShortClosedCountdownNodes, workspace);
  if (!outcome.givenUp) {
    return outcome.counts;
  }
  outcome = searchByClosedCountdown(problem, TableCountdownNodes, workspace);
  if (!outcome.givenUp) {
    return outcome.counts;
  }
  if (residues && !sumsAllowed) {
    // Tables of any size allowed still cost less than sets of sums that do not fit in the
    // memory allowed.
    outcome = searchByResidueClassesAlone(problem, LongCountdownNodes, workspace);
    if (!outcome.givenUp) {
      return outcome.counts;
    }
  }
  // The reachable sums take a time that the bar bounds, even where they need more memory than
  // the other methods: no countdown can promise that.
  return searchByReachableSumsAlone(problem, workspace);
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
    return resultFor(job, problem, searchByCountdown(problem, Unlimited).counts);
  }
  if (method == SearchMethod::ClosedCountdown) {
    return resultFor(job, problem, searchByClosedCountdown(problem, Unlimited, workspace).counts);
  }
  if (method == SearchMethod::ClosedCountdownBySum) {
    return resultFor(
        job, problem,
        searchByClosedCountdown(problem, Unlimited, workspace, ClosingFold::Never).counts);
  }
  if (method == SearchMethod::ReachableSums) {
    return resultFor(job, problem, searchByReachableSums(problem, workspace));
  }
  if (method == SearchMethod::ResidueClasses) {
    return resultFor(job, problem, searchByResidueClasses(problem, Unlimited, workspace).counts);
  }
  if (method == SearchMethod::ResidueClassesEveryOtherTable) {
    return resultFor(
        job, problem,
        searchByResidueClasses(problem, Unlimited, workspace, TableKeeping::EveryOther).counts);
  }
  return resultFor(job, problem, searchByCost(problem, workspace));
}

SearchResult findBestPattern(const CutJob& job, SearchWorkspace& workspace) {
  return findBestPatternBy(job, SearchMethod::Chosen, workspace);
}

SearchResult findBestPattern(const CutJob& job) {
  SearchWorkspace workspace;
  return findBestPattern(job, workspace);
}

}  // namespace pq35
