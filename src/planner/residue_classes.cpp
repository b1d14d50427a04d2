#include <algorithm>
#include <limits>
#include <numeric>

#include "planner/residue_tables.h"

namespace pq35 {

namespace {

// The most classes the tables may have, with one table per kind, about 16 MiB: of two bytes a
// class, or of one where the quotients fit it.
constexpr std::int64_t MaxResidueClasses = 1 << 20;
constexpr std::int64_t MaxByteResidueClasses = 1 << 21;
// The most bytes of all the tables of a chain together, past its first link.
constexpr std::int64_t MaxChainBytes = 16 << 20;

// A class that no sum reaches, in a table of sums and in one of quotients.
constexpr std::uint32_t UnreachedSum = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint16_t UnreachedQuotient = std::numeric_limits<std::uint16_t>::max();
constexpr std::uint8_t UnreachedByte = std::numeric_limits<std::uint8_t>::max();

// The bytes a class takes in the tables for `modulus`: the sum's quotient by the modulus in one
// or two bytes where it fits, else the sum in four.
int classBytes(const SearchProblem& problem, std::int64_t modulus) {
  std::int64_t quotients = problem.target / modulus;
  return (quotients < UnreachedByte) ? 1 : (quotients < UnreachedQuotient) ? 2 : 4;
}

// The most sums that the pieces of one kind reach with its upper bound.
std::int64_t reachOf(const SearchProblem& problem, int kind) {
  std::size_t at = static_cast<std::size_t>(kind);
  return (problem.upper[at] + 1) * problem.length[at] - 1;
}

}  // namespace

ResidueTables::ResidueTables(const SearchProblem& problem, int first, int modulusKind,
                             std::vector<std::uint32_t>& sums,
                             std::vector<std::uint16_t>& quotients,
                             std::vector<std::uint8_t>& bytes, SearchWorkspace& workspace)
    : problem_(problem),
      first_(first),
      modulusKind_(modulusKind),
      modulus_(problem.length[static_cast<std::size_t>(modulusKind)]),
      reach_(std::min(problem.target, reachOf(problem, modulusKind))),
      // A sum is its class plus a multiple of the modulus: where the multiple fits in one or two
      // bytes, the tables keep only that, at a quarter or half the memory.
      width_(classBytes(problem, modulus_)),
      sums_(sums),
      quotients_(quotients),
      bytes_(bytes),
      workspace_(workspace) {
  std::size_t entries =
      static_cast<std::size_t>(problem.kinds - first + 1) * static_cast<std::size_t>(modulus_);
  if (width_ == 1) {
    bytes_.resize(entries);
  } else if (width_ == 2) {
    quotients_.resize(entries);
  } else {
    sums_.resize(entries);
  }
  for (std::int64_t r = 0; r < modulus_; ++r) {
    set(problem_.kinds, r, (r == 0) ? 0 : Unreached);
  }
  for (int k = problem_.kinds - 1; k >= first_; --k) {
    std::size_t at = static_cast<std::size_t>(k);
    if (k == modulusKind_) {
      // Pieces of the modulus kind keep the class: only the compulsory one lengthens the sums.
      std::int64_t shift = problem_.lower[at] * modulus_;
      for (std::int64_t r = 0; r < modulus_; ++r) {
        set(k, r, get(k + 1, r) + shift);
      }
    } else {
      addKind(k, problem_.length[at], problem_.lower[at], problem_.upper[at]);
    }
  }
}

std::int64_t ResidueTables::get(int kind, std::int64_t r) const {
  std::size_t at = static_cast<std::size_t>(kind - first_) * static_cast<std::size_t>(modulus_) +
                   static_cast<std::size_t>(r);
  if (width_ == 1) {
    std::uint8_t quotient = bytes_[at];
    return (quotient == UnreachedByte) ? Unreached : quotient * modulus_ + r;
  }
  if (width_ == 2) {
    std::uint16_t quotient = quotients_[at];
    return (quotient == UnreachedQuotient) ? Unreached : quotient * modulus_ + r;
  }
  std::uint32_t sum = sums_[at];
  return (sum == UnreachedSum) ? Unreached : sum;
}

void ResidueTables::set(int kind, std::int64_t r, std::int64_t sum) {
  std::size_t at = static_cast<std::size_t>(kind - first_) * static_cast<std::size_t>(modulus_) +
                   static_cast<std::size_t>(r);
  bool reached = sum <= problem_.target;
  if (width_ == 1) {
    bytes_[at] = reached ? static_cast<std::uint8_t>(sum / modulus_) : UnreachedByte;
  } else if (width_ == 2) {
    quotients_[at] = reached ? static_cast<std::uint16_t>(sum / modulus_) : UnreachedQuotient;
  } else {
    sums_[at] = reached ? static_cast<std::uint32_t>(sum) : UnreachedSum;
  }
}

// Table `kind` = the shortest sums of table kind + 1 plus lower..upper pieces of `length`.
void ResidueTables::addKind(int kind, std::int64_t length, std::int64_t lower, std::int64_t upper) {
  std::int64_t base = lower * length;
  std::int64_t step = length % modulus_;
  std::int64_t cycles = std::gcd(modulus_, step);  // the modulus itself when step is 0
  std::int64_t cycleLength = modulus_ / cycles;
  std::int64_t reach = std::min(upper - lower, cycleLength - 1);
  if (reach < cycleLength - 1) {
    for (std::int64_t start = 0; start < cycles; ++start) {
      slideAlongCycle(kind, start, step, cycleLength, length, base, reach);
    }
    return;
  }
  // Enough pieces to go round every cycle: each class takes the shorter of its own sum and the
  // sum of the class before plus one piece, twice round.
  for (std::int64_t r = 0; r < modulus_; ++r) {
    set(kind, (r + base) % modulus_, get(kind + 1, r) + base);
  }
  for (std::int64_t start = 0; start < cycles; ++start) {
    std::int64_t previous = get(kind, start);
    std::int64_t position = start;
    for (std::int64_t i = 1; i < 2 * cycleLength; ++i) {
      position += step;
      if (position >= modulus_) {
        position -= modulus_;
      }
      std::int64_t here = get(kind, position);
      if (previous + length < here && previous + length <= problem_.target) {
        here = previous + length;
        set(kind, position, here);
      }
      previous = here;
    }
  }
}

// Along one cycle of classes, twice round: the sum at each position is the least, over the
// last `reach` + 1 positions, of the sum there plus one piece per position since. The window
// keeps the positions that may still give the least, oldest first, with their sums less one
// piece per position (so that they compare directly), in a ring of reach + 1 entries.
void ResidueTables::slideAlongCycle(int kind, std::int64_t start, std::int64_t step,
                                    std::int64_t cycleLength, std::int64_t length,
                                    std::int64_t base, std::int64_t reach) {
  std::size_t capacity = static_cast<std::size_t>(reach + 1);
  workspace_.window.resize(std::max(workspace_.window.size(), capacity));
  workspace_.windowValues.resize(std::max(workspace_.windowValues.size(), capacity));
  std::int32_t* positions = workspace_.window.data();
  std::int64_t* values = workspace_.windowValues.data();
  std::size_t head = 0, size = 0;
  auto slot = [&](std::size_t n) { return (head + n) % capacity; };
  std::int64_t to = start;
  std::int64_t from = ((start - base) % modulus_ + modulus_) % modulus_;
  for (std::int64_t i = 0; i < 2 * cycleLength; ++i) {
    while (size > 0 && positions[head] < i - reach) {
      head = (head + 1) % capacity;
      --size;
    }
    std::int64_t sum = get(kind + 1, from);
    if (sum != Unreached) {
      std::int64_t value = sum + base - i * length;
      while (size > 0 && values[slot(size - 1)] >= value) {
        --size;
      }
      positions[slot(size)] = static_cast<std::int32_t>(i);
      values[slot(size)] = value;
      ++size;
    }
    if (i >= cycleLength) {
      set(kind, to, (size > 0) ? values[head] + i * length : Unreached);
    }
    to += step;  // the first time round only fills the window; the second writes
    if (to >= modulus_) {
      to -= modulus_;
    }
    from += step;
    if (from >= modulus_) {
      from -= modulus_;
    }
  }
}

// Up to the modulus kind, a sum is reached when it is at least the shortest of its class. Past
// it, a sum met while reading counts back is the shortest of its class among the patterns of
// the kinds before (it was so for the kind before), so it is reached only where the table
// holds it.
bool ResidueTables::reaches(int kind, std::int64_t sum) const {
  std::int64_t shortest = get(kind, sum % modulus_);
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
  std::int64_t best = -1;
  for (std::int64_t r = 0; r < modulus_; ++r) {
    if (get(kind, r) <= room) {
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
      std::int64_t rest = get(k + 1, left % modulus_);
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
    bool fits = length <= MaxResidueClasses ||
                (length <= MaxByteResidueClasses && classBytes(problem, length) == 1);
    if (!fits) {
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
  std::int64_t bytes = 0;
  for (int first = 0; first < problem.kinds;) {
    int modulusKind = residueModulusKind(problem, first);
    if (modulusKind < 0) {
      break;
    }
    std::int64_t modulus = problem.length[static_cast<std::size_t>(modulusKind)];
    bytes += (problem.kinds - first + 1) * modulus * classBytes(problem, modulus);
    if (links_ > 0 && bytes > MaxChainBytes) {
      break;
    }
    std::size_t link = static_cast<std::size_t>(links_++);
    tables_[link].emplace(problem, first, modulusKind, workspace.residues[link],
                          workspace.quotients[link], workspace.residueBytes[link], workspace);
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
