// The search for the best pattern of one bar, reduced to the distinct lengths that can be cut,
// in whole multiples of their common divisor, and the methods that solve it: a bounded
// depth-first countdown, sets of reachable sums one bit per sum, and the shortest sums of each
// residue class of one length. All give the same pattern.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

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

/// A search that ran out of its budget before it could prove a pattern best: it has no pattern
/// to give, so none can be taken from it by mistake.
struct GivenUp {
  bool operator==(const GivenUp&) const = default;
};

/// A search that ran to its end: the counts with the greatest sum of at most the target, among
/// them the lexicographically greatest; nullopt when no candidate fits or the best sum is 0
/// (such a pattern is never recorded).
struct Finished {
  std::optional<SlotCounts> counts;
  bool operator==(const Finished&) const = default;
};

/// What a search with a node budget gives.
using BudgetedOutcome = std::variant<GivenUp, Finished>;

/// The node budget of a search that is to run to its end: one whose cost is bounded beforehand,
/// or the tests' unbudgeted runs.
inline constexpr std::int64_t Unlimited = INT64_MAX;

/// The finished search's answer, or nullptr when it gave up. Not for a temporary outcome,
/// which would leave the pointer dangling.
inline const Finished* finishedOutcome(const BudgetedOutcome& outcome) {
  return std::get_if<Finished>(&outcome);
}
const Finished* finishedOutcome(const BudgetedOutcome&& outcome) = delete;

/// All the memory that the planner's tables and sets hold at any one time, across the whole
/// plan: each method keeps within it, and the buffers of the other methods are let go before
/// one fills its own.
constexpr std::int64_t PlannerMemoryCap = 10 << 20;

/// The countdown alone. Gives up after visiting `nodeBudget` nodes.
BudgetedOutcome searchByCountdown(const SearchProblem& problem, std::int64_t nodeBudget);

/// What a try for an exact fit gives where it finishes without one: no pattern fills the target
/// exactly, so the least waste is at least 1.
struct NoExactFit {
  bool operator==(const NoExactFit&) const = default;
};

/// What a try for an exact fit gives: Finished with the lexicographically greatest pattern that
/// fills the target exactly, NoExactFit, or GivenUp.
using ExactFitOutcome = std::variant<GivenUp, Finished, NoExactFit>;

/// The countdown through every kind but the last two, cut by the largest and the smallest sums
/// and the common divisor of the kinds after each, looking only for an exact fit: the last two
/// kinds take the most pieces of the first of them that fill what is left exactly, in closed
/// form. Its first exact fit is the line's answer. Gives up after `nodeBudget` nodes.
ExactFitOutcome searchExactFitFirst(const SearchProblem& problem, std::int64_t nodeBudget);

/// The search bounded by the lattice of the line's patterns (lattice_search.cpp): the least
/// slack by slabs, then the tie rule kind by kind, each a depth-first enumeration of a ball on an
/// LLL-reduced basis of counts and slack scaled to about a cube. Where every count binds on
/// lines of long pieces it settles a line in a few thousand nodes; on dense lines it may need
/// very many. Gives up after `nodeBudget` nodes, each level's value and each step of a
/// reduction counted as one.
BudgetedOutcome searchByLattice(const SearchProblem& problem, std::int64_t nodeBudget);

/// Meet in the middle keyed by residues: the kind `modulus` (at or after `split`, the one whose
/// count ranges widest there) takes its best count in closed form for any sum of the others; the
/// kinds before `split` are listed in the first half, the others in the second, by sum.
/// `firstPatterns` and `secondPatterns` bound how many patterns each half lists.
struct ResidueMeetPlan {
  int split = 0;
  int modulus = 0;
  std::int64_t firstPatterns = 0;
  std::int64_t secondPatterns = 0;
  std::int64_t bytes = 0;
};

/// The bytes the search of `plan` takes: 4 a pattern of the first half and 12 of the second,
/// and room to order the larger (about 24 a pattern where the halves are alike).
std::int64_t residueMeetBytes(const ResidueMeetPlan& plan);

/// The split whose halves list the fewest patterns together, among those whose halves each list
/// at most `maxPatterns` within `maxBytes`; nullopt when there is none. Counting a half stops
/// once past what would make its split no better.
std::optional<ResidueMeetPlan> planResidueMeet(const SearchProblem& problem,
                                               std::int64_t maxPatterns, std::int64_t maxBytes);

/// The search of `plan`, in `workspace`'s closing buffer; it always runs to its end.
std::optional<SlotCounts> searchByResidueMeet(const SearchProblem& problem,
                                              const ResidueMeetPlan& plan,
                                              SearchWorkspace& workspace);

/// Whether a closing table may fold out a kind whose count never binds (`WhereItPays`), or
/// holds every pattern of its kinds by sum (`Never`, for the tests only: it checks the table
/// by sum on the lines where the chosen search would fold).
enum class ClosingFold { WhereItPays, Never };

/// searchByCountdown with the last kinds closed by a table, built in `workspace`, of their
/// patterns (as many last kinds as have at most 2^17 patterns that fit, not counting those of a
/// kind folded out): the walk goes through the earlier kinds only and looks up the best fill of
/// what they leave. Where not even the last kind fits in the table, the plain countdown.
/// `WhereItLikelyEnds` gives up at once where the table would close the last kind alone, or
/// where the earlier kinds have more patterns than half the budget (a walk through them visits
/// about two nodes a pattern).
enum class ClosedTry { Always, WhereItLikelyEnds };
BudgetedOutcome searchByClosedCountdown(const SearchProblem& problem, std::int64_t nodeBudget,
                                        SearchWorkspace& workspace,
                                        ClosingFold fold = ClosingFold::WhereItPays,
                                        ClosedTry when = ClosedTry::Always);

/// Meet in the middle: the kinds before `split` are walked in countdown order, the patterns of
/// the kinds from `split` on are listed, ordered by sum and looked up. `walkPatterns` and
/// `tablePatterns` count the patterns of the two halves that fit the target, and bound the
/// search's cost: the walk visits at most `walkNodes` nodes.
struct MeetInTheMiddlePlan {
  int split = 0;
  std::int64_t walkPatterns = 0;
  std::int64_t walkNodes = 0;
  std::int64_t tablePatterns = 0;
  std::int64_t tableBytes = 0;
};

/// The split whose two halves cost least together (`walkNodeCost` and `tablePatternCost` weigh
/// a node of the walk against a pattern of the table), among those whose table holds at most
/// `maxTablePatterns` and whose walk visits at most `maxWalkNodes`; nullopt when there is none.
std::optional<MeetInTheMiddlePlan> planMeetInTheMiddle(const SearchProblem& problem,
                                                       std::int64_t maxTablePatterns,
                                                       std::int64_t maxWalkNodes,
                                                       std::int64_t walkNodeCost,
                                                       std::int64_t tablePatternCost);

/// The search by meet in the middle, as `plan` splits it; it always runs to its end.
std::optional<SlotCounts> searchByMeetInTheMiddle(const SearchProblem& problem,
                                                  const MeetInTheMiddlePlan& plan,
                                                  SearchWorkspace& workspace);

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

ResidueEstimate estimateResidueClasses(const SearchProblem& problem,
                                       ModulusChoice choice = ModulusChoice::FurthestReach);

/// Which residue tables are kept: all of them while they are small, else every other one on
/// either side of the modulus kind (`BySize`), or every other one whatever their size
/// (`EveryOther`, for the tests only: it checks reading counts through tables not kept on
/// small jobs).
enum class TableKeeping { BySize, EveryOther };

/// searchByCountdown with residue tables (residue_tables.h) in `workspace`: a branch whose room
/// lies within the tables' reach is closed by them at once. When the modulus kind's upper bound
/// never binds, the first branch is closed, and the search is the tables alone.
BudgetedOutcome searchByResidueClasses(const SearchProblem& problem, std::int64_t nodeBudget,
                                       SearchWorkspace& workspace,
                                       TableKeeping keeping = TableKeeping::BySize,
                                       ModulusChoice choice = ModulusChoice::FurthestReach);

/// Whether the chooser tries the search bounded by the lattice (`WhereItPays`), or goes on
/// without it (`Never`, for the tests only: on the lines where it settles the line first, the
/// later steps would otherwise never run).
enum class LatticeTry { WhereItPays, Never };

/// The method that the planner chooses by cost for each line (method_chooser.cpp).
std::optional<SlotCounts> searchByCost(const SearchProblem& problem, SearchWorkspace& workspace,
                                       LatticeTry lattice = LatticeTry::WhereItPays);

/// Ways to prove the best pattern; `Chosen` picks one per line by its cost. The others are for
/// the tests and the benchmarks, which check each method on its own.
enum class SearchMethod {
  Chosen,
  ChosenWithoutLattice,
  Countdown,
  ClosedCountdown,
  ClosedCountdownBySum,
  MeetInTheMiddle,
  ResidueMeet,
  ExactFitFirst,
  Lattice,
  ReachableSums,
  ResidueClasses,
  ResidueClassesEveryOtherTable,
};

/// findBestPattern by the given method, without any budget.
SearchResult findBestPatternBy(const CutJob& job, SearchMethod method, SearchWorkspace& workspace);

}  // namespace pq35
