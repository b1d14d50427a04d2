// How residue tables (residue_tables.h) are sized, and the passes that build them: each adds
// a fixed number of pieces, or any number, to the shortest sum of every class at once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "planner/search_problem.h"

namespace pq35 {

/// All the tables of a chain together may take this much memory.
constexpr std::int64_t MaxTableBytes = PlannerMemoryCap;
/// Cheap tables, a millisecond or so to build, take at most this much.
constexpr std::int64_t CheapTableBytes = 1 << 20;

/// The mark of a class that no sum reaches: the largest entry.
template <typename Entry>
constexpr Entry UnreachedEntry = std::numeric_limits<Entry>::max();

/// `value`, or the mark of an unreached class where it does not fit an entry.
template <typename Entry>
Entry saturated(std::int64_t value) {
  return static_cast<Entry>(std::min<std::int64_t>(value, UnreachedEntry<Entry>));
}

/// The bytes an entry takes in the tables for `modulus`: the quotient of the longest sum that
/// matters, the target, by the modulus, must stay below the mark of an unreached class.
int entryBytes(const SearchProblem& problem, std::int64_t modulus);

/// Which tables are kept: all of them while they take little memory; else the first, the
/// modulus kind's, and every other one on either side of it. The kept table of the kind after
/// one that is not kept then answers for it too, one count of that kind after another, so that
/// the tables need only half the memory. Only a kept table closes or bounds a branch.
bool keepsTable(const SearchProblem& problem, int first, int modulusKind, int kind,
                TableKeeping keeping);

/// The bytes of the kept tables for the kinds from `first` on with `modulusKind`.
std::int64_t tableBytes(const SearchProblem& problem, int first, int modulusKind,
                        TableKeeping keeping = TableKeeping::BySize);

/// The most sums that the pieces of one kind reach with its upper bound.
std::int64_t reachOf(const SearchProblem& problem, int kind);

/// How many pieces of `kind`, past its lower bound, can make a class's shortest sum shorter: no
/// more than go once round a cycle of classes, and none past the target.
std::int64_t piecesThatCount(const SearchProblem& problem, int kind, std::int64_t modulus);

/// Sweeps up a table, each class taking the sum of the class one piece below it, where the kind's
/// count never binds (any number of pieces gives the same shortest sums up to the target): a
/// sweep carries a class's sum on through every class above it until the classes wrap round, so
/// it takes one sweep more than the times a run of pieces wraps. 0 where sweeps cannot serve:
/// the count binds, or the step between classes is too short for whole groups of entries.
std::int64_t sweepsFor(const SearchProblem& problem, int kind, std::int64_t modulus);

/// Passes for `pieces` pieces: one each for 1, 2, 4, ... pieces and for the rest, which together
/// give every count from 0 to `pieces`.
int passesFor(std::int64_t pieces);

/// Adds `amount` to every sum of the table `in` and writes the results into `out`, or, when
/// `merge`, the shorter of each class's own sum and the lengthened sum that falls into it. A sum
/// of class r moves to class r + amount (modulo the modulus); its quotient grows by the
/// amount's, and by one more where the class wraps round.
///
/// `out` may be `in`: then the classes whose sums are still to be read go through `saved`
/// (room for half the classes), and the rest are done in an order that reads every entry before
/// it is written.
template <typename Entry>
void addToSums(const Entry* in, Entry* out, Entry* saved, std::int64_t modulus, std::int64_t amount,
               bool merge);

/// Adds any number of pieces of `length` to the sums of `table`, in `sweeps` sweeps (see
/// sweepsFor).
template <typename Entry>
void sweepPieces(Entry* table, std::int64_t modulus, std::int64_t length, std::int64_t sweeps);

}  // namespace pq35
