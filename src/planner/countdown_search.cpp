#include <algorithm>
#include <bit>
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

// Whether any number of pieces of `kind` that fits the target is within its upper bound.
bool neverBinds(const SearchProblem& problem, int kind) {
  std::size_t at = static_cast<std::size_t>(kind);
  return (std::int64_t{problem.upper[at]} + 1) * problem.length[at] > problem.target;
}

// The counts of `kind` to try with `left` units of room, most first down to its lower bound:
// only that bound where the kind is `fold`, folded out of a closing table (none where it does
// not fit).
std::int64_t highestCount(const SearchProblem& problem, int kind, int fold, std::int64_t left) {
  std::size_t at = static_cast<std::size_t>(kind);
  std::int64_t length = problem.length[at];
  if (kind == fold) {
    std::int64_t lowest = problem.lower[at];
    return (lowest * length <= left) ? lowest : lowest - 1;
  }
  return std::min<std::int64_t>(problem.upper[at], left / length);
}

// Adds to `found` how many patterns the kinds from `kind` up to `end` have within `left`, the
// kind `fold` (if any) at its lower bound, and stops once past `limit`.
void countPatterns(const SearchProblem& problem, int kind, int end, int fold, std::int64_t left,
                   std::int64_t limit, std::int64_t& found) {
  if (kind == end) {
    ++found;  // the empty pattern
    return;
  }
  std::size_t at = static_cast<std::size_t>(kind);
  // The counts of the last kind add a pattern each, as do those of the kind before a folded
  // last kind without a lower bound (it adds none of its pieces).
  bool foldedLast =
      fold >= 0 && fold == end - 1 && problem.lower[static_cast<std::size_t>(fold)] == 0;
  if (kind == end - 1 || (foldedLast && kind == end - 2)) {
    found +=
        std::max<std::int64_t>(0, highestCount(problem, kind, fold, left) - problem.lower[at] + 1);
    return;
  }
  for (std::int64_t c = highestCount(problem, kind, fold, left);
       c >= problem.lower[at] && found <= limit; --c) {
    countPatterns(problem, kind + 1, end, fold, left - c * problem.length[at], limit, found);
  }
}

// Every pattern of the kinds from `first` on that fits the target, so that the countdown looks
// up the best way to fill what the earlier kinds leave instead of walking through the last
// kinds. By sum: each sum with the rank of its first pattern in countdown order, the
// lexicographically greatest. Or, where one of those kinds never binds, folded by its length:
// the patterns of the others only, and for each class of their sums modulo that length the
// shortest, which any number of pieces of the folded kind lengthens to every longer sum of the
// class. Folding one kind out lets the table cover a kind or two more for the same number of
// patterns. The counts are not kept: the one pattern needed is found again at the end.
class ClosingTable {
 public:
  ClosingTable(const SearchProblem& problem, SearchWorkspace& workspace, ClosingFold fold)
      : problem_(problem), workspace_(workspace), foldAllowed_(fold == ClosingFold::WhereItPays) {}

  /// Chooses the most last kinds whose patterns fit in the table; false when not even the last
  /// kind alone fits.
  bool plan() {
    int first = problem_.kinds;
    int fold = -1;
    std::int64_t patterns = 0;
    while (first > 0) {
      int candidate = foldAllowed_ ? foldFrom(first - 1, fold) : -1;
      std::int64_t found = countAtMost(first - 1, candidate);
      if (found > MaxClosingPatterns) {
        break;
      }
      --first;
      fold = candidate;
      patterns = found;
    }
    if (first == problem_.kinds) {
      return false;
    }
    first_ = first;
    fold_ = fold;
    modulus_ = (fold < 0) ? 0 : problem_.length[static_cast<std::size_t>(fold)];
    patterns_ = static_cast<std::size_t>(patterns);
    return true;
  }

  /// Lists the patterns that plan() chose, in countdown order, each with a key of its sum and
  /// its rank, or of its class and its quotient; then orders the keys and keeps for each sum
  /// the first rank, or for each class the shortest sum.
  void fill() {
    auto* storage = static_cast<std::uint64_t*>(
        workspace_.closing.reserve(2 * patterns_ * sizeof(std::uint64_t)));
    keys_ = storage;
    std::size_t written = 0;
    forEachPattern(problem_.target, [&](const SlotCounts&, std::int64_t sum) {
      keys_[written] = (fold_ < 0)
                           ? keyOf(sum, static_cast<std::uint32_t>(written))
                           : keyOf(sum % modulus_, static_cast<std::uint32_t>(sum / modulus_));
      ++written;
      return true;
    });
    sortByValue(keys_, storage + patterns_, written);
    std::size_t kept = 0;
    for (std::size_t at = 0; at < written; ++at) {
      if (kept > 0 && valueOf(keys_[at]) == valueOf(keys_[kept - 1])) {
        keys_[kept - 1] = std::min(keys_[kept - 1], keys_[at]);
      } else {
        keys_[kept++] = keys_[at];
      }
    }
    size_ = kept;
    index(reinterpret_cast<std::uint32_t*>(storage + patterns_));
  }

  int first() const { return first_; }

  /// The largest sum of at most `room` that the kinds from first() on make up, or -1 when none
  /// fits. A folded table looks only at sums that leave less than `below` of the room, and adds
  /// the entries it looked at to `looked`.
  std::int64_t largestAtMost(std::int64_t room, std::int64_t below, std::int64_t& looked) const {
    const std::uint64_t* begin = keys_;
    const std::uint64_t* end = keys_ + size_;
    if (fold_ < 0) {
      const std::uint64_t* after = firstAbove(room);
      return (after == begin) ? -1 : valueOf(*(after - 1));
    }
    // The classes in the order of their largest sums of at most `room`, longest first: from the
    // room's own class down with the room's quotient, then from the last class down with one
    // less; the first whose shortest sum is not longer is the answer.
    std::int64_t gaps = std::min(below, room + 1);
    std::int64_t quotient = room / modulus_;
    std::int64_t own = room % modulus_;
    const std::uint64_t* after = firstAbove(own);
    for (const std::uint64_t* at = after; at != begin;) {
      std::uint64_t key = *--at;
      ++looked;
      if (own - valueOf(key) >= gaps) {
        return -1;
      }
      if (leastOf(key) <= quotient) {
        return quotient * modulus_ + valueOf(key);
      }
    }
    if (quotient == 0) {
      return -1;
    }
    for (const std::uint64_t* at = end; at != after;) {
      std::uint64_t key = *--at;
      ++looked;
      if (own + modulus_ - valueOf(key) >= gaps) {
        return -1;
      }
      if (leastOf(key) < quotient) {
        return (quotient - 1) * modulus_ + valueOf(key);
      }
    }
    return -1;
  }

  /// Writes the lexicographically greatest counts of the kinds from first() on that make up
  /// `sum`, a sum that largestAtMost gave.
  void countsFor(std::int64_t sum, SlotCounts& counts) const {
    auto kinds = static_cast<std::ptrdiff_t>(problem_.kinds - first_);
    if (fold_ < 0) {
      // The first pattern of the sum in countdown order.
      forEachPattern(sum, [&](const SlotCounts& pattern, std::int64_t patternSum) {
        if (patternSum != sum) {
          return true;
        }
        std::copy_n(pattern.begin() + first_, kinds, counts.begin() + first_);
        return false;
      });
      return;
    }
    // Every pattern of the other kinds whose sum the folded kind's pieces make up to `sum`
    // gives one; the greatest of them, with the folded kind in its place. The patterns come in
    // order of the kinds before the folded one: once one is found, only those that agree with
    // it there can be greater.
    SlotCounts best{};
    bool found = false;
    forEachPattern(sum, [&](const SlotCounts& pattern, std::int64_t patternSum) {
      if (found &&
          !std::equal(pattern.begin() + first_, pattern.begin() + fold_, best.begin() + first_)) {
        return false;
      }
      if (patternSum > sum || (sum - patternSum) % modulus_ != 0) {
        return true;
      }
      SlotCounts candidate = pattern;
      candidate[static_cast<std::size_t>(fold_)] +=
          static_cast<std::int32_t>((sum - patternSum) / modulus_);
      if (!found || std::lexicographical_compare(best.begin() + first_, best.end(),
                                                 candidate.begin() + first_, candidate.end())) {
        best = candidate;
        found = true;
      }
      return true;
    });
    std::copy_n(best.begin() + first_, kinds, counts.begin() + first_);
  }

 private:
  // Indexes the ordered keys by the high bits of their values, about four keys to an index
  // entry, in `directory` (room for twice as many entries as there are patterns): a look-up
  // then searches only the keys of one entry.
  void index(std::uint32_t* directory) {
    directory_ = directory;
    shift_ = 0;
    buckets_ = 0;
    if (size_ == 0) {
      return;
    }
    int bits = std::bit_width(static_cast<std::uint64_t>(valueOf(keys_[size_ - 1])));
    int bucketBits = std::bit_width(std::max<std::size_t>(size_ / 4, 1)) - 1;
    shift_ = std::max(0, bits - bucketBits);
    buckets_ = static_cast<std::size_t>(valueOf(keys_[size_ - 1]) >> shift_) + 1;
    std::size_t at = 0;
    for (std::size_t bucket = 0; bucket <= buckets_; ++bucket) {
      while (at < size_ && static_cast<std::size_t>(valueOf(keys_[at]) >> shift_) < bucket) {
        ++at;
      }
      directory_[bucket] = static_cast<std::uint32_t>(at);
    }
  }

  // The first key whose value is above `value`.
  const std::uint64_t* firstAbove(std::int64_t value) const {
    std::size_t bucket =
        std::min(static_cast<std::size_t>(static_cast<std::uint64_t>(value) >> shift_), buckets_);
    const std::uint64_t* from = keys_ + (size_ == 0 ? 0 : directory_[bucket]);
    const std::uint64_t* to = keys_ + (size_ == 0 ? 0 : directory_[std::min(bucket + 1, buckets_)]);
    return std::upper_bound(from, to, keyOf(value, ~std::uint32_t{0}));
  }

  static std::uint64_t keyOf(std::int64_t value, std::uint32_t least) {
    return (static_cast<std::uint64_t>(value) << 32) | least;
  }
  static std::int64_t valueOf(std::uint64_t key) { return static_cast<std::int64_t>(key >> 32); }
  static std::int64_t leastOf(std::uint64_t key) { return key & 0xffffffffu; }

  // The kind to fold out of the kinds from `first` on, given the one chosen for the kinds after:
  // of the kinds that never bind, the shortest, whose pieces make the most patterns; -1 when
  // none.
  int foldFrom(int first, int later) const {
    if (!neverBinds(problem_, first)) {
      return later;
    }
    bool shorter = later < 0 || problem_.length[static_cast<std::size_t>(first)] <
                                    problem_.length[static_cast<std::size_t>(later)];
    return shorter ? first : later;
  }

  // How many patterns the kinds from `first` on have that fit, with the kind `fold` (if any) at
  // its lower bound, counted up to just past the table's size; or, where the counts that each
  // kind can take multiply to no more than the table holds, that product, which is at least as
  // many and needs no walk.
  std::int64_t countAtMost(int first, int fold) const {
    std::int64_t product = 1;
    for (int k = first; k < problem_.kinds && product <= MaxClosingPatterns; ++k) {
      product *= std::max<std::int64_t>(1, highestCount(problem_, k, fold, problem_.target) -
                                               problem_.lower[static_cast<std::size_t>(k)] + 1);
    }
    if (product <= MaxClosingPatterns) {
      return product;
    }
    std::int64_t found = 0;
    countPatterns(problem_, first, problem_.kinds, fold, problem_.target, MaxClosingPatterns,
                  found);
    return found;
  }

  // Calls `use(counts, sum)` for each pattern of the table's kinds whose sum is at most `most`,
  // in countdown order, the folded kind at its lower bound, until it returns false.
  template <typename Use>
  void forEachPattern(std::int64_t most, Use&& use) const {
    SlotCounts counts{};
    walkFrom(first_, most, 0, counts, use);
  }

  template <typename Use>
  bool walkFrom(int kind, std::int64_t left, std::int64_t sum, SlotCounts& counts, Use& use) const {
    if (kind == problem_.kinds) {
      return use(static_cast<const SlotCounts&>(counts), sum);
    }
    std::size_t at = static_cast<std::size_t>(kind);
    std::int64_t length = problem_.length[at];
    for (std::int64_t c = highestCount(problem_, kind, fold_, left); c >= problem_.lower[at]; --c) {
      counts[at] = static_cast<std::int32_t>(c);
      if (!walkFrom(kind + 1, left - c * length, sum + c * length, counts, use)) {
        return false;
      }
    }
    return true;
  }

  // Orders `keys` by their upper halves (values below 2^32), in three passes of 11 bits through
  // `spare`; an even number of passes would leave them there, so the last copies back.
  static void sortByValue(std::uint64_t* keys, std::uint64_t* spare, std::size_t n) {
    constexpr int DigitBits = 11;
    constexpr std::size_t Digits = std::size_t{1} << DigitBits;
    if (n < 256) {
      std::sort(keys, keys + n);
      return;
    }
    std::uint64_t* from = keys;
    std::uint64_t* to = spare;
    std::array<std::uint32_t, Digits + 1> start{};
    for (int shift = 32; shift < 64; shift += DigitBits) {
      start.fill(0);
      for (std::size_t i = 0; i < n; ++i) {
        ++start[((from[i] >> shift) & (Digits - 1)) + 1];
      }
      for (std::size_t d = 1; d <= Digits; ++d) {
        start[d] += start[d - 1];
      }
      for (std::size_t i = 0; i < n; ++i) {
        to[start[(from[i] >> shift) & (Digits - 1)]++] = from[i];
      }
      std::swap(from, to);
    }
    if (from != keys) {
      std::copy_n(from, n, keys);
    }
  }

  const SearchProblem& problem_;
  SearchWorkspace& workspace_;
  bool foldAllowed_;
  int first_ = 0;
  int fold_ = -1;             ///< the kind folded out, or -1
  std::int64_t modulus_ = 0;  ///< the folded kind's length
  std::size_t patterns_ = 0;
  std::uint64_t* keys_ = nullptr;
  std::size_t size_ = 0;
  std::uint32_t* directory_ = nullptr;  ///< the first key of each run of high bits
  int shift_ = 0;                       ///< the bits below those that index the directory
  std::size_t buckets_ = 0;
};

// A walk through the kinds before a closing table counts at most about two nodes for each of
// their patterns: one where it ends and one for each count on the way there.
constexpr std::int64_t NodesPerWalkPattern = 2;

// How many patterns the kinds before `first` have that fit, counted up to just past `limit`:
// about how many nodes a walk through them visits.
std::int64_t patternsBefore(const SearchProblem& problem, int first, std::int64_t limit) {
  std::int64_t found = 0;
  countPatterns(problem, 0, first, -1, problem.target, limit, found);
  return found;
}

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
        closing_->countsFor(bestClosingSum_, *outcome.counts);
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
    // Where this kind's length is a multiple of the later kinds' divisor, every count leaves
    // the same remainder by it, which the later kinds can never fill.
    bool sameRemainder = later.divisor > 1 && length % later.divisor == 0;
    std::int64_t remainder = sameRemainder ? left % later.divisor : 0;
    for (std::int64_t count = highest; count >= lowest; --count) {
      std::int64_t rest = left - count * length;
      if (rest - later.most >= bestLeft_) {
        return;  // even full later slots cannot beat the best; fewer of this slot do worse
      }
      if (sameRemainder && remainder >= bestLeft_) {
        return;  // nor can any other count of this slot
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

  // Records the best way to fill what is left with the last kinds, if it beats the best. Each
  // entry of a folded closing table looked at costs about a sixteenth of a node.
  void close(std::int64_t left) {
    std::int64_t filled = 0;
    if (closing_ != nullptr) {
      std::int64_t looked = 0;
      filled = closing_->largestAtMost(left, bestLeft_, looked);
      nodesLeft_ -= 1 + looked / 16;
      if (nodesLeft_ < 0) {
        givenUp_ = true;
        return;
      }
      if (filled < 0) {
        return;
      }
    }
    if (left - filled < bestLeft_) {
      bestLeft_ = left - filled;
      best_ = counters_;
      bestClosingSum_ = filled;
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
  int leafKind_;                     ///< the first kind that the closing table covers, or `kinds`
  std::int64_t bestClosingSum_ = 0;  ///< what the closing table filled in the best pattern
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
                                         SearchWorkspace& workspace, ClosingFold fold,
                                         ClosedTry when) {
  ClosingTable closing(problem, workspace, fold);
  bool planned = closing.plan();
  if (when == ClosedTry::WhereItLikelyEnds &&
      (!planned || problem.kinds - closing.first() < 2 ||
       patternsBefore(problem, closing.first(), nodeBudget / NodesPerWalkPattern) >
           nodeBudget / NodesPerWalkPattern)) {
    return CountdownOutcome{.givenUp = true, .counts = std::nullopt};
  }
  if (!planned) {
    return searchByCountdown(problem, nodeBudget);
  }
  closing.fill();
  return CountdownSearch(problem, nodeBudget, &closing).run();
}

CountdownOutcome searchByResidueClasses(const SearchProblem& problem, std::int64_t nodeBudget,
                                        SearchWorkspace& workspace, TableKeeping keeping,
                                        ModulusChoice choice) {
  ResidueChain residues(problem, workspace, keeping, choice);
  if (residues.empty()) {
    return searchByCountdown(problem, nodeBudget);
  }
  return CountdownSearch(problem, nodeBudget, nullptr, &residues).run();
}

}  // namespace pq35
