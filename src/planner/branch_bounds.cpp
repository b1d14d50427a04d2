#include "planner/branch_bounds.h"

#include <algorithm>
#include <numeric>

namespace pq35 {

namespace {

// At most this many piece totals are looked at one by one when bounding a branch; below them
// one bound covers the rest.
constexpr int PieceTotalsTried = 4;

// 2^64 / `divisor` rounded up, for remainderBy; 0 where the divisor is 0 or 1, or does not fit
// in 32 bits.
std::uint64_t reciprocalOf(std::int64_t divisor) {
  if (divisor <= 1 || divisor > std::int64_t{0xffffffff}) {
    return 0;
  }
  return ~std::uint64_t{0} / static_cast<std::uint64_t>(divisor) + 1;
}

// `value` modulo `divisor` (as % gives it), where `reciprocal` is reciprocalOf(divisor). With
// both below 2^32, it is the high word of the fraction that the reciprocal leaves of the value,
// times the divisor (Lemire, Kaser and Kurz, "Faster remainder by direct computation", 2019): a
// few multiplications of 32-bit halves instead of a division.
std::int64_t remainderBy(std::int64_t value, std::int64_t divisor, std::uint64_t reciprocal) {
  if (divisor == 1) {
    return 0;
  }
  if (reciprocal == 0 || value < 0 || value > std::int64_t{0xffffffff}) {
    return value % divisor;
  }
  std::uint64_t fraction = reciprocal * static_cast<std::uint64_t>(value);
  std::uint64_t d = static_cast<std::uint64_t>(divisor);
  // The high 64 bits of fraction * d, with d below 2^32.
  std::uint64_t low = (fraction & 0xffffffffu) * d;
  std::uint64_t high = (fraction >> 32) * d + (low >> 32);
  return static_cast<std::int64_t>(high >> 32);
}

// A choice of some pieces of the suffix, the shortest there are (or the longest): as many of its
// shortest (or longest) lengths as their bounds allow, then of the next. Kept with the kind of
// its last piece, in the order they are taken, so that the choice of one piece fewer follows by a
// subtraction.
struct Choice {
  std::int64_t pieces = 0;
  std::int64_t sum = 0;
  int last = -1;            ///< the step of the order that its last piece came from, -1 if none
  std::int64_t ofLast = 0;  ///< the pieces of that step's kind

  static std::size_t kindAt(const SuffixSummary& suffix, int step, bool longest) {
    return static_cast<std::size_t>(longest ? suffix.kinds - 1 - step : step);
  }

  void take(const SuffixSummary& suffix, int step, bool longest, std::int64_t count) {
    if (count > 0) {
      pieces += count;
      sum += count * suffix.length[kindAt(suffix, step, longest)];
      last = step;
      ofLast = count;
    }
  }

  // One piece fewer; there must be one.
  void dropOne(const SuffixSummary& suffix, bool longest) {
    --pieces;
    sum -= suffix.length[kindAt(suffix, last, longest)];
    if (--ofLast == 0 && last > 0) {
      --last;  // an earlier kind of the order, all of whose pieces the choice holds
      ofLast = suffix.upper[kindAt(suffix, last, longest)];
    }
  }
};

// The most pieces of the suffix whose shortest choice still fits in `room`, and that choice.
Choice mostPiecesWithin(const SuffixSummary& suffix, std::int64_t room) {
  Choice choice;
  for (int i = 0; i < suffix.kinds; ++i) {
    std::size_t at = static_cast<std::size_t>(i);
    std::int64_t all = suffix.upper[at] * suffix.length[at];
    std::int64_t free = room - choice.sum;
    // Where all its pieces fit, no division tells how many do.
    std::int64_t take = (all <= free) ? suffix.upper[at] : free / suffix.length[at];
    choice.take(suffix, i, false, take);
    if (take < suffix.upper[at]) {
      break;
    }
  }
  return choice;
}

// The longest choice of `pieces` pieces of the suffix.
Choice longestChoice(const SuffixSummary& suffix, std::int64_t pieces) {
  Choice choice;
  for (int i = 0; i < suffix.kinds && pieces > 0; ++i) {
    std::int64_t take = std::min(pieces, suffix.upper[Choice::kindAt(suffix, i, true)]);
    choice.take(suffix, i, true, take);
    pieces -= take;
  }
  return choice;
}

}  // namespace

std::array<SuffixSummary, MaxPieceTypes + 1> summarize(const SearchProblem& problem) {
  std::array<SuffixSummary, MaxPieceTypes + 1> summary{};
  // Past the problem's kinds the lengths are 0, and the summaries stay empty.
  for (int k = std::min(problem.kinds, MaxPieceTypes) - 1; k >= 0; --k) {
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
    // Mostly as for the kinds after.
    const SuffixSummary& after = summary[at + 1];
    if (here.divisor != after.divisor) {
      here.divisorReciprocal = reciprocalOf(here.divisor);
    }
    if (here.spacing != after.spacing) {
      here.spacingReciprocal = reciprocalOf(here.spacing);
    }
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
  std::int64_t offDivisor = remainderBy(room, suffix.divisor, suffix.divisorReciprocal);
  if (suffix.kinds == 1 && room >= 0) {
    return offDivisor;  // one kind, not all of it fitting: as many as fit leave the remainder
  }
  Choice shortest = mostPiecesWithin(suffix, room);
  Choice longest = longestChoice(suffix, shortest.pieces);
  std::int64_t pieces = shortest.pieces;
  std::int64_t best = -1;
  for (int tried = 0; tried < PieceTotalsTried && pieces >= 0; ++tried) {
    if (longest.sum <= best) {
      return std::max(offDivisor, room - best);  // fewer pieces reach even less
    }
    std::int64_t high = std::min(room, longest.sum);
    std::int64_t least = shortest.sum;
    if (high >= least) {
      best = std::max(best, (suffix.spacing == 0) ? least
                                                  : high - remainderBy(high - least, suffix.spacing,
                                                                       suffix.spacingReciprocal));
    }
    if (best == room) {
      return 0;
    }
    --pieces;
    if (pieces >= 0) {
      shortest.dropOne(suffix, false);
      longest.dropOne(suffix, true);
    }
  }
  if (pieces >= 0) {
    best = std::max(best, std::min(room, longest.sum));
  }
  return std::max(offDivisor, room - best);
}

}  // namespace pq35
