#include <algorithm>
#include <numeric>

#include "planner/search_problem.h"

namespace pq35 {

namespace {

// At most this many piece totals are looked at one by one when bounding a branch; below them
// one bound covers the rest.
constexpr int PieceTotalsTried = 4;

// What the slots from k on can hold, summed up for the bounds on a branch.
struct SuffixSummary {
  std::int64_t most = 0;     ///< every slot at its upper bound
  std::int64_t pieces = 0;   ///< the most pieces in all
  std::int64_t divisor = 0;  ///< greatest common divisor of the lengths, 0 when none
  std::int64_t spacing = 0;  ///< greatest common divisor of the lengths' differences
  /// The lengths that can be cut, shortest first, with their upper bounds.
  std::array<std::int64_t, MaxPieceTypes> length{};
  std::array<std::int64_t, MaxPieceTypes> upper{};
  int kinds = 0;
};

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

// The shortest and the longest choice of `pieces` pieces of the suffix.
std::int64_t shortestChoice(const SuffixSummary& suffix, std::int64_t pieces) {
  std::int64_t sum = 0;
  for (int i = 0; i < suffix.kinds && pieces > 0; ++i) {
    std::size_t at = static_cast<std::size_t>(i);
    std::int64_t take = std::min(pieces, suffix.upper[at]);
    sum += take * suffix.length[at];
    pieces -= take;
  }
  return sum;
}

std::int64_t longestChoice(const SuffixSummary& suffix, std::int64_t pieces) {
  std::int64_t sum = 0;
  for (int i = suffix.kinds - 1; i >= 0 && pieces > 0; --i) {
    std::size_t at = static_cast<std::size_t>(i);
    std::int64_t take = std::min(pieces, suffix.upper[at]);
    sum += take * suffix.length[at];
    pieces -= take;
  }
  return sum;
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

// A depth-first walk through the counts in countdown order (most of slot 1 first, then of
// slot 2, ...). It tries only counts that still fit, skips every branch that cannot beat the
// best strictly, and stops at a perfect fit: being met first, that one is the lexicographically
// greatest of the best.
class CountdownSearch {
 public:
  CountdownSearch(const SearchProblem& problem, std::int64_t nodeBudget)
      : problem_(problem),
        suffix_(summarize(problem)),
        nodesLeft_(nodeBudget),
        bestLeft_(problem.target) {}

  CountdownOutcome run() {
    visit(0, problem_.target);
    CountdownOutcome outcome;
    outcome.givenUp = givenUp_;
    // A pattern that leaves the whole bar over is never recorded.
    if (bestLeft_ < problem_.target) {
      outcome.counts = best_;
    }
    return outcome;
  }

 private:
  void visit(int slot, std::int64_t left) {
    if (slot == problem_.kinds) {
      if (left < bestLeft_) {
        bestLeft_ = left;
        best_ = counters_;
        finished_ = (left == 0);
      }
      return;
    }
    if (--nodesLeft_ < 0) {
      givenUp_ = true;
      return;
    }
    std::size_t at = static_cast<std::size_t>(slot);
    std::int64_t length = problem_.length[at];
    std::int64_t highest = problem_.upper[at];
    std::int64_t lowest = problem_.lower[at];
    if (length > 0) {
      highest = std::min(highest, left / length);
    } else {
      lowest = std::max(lowest, highest);  // lower counts of a zero length change nothing
    }
    const SuffixSummary& later = suffix_[at + 1];
    for (std::int64_t count = highest; count >= lowest; --count) {
      std::int64_t rest = left - count * length;
      if (rest - later.most >= bestLeft_) {
        return;  // even full later slots cannot beat the best; fewer of this slot do worse
      }
      if (later.pieces > 0 && leastLeft(later, rest) >= bestLeft_) {
        if (--nodesLeft_ < 0) {
          givenUp_ = true;
          return;
        }
        continue;
      }
      counters_[at] = static_cast<std::int32_t>(count);
      visit(slot + 1, rest);
      if (finished_ || givenUp_) {
        return;
      }
    }
  }

  const SearchProblem& problem_;
  std::array<SuffixSummary, MaxPieceTypes + 1> suffix_;
  SlotCounts counters_{};
  SlotCounts best_{};
  std::int64_t nodesLeft_;
  std::int64_t bestLeft_;  ///< units the best pattern leaves below the target
  bool finished_ = false;
  bool givenUp_ = false;
};

}  // namespace

CountdownOutcome searchByCountdown(const SearchProblem& problem, std::int64_t nodeBudget) {
  return CountdownSearch(problem, nodeBudget).run();
}

}  // namespace pq35
