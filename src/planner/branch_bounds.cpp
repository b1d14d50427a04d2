#include "planner/branch_bounds.h"

#include <algorithm>
#include <numeric>

namespace pq35 {

namespace {

// At most this many piece totals are looked at one by one when bounding a branch; below them
// one bound covers the rest.
constexpr int PieceTotalsTried = 4;

// The most pieces of the suffix whose shortest choice still fits in `room`, and the length of
// that choice.
struct PieceTotal {
  std::int64_t pieces = 0;
  std::int64_t least = 0;
};

PieceTotal mostPiecesWithin(const SuffixSummary& suffix, std::int64_t room) {
  PieceTotal total;
  for (int i = 0; i < suffix.kinds; ++i) {
    std::size_t at = static_cast<std::size_t>(i);
    std::int64_t take = std::min(suffix.upper[at], (room - total.least) / suffix.length[at]);
    total.pieces += take;
    total.least += take * suffix.length[at];
    if (take < suffix.upper[at]) {
      break;
    }
  }
  return total;
}

// The shortest or the longest choice of `pieces` pieces of the suffix: as many of its shortest
// (or longest) lengths as their bounds allow, then of the next.
std::int64_t choiceOf(const SuffixSummary& suffix, std::int64_t pieces, bool longest) {
  std::int64_t sum = 0;
  for (int i = 0; i < suffix.kinds && pieces > 0; ++i) {
    std::size_t at = static_cast<std::size_t>(longest ? suffix.kinds - 1 - i : i);
    std::int64_t take = std::min(pieces, suffix.upper[at]);
    sum += take * suffix.length[at];
    pieces -= take;
  }
  return sum;
}

std::int64_t shortestChoice(const SuffixSummary& suffix, std::int64_t pieces) {
  return choiceOf(suffix, pieces, false);
}

std::int64_t longestChoice(const SuffixSummary& suffix, std::int64_t pieces) {
  return choiceOf(suffix, pieces, true);
}

}  // namespace

std::array<SuffixSummary, MaxPieceTypes + 1> summarize(const SearchProblem& problem) {
  std::array<SuffixSummary, MaxPieceTypes + 1> summary{};
  for (int k = MaxPieceTypes - 1; k >= 0; --k) {
    std::size_t at = static_cast<std::size_t>(k);
    SuffixSummary& here = summary[at];
    here = summary[at + 1];
    std::int64_t length = problem.length[at];
    std::int64_t upper = problem.upper[at];
    if (length == 0 || upper <= 0) {
      continue;
    }
    here.most += upper * length;
    here.pieces += upper;
    if (here.kinds > 0) {
      here.spacing = std::gcd(here.spacing, length - here.length[0]);
    }
    here.divisor = std::gcd(here.divisor, length);
    int place = here.kinds++;
    while (place > 0 && here.length[static_cast<std::size_t>(place - 1)] > length) {
      here.length[static_cast<std::size_t>(place)] =
          here.length[static_cast<std::size_t>(place - 1)];
      here.upper[static_cast<std::size_t>(place)] = here.upper[static_cast<std::size_t>(place - 1)];
      --place;
    }
    here.length[static_cast<std::size_t>(place)] = length;
    here.upper[static_cast<std::size_t>(place)] = upper;
  }
  return summary;
}

// The fewest units the slots of `suffix` must leave of `room`, from three facts: a sum is a
// multiple of the lengths' common divisor; a sum of n pieces lies between the shortest and the
// longest choice of n pieces; and it differs from n times any one length by a multiple of the
// spacing. Every pattern of the suffix leaves at least this much, so a branch whose bound is
// not below the best cannot beat it.
std::int64_t leastLeft(const SuffixSummary& suffix, std::int64_t room) {
  if (suffix.most <= room) {
    return room - suffix.most;  // everything fits: the bound is reached
  }
  std::int64_t offDivisor = room % suffix.divisor;
  PieceTotal total = mostPiecesWithin(suffix, room);
  std::int64_t pieces = total.pieces;
  std::int64_t least = total.least;
  std::int64_t best = -1;
  for (int tried = 0; tried < PieceTotalsTried && pieces >= 0; ++tried) {
    std::int64_t longest = longestChoice(suffix, pieces);
    if (longest <= best) {
      return std::max(offDivisor, room - best);  // fewer pieces reach even less
    }
    std::int64_t high = std::min(room, longest);
    if (high >= least) {
      best = std::max(best, (suffix.spacing == 0) ? least : high - (high - least) % suffix.spacing);
    }
    if (best == room) {
      return 0;
    }
    --pieces;
    if (pieces >= 0) {
      least = shortestChoice(suffix, pieces);
    }
  }
  if (pieces >= 0) {
    best = std::max(best, std::min(room, longestChoice(suffix, pieces)));
  }
  return std::max(offDivisor, room - best);
}

}  // namespace pq35
