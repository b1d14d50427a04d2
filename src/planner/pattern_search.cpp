// The search problem of one plan line, the pattern it gives, the workspace's buffers, and the
// entry points that run a method.
#include <algorithm>
#include <numeric>

#include "planner/plan.h"
#include "planner/search_problem.h"

namespace pq35 {

namespace {

// Turns a search's counts per kind into the caller's terms: pieces per slot and waste in
// hundredths. Without counts the pattern stays all zero and the whole bar is waste; buildPlan ends
// its loop on such a pattern.
SearchResult resultFor(const CutJob& job, const SearchProblem& problem,
                       const std::optional<SlotCounts>& counts) {
  SearchResult result;
  result.barWaste = job.standardHundredths;
  if (!counts) {
    return result;
  }
  result.pattern = patternFor(problem, *counts);
  // The waste is summed from the job's own lengths, not from problem.target, because the target is
  // in divided units and rounded down. 64 bits keep the products from overflowing on the way.
  std::int64_t waste = job.standardHundredths;
  for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
    waste -= static_cast<std::int64_t>(result.pattern.counts[static_cast<std::size_t>(slot - 1)]) *
             job.piece(slot).lengthHundredths;
  }
  result.barWaste = static_cast<std::int32_t>(waste);
  return result;
}

// The counts of a search run without a budget, which always finishes.
std::optional<SlotCounts> unbudgeted(const BudgetedOutcome& outcome) {
  // std::get throws if the outcome holds anything but Finished, so pass only outcomes of searches
  // run with Unlimited.
  return std::get<Finished>(outcome).counts;
}

// The tests' meet in the middle: any table that memory allows, the walk and the table weighed
// as the chooser weighs them.
std::optional<SlotCounts> searchByAnyMeetInTheMiddle(const SearchProblem& problem,
                                                     SearchWorkspace& workspace) {
  std::optional<MeetInTheMiddlePlan> plan =
      planMeetInTheMiddle(problem, PlannerMemoryCap / 16, 1 << 24, 4, 1);
  // Without a plan within these limits the countdown answers instead, so the caller still gets a
  // result.
  if (!plan) {
    return unbudgeted(searchByCountdown(problem, Unlimited));
  }
  return searchByMeetInTheMiddle(problem, *plan, workspace);
}

// The tests' residue-keyed meet in the middle: any split that memory allows.
std::optional<SlotCounts> searchByAnyResidueMeet(const SearchProblem& problem,
                                                 SearchWorkspace& workspace) {
  std::optional<ResidueMeetPlan> plan =
      planResidueMeet(problem, PlannerMemoryCap / 16, PlannerMemoryCap);
  if (!plan) {
    return unbudgeted(searchByCountdown(problem, Unlimited));
  }
  return searchByResidueMeet(problem, *plan, workspace);
}

// The tests' exact fit first, without a budget: its fit where there is one; where it proves
// that there is none, the countdown on a bar one unit shorter, which then has the same best.
std::optional<SlotCounts> searchByExactFitFirst(const SearchProblem& problem) {
  ExactFitOutcome outcome = searchExactFitFirst(problem, Unlimited);
  if (const Finished* fit = std::get_if<Finished>(&outcome)) {
    return fit->counts;
  }
  SearchProblem shorter = problem;
  // With no sum equal to the target, lowering it by one excludes nothing: if no pattern fills 10
  // units, the best for 10 is the best for 9. Only the copy changes, so the caller's problem keeps
  // its target.
  shorter.target -= 1;
  return unbudgeted(searchByCountdown(shorter, Unlimited));
}

}  // namespace

void SearchWorkspace::release(Holder holder) {
  if (holder == Holder::ReachableSums) {
    for (std::vector<std::uint64_t>& set : reachable) {
      // Swapping with an empty temporary gives the memory back; clear() would keep the capacity,
      // which heldBy counts.
      std::vector<std::uint64_t>().swap(set);
    }
  } else if (holder == Holder::ResidueTables) {
    for (LargeBuffer& tables : residues) {
      tables.release();
    }
  } else {
    closing.release();
  }
}

void SearchWorkspace::keepOnly(Holder kept) {
  for (Holder holder : {Holder::ReachableSums, Holder::ResidueTables, Holder::ClosingTable}) {
    if (holder != kept) {
      release(holder);
    }
  }
}

std::int64_t SearchWorkspace::heldBy(Holder holder) const {
  std::int64_t bytes = 0;
  if (holder == Holder::ReachableSums) {
    for (const std::vector<std::uint64_t>& set : reachable) {
      // Capacity rather than size, since a set resized for a smaller line still holds the memory
      // of the largest one.
      bytes += static_cast<std::int64_t>(set.capacity() * sizeof(std::uint64_t));
    }
  } else if (holder == Holder::ResidueTables) {
    for (const LargeBuffer& tables : residues) {
      bytes += static_cast<std::int64_t>(tables.size());
    }
  } else {
    bytes = static_cast<std::int64_t>(closing.size());
  }
  return bytes;
}

std::int64_t SearchWorkspace::held() const {
  return heldBy(Holder::ReachableSums) + heldBy(Holder::ResidueTables) +
         heldBy(Holder::ClosingTable);
}

std::array<SlotBounds, MaxPieceTypes> computeBounds(const CutJob& job) {
  std::array<SlotBounds, MaxPieceTypes> bounds{};
  bool firstFound = false;
  for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
    const PieceType& piece = job.piece(slot);
    SlotBounds& slotBounds = bounds[static_cast<std::size_t>(slot - 1)];
    // With 5 per bar but 3 left to plan, the bound is 3.
    slotBounds.upper = std::min(piece.perBar, piece.count);
    // The first slot with a non-zero count gets the lower bound 1, which forces each line to use
    // up some of that slot. A negative count also ends the search for it, but with a lower bound
    // of 0.
    if (!firstFound && piece.count != 0) {
      firstFound = true;
      slotBounds.lower = (piece.count > 0) ? 1 : 0;
    }
  }
  return bounds;
}

// Reduces the job to fewer, smaller numbers: neighbouring slots of equal length become one kind,
// and lengths are divided by their greatest common divisor. Slots of 600, 600 and 450 on a bar of
// 1000 give two kinds of 4 and 3 units, a divisor of 150 and a target of 6.
SearchProblem makeSearchProblem(const CutJob& job) {
  SearchProblem problem;
  problem.standardHundredths = job.standardHundredths;
  problem.bounds = computeBounds(job);
  std::int64_t divisor = 0;
  for (std::size_t slot = 0; slot < problem.bounds.size(); ++slot) {
    const SlotBounds& bounds = problem.bounds[slot];
    std::int64_t length = job.pieces[slot].lengthHundredths;
    problem.kindOfSlot[slot] = -1;
    // Must come before the skip below: a slot with pieces left but none per bar has lower 1 and
    // upper 0, and would otherwise be passed over without marking the problem infeasible.
    problem.feasible = problem.feasible && bounds.lower <= bounds.upper;
    if (bounds.upper <= 0 || length <= 0) {
      continue;  // adds nothing to any sum
    }
    // Only the latest kind is compared, so equal lengths merge only if no other length in use lies
    // between them; otherwise they form separate kinds.
    if (problem.kinds == 0 ||
        problem.length[static_cast<std::size_t>(problem.kinds - 1)] != length) {
      problem.length[static_cast<std::size_t>(problem.kinds++)] = length;
    }
    std::size_t kind = static_cast<std::size_t>(problem.kinds - 1);
    problem.kindOfSlot[slot] = static_cast<int>(kind);
    problem.upper[kind] += bounds.upper;
    problem.lower[kind] += bounds.lower;
    // Starting from 0 works because gcd(0, x) is x.
    divisor = std::gcd(divisor, length);
  }
  // With no kind in use the divisor is still 0, and the divisions below need at least 1.
  problem.divisor = std::max<std::int64_t>(divisor, 1);
  for (std::int64_t& length : problem.length) {
    length /= problem.divisor;
  }
  // Rounding down loses no pattern, as every sum is a multiple of the divisor: with 150, a bar of
  // 1000 can be filled to 900 at most, which is 6 units.
  problem.target = std::max<std::int64_t>(problem.standardHundredths, 0) / problem.divisor;
  return problem;
}

// Deals each kind's count out to its slots, earliest first, so ties still favour the lower slots.
// A count of 5 over slots bounded by 3 and 4 becomes 3 and 2. The slot that must be used comes
// first in its kind, so it gets its piece. Counts above the kind's upper bound would be dropped
// silently.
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
  // Returns before any method runs, so the searches are only given problems whose slot bounds can
  // be met.
  if (!problem.feasible) {
    return resultFor(job, problem, std::nullopt);
  }
  std::optional<SlotCounts> counts;
  switch (method) {
  case SearchMethod::Chosen:
    counts = searchByCost(problem, workspace);
    break;
  case SearchMethod::ChosenWithoutLattice:
    counts = searchByCost(problem, workspace, LatticeTry::Never);
    break;
  case SearchMethod::Countdown:
    counts = unbudgeted(searchByCountdown(problem, Unlimited));
    break;
  case SearchMethod::ClosedCountdown:
    counts = unbudgeted(searchByClosedCountdown(problem, Unlimited, workspace));
    break;
  case SearchMethod::ClosedCountdownBySum:
    counts = unbudgeted(searchByClosedCountdown(problem, Unlimited, workspace, ClosingFold::Never));
    break;
  case SearchMethod::MeetInTheMiddle:
    counts = searchByAnyMeetInTheMiddle(problem, workspace);
    break;
  case SearchMethod::ResidueMeet:
    counts = searchByAnyResidueMeet(problem, workspace);
    break;
  case SearchMethod::ExactFitFirst:
    counts = searchByExactFitFirst(problem);
    break;
  case SearchMethod::Lattice:
    counts = unbudgeted(searchByLattice(problem, Unlimited));
    break;
  case SearchMethod::ReachableSums:
    counts = searchByReachableSums(problem, workspace);
    break;
  case SearchMethod::ResidueClasses:
    counts = unbudgeted(searchByResidueClasses(problem, Unlimited, workspace));
    break;
  case SearchMethod::ResidueClassesEveryOtherTable:
    counts =
        unbudgeted(searchByResidueClasses(problem, Unlimited, workspace, TableKeeping::EveryOther));
    break;
  }
  // Every method answers in counts per kind of the same problem, so this one conversion serves
  // them all.
  return resultFor(job, problem, counts);
}

SearchResult findBestPattern(const CutJob& job, SearchWorkspace& workspace) {
  return findBestPatternBy(job, SearchMethod::Chosen, workspace);
}

SearchResult findBestPattern(const CutJob& job) {
  // These buffers are freed on return; a caller planning many lines should pass its own workspace,
  // as buildPlan does, to reuse them.
  SearchWorkspace workspace;
  return findBestPattern(job, workspace);
}

}  // namespace pq35
