#include <algorithm>
#include <bit>

#include "planner/search_problem.h"

namespace pq35 {

namespace {

constexpr std::int64_t WordBits = 64;

// The sums (in units, 0 to `highest`) that the slots from one slot on can reach, one bit each.
struct SumSet {
  const std::uint64_t* bits = nullptr;  ///< nullptr for the empty set
  std::int64_t highest = 0;             ///< no sum above this one is in the set

  bool contains(std::int64_t sum) const {
    if (bits == nullptr || sum < 0 || sum > highest) {
      return false;
    }
    return (bits[sum / WordBits] >> (sum % WordBits)) & 1u;
  }
};

std::size_t wordsFor(std::int64_t highest) {
  return static_cast<std::size_t>(highest / WordBits + 1);
}

// A run of words whose bits are all set, first to last (empty when first > last).
struct FullRun {
  std::int64_t first = 0;
  std::int64_t last = -1;
};

// bits |= bits << shift over the words 0 to `top`, top word first so that every word is read
// before it is changed. The words of `full` are all set already and are passed over.
void shiftOr(std::uint64_t* bits, std::int64_t shift, std::int64_t top, FullRun full) {
  std::int64_t wordShift = shift / WordBits;
  int bitShift = static_cast<int>(shift % WordBits);
  for (std::int64_t i = top; i >= wordShift; --i) {
    if (i == full.last && full.first <= full.last) {
      i = full.first;  // the loop's step moves on to the word below the run
      continue;
    }
    std::uint64_t moved = bits[i - wordShift] << bitShift;
    if (bitShift != 0 && i - wordShift >= 1) {
      moved |= bits[i - wordShift - 1] >> (WordBits - bitShift);
    }
    bits[i] |= moved;
  }
}

// The run of full words that ends with the last word wholly at or below `reach`. Sets only
// gain bits, so the run found before (`known`) is still full and need not be read again.
FullRun fullRunBelow(const std::uint64_t* bits, std::int64_t reach, FullRun known) {
  FullRun run;
  run.last = (reach + 1) / WordBits - 1;
  run.first = run.last + 1;
  while (run.first > 0) {
    if (run.first - 1 == known.last && known.first <= known.last) {
      run.first = known.first;
    } else if (bits[run.first - 1] == ~std::uint64_t{0}) {
      --run.first;
    } else {
      break;
    }
  }
  return run;
}

// Clears the bits above `highest` in its word.
void clearAbove(std::uint64_t* bits, std::int64_t highest) {
  int used = static_cast<int>(highest % WordBits) + 1;
  if (used < WordBits) {
    bits[highest / WordBits] &= (std::uint64_t{1} << used) - 1;
  }
}

// dst = src << shift over the words 0 to `top` of dst; src has `srcWords` words.
void shiftCopy(std::uint64_t* dst, const std::uint64_t* src, std::int64_t srcWords,
               std::int64_t shift, std::int64_t top) {
  std::int64_t wordShift = shift / WordBits;
  int bitShift = static_cast<int>(shift % WordBits);
  std::fill(dst, dst + top + 1, 0);
  for (std::int64_t i = wordShift; i <= top; ++i) {
    std::int64_t from = i - wordShift;
    std::uint64_t moved = (from < srcWords) ? src[from] << bitShift : 0;
    if (bitShift != 0 && from >= 1 && from - 1 < srcWords) {
      moved |= src[from - 1] >> (WordBits - bitShift);
    }
    dst[i] = moved;
  }
}

// The sums of `next` plus lower..upper pieces of `length` units, at most `target`, built in
// `buffer`. The multiplicity is split into parts of 1, 2, 4, ... pieces, so every count from 0
// to upper - lower is the sum of some of the parts, and each part is one shift-or.
SumSet addSlot(const SumSet& next, std::int64_t length, std::int32_t lower, std::int32_t upper,
               std::int64_t target, std::vector<std::uint64_t>& buffer) {
  std::int64_t base = lower * length;
  if (next.bits == nullptr || lower > upper || base > target) {
    return {};
  }
  SumSet result;
  result.highest = std::min(target, next.highest + upper * length);
  // Keeps its capacity, and grows to exactly what is needed, so that the chooser can keep the
  // sets within the memory cap.
  buffer.reserve(wordsFor(result.highest));
  buffer.resize(wordsFor(result.highest));
  std::int64_t reach = std::min(result.highest, next.highest + base);
  shiftCopy(buffer.data(), next.bits, static_cast<std::int64_t>(wordsFor(next.highest)), base,
            static_cast<std::int64_t>(buffer.size()) - 1);
  std::int64_t left = upper - lower;
  FullRun full;
  for (std::int64_t part = 1; left > 0; part *= 2) {
    std::int64_t take = std::min(part, left);
    left -= take;
    std::int64_t newReach = std::min(result.highest, reach + take * length);
    // Once the sums are dense, most words are full: only the rest need the shift.
    full = fullRunBelow(buffer.data(), reach, full);
    shiftOr(buffer.data(), take * length, newReach / WordBits, full);
    reach = newReach;
  }
  clearAbove(buffer.data(), result.highest);
  result.bits = buffer.data();
  return result;
}

std::int64_t largestSum(const SumSet& set) {
  if (set.bits == nullptr) {
    return -1;
  }
  for (std::int64_t word = set.highest / WordBits; word >= 0; --word) {
    if (set.bits[word] != 0) {
      return word * WordBits + (WordBits - 1 - std::countl_zero(set.bits[word]));
    }
  }
  return -1;
}

using SumSets = std::array<SumSet, MaxPieceTypes + 1>;

// sets[k] holds the sums that slots k+1 to 7 can reach; sets[7] holds only 0.
SumSets buildSets(const SearchProblem& problem, SearchWorkspace& workspace) {
  static const std::uint64_t onlyZero = 1;
  SumSets sets;
  sets[MaxPieceTypes] = SumSet{&onlyZero, 0};
  for (int k = MaxPieceTypes - 1; k >= 0; --k) {
    std::size_t at = static_cast<std::size_t>(k);
    if (problem.length[at] == 0) {
      // Adds nothing to any sum: the same set, or none when no count is allowed.
      sets[at] = (problem.lower[at] <= problem.upper[at]) ? sets[at + 1] : SumSet{};
      continue;
    }
    sets[at] = addSlot(sets[at + 1], problem.length[at], problem.lower[at], problem.upper[at],
                       problem.target, workspace.reachable[at]);
  }
  return sets;
}

// The counts that make up `sum`, read back slot by slot: the most of each slot that still lets
// the later slots reach exactly what is left, which gives the lexicographically greatest counts.
SlotCounts readCounts(const SearchProblem& problem, const SumSets& sets, std::int64_t sum) {
  SlotCounts counts{};
  std::int64_t left = sum;
  for (std::size_t at = 0; at < counts.size(); ++at) {
    std::int64_t length = problem.length[at];
    if (length == 0) {
      counts[at] = problem.upper[at];
      continue;
    }
    std::int64_t count = std::min<std::int64_t>(problem.upper[at], left / length);
    while (count > problem.lower[at] && !sets[at + 1].contains(left - count * length)) {
      --count;
    }
    counts[at] = static_cast<std::int32_t>(count);
    left -= count * length;
  }
  return counts;
}

// Calls visit(slot, words) for each slot in use, from the last to the first, with the number
// of words of its set: the sums that it and the later slots reach, up to the target.
template <typename Visit>
void forEachSetSize(const SearchProblem& problem, Visit visit) {
  std::int64_t highest = 0;
  for (int k = MaxPieceTypes - 1; k >= 0; --k) {
    std::size_t at = static_cast<std::size_t>(k);
    if (problem.length[at] == 0) {
      continue;
    }
    highest = std::min(problem.target, highest + problem.upper[at] * problem.length[at]);
    visit(at, static_cast<std::int64_t>(wordsFor(highest)));
  }
}

}  // namespace

std::int64_t reachableSumsCost(const SearchProblem& problem) {
  std::int64_t cost = 0;
  forEachSetSize(problem, [&](std::size_t at, std::int64_t words) {
    std::int64_t parts = std::bit_width(static_cast<std::uint64_t>(problem.upper[at])) + 2;
    cost += parts * words;
  });
  return cost;
}

std::int64_t reachableSumsBytes(const SearchProblem& problem) {
  std::int64_t words = 0;
  forEachSetSize(problem, [&](std::size_t, std::int64_t setWords) { words += setWords; });
  return words * static_cast<std::int64_t>(sizeof(std::uint64_t));
}

std::optional<SlotCounts> searchByReachableSums(const SearchProblem& problem,
                                                SearchWorkspace& workspace) {
  SumSets sets = buildSets(problem, workspace);
  std::int64_t best = largestSum(sets[0]);
  if (best <= 0) {
    return std::nullopt;  // nothing fits, or only a pattern that leaves the whole bar
  }
  return readCounts(problem, sets, best);
}

}  // namespace pq35
