// Bounds on a branch of the countdown: what the kinds from one kind on can hold, and the least
// that they must leave of a room.
#pragma once

#include <array>
#include <cstdint>

#include "planner/search_problem.h"

namespace pq35 {

/// What the kinds from k on can hold, summed up for the bounds on a branch.
struct SuffixSummary {
  std::int64_t most = 0;     ///< every kind at its upper bound
  std::int64_t pieces = 0;   ///< the most pieces in all
  std::int64_t divisor = 0;  ///< greatest common divisor of the lengths, 0 when none
  std::int64_t spacing = 0;  ///< greatest common divisor of the lengths' differences
  /// 2^64 / divisor and 2^64 / spacing rounded up (0 for 0 or 1, or where they pass 32 bits),
  /// which give remainders by them without a division.
  std::uint64_t divisorReciprocal = 0;
  std::uint64_t spacingReciprocal = 0;
  /// The lengths that can be cut, shortest first, with their upper bounds.
  std::array<std::int64_t, MaxPieceTypes> length{};
  std::array<std::int64_t, MaxPieceTypes> upper{};
  int kinds = 0;
};

/// The summary of the kinds from each kind on; the last entry, past every kind, is empty.
std::array<SuffixSummary, MaxPieceTypes + 1> summarize(const SearchProblem& problem);

/// The fewest units the kinds of `suffix` must leave of `room`: every pattern of the suffix
/// leaves at least this much, so a branch whose bound is not below the best cannot beat it.
std::int64_t leastLeft(const SuffixSummary& suffix, std::int64_t room);

}  // namespace pq35
