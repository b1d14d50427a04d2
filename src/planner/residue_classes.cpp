#include <algorithm>
#include <limits>
#include <numeric>

#include "planner/search_problem.h"

namespace pq35 {

namespace {

// The most classes the tables may have: with one table per kind, about 20 MiB.
constexpr std::int64_t MaxResidueClasses = 1 << 19;

// A class that no sum reaches.
constexpr std::uint32_t Unreached = std::numeric_limits<std::uint32_t>::max();

// The shortest sum in each residue class modulo `modulus` of one set of sums, for the sums up
// to the target; `Unreached` where none.
class ClassTable {
 public:
  ClassTable(std::uint32_t* shortest, std::int64_t modulus)
      : shortest_(shortest), modulus_(modulus) {}

  std::uint32_t& operator[](std::int64_t sum) { return shortest_[sum % modulus_]; }
  std::uint32_t operator[](std::int64_t sum) const { return shortest_[sum % modulus_]; }
  std::uint32_t* data() const { return shortest_; }

 private:
  std::uint32_t* shortest_;
  std::int64_t modulus_;
};

class ResidueSearch {
 public:
  ResidueSearch(const SearchProblem& problem, int modulusKind, SearchWorkspace& workspace)
      : problem_(problem),
        modulusKind_(modulusKind),
        modulus_(problem.length[static_cast<std::size_t>(modulusKind)]),
        workspace_(workspace) {
    std::size_t tables = static_cast<std::size_t>(problem.kinds + 1);
    workspace_.residues.resize(tables * static_cast<std::size_t>(modulus_));
    workspace_.window.resize(static_cast<std::size_t>(modulus_));
    workspace_.lap.resize(static_cast<std::size_t>(modulus_));
  }

  std::optional<SlotCounts> run() {
    buildTables();
    std::int64_t best = largestSum();
    if (best <= 0) {
      return std::nullopt;  // nothing fits, or only a pattern that leaves the whole bar
    }
    return readCounts(best);
  }

 private:
  // Table k holds, for k <= the modulus kind, the shortest sums of kinds k.. with any number of
  // pieces of the modulus kind: every longer sum of the class up to the target is reached too,
  // since that kind's upper bound never binds. For k past the modulus kind it holds the
  // shortest sums of kinds k.. alone (table `kinds` holds only 0).
  ClassTable table(int k) const {
    return ClassTable(workspace_.residues.data() + static_cast<std::size_t>(k) * modulus_,
                      modulus_);
  }

  void buildTables() {
    ClassTable last = table(problem_.kinds);
    std::fill(last.data(), last.data() + modulus_, Unreached);
    last[0] = 0;
    for (int k = problem_.kinds - 1; k >= 0; --k) {
      std::size_t at = static_cast<std::size_t>(k);
      if (k == modulusKind_) {
        shiftInto(table(k + 1), table(k), problem_.lower[at] * modulus_);
      } else {
        addKind(table(k + 1), table(k), problem_.length[at], problem_.lower[at],
                problem_.upper[at]);
      }
    }
  }

  // to = from with `shift` added to every sum (a multiple of the modulus keeps its class).
  void shiftInto(ClassTable from, ClassTable to, std::int64_t shift) const {
    for (std::int64_t r = 0; r < modulus_; ++r) {
      to.data()[r] = capped(from.data()[r], shift);
    }
  }

  std::uint32_t capped(std::uint32_t sum, std::int64_t added) const {
    if (sum == Unreached || sum + added > problem_.target) {
      return Unreached;
    }
    return static_cast<std::uint32_t>(sum + added);
  }

  // to = the shortest sums of `from` plus lower..upper pieces of `length`.
  void addKind(ClassTable from, ClassTable to, std::int64_t length, std::int64_t lower,
               std::int64_t upper) {
    std::int64_t base = lower * length;
    for (std::int64_t r = 0; r < modulus_; ++r) {
      to[r + base] = capped(from.data()[r], base);
    }
    std::int64_t step = length % modulus_;
    if (step == 0 || upper == lower) {
      return;  // more pieces keep the class and only lengthen the sum
    }
    // The classes fall into cycles under adding one piece; along a cycle, the shortest sum is
    // a sliding minimum over the last upper - lower positions.
    std::int64_t cycles = std::gcd(modulus_, step);
    std::int64_t cycleLength = modulus_ / cycles;
    std::int64_t reach = std::min(upper - lower, cycleLength - 1);
    for (std::int64_t start = 0; start < cycles; ++start) {
      slideAlongCycle(to, start, step, cycleLength, length, reach);
    }
  }

  void slideAlongCycle(ClassTable to, std::int64_t start, std::int64_t step,
                       std::int64_t cycleLength, std::int64_t length, std::int64_t reach) {
    std::uint32_t* shortest = to.data();
    std::uint32_t* lap = workspace_.lap.data();
    // The positions along the cycle whose sums may still be the least, oldest first, in a ring
    // of one cycle's length: a position leaves it once it lies more than `reach` behind.
    std::int32_t* ring = workspace_.window.data();
    std::int64_t head = 0, tail = 0;
    auto valueAt = [&](std::int64_t i) { return lap[i % cycleLength] - i * length; };
    std::int64_t position = start;
    // The first lap reads the classes before they are replaced and only fills the window.
    for (std::int64_t i = 0; i < 2 * cycleLength; ++i) {
      if (i < cycleLength) {
        lap[i] = shortest[position];
      }
      if (lap[i % cycleLength] != Unreached) {
        std::int64_t value = valueAt(i);
        while (tail > head && valueAt(ring[(tail - 1) % cycleLength]) >= value) {
          --tail;
        }
        ring[tail++ % cycleLength] = static_cast<std::int32_t>(i);
      }
      while (tail > head && ring[head % cycleLength] < i - reach) {
        ++head;
      }
      if (i >= cycleLength) {
        shortest[position] =
            (tail > head) ? capped(0, valueAt(ring[head % cycleLength]) + i * length) : Unreached;
      }
      position += step;
      if (position >= modulus_) {
        position -= modulus_;
      }
    }
  }

  std::int64_t largestSum() const {
    ClassTable all = table(0);
    std::int64_t best = -1;
    for (std::int64_t r = 0; r < modulus_; ++r) {
      if (all.data()[r] != Unreached) {
        best = std::max(best, problem_.target - (problem_.target - r) % modulus_);
      }
    }
    return best;
  }

  // The counts of `sum`, kind by kind: the most of each kind that lets the later kinds reach
  // what is left, which gives the lexicographically greatest counts.
  SlotCounts readCounts(std::int64_t sum) const {
    SlotCounts counts{};
    std::int64_t left = sum;
    for (int k = 0; k < problem_.kinds; ++k) {
      std::size_t at = static_cast<std::size_t>(k);
      if (k == modulusKind_) {
        std::int64_t tail = table(k + 1)[left];
        counts[at] = static_cast<std::int32_t>((left - tail) / modulus_);
        left = tail;
        continue;
      }
      std::int64_t length = problem_.length[at];
      std::int64_t count = std::min<std::int64_t>(problem_.upper[at], left / length);
      while (count > problem_.lower[at] && !reaches(k + 1, left - count * length)) {
        --count;
      }
      counts[at] = static_cast<std::int32_t>(count);
      left -= count * length;
    }
    return counts;
  }

  // Whether the kinds k.. reach `sum` exactly. Past the modulus kind, a sum reached by some
  // count of kind k-1 is the shortest of its class, so it is reached only where the table
  // holds it.
  bool reaches(int k, std::int64_t sum) const {
    std::uint32_t shortest = table(k)[sum];
    if (shortest == Unreached) {
      return false;
    }
    return (k <= modulusKind_) ? sum >= shortest : sum == shortest;
  }

  const SearchProblem& problem_;
  int modulusKind_;
  std::int64_t modulus_;
  SearchWorkspace& workspace_;
};

}  // namespace

int residueModulusKind(const SearchProblem& problem) {
  if (!problem.feasible) {
    return -1;
  }
  int chosen = -1;
  for (int k = 0; k < problem.kinds; ++k) {
    std::size_t at = static_cast<std::size_t>(k);
    bool neverBinds = problem.upper[at] >= problem.target / problem.length[at] &&
                      problem.length[at] <= MaxResidueClasses;
    if (neverBinds &&
        (chosen < 0 || problem.length[at] < problem.length[static_cast<std::size_t>(chosen)])) {
      chosen = k;
    }
  }
  return chosen;
}

std::int64_t residueClassesCost(const SearchProblem& problem) {
  int modulusKind = residueModulusKind(problem);
  if (modulusKind < 0) {
    return -1;
  }
  return 2 * (problem.kinds + 1) * problem.length[static_cast<std::size_t>(modulusKind)];
}

std::optional<SlotCounts> searchByResidueClasses(const SearchProblem& problem,
                                                 SearchWorkspace& workspace) {
  int modulusKind = residueModulusKind(problem);
  if (!problem.feasible || modulusKind < 0) {
    return std::nullopt;
  }
  return ResidueSearch(problem, modulusKind, workspace).run();
}

}  // namespace pq35
