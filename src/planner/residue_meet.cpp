// Meet in the middle keyed by residues. One kind, m, is left out of both halves: for any sum of
// the others its best count follows in closed form, as many pieces as fit, which leaves the sum's
// room modulo its length once its count no longer binds. The kinds before the split are listed
// in one half, the others in the second, each ordered by sum; a sweep through the first half
// keeps, for the window of second-half sums that m's pieces could complete, a set of their
// residues modulo m's length, and asks it for the residue closest below the room's.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "planner/closing_table.h"
#include "planner/radix_sort.h"
#include "planner/search_problem.h"

namespace pq35 {

namespace {

// The bits that values up to `most` take.
int bitsFor(std::int64_t most) {
  return std::max(1, static_cast<int>(std::bit_width(static_cast<std::uint64_t>(most))));
}

// A set of positions below `size`, 64 to a word, with a word above for every 64 words below, so
// that the greatest position at most some value is found in a few steps.
class PredecessorSet {
 public:
  // `words` must hold wordsFor(size) words.
  static std::size_t wordsFor(std::size_t size) {
    std::size_t words = 0;
    do {
      size = (size + 63) / 64;
      words += size;
    } while (size > 1);
    return words;
  }

  PredecessorSet(std::uint64_t* words, std::size_t size) {
    std::size_t total = wordsFor(size);
    std::memset(words, 0, total * sizeof(std::uint64_t));
    do {
      size = (size + 63) / 64;
      levels_[depth_++] = words;
      words += size;
    } while (size > 1);
  }

  void insert(std::size_t position) {
    for (int level = 0; level < depth_; ++level) {
      std::uint64_t& word = levels_[level][position / 64];
      bool wasEmpty = word == 0;
      word |= std::uint64_t{1} << (position % 64);
      if (!wasEmpty) {
        return;
      }
      position /= 64;
    }
  }

  void erase(std::size_t position) {
    for (int level = 0; level < depth_; ++level) {
      std::uint64_t& word = levels_[level][position / 64];
      word &= ~(std::uint64_t{1} << (position % 64));
      if (word != 0) {
        return;
      }
      position /= 64;
    }
  }

  // The greatest position in the set that is at most `position`, or -1.
  std::int64_t atMost(std::int64_t position) const { return atMost(0, position); }

 private:
  std::int64_t atMost(int level, std::int64_t position) const {
    if (position < 0) {
      return -1;
    }
    std::size_t word = static_cast<std::size_t>(position) / 64;
    unsigned bit = static_cast<unsigned>(position % 64);
    std::uint64_t below = levels_[level][word] & (~std::uint64_t{0} >> (63 - bit));
    if (below == 0) {
      if (level + 1 == depth_) {
        return -1;
      }
      std::int64_t earlier = atMost(level + 1, static_cast<std::int64_t>(word) - 1);
      if (earlier < 0) {
        return -1;
      }
      word = static_cast<std::size_t>(earlier);
      below = levels_[level][word];
    }
    return static_cast<std::int64_t>(word * 64 + 63) - std::countl_zero(below);
  }

  std::uint64_t* levels_[8] = {};
  int depth_ = 0;
};

// The 64-bit words of room to order either half's sums or the keys, which then holds the
// positions of the keys and the set of the window's.
std::size_t spareWords(std::size_t first, std::size_t second) {
  return std::max({second, (first + 1) / 2,
                   (second + 1) / 2 + PredecessorSet::wordsFor(std::max<std::size_t>(second, 1)) +
                       (second + 3) / 2});
}

class ResidueMeet {
 public:
  ResidueMeet(const SearchProblem& problem, const ResidueMeetPlan& plan)
      : problem_(problem), plan_(plan) {
    std::size_t m = static_cast<std::size_t>(plan.modulus);
    modulus_ = problem.length[m];
    room_ = problem.target - problem.lower[m] * modulus_;
    spread_ = problem.upper[m] - problem.lower[m];
    full_ = room_ - spread_ * modulus_;
  }

  std::optional<SlotCounts> run(SearchWorkspace& workspace) {
    if (room_ < 0) {
      return std::nullopt;  // not even the fewest pieces of m fit
    }
    std::size_t first = static_cast<std::size_t>(plan_.firstPatterns);
    std::size_t second = static_cast<std::size_t>(plan_.secondPatterns);
    auto* storage = static_cast<std::uint64_t*>(
        workspace.closing.reserve(static_cast<std::size_t>(residueMeetBytes(plan_))));
    keys_ = storage;
    std::uint64_t* spare = keys_ + second;
    firstSums_ = reinterpret_cast<std::uint32_t*>(spare + spareWords(first, second));
    secondSums_ = firstSums_ + first;
    // Both halves, each ordered by sum.
    auto* spareSums = reinterpret_cast<std::uint32_t*>(spare);
    firstSize_ = list(0, plan_.split, firstSums_, first);
    sortByBits(firstSums_, spareSums, firstSize_, 0, bitsFor(room_));
    secondSize_ = list(plan_.split, problem_.kinds, secondSums_, second);
    sortByBits(secondSums_, spareSums, secondSize_, 0, bitsFor(room_));
    // The second half's entries by residue, each residue's in the order of their sums; the
    // position of each entry there.
    for (std::size_t i = 0; i < secondSize_; ++i) {
      keys_[i] = (static_cast<std::uint64_t>(secondSums_[i] % static_cast<std::uint32_t>(modulus_))
                  << 32) |
                 i;
    }
    sortByBits(keys_, spare, secondSize_, 32, bitsFor(modulus_ - 1));
    positions_ = reinterpret_cast<std::uint32_t*>(spare);
    for (std::size_t at = 0; at < secondSize_; ++at) {
      positions_[keys_[at] & 0xffffffffu] = static_cast<std::uint32_t>(at);
    }
    std::uint64_t* words = spare + (secondSize_ + 1) / 2;
    std::size_t setWords = PredecessorSet::wordsFor(std::max<std::size_t>(secondSize_, 1));
    index(reinterpret_cast<std::uint32_t*>(words + setWords));
    std::int64_t waste = leastWaste(words);
    if (waste < 0) {
      return std::nullopt;
    }
    return countsFor(problem_.target - waste);
  }

 private:
  // Lists the sums of the patterns of the kinds from `from` up to `to` (m left out) that fit
  // its room; returns how many.
  std::size_t list(int from, int to, std::uint32_t* sums, std::size_t most) const {
    std::size_t written = 0;
    forEach(from, to, room_, [&](const SlotCounts&, std::int64_t sum) {
      if (written < most) {
        sums[written++] = static_cast<std::uint32_t>(sum);
      }
      return true;
    });
    return written;
  }

  // Calls `use(counts, sum)` for each pattern of the kinds from `from` up to `to`, m left out,
  // whose sum is at most `most`, in countdown order, until it returns false; false then.
  template <typename Use>
  bool forEach(int from, int to, std::int64_t most, Use&& use) const {
    SlotCounts counts{};
    return walk(from, to, most, 0, counts, use);
  }

  template <typename Use>
  bool walk(int kind, int to, std::int64_t left, std::int64_t sum, SlotCounts& counts,
            Use& use) const {
    if (kind == plan_.modulus) {
      ++kind;
    }
    if (kind >= to) {
      return use(static_cast<const SlotCounts&>(counts), sum);
    }
    std::size_t at = static_cast<std::size_t>(kind);
    std::int64_t length = problem_.length[at];
    for (std::int64_t c = std::min<std::int64_t>(problem_.upper[at], left / length);
         c >= problem_.lower[at]; --c) {
      counts[at] = static_cast<std::int32_t>(c);
      if (!walk(kind + 1, to, left - c * length, sum + c * length, counts, use)) {
        return false;
      }
    }
    return true;
  }

  // The waste that m's best count leaves with the others at `sum`: all its pieces where they
  // fit, else the room's residue; -1 where the sum does not fit.
  std::int64_t wasteAt(std::int64_t sum) const {
    if (sum > room_) {
      return -1;
    }
    return (sum <= full_) ? full_ - sum : (room_ - sum) % modulus_;
  }

  // Indexes the keys by the high bits of their residues, about one key to an entry, in
  // `directory` (room for the second half's size and two more entries): entry d is the first
  // position whose residue's high bits are at least d.
  void index(std::uint32_t* directory) {
    shift_ = 0;
    while (((modulus_ - 1) >> shift_) >=
           static_cast<std::int64_t>(std::max<std::size_t>(secondSize_, 1))) {
      ++shift_;
    }
    directory_ = directory;
    std::size_t buckets = static_cast<std::size_t>((modulus_ - 1) >> shift_) + 1;
    std::size_t at = 0;
    for (std::size_t bucket = 0; bucket <= buckets; ++bucket) {
      while (at < secondSize_ && static_cast<std::size_t>((keys_[at] >> 32) >> shift_) < bucket) {
        ++at;
      }
      directory_[bucket] = static_cast<std::uint32_t>(at);
    }
  }

  // The last position whose residue is at most `residue`, or -1.
  std::int64_t lastAtMost(std::int64_t residue) const {
    std::size_t bucket = static_cast<std::size_t>(residue >> shift_);
    std::int64_t at = directory_[bucket + 1];
    std::int64_t first = directory_[bucket];
    while (at > first && static_cast<std::int64_t>(keys_[at - 1] >> 32) > residue) {
      --at;
    }
    return at - 1;
  }

  // The least waste of any pair of a first-half and a second-half pattern, -1 when none fits.
  // Pairs whose sum leaves room for all of m's pieces: two pointers. The others: for each
  // first-half sum a, in increasing order, the second-half sums b with full_ < a + b <= room_
  // form a window that moves down the ordered list; the set holds the positions by residue of
  // those in it, and the least waste is the room's residue less the greatest residue at most
  // it, or failing one, the greatest residue of all taken one modulus lower.
  std::int64_t leastWaste(std::uint64_t* words) {
    PredecessorSet window(words, std::max<std::size_t>(secondSize_, 1));
    std::int64_t best = -1;
    auto offer = [&best](std::int64_t waste) {
      if (best < 0 || waste < best) {
        best = waste;
      }
    };
    std::size_t allIn = secondSize_;  // sums before it fit with all of m's pieces
    std::size_t low = secondSize_;    // the window's first position in sum order
    std::size_t high = secondSize_;   // and the first past it
    for (std::size_t i = 0; i < firstSize_ && best != 0; ++i) {
      std::int64_t a = static_cast<std::int64_t>(firstSums_[i]);
      while (allIn > 0 && a + static_cast<std::int64_t>(secondSums_[allIn - 1]) > full_) {
        --allIn;
      }
      if (allIn > 0) {
        offer(full_ - a - static_cast<std::int64_t>(secondSums_[allIn - 1]));
      }
      if (spread_ == 0) {
        continue;
      }
      while (high > 0 && a + static_cast<std::int64_t>(secondSums_[high - 1]) > room_) {
        --high;
        if (high >= low) {
          window.erase(positions_[high]);
        }
      }
      low = std::min(low, high);
      while (low > 0 && a + static_cast<std::int64_t>(secondSums_[low - 1]) > full_) {
        --low;
        window.insert(positions_[low]);
      }
      if (low == high) {
        continue;
      }
      std::int64_t residue = (room_ - a) % modulus_;
      // The last position whose residue is at most the room's.
      std::int64_t at = window.atMost(lastAtMost(residue));
      if (at >= 0) {
        offer(residue - static_cast<std::int64_t>(keys_[at] >> 32));
      } else {
        at = window.atMost(static_cast<std::int64_t>(secondSize_) - 1);
        offer(residue + modulus_ - static_cast<std::int64_t>(keys_[at] >> 32));
      }
    }
    return best;
  }

  // The lexicographically greatest counts whose sum is `total`, which some pair reaches: the
  // first first-half pattern in countdown order that a second-half pattern and m complete, then
  // the greatest such completion.
  std::optional<SlotCounts> countsFor(std::int64_t total) const {
    if (total <= 0) {
      return std::nullopt;  // a pattern that holds nothing is never recorded
    }
    std::int64_t room = total - problem_.lower[static_cast<std::size_t>(plan_.modulus)] * modulus_;
    SlotCounts best{};
    std::int64_t firstSum = -1;
    forEach(0, plan_.split, room, [&](const SlotCounts& counts, std::int64_t sum) {
      if (completes(room - sum)) {
        best = counts;
        firstSum = sum;
        return false;
      }
      return true;
    });
    if (firstSum < 0) {
      return std::nullopt;  // cannot happen: the sweep found a pair of this total
    }
    std::int64_t rest = room - firstSum;
    std::size_t m = static_cast<std::size_t>(plan_.modulus);
    bool found = false;
    SlotCounts completion{};
    forEach(plan_.split, problem_.kinds, rest, [&](const SlotCounts& counts, std::int64_t sum) {
      std::int64_t left = rest - sum;
      if (left % modulus_ != 0 || left / modulus_ > spread_) {
        return true;
      }
      SlotCounts candidate = counts;
      candidate[m] = static_cast<std::int32_t>(problem_.lower[m] + left / modulus_);
      if (!found ||
          std::lexicographical_compare(completion.begin() + plan_.split, completion.end(),
                                       candidate.begin() + plan_.split, candidate.end())) {
        completion = candidate;
        found = true;
      }
      return true;
    });
    for (int k = plan_.split; k < problem_.kinds; ++k) {
      best[static_cast<std::size_t>(k)] = completion[static_cast<std::size_t>(k)];
    }
    return best;
  }

  // Whether some second-half sum b and m's pieces make up `left` exactly: b in the class of
  // `left` modulo m's length, with left - spread_ * modulus_ <= b <= left.
  bool completes(std::int64_t left) const {
    if (left < 0) {
      return false;
    }
    std::int64_t residue = left % modulus_;
    std::int64_t least = left - spread_ * modulus_;
    // The residue's keys end at the last position at most it; their sums rise with position.
    const std::uint64_t* end = keys_ + lastAtMost(residue) + 1;
    const std::uint64_t* begin = keys_ + directory_[static_cast<std::size_t>(residue >> shift_)];
    begin = std::lower_bound(begin, end, static_cast<std::uint64_t>(residue) << 32);
    const std::uint64_t* at =
        std::lower_bound(begin, end, least, [this](std::uint64_t key, std::int64_t value) {
          return static_cast<std::int64_t>(secondSums_[key & 0xffffffffu]) < value;
        });
    return at != end && static_cast<std::int64_t>(secondSums_[*at & 0xffffffffu]) <= left;
  }

  const SearchProblem& problem_;
  const ResidueMeetPlan& plan_;
  std::int64_t modulus_ = 1;  ///< m's length
  std::int64_t room_ = 0;     ///< the target less m's fewest pieces
  std::int64_t spread_ = 0;   ///< how many pieces of m may come on top of its fewest
  std::int64_t full_ = 0;     ///< the room less all of them
  std::uint32_t* firstSums_ = nullptr;
  std::uint32_t* secondSums_ = nullptr;
  std::uint64_t* keys_ = nullptr;  ///< residue << 32 | position in sum order
  std::uint32_t* positions_ = nullptr;
  std::uint32_t* directory_ = nullptr;  ///< the first key of each run of high residue bits
  int shift_ = 0;                       ///< the residue bits below those that index it
  std::size_t firstSize_ = 0;
  std::size_t secondSize_ = 0;
};

// Adds to `found` how many patterns the kinds `order[at..]` have within `left`, the last two of
// them taken in one step, and stops once past `limit` or once `steps` run out (then `found`
// is set past the limit: counting them would cost about as much as listing them).
void countIn(const SearchProblem& problem, const std::array<int, MaxPieceTypes>& order, int at,
             int end, std::int64_t left, std::int64_t limit, std::int64_t& found,
             std::int64_t& steps) {
  if (--steps < 0) {
    found = limit + 1;
    return;
  }
  if (at == end) {
    ++found;
    return;
  }
  std::size_t kind = static_cast<std::size_t>(order[static_cast<std::size_t>(at)]);
  std::int64_t length = problem.length[kind];
  std::int64_t highest = std::min<std::int64_t>(problem.upper[kind], left / length);
  if (at + 1 == end) {
    found += std::max<std::int64_t>(0, highest - problem.lower[kind] + 1);
    return;
  }
  if (at + 2 == end) {
    // The last two kinds' patterns are summed at once, by Euclid's steps.
    if (highest >= problem.lower[kind]) {
      std::size_t last = static_cast<std::size_t>(order[static_cast<std::size_t>(at + 1)]);
      found += lastKindPatterns(highest - problem.lower[kind] + 1, left - highest * length, length,
                                problem.length[last], problem.lower[last], problem.upper[last]);
    }
    return;
  }
  // The fewest pieces first: they leave the later kinds the most room and the most patterns,
  // so that a count past its limit stops after few steps.
  for (std::int64_t c = problem.lower[kind]; c <= highest && found <= limit; ++c) {
    countIn(problem, order, at + 1, end, left - c * length, limit, found, steps);
  }
}

// How many patterns the kinds from `from` up to `to`, `skip` left out, have within `left`,
// counted up to just past `limit`; with `left` negative, only the product of their count
// ranges, as far as past `limit`.
std::int64_t countWithout(const SearchProblem& problem, int from, int to, int skip,
                          std::int64_t left, std::int64_t limit) {
  std::array<int, MaxPieceTypes> order{};
  int kinds = 0;
  // The product of the counts each kind can take bounds the number without a walk.
  std::int64_t product = 1;
  for (int k = from; k < to; ++k) {
    if (k != skip) {
      std::size_t at = static_cast<std::size_t>(k);
      product = std::min(product * (problem.upper[at] - problem.lower[at] + 1), limit + 1);
      order[static_cast<std::size_t>(kinds++)] = k;
    }
  }
  if (product <= limit || left < 0) {
    return product;  // or, with no room given, just past the limit
  }
  // The two widest last, so that the walk takes them in one step.
  auto range = [&problem](int k) {
    std::size_t at = static_cast<std::size_t>(k);
    return problem.upper[at] - problem.lower[at];
  };
  std::stable_sort(order.begin(), order.begin() + kinds,
                   [&range](int a, int b) { return range(a) < range(b); });
  std::int64_t found = 0;
  std::int64_t steps = limit / 4 + 64;
  countIn(problem, order, 0, kinds, left, limit, found, steps);
  return found;
}

}  // namespace

std::int64_t residueMeetBytes(const ResidueMeetPlan& plan) {
  std::size_t first = static_cast<std::size_t>(plan.firstPatterns);
  std::size_t second = static_cast<std::size_t>(plan.secondPatterns);
  // The keys by residue, room to order them (which then holds the positions and the set), and
  // both halves' sums.
  return static_cast<std::int64_t>((second + spareWords(first, second)) * 8 + (first + second) * 4);
}

std::optional<ResidueMeetPlan> planResidueMeet(const SearchProblem& problem,
                                               std::int64_t maxPatterns, std::int64_t maxBytes) {
  // Each split with its m: the kind from the split on whose count ranges widest. The splits are
  // counted in the order of the products of their halves' count ranges, so that the likely best
  // comes first; each half is then counted only up to what would make its split no better.
  struct Split {
    int split;
    int modulus;
    std::int64_t product;
  };
  std::array<Split, MaxPieceTypes> splits{};
  for (int split = 0; split < problem.kinds; ++split) {
    int modulus = split;
    for (int k = split + 1; k < problem.kinds; ++k) {
      std::size_t at = static_cast<std::size_t>(k);
      std::size_t widest = static_cast<std::size_t>(modulus);
      if (problem.upper[at] - problem.lower[at] > problem.upper[widest] - problem.lower[widest]) {
        modulus = k;
      }
    }
    std::int64_t product =
        countWithout(problem, 0, split, -1, -1, 2 * maxPatterns) +
        countWithout(problem, split, problem.kinds, modulus, -1, 2 * maxPatterns);
    splits[static_cast<std::size_t>(split)] = Split{split, modulus, product};
  }
  std::stable_sort(splits.begin(), splits.begin() + problem.kinds,
                   [](const Split& a, const Split& b) { return a.product < b.product; });
  std::optional<ResidueMeetPlan> best;
  std::int64_t bestTotal = 2 * maxPatterns;
  for (int at = 0; at < problem.kinds; ++at) {
    const Split& split = splits[static_cast<std::size_t>(at)];
    std::size_t m = static_cast<std::size_t>(split.modulus);
    std::int64_t room = problem.target - problem.lower[m] * problem.length[m];
    if (room < 0) {
      return std::nullopt;
    }
    ResidueMeetPlan plan{.split = split.split, .modulus = split.modulus};
    std::int64_t limit = std::min(maxPatterns, bestTotal);
    plan.firstPatterns = countWithout(problem, 0, split.split, -1, room, limit);
    if (plan.firstPatterns > limit) {
      continue;
    }
    limit = std::min(maxPatterns, bestTotal - plan.firstPatterns);
    plan.secondPatterns =
        countWithout(problem, split.split, problem.kinds, split.modulus, room, limit);
    if (plan.secondPatterns > limit) {
      continue;
    }
    plan.bytes = residueMeetBytes(plan);
    if (plan.bytes > maxBytes) {
      continue;
    }
    std::int64_t total = plan.firstPatterns + plan.secondPatterns;
    if (!best || total < bestTotal || (total == bestTotal && plan.bytes < best->bytes)) {
      best = plan;
      bestTotal = total;
    }
  }
  return best;
}

std::optional<SlotCounts> searchByResidueMeet(const SearchProblem& problem,
                                              const ResidueMeetPlan& plan,
                                              SearchWorkspace& workspace) {
  return ResidueMeet(problem, plan).run(workspace);
}

}  // namespace pq35
