#include <algorithm>
#include <numeric>
#include <vector>

#include "planner/residue_tables.h"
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

// The most patterns of the last kinds that a closing table holds.
constexpr std::int64_t MaxClosingPatterns = 1 << 17;

// Every pattern of the kinds from `first` on that fits the target, by sum: for each sum the
// lexicographically greatest pattern. The countdown looks up the best way to fill what the
// earlier kinds leave, instead of walking through the last kinds.
class ClosingTable {
 public:
  ClosingTable(const SearchProblem& problem, SearchWorkspace& workspace)
      : problem_(problem), workspace_(workspace) {}

  /// Builds the table for the most last kinds whose patterns fit in it; false when not even the
  /// last kind alone fits.
  bool build() {
    int first = problem_.kinds;
    while (first > 0 && count(first - 1) <= MaxClosingPatterns) {
      --first;
    }
    if (first == problem_.kinds) {
      return false;
    }
    first_ = first;
    fill();
    return true;
  }

  int first() const { return first_; }

  /// The position of the largest sum of at most `room`, or -1 when none fits.
  std::int64_t largestAtMost(std::int64_t room) const {
    const std::vector<std::uint64_t>& keys = workspace_.closingKeys;
    auto after = std::upper_bound(keys.begin(), keys.end(), keyOf(room, ~std::uint32_t{0}));
    return (after == keys.begin()) ? -1 : (after - keys.begin()) - 1;
  }

  std::int64_t sumAt(std::int64_t position) const {
    return static_cast<std::int64_t>(workspace_.closingKeys[static_cast<std::size_t>(position)] >>
                                     32);
  }

  /// Writes the counts of the pattern at `position` into the kinds from first() on.
  void countsAt(std::int64_t position, SlotCounts& counts) const {
    std::size_t rank = workspace_.closingKeys[static_cast<std::size_t>(position)] & 0xffffffffu;
    std::size_t width = static_cast<std::size_t>(problem_.kinds - first_);
    for (std::size_t k = 0; k < width; ++k) {
      counts[static_cast<std::size_t>(first_) + k] = workspace_.closingCounts[rank * width + k];
    }
  }

 private:
  static std::uint64_t keyOf(std::int64_t sum, std::uint32_t rank) {
    return (static_cast<std::uint64_t>(sum) << 32) | rank;
  }

  // How many patterns the kinds from `first` on have that fit, counted up to just past the
  // table's size.
  std::int64_t count(int first) const {
    std::int64_t found = 0;
    countFrom(first, problem_.target, found);
    return found;
  }

  void countFrom(int kind, std::int64_t left, std::int64_t& found) const {
    if (kind == problem_.kinds) {
      ++found;
      return;
    }
    std::size_t at = static_cast<std::size_t>(kind);
    std::int64_t highest = std::min<std::int64_t>(problem_.upper[at], left / problem_.length[at]);
    for (std::int64_t c = highest; c >= problem_.lower[at] && found <= MaxClosingPatterns; --c) {
      countFrom(kind + 1, left - c * problem_.length[at], found);
    }
  }

  // Lists the patterns in countdown order, so that a stable order by sum puts the
  // lexicographically greatest of each sum first, and keeps only that one.
  void fill() {
    workspace_.closingKeys.clear();
    workspace_.closingCounts.clear();
    SlotCounts counts{};
    fillFrom(first_, problem_.target, 0, counts);
    std::vector<std::uint64_t>& keys = workspace_.closingKeys;
    sortBySum(keys, workspace_.closingSpare);
    auto sameSum = [](std::uint64_t a, std::uint64_t b) { return (a >> 32) == (b >> 32); };
    keys.erase(std::unique(keys.begin(), keys.end(), sameSum), keys.end());
  }

  // A stable sort by sum, two passes of 16 bits each (sums stay below 2^32): the keys come in
  // order of rank, and stay so within each sum.
  static void sortBySum(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& spare) {
    constexpr int DigitBits = 16;
    constexpr std::size_t Digits = std::size_t{1} << DigitBits;
    if (keys.size() < Digits) {
      std::sort(keys.begin(), keys.end());  // a rank is unique: the same order, for few keys
      return;
    }
    spare.resize(keys.size());
    std::vector<std::uint32_t> start(Digits + 1);
    for (int pass = 0; pass < 2; ++pass) {
      int shift = 32 + pass * DigitBits;
      std::fill(start.begin(), start.end(), 0);
      for (std::uint64_t key : keys) {
        ++start[((key >> shift) & (Digits - 1)) + 1];
      }
      for (std::size_t d = 1; d <= Digits; ++d) {
        start[d] += start[d - 1];
      }
      for (std::uint64_t key : keys) {
        spare[start[(key >> shift) & (Digits - 1)]++] = key;
      }
      keys.swap(spare);
    }
  }

  void fillFrom(int kind, std::int64_t left, std::int64_t sum, SlotCounts& counts) {
    if (kind == problem_.kinds) {
      std::uint32_t rank = static_cast<std::uint32_t>(workspace_.closingKeys.size());
      workspace_.closingKeys.push_back(keyOf(sum, rank));
      for (int k = first_; k < problem_.kinds; ++k) {
        workspace_.closingCounts.push_back(counts[static_cast<std::size_t>(k)]);
      }
      return;
    }
    std::size_t at = static_cast<std::size_t>(kind);
    std::int64_t length = problem_.length[at];
    std::int64_t highest = std::min<std::int64_t>(problem_.upper[at], left / length);
    for (std::int64_t c = highest; c >= problem_.lower[at]; --c) {
      counts[at] = static_cast<std::int32_t>(c);
      fillFrom(kind + 1, left - c * length, sum + c * length, counts);
    }
  }

  const SearchProblem& problem_;
  SearchWorkspace& workspace_;
  int first_ = 0;
};

// A depth-first walk through the counts in countdown order (most of slot 1 first, then of
// slot 2, ...). It tries only counts that still fit, skips every branch that cannot beat the
// best strictly, and stops at a perfect fit: being met first, that one is the lexicographically
// greatest of the best.
class CountdownSearch {
 public:
  CountdownSearch(const SearchProblem& problem, std::int64_t nodeBudget,
                  const ClosingTable* closing, ResidueChain* residues = nullptr)
      : problem_(problem),
        closing_(closing),
        residues_(residues),
        leafKind_(closing ? closing->first() : problem.kinds),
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
      if (bestResidueKind_ >= 0) {
        bestTables_->readCounts(bestResidueKind_, bestResidueSum_, *outcome.counts);
      } else if (closing_ != nullptr) {
        closing_->countsAt(bestClosing_, *outcome.counts);
      }
    }
    return outcome;
  }

 private:
  void visit(int slot, std::int64_t left) {
    if (slot == leafKind_) {
      close(left);
      return;
    }
    if (residues_ != nullptr) {
      if (ResidueTables* tables = residues_->tablesFor(slot)) {
        if (left <= tables->reach()) {
          closeByResidues(*tables, slot, left);
          return;
        }
        // Beyond their reach the tables still bound the branch: they count any number of
        // pieces of the modulus kind, so no pattern here is longer than the longest they give.
        if (!chargeClasses(*tables) || tables->largestAtMost(slot, left, bestLeft_) < 0) {
          return;
        }
      }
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

  // Records the best way to fill what is left with the last kinds, if it beats the best.
  void close(std::int64_t left) {
    std::int64_t position = 0;
    std::int64_t filled = 0;
    if (closing_ != nullptr) {
      if (--nodesLeft_ < 0) {
        givenUp_ = true;
        return;
      }
      position = closing_->largestAtMost(left);
      if (position < 0) {
        return;
      }
      filled = closing_->sumAt(position);
    }
    if (left - filled < bestLeft_) {
      bestLeft_ = left - filled;
      best_ = counters_;
      bestClosing_ = position;
      bestResidueKind_ = -1;
      finished_ = (bestLeft_ == 0);
    }
  }

  // Counts a look into the residue tables against the budget: each class looked at costs about
  // a sixteenth of a node. False when the budget has run out.
  bool chargeClasses(const ResidueTables& tables) {
    nodesLeft_ -= 1 + std::min(bestLeft_, tables.modulus()) / 16;
    givenUp_ = givenUp_ || nodesLeft_ < 0;
    return !givenUp_;
  }

  // Records the best way to fill what is left with the kinds from `kind` on, read from the
  // residue tables, if it beats the best.
  void closeByResidues(ResidueTables& tables, int kind, std::int64_t left) {
    if (!chargeClasses(tables)) {
      return;
    }
    std::int64_t sum = tables.largestAtMost(kind, left, bestLeft_);
    if (sum >= 0) {
      bestLeft_ = left - sum;
      best_ = counters_;
      bestTables_ = &tables;
      bestResidueKind_ = kind;
      bestResidueSum_ = sum;
      finished_ = (bestLeft_ == 0);
    }
  }

  const SearchProblem& problem_;
  const ClosingTable* closing_;
  ResidueChain* residues_;
  ResidueTables* bestTables_ = nullptr;
  int bestResidueKind_ = -1;  ///< where the residue tables closed the best pattern, or -1
  std::int64_t bestResidueSum_ = 0;
  int leafKind_;  ///< the first kind that the closing table covers, or `kinds`
  std::int64_t bestClosing_ = 0;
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
  return CountdownSearch(problem, nodeBudget, nullptr).run();
}

CountdownOutcome searchByClosedCountdown(const SearchProblem& problem, std::int64_t nodeBudget,
                                         SearchWorkspace& workspace) {
  ClosingTable closing(problem, workspace);
  if (!closing.build()) {
    return searchByCountdown(problem, nodeBudget);
  }
  return CountdownSearch(problem, nodeBudget, &closing).run();
}

CountdownOutcome searchByResidueClasses(const SearchProblem& problem, std::int64_t nodeBudget,
                                        SearchWorkspace& workspace, TableKeeping keeping) {
  ResidueChain residues(problem, workspace, keeping);
  if (residues.empty()) {
    return searchByCountdown(problem, nodeBudget);
  }
  return CountdownSearch(problem, nodeBudget, nullptr, &residues).run();
}

}  // namespace pq35
