// The search for the best pattern of one bar, reduced to the distinct lengths that can be cut,
// in whole multiples of their common divisor, and the methods that solve it: a bounded
// depth-first countdown, sets of reachable sums one bit per sum, and the shortest sums of each
// residue class of one length. All give the same pattern.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "planner/plan.h"

namespace pq35 {

/// One search. Slots of one length are merged into one kind: the lexicographically greatest
/// pattern fills the earlier of them first, and equal lengths stand next to each other once the
/// job is sorted. Kinds keep the slot order; lengths are in units of `divisor` hundredths.
struct SearchProblem {
  std::int64_t standardHundredths = 0;
  std::int64_t divisor = 1;  ///< greatest common divisor of the lengths that can be cut
  std::int64_t target = 0;   ///< the most units a bar holds: standardHundredths / divisor
  int kinds = 0;             ///< distinct lengths that can be cut
  bool feasible = true;      ///< false when a slot must hold more pieces than it may
  std::array<std::int64_t, MaxPieceTypes> length{};  ///< of each kind, in units; 0 past `kinds`
  std::array<std::int32_t, MaxPieceTypes> upper{};
  std::array<std::int32_t, MaxPieceTypes> lower{};
  std::array<int, MaxPieceTypes> kindOfSlot{};     ///< the kind of each slot, -1 when none
  std::array<SlotBounds, MaxPieceTypes> bounds{};  ///< of each slot
};

/// The counts of each kind, in kind order.
using SlotCounts = std::array<std::int32_t, MaxPieceTypes>;

/// Sets up the problem for the job's current counts.
SearchProblem makeSearchProblem(const CutJob& job);

/// The pattern of the job's slots for the counts of each kind: each kind's pieces go to its
/// earliest slots first.
CutPattern patternFor(const SearchProblem& problem, const SlotCounts& counts);

/// What the countdown found: `givenUp` when its node budget ran out (then `counts` means
/// nothing), otherwise the counts or nullopt as for searchByReachableSums.
struct CountdownOutcome {
  bool givenUp = false;
  std::optional<SlotCounts> counts;
};

/// The counts with the greatest sum of at most `target` units, among them the lexicographically
/// greatest; nullopt when no candidate fits or the best sum is 0 (such a pattern is never
/// recorded). Gives up after visiting `nodeBudget` nodes.
CountdownOutcome searchByCountdown(const SearchProblem& problem, std::int64_t nodeBudget);

/// The same result from the sets of sums that the kinds k.. can reach, built in `workspace`.
std::optional<SlotCounts> searchByReachableSums(const SearchProblem& problem,
                                                SearchWorkspace& workspace);

/// Roughly how many 64-bit word operations searchByReachableSums needs for `problem`.
std::int64_t reachableSumsCost(const SearchProblem& problem);

/// The kind whose length serves as modulus for searchByResidueClasses: the shortest of those
/// whose upper bound never binds (it is at least the pieces that fit in the target) and whose
/// length, the number of classes, is not too large for the tables; -1 when no kind qualifies.
int residueModulusKind(const SearchProblem& problem);

/// Roughly how many class steps searchByResidueClasses needs; -1 when it does not apply.
std::int64_t residueClassesCost(const SearchProblem& problem);

/// The same result as searchByCountdown from the shortest sum of each residue class modulo the
/// modulus kind's length, one table per kind, built in `workspace`. Needs a modulus kind.
std::optional<SlotCounts> searchByResidueClasses(const SearchProblem& problem,
                                                 SearchWorkspace& workspace);

/// Ways to prove the best pattern; `Chosen` picks one per line by its cost.
enum class SearchMethod { Chosen, Countdown, ReachableSums, ResidueClasses };

/// findBestPattern by the given method, without any budget. ResidueClasses needs a kind whose
/// upper bound never binds (see residueClassesApply); others fall back to ReachableSums.
SearchResult findBestPatternBy(const CutJob& job, SearchMethod method, SearchWorkspace& workspace);

}  // namespace pq35
