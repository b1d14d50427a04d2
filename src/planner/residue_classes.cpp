#include <algorithm>
#include <limits>
#include <numeric>

#include "planner/residue_tables.h"

namespace pq35 {

namespace {

// The most classes the tables may have: with one table per kind, about 20 MiB.
constexpr std::int64_t MaxResidueClasses = 1 << 19;
// The most classes of all the tables of a chain together, past its first link: 16 MiB.
constexpr std::int64_t MaxChainClasses = 4 << 20;

// A class that no sum reaches.
constexpr std::uint32_t Unreached = std::numeric_limits<std::uint32_t>::max();

// The most sums that the pieces of one kind reach with its upper bound.
std::int64_t reachOf(const SearchProblem& problem, int kind) {
  std::size_t at = static_cast<std::size_t>(kind);
  return (problem.upper[at] + 1) * problem.length[at] - 1;
}

}  // namespace

ResidueTables::ResidueTables(const SearchProblem& problem, int first, int modulusKind,
                             std::vector<std::uint32_t>& tables, SearchWorkspace& workspace)
    : problem_(problem),
      first_(first),
      modulusKind_(modulusKind),
      modulus_(problem.length[static_cast<std::size_t>(modulusKind)]),
      reach_(std::min(problem.target, reachOf(problem, modulusKind))),
      tables_(tables),
      workspace_(workspace) {
  std::size_t classes = static_cast<std::size_t>(modulus_);
  tables_.resize(static_cast<std::size_t>(problem.kinds - first + 1) * classes);
  workspace_.window.resize(std::max(workspace_.window.size(), 2 * classes));
  workspace_.lap.resize(std::max(workspace_.lap.size(), classes));
  std::uint32_t* last = table(problem_.kinds);
  std::fill(last, last + modulus_, Unreached);
  last[0] = 0;
  for (int k = problem_.kinds - 1; k >= first_; --k) {
    std::size_t at = static_cast<std::size_t>(k);
    if (k == modulusKind_) {
      // Pieces of the modulus kind keep the class: only the compulsory one lengthens the sums.
      const std::uint32_t* from = table(k + 1);
      std::uint32_t* to = table(k);
      std::int64_t shift = problem_.lower[at] * modulus_;
      for (std::int64_t r = 0; r < modulus_; ++r) {
        to[r] = (from[r] == Unreached) ? Unreached : capped(from[r] + shift);
      }
    } else {
      addKind(k + 1, k, problem_.length[at], problem_.lower[at], problem_.upper[at]);
    }
  }
}

const std::uint32_t* ResidueTables::table(int k) const {
  return tables_.data() + static_cast<std::size_t>(k - first_) * modulus_;
}

std::uint32_t* ResidueTables::table(int k) {
  return tables_.data() + static_cast<std::size_t>(k - first_) * modulus_;
}

std::uint32_t ResidueTables::capped(std::int64_t sum) const {
  return (sum > problem_.target) ? Unreached : static_cast<std::uint32_t>(sum);
}

// Table `to` = the shortest sums of table `from` plus lower..upper pieces of `length`.
void ResidueTables::addKind(int from, int to, std::int64_t length, std::int64_t lower,
                            std::int64_t upper) {
  const std::uint32_t* source = table(from);
  std::uint32_t* shortest = table(to);
  std::int64_t base = lower * length;
  for (std::int64_t r = 0; r < modulus_; ++r) {
    shortest[(r + base) % modulus_] =
        (source[r] == Unreached) ? Unreached : capped(source[r] + base);
  }
  std::int64_t step = length % modulus_;
  if (step == 0 || upper == lower) {
    return;  // more pieces keep the class and only lengthen the sum
  }
  // The classes fall into cycles under adding one piece; along a cycle, the shortest sum is a
  // sliding minimum over the last upper - lower positions.
  std::int64_t cycles = std::gcd(modulus_, step);
  std::int64_t cycleLength = modulus_ / cycles;
  std::int64_t reach = std::min(upper - lower, cycleLength - 1);
  for (std::int64_t start = 0; start < cycles; ++start) {
    if (reach == cycleLength - 1) {
      goRoundCycle(shortest, start, step, cycleLength, length);
    } else {
      slideAlongCycle(shortest, start, step, cycleLength, length, reach);
    }
  }
}

// Any number of pieces: going twice round the cycle, each class takes the shorter of its own
// sum and the sum of the class before plus one piece.
void ResidueTables::goRoundCycle(std::uint32_t* shortest, std::int64_t start, std::int64_t step,
                                 std::int64_t cycleLength, std::int64_t length) const {
  std::int64_t previous = shortest[start];
  std::int64_t position = start;
  for (std::int64_t i = 1; i < 2 * cycleLength; ++i) {
    position += step;
    if (position >= modulus_) {
      position -= modulus_;
    }
    std::int64_t here = shortest[position];
    std::int64_t longer = previous + length;  // Unreached + length stays beyond the target
    if (longer < here && longer <= problem_.target) {
      shortest[position] = static_cast<std::uint32_t>(longer);
      here = longer;
    }
    previous = here;
  }
}

void ResidueTables::slideAlongCycle(std::uint32_t* shortest, std::int64_t start, std::int64_t step,
                                    std::int64_t cycleLength, std::int64_t length,
                                    std::int64_t reach) {
  std::uint32_t* lap = workspace_.lap.data();
  std::int64_t position = start;
  for (std::int64_t i = 0; i < cycleLength; ++i) {
    lap[i] = shortest[position];
    position += step;
    if (position >= modulus_) {
      position -= modulus_;
    }
  }
  // The positions along the cycle (twice round) whose sums may still be the least, oldest
  // first: a position leaves once it lies more than `reach` behind. Each value is the class's
  // sum less one piece per position, so that values along the cycle compare directly.
  std::int32_t* window = workspace_.window.data();
  std::int64_t head = 0, tail = 0;
  auto valueAt = [&](std::int64_t i) {
    std::int64_t j = (i < cycleLength) ? i : i - cycleLength;
    return static_cast<std::int64_t>(lap[j]) - i * length;
  };
  position = start;
  for (std::int64_t i = 0; i < 2 * cycleLength; ++i) {
    std::int64_t j = (i < cycleLength) ? i : i - cycleLength;
    if (lap[j] != Unreached) {
      std::int64_t value = valueAt(i);
      while (tail > head && valueAt(window[tail - 1]) >= value) {
        --tail;
      }
      window[tail++] = static_cast<std::int32_t>(i);
    }
    while (tail > head && window[head] < i - reach) {
      ++head;
    }
    if (i >= cycleLength) {
      shortest[position] = (tail > head) ? capped(valueAt(window[head]) + i * length) : Unreached;
      position += step;
      if (position >= modulus_) {
        position -= modulus_;
      }
    }
  }
}

// Up to the modulus kind, a sum is reached when it is at least the shortest of its class. Past
// it, a sum met while reading counts back is the shortest of its class among the patterns of
// the kinds before (it was so for the kind before), so it is reached only where the table
// holds it.
bool ResidueTables::reaches(int kind, std::int64_t sum) const {
  std::uint32_t shortest = table(kind)[sum % modulus_];
  if (shortest == Unreached) {
    return false;
  }
  return (kind <= modulusKind_) ? sum >= shortest : sum == shortest;
}

std::int64_t ResidueTables::largestAtMost(int kind, std::int64_t room, std::int64_t below) const {
  if (below <= modulus_) {
    for (std::int64_t left = 0; left < below && left <= room; ++left) {
      if (reaches(kind, room - left)) {
        return room - left;
      }
    }
    return -1;
  }
  // Every class once: the largest sum of at most `room` in each class that is reached.
  const std::uint32_t* shortest = table(kind);
  std::int64_t best = -1;
  for (std::int64_t r = 0; r < modulus_; ++r) {
    if (shortest[r] != Unreached && shortest[r] <= room) {
      best = std::max(best, room - (room - r) % modulus_);
    }
  }
  return (best >= 0 && room - best < below) ? best : -1;
}

void ResidueTables::readCounts(int kind, std::int64_t sum, SlotCounts& counts) const {
  std::int64_t left = sum;
  for (int k = kind; k < problem_.kinds; ++k) {
    std::size_t at = static_cast<std::size_t>(k);
    if (k == modulusKind_) {
      // The most pieces of the modulus kind leave the shortest sum of the class to the rest.
      std::int64_t rest = table(k + 1)[left % modulus_];
      counts[at] = static_cast<std::int32_t>((left - rest) / modulus_);
      left = rest;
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
}

int residueModulusKind(const SearchProblem& problem, int first) {
  if (!problem.feasible) {
    return -1;
  }
  // The kind whose pieces reach furthest, so that the tables serve the most branches; of
  // those, the shortest, for the smallest tables.
  int chosen = -1;
  std::int64_t chosenReach = -1;
  for (int k = first; k < problem.kinds; ++k) {
    std::int64_t length = problem.length[static_cast<std::size_t>(k)];
    if (length > MaxResidueClasses) {
      continue;
    }
    std::int64_t reach = std::min(problem.target, reachOf(problem, k));
    if (reach > chosenReach ||
        (reach == chosenReach && length < problem.length[static_cast<std::size_t>(chosen)])) {
      chosen = k;
      chosenReach = reach;
    }
  }
  return chosen;
}

std::int64_t residueClassesCost(const SearchProblem& problem) {
  int modulusKind = residueModulusKind(problem, 0);
  if (modulusKind < 0) {
    return -1;
  }
  return 2 * (problem.kinds + 1) * problem.length[static_cast<std::size_t>(modulusKind)];
}

ResidueChain::ResidueChain(const SearchProblem& problem, SearchWorkspace& workspace) {
  std::int64_t classes = 0;
  for (int first = 0; first < problem.kinds;) {
    int modulusKind = residueModulusKind(problem, first);
    if (modulusKind < 0) {
      break;
    }
    classes += (problem.kinds - first + 1) * problem.length[static_cast<std::size_t>(modulusKind)];
    if (links_ > 0 && classes > MaxChainClasses) {
      break;
    }
    std::size_t link = static_cast<std::size_t>(links_++);
    tables_[link].emplace(problem, first, modulusKind, workspace.residues[link], workspace);
    for (int k = first; k <= modulusKind; ++k) {
      linkOfKind_[static_cast<std::size_t>(k)] = static_cast<int>(link);
    }
    first = modulusKind + 1;
  }
}

const ResidueTables* ResidueChain::tablesFor(int kind, std::int64_t room) const {
  int link = linkOfKind_[static_cast<std::size_t>(kind)];
  if (link < 0) {
    return nullptr;
  }
  const ResidueTables& tables = *tables_[static_cast<std::size_t>(link)];
  return (room <= tables.reach()) ? &tables : nullptr;
}

}  // namespace pq35
