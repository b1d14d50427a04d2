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

/// Whether a closing table may fold out a kind whose count never binds (`WhereItPays`), or
/// holds every pattern of its kinds by sum (`Never`).
enum class ClosingFold { WhereItPays, Never };

/// searchByCountdown with the last kinds closed by a table, built in `workspace`, of their
/// patterns (as many last kinds as have at most 2^17 patterns that fit, not counting those of a
/// kind folded out): the walk goes through the earlier kinds only and looks up the best fill of
/// what they leave. Where not even the last kind fits in the table, the plain countdown.
/// `WhereItLikelyEnds` gives up at once instead where the table would close the last kind
/// alone, or where the budget may not cover the walk through all the patterns of the earlier
/// kinds that fit.
enum class ClosedTry { Always, WhereItLikelyEnds };
CountdownOutcome searchByClosedCountdown(const SearchProblem& problem, std::int64_t nodeBudget,
                                         SearchWorkspace& workspace,
                                         ClosingFold fold = ClosingFold::WhereItPays,
                                         ClosedTry when = ClosedTry::Always);

/// The same result from the sets of sums that the kinds k.. can reach, built in `workspace`.
std::optional<SlotCounts> searchByReachableSums(const SearchProblem& problem,
                                                SearchWorkspace& workspace);

/// Roughly how many 64-bit word operations searchByReachableSums needs for `problem`.
std::int64_t reachableSumsCost(const SearchProblem& problem);

/// The bytes its sets take.
std::int64_t reachableSumsBytes(const SearchProblem& problem);

/// Which kinds may serve as modulus for residue tables: any whose tables are not too large
/// (`FurthestReach`), or only those whose tables take little memory (`CheapTables`).
enum class ModulusChoice { FurthestReach, CheapTables };

/// The kind whose length serves as modulus for the residue tables of the kinds from `first` on:
/// of those that `choice` allows, the one whose pieces reach the longest sum; -1 when none.
int residueModulusKind(const SearchProblem& problem, int first = 0,
                       ModulusChoice choice = ModulusChoice::FurthestReach);

/// What the first tables of searchByResidueClasses would take, where some kind can serve as
/// their modulus (`applies`).
struct ResidueEstimate {
  bool applies = false;
  std::int64_t passBytes = 0;  ///< roughly how many bytes the passes that build them touch
  std::int64_t bytes = 0;      ///< the memory they take
  /// The largest room that they close at once (see ResidueTables::reach): when it is the
  /// target, the tables alone find the best pattern.
  std::int64_t reach = 0;
};

ResidueEstimate estimateResidueClasses(const SearchProblem& problem);

/// Which residue tables are kept: all of them while they are small, else every other one on
/// either side of the modulus kind (`BySize`), or every other one whatever their size.
enum class TableKeeping { BySize, EveryOther };

/// searchByCountdown with residue tables (residue_tables.h) in `workspace`: a branch whose room
/// lies within the tables' reach is closed by them at once. When the modulus kind's upper bound
/// never binds, the first branch is closed, and the search is the tables alone.
CountdownOutcome searchByResidueClasses(const SearchProblem& problem, std::int64_t nodeBudget,
                                        SearchWorkspace& workspace,
                                        TableKeeping keeping = TableKeeping::BySize,
                                        ModulusChoice choice = ModulusChoice::FurthestReach);

/// Ways to prove the best pattern; `Chosen` picks one per line by its cost.
enum class SearchMethod {
  Chosen,
  Countdown,
  ClosedCountdown,
  ClosedCountdownBySum,
  ReachableSums,
  ResidueClasses,
  ResidueClassesEveryOtherTable,
};

/// findBestPattern by the given method, without any budget.
SearchResult findBestPatternBy(const CutJob& job, SearchMethod method, SearchWorkspace& workspace);

}  // namespace pq35
