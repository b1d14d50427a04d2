#include "planner/closing_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "planner/radix_sort.h"

namespace pq35 {

// Tests whether one piece more than the upper bound already overshoots the target. With length 30
// and upper bound 3, four pieces take 120: true for a target of 100, false for 120.
bool neverBinds(const SearchProblem& problem, int kind) {
  std::size_t at = static_cast<std::size_t>(kind);
  return (std::int64_t{problem.upper[at]} + 1) * problem.length[at] > problem.target;
}

std::int64_t highestCount(const SearchProblem& problem, int kind, int fold, std::int64_t left) {
  std::size_t at = static_cast<std::size_t>(kind);
  std::int64_t length = problem.length[at];
  if (kind == fold) {
    std::int64_t lowest = problem.lower[at];
    // One below the lower bound makes a caller's loop down to that bound run zero times; the bound
    // itself makes it run once.
    return (lowest * length <= left) ? lowest : lowest - 1;
  }
  return std::min<std::int64_t>(problem.upper[at], left / length);
}

namespace {

// The sum over i = 0 .. n - 1 of floor((a i + b) / m), for n, a, b >= 0 and m > 0, in as many
// steps as Euclid's algorithm takes on a and m. Each step sums the whole quotients of a and b by
// m at once, then counts the same lattice points the other way round: by rows instead of
// columns, which swaps the roles of a and m.
std::int64_t floorSum(std::int64_t n, std::int64_t m, std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  while (n > 0) {
    if (a >= m) {
      sum += n * (n - 1) / 2 * (a / m);
      a %= m;
    }
    if (b >= m) {
      sum += n * (b / m);
      b %= m;
    }
    std::int64_t top = a * n + b;
    if (top < m) {
      break;
    }
    n = top / m;
    b = top % m;
    std::swap(m, a);
  }
  return sum;
}

}  // namespace

std::int64_t lastKindPatterns(std::int64_t counts, std::int64_t room, std::int64_t length,
                              std::int64_t lastLength, std::int64_t lowest, std::int64_t highest) {
  if (highest < lowest) {
    return 0;
  }
  // What fits of the last kind grows with every step, so the steps fall into three runs: those
  // where not even `lowest` fit, those where fewer than `highest` do, each adding what fits less
  // lowest plus one, and the rest. The first step from which `pieces` pieces of the last kind
  // fit:
  auto firstStepFitting = [&](std::int64_t pieces) {
    std::int64_t missing = pieces * lastLength - room;
    return (missing <= 0) ? 0 : std::min(counts, (missing + length - 1) / length);
  };
  std::int64_t fromLowest = firstStepFitting(lowest);
  std::int64_t fromAll = firstStepFitting(highest + 1);
  std::int64_t between = fromAll - fromLowest;
  return (counts - fromAll) * (highest - lowest + 1) +
         floorSum(between, lastLength, length, room + fromLowest * length) - between * (lowest - 1);
}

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
  if (kind == end - 2 && fold != end - 1) {
    // The kind before the last, whose counts each leave a room to the last kind: their
    // patterns are summed at once, without a step, let alone a division, a count.
    std::int64_t c = highestCount(problem, kind, fold, left);
    if (c >= problem.lower[at] && found <= limit) {
      std::size_t last = at + 1;
      found += lastKindPatterns(c - problem.lower[at] + 1, left - c * problem.length[at],
                                problem.length[at], problem.length[last], problem.lower[last],
                                problem.upper[last]);
    }
    return;
  }
  for (std::int64_t c = highestCount(problem, kind, fold, left);
       c >= problem.lower[at] && found <= limit; --c) {
    countPatterns(problem, kind + 1, end, fold, left - c * problem.length[at], limit, found);
  }
}

template <typename Use>
void ClosingTable::forEachPattern(std::int64_t most, Use&& use) const {
  SlotCounts counts{};
  walkFrom(first_, most, 0, counts, use);
}

template <typename Use>
bool ClosingTable::walkFrom(int kind, std::int64_t left, std::int64_t sum, SlotCounts& counts,
                            Use& use) const {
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

bool ClosingTable::plan() {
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
    // This can be the product from countAtMost() instead of the exact count, so it serves as a
    // capacity and fill() counts what it writes.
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

// `patterns` sizes the storage that fill() writes into, so it must not be lower than the number of
// patterns listed.
void ClosingTable::planSplit(int first, std::int64_t patterns) {
  first_ = first;
  fold_ = -1;
  modulus_ = 0;
  patterns_ = static_cast<std::size_t>(patterns);
}

void ClosingTable::fill() {
  auto* storage = static_cast<std::uint64_t*>(
      workspace_.closing.reserve(2 * patterns_ * sizeof(std::uint64_t)));
  keys_ = storage;
  std::size_t written = 0;
  forEachPattern(problem_.target, [&](const SlotCounts&, std::int64_t sum) {
    keys_[written] = (fold_ < 0)
                         ? keyOf(sum, 0)
                         : keyOf(sum % modulus_, static_cast<std::uint32_t>(sum / modulus_));
    ++written;
    return true;
  });
  // By value only: the keys of one value are merged into their least below, in any order.
  sortByBits(keys_, storage + patterns_, written, 32, 32);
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

std::int64_t ClosingTable::largestAtMost(std::int64_t room, std::int64_t below,
                                         std::int64_t& looked) const {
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

void ClosingTable::countsFor(std::int64_t sum, SlotCounts& counts) const {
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
    // The pattern already holds the folded kind's lower bound, so the missing pieces are added to
    // it: sum 70, pattern sum 40 and length 30 add one. The upper bound needs no check, because a
    // kind is folded only if it never binds.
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

void ClosingTable::index(std::uint32_t* directory) {
  directory_ = directory;
  shift_ = 0;
  buckets_ = 0;
  if (size_ == 0) {
    return;
  }
  int bits = std::bit_width(static_cast<std::uint64_t>(valueOf(keys_[size_ - 1])));
  int bucketBits = std::bit_width(std::max<std::size_t>(size_ / 4, 1)) - 1;
  // With 1000 keys and a largest value of 5000, bits is 13 and bucketBits 7, so the shift is 6 and
  // values up to 5000 fall into 79 buckets.
  shift_ = std::max(0, bits - bucketBits);
  buckets_ = static_cast<std::size_t>(valueOf(keys_[size_ - 1]) >> shift_) + 1;
  std::size_t at = 0;
  // The extra entry past the last bucket receives size_, which closes the last bucket's range.
  for (std::size_t bucket = 0; bucket <= buckets_; ++bucket) {
    while (at < size_ && static_cast<std::size_t>(valueOf(keys_[at]) >> shift_) < bucket) {
      ++at;
    }
    directory_[bucket] = static_cast<std::uint32_t>(at);
  }
}

const std::uint64_t* ClosingTable::firstAbove(std::int64_t value) const {
  std::size_t bucket =
      std::min(static_cast<std::size_t>(static_cast<std::uint64_t>(value) >> shift_), buckets_);
  const std::uint64_t* from = keys_ + (size_ == 0 ? 0 : directory_[bucket]);
  const std::uint64_t* to = keys_ + (size_ == 0 ? 0 : directory_[std::min(bucket + 1, buckets_)]);
  // The first key above, by halving the range without a branch on the keys: a bucket holds a
  // handful of keys, whose order no branch predictor learns.
  std::uint64_t key = keyOf(value, ~std::uint32_t{0});
  std::size_t n = static_cast<std::size_t>(to - from);
  if (n == 0) {
    return from;
  }
  while (n > 1) {
    std::size_t half = n / 2;
    from = (from[half] <= key) ? from + half : from;
    n -= half;
  }
  return from + ((*from <= key) ? 1 : 0);
}

int ClosingTable::foldFrom(int first, int later) const {
  if (!neverBinds(problem_, first)) {
    return later;
  }
  bool shorter = later < 0 || problem_.length[static_cast<std::size_t>(first)] <
                                  problem_.length[static_cast<std::size_t>(later)];
  return shorter ? first : later;
}

std::int64_t ClosingTable::countAtMost(int first, int fold) const {
  std::int64_t product = 1;
  for (int k = first; k < problem_.kinds && product <= MaxClosingPatterns; ++k) {
    product *= std::max<std::int64_t>(1, highestCount(problem_, k, fold, problem_.target) -
                                             problem_.lower[static_cast<std::size_t>(k)] + 1);
  }
  if (product <= MaxClosingPatterns) {
    return product;
  }
  std::int64_t found = 0;
  countPatterns(problem_, first, problem_.kinds, fold, problem_.target, MaxClosingPatterns, found);
  return found;
}

}  // namespace pq35
