#include <algorithm>
#include <limits>
#include <numeric>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "planner/residue_tables.h"

namespace pq35 {

namespace {

// All the tables of a chain together may take this much memory: a whole plan stays well within
// 32 MiB.
constexpr std::int64_t MaxTableBytes = 20 << 20;
// Cheap tables, a millisecond or so to build, take at most this much.
constexpr std::int64_t CheapTableBytes = 1 << 20;
// Tables of at most this many bytes in all are all kept: touching memory for the first time
// costs more than the passes over it, so larger ones keep only every other table.
constexpr std::int64_t SmallTableBytes = 4 << 20;
// A sweep reads the entries one step below (or above) those it writes, a group of them at a
// time: the step must be at least a group's width.
constexpr std::int64_t SweepStepAtLeast = 16;
// Reading counts back through a table that is not kept tries the counts of two kinds together;
// beyond this many pairs the table is built again instead.
constexpr std::int64_t MaxCountedPairs = 1 << 16;

template <typename Entry>
constexpr Entry UnreachedEntry = std::numeric_limits<Entry>::max();

// The bytes an entry takes in the tables for `modulus`: the quotient of the longest sum that
// matters, the target, by the modulus, must stay below the mark of an unreached class.
int entryBytes(const SearchProblem& problem, std::int64_t modulus) {
  std::int64_t quotients = problem.target / modulus;
  return (quotients < UnreachedEntry<std::uint8_t>)    ? 1
         : (quotients < UnreachedEntry<std::uint16_t>) ? 2
                                                       : 4;
}

// The bytes of the tables for the kinds from `first` on with `modulus`: `tables` of them and
// room for the classes that a pass in place must save, at most half of them.
std::int64_t bytesOf(const SearchProblem& problem, std::int64_t tables, std::int64_t modulus) {
  return (tables * modulus + (modulus + 1) / 2) * entryBytes(problem, modulus);
}

// Which tables are kept: all of them while they take little memory; else the first, the
// modulus kind's, and every other one on either side of it. The kept table of the kind after
// one that is not kept then answers for it too, one count of that kind after another, so that
// the tables need only half the memory. Only a kept table closes or bounds a branch.
bool keepsTable(const SearchProblem& problem, int first, int modulusKind, int kind,
                TableKeeping keeping) {
  std::int64_t modulus = problem.length[static_cast<std::size_t>(modulusKind)];
  if (keeping == TableKeeping::BySize &&
      bytesOf(problem, problem.kinds - first, modulus) <= SmallTableBytes) {
    return true;
  }
  return kind == first || (kind - modulusKind) % 2 == 0;
}

// The bytes of the kept tables for the kinds from `first` on with `modulusKind`.
std::int64_t tableBytes(const SearchProblem& problem, int first, int modulusKind,
                        TableKeeping keeping = TableKeeping::BySize) {
  std::int64_t tables = 0;
  for (int k = first; k < problem.kinds; ++k) {
    tables += keepsTable(problem, first, modulusKind, k, keeping) ? 1 : 0;
  }
  return bytesOf(problem, tables, problem.length[static_cast<std::size_t>(modulusKind)]);
}

// The most sums that the pieces of one kind reach with its upper bound.
std::int64_t reachOf(const SearchProblem& problem, int kind) {
  std::size_t at = static_cast<std::size_t>(kind);
  return (problem.upper[at] + 1) * problem.length[at] - 1;
}

// How many pieces of `kind`, past its lower bound, can make a class's shortest sum shorter: no
// more than go once round a cycle of classes, and none past the target.
std::int64_t piecesThatCount(const SearchProblem& problem, int kind, std::int64_t modulus) {
  std::size_t at = static_cast<std::size_t>(kind);
  std::int64_t length = problem.length[at];
  std::int64_t cycle = modulus / std::gcd(modulus, length % modulus);
  std::int64_t fit = (problem.target - problem.lower[at] * length) / length;
  return std::max<std::int64_t>(
      0, std::min<std::int64_t>({problem.upper[at] - problem.lower[at], cycle - 1, fit}));
}

// Sweeps up a table, each class taking the sum of the class one piece below it, where the kind's
// count never binds (any number of pieces gives the same shortest sums up to the target): a
// sweep carries a class's sum on through every class above it until the classes wrap round, so
// it takes one sweep more than the times a run of pieces wraps. 0 where sweeps cannot serve:
// the count binds, or the step between classes is too short for whole groups of entries.
std::int64_t sweepsFor(const SearchProblem& problem, int kind, std::int64_t modulus) {
  std::size_t at = static_cast<std::size_t>(kind);
  std::int64_t length = problem.length[at];
  std::int64_t step = length % modulus;
  std::int64_t cycle = modulus / std::gcd(modulus, step);
  std::int64_t fit = (problem.target - problem.lower[at] * length) / length;
  std::int64_t pieces = std::min(cycle - 1, fit);
  std::int64_t shortStep = std::min(step, modulus - step);  // up, or down the table
  if (problem.upper[at] - problem.lower[at] < pieces || shortStep < SweepStepAtLeast) {
    return 0;
  }
  return 1 + (modulus - 1 + pieces * shortStep) / modulus;
}

// Passes for `pieces` pieces: one each for 1, 2, 4, ... pieces and for the rest, which together
// give every count from 0 to `pieces`.
int passesFor(std::int64_t pieces) {
  int passes = 0;
  for (std::int64_t step = 1; pieces > 0; step *= 2) {
    pieces -= std::min(step, pieces);
    ++passes;
  }
  return passes;
}

template <typename Entry>
Entry saturated(std::int64_t value) {
  return static_cast<Entry>(std::min<std::int64_t>(value, UnreachedEntry<Entry>));
}

// Several entries at a time where the machine has it: additions that stop at the largest value
// (so that an unreached class stays so) and the smaller of two.
template <typename Entry>
struct Lanes {
  static constexpr std::size_t Width = 0;  // none: one entry at a time
};

#if defined(__SSE2__)
template <>
struct Lanes<std::uint8_t> {
  static constexpr std::size_t Width = 16;
  static __m128i splat(std::uint8_t value) { return _mm_set1_epi8(static_cast<char>(value)); }
  static __m128i add(__m128i a, __m128i b) { return _mm_adds_epu8(a, b); }
  static __m128i least(__m128i a, __m128i b) { return _mm_min_epu8(a, b); }
};

template <>
struct Lanes<std::uint16_t> {
  static constexpr std::size_t Width = 8;
  static __m128i splat(std::uint16_t value) { return _mm_set1_epi16(static_cast<short>(value)); }
  static __m128i add(__m128i a, __m128i b) { return _mm_adds_epu16(a, b); }
  // The smaller of two: the one less what it exceeds the other by.
  static __m128i least(__m128i a, __m128i b) { return _mm_sub_epi16(a, _mm_subs_epu16(a, b)); }
};
#endif

// out[i] = from[i] + add or, when merging, the smaller of that and own[i], for `n` entries,
// from the first up or from the last down. Each group of entries is read before it is written,
// so `out` may be `own`, and may overlap `from` where the order keeps the entries still to be
// read unwritten.
template <typename Entry>
void combineRun(const Entry* own, const Entry* from, Entry* out, std::size_t n, Entry add,
                bool merge, bool downward) {
  auto one = [&](std::size_t i) {
    Entry lengthened = saturated<Entry>(std::int64_t{from[i]} + add);
    out[i] = merge ? std::min(own[i], lengthened) : lengthened;
  };
  std::size_t i = 0;
  if constexpr (Lanes<Entry>::Width > 0) {
#if defined(__SSE2__)
    using L = Lanes<Entry>;
    auto group = [&](std::size_t at) {
      __m128i lengthened =
          L::add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)), L::splat(add));
      if (merge) {
        lengthened =
            L::least(_mm_loadu_si128(reinterpret_cast<const __m128i*>(own + at)), lengthened);
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), lengthened);
    };
    std::size_t groups = n / L::Width;
    if (downward) {
      // The groups at the top, then the entries left over at the bottom, one by one.
      std::size_t bottom = n - groups * L::Width;
      for (std::size_t g = groups; g > 0; --g) {
        group(bottom + (g - 1) * L::Width);
      }
      for (std::size_t k = bottom; k > 0; --k) {
        one(k - 1);
      }
      return;
    }
    for (; i + L::Width <= n; i += L::Width) {
      group(i);
    }
#endif
  }
  if (downward) {
    for (std::size_t k = n; k > 0; --k) {
      one(k - 1);
    }
    return;
  }
  for (; i < n; ++i) {
    one(i);
  }
}

// Adds `amount` to every sum of the table `in` and writes the results into `out`, or, when
// `merge`, the shorter of each class's own sum and the lengthened sum that falls into it. A sum
// of class r moves to class r + amount (modulo the modulus); its quotient grows by the
// amount's, and by one more where the class wraps round.
//
// `out` may be `in`: then the classes whose sums are still to be read go through `saved`
// (room for half the classes), and the rest are done in an order that reads every entry before
// it is written.
template <typename Entry>
void addToSums(const Entry* in, Entry* out, Entry* saved, std::int64_t modulus, std::int64_t amount,
               bool merge) {
  std::size_t step = static_cast<std::size_t>(amount % modulus);
  std::size_t classes = static_cast<std::size_t>(modulus);
  Entry add = saturated<Entry>(amount / modulus);
  Entry addWrapped = saturated<Entry>(amount / modulus + 1);
  if (merge && step == 0) {
    return;  // every sum stays in its class and only grows
  }
  if (in != out) {
    combineRun(in + step, in, out + step, classes - step, add, merge, false);
    combineRun(in, in + (classes - step), out, step, addWrapped, merge, false);
    return;
  }
  Entry* table = out;
  if (step <= classes - step) {
    // Classes step.. take their sums from the classes below them: from the top down, each is
    // read before it is written. The lowest classes take theirs from the top ones, saved first.
    std::copy(table + (classes - step), table + classes, saved);
    combineRun(table + step, table, table + step, classes - step, add, merge, true);
    combineRun(table, saved, table, step, addWrapped, merge, false);
  } else {
    // The classes below `step` take theirs from the ones above them, from the bottom up; the
    // others from the lowest classes, saved first.
    std::size_t back = classes - step;
    std::copy(table, table + back, saved);
    combineRun(table, table + back, table, step, addWrapped, merge, false);
    combineRun(table + step, saved, table + step, back, add, merge, false);
  }
}

// Adds any number of pieces of `length` to the sums of `table`, in `sweeps` sweeps (see
// sweepsFor). Up the table each class takes the shorter of its own sum and that of the class
// one step below plus a piece, from the bottom up, so that a sum goes on climbing in the same
// sweep; the lowest classes first take theirs from the top ones as the last sweep left them.
// Down the table the same, mirrored.
template <typename Entry>
void sweepPieces(Entry* table, std::int64_t modulus, std::int64_t length, std::int64_t sweeps) {
  std::size_t step = static_cast<std::size_t>(length % modulus);
  std::size_t classes = static_cast<std::size_t>(modulus);
  Entry add = saturated<Entry>(length / modulus);
  Entry addWrapped = saturated<Entry>(length / modulus + 1);
  for (std::int64_t sweep = 0; sweep < sweeps; ++sweep) {
    if (step <= classes - step) {
      combineRun(table, table + (classes - step), table, step, addWrapped, true, false);
      combineRun(table + step, table, table + step, classes - step, add, true, false);
    } else {
      std::size_t back = classes - step;
      combineRun(table + step, table, table + step, back, add, true, false);
      combineRun(table, table + back, table, step, addWrapped, true, true);
    }
  }
}

}  // namespace

template <typename Use>
decltype(auto) ResidueTables::withEntries(Use&& use) const {
  if (width_ == 1) {
    return use(static_cast<std::uint8_t*>(storage_));
  }
  if (width_ == 2) {
    return use(static_cast<std::uint16_t*>(storage_));
  }
  return use(static_cast<std::uint32_t*>(storage_));
}

ResidueTables::ResidueTables(const SearchProblem& problem, int first, int modulusKind,
                             LargeBuffer& buffer, TableKeeping keeping)
    : problem_(problem),
      first_(first),
      modulusKind_(modulusKind),
      modulus_(problem.length[static_cast<std::size_t>(modulusKind)]),
      reach_(std::min(problem.target, reachOf(problem, modulusKind))),
      width_(entryBytes(problem, modulus_)) {
  for (int k = first; k < problem.kinds; ++k) {
    kept_[static_cast<std::size_t>(k)] = keepsTable(problem, first, modulusKind, k, keeping);
  }
  storage_ =
      buffer.reserve(static_cast<std::size_t>(tableBytes(problem, first, modulusKind, keeping)));
  withEntries([this](auto* entries) { build(entries); });
}

std::size_t ResidueTables::tableAt(int kind) const {
  return start_[static_cast<std::size_t>(kind - first_)];
}

template <typename Entry>
void ResidueTables::build(Entry* storage) {
  std::size_t classes = static_cast<std::size_t>(modulus_);
  std::size_t next = 0;
  for (int k = first_; k < problem_.kinds; ++k) {
    if (keeps(k)) {
      start_[static_cast<std::size_t>(k - first_)] = next;
      next += classes;
    }
  }
  saved_ = next;
  for (int k = problem_.kinds - 1; k >= first_; --k) {
    if (!keeps(k)) {
      // Built where the kind before keeps its table, which is then made from it in place.
      start_[static_cast<std::size_t>(k - first_)] = tableAt(k - 1);
    }
    addKind(storage, k);
  }
  present_ = kept_;
}

// Builds the table of `kind`, which is not kept, over the table of the kind before.
void ResidueTables::rebuild(int kind) {
  start_[static_cast<std::size_t>(kind - first_)] = tableAt(kind - 1);
  withEntries([this, kind](auto* entries) { addKind(entries, kind); });
  present_[static_cast<std::size_t>(kind)] = true;
  present_[static_cast<std::size_t>(kind - 1)] = false;
}

// Table `kind` = the shortest sums of table kind + 1 plus lower..upper pieces of the kind.
template <typename Entry>
void ResidueTables::addKind(Entry* tables, int kind) {
  std::size_t at = static_cast<std::size_t>(kind);
  std::int64_t length = problem_.length[at];
  Entry* table = tables + tableAt(kind);
  Entry* saved = tables + saved_;
  if (kind == problem_.kinds - 1) {
    // Past the last kind only the empty pattern is left: its pieces alone, one class each.
    std::fill(table, table + modulus_, UnreachedEntry<Entry>);
    std::int64_t lowest = problem_.lower[at];
    std::int64_t most =
        (kind == modulusKind_) ? lowest : lowest + piecesThatCount(problem_, kind, modulus_);
    for (std::int64_t count = lowest; count <= most; ++count) {
      Entry& entry = table[count * length % modulus_];
      entry = std::min(entry, saturated<Entry>(count * length / modulus_));
    }
    return;
  }
  const Entry* later = tables + tableAt(kind + 1);
  std::int64_t base = problem_.lower[at] * length;
  if (later != table || base > 0) {
    addToSums(later, table, saved, modulus_, base, false);
  }
  if (kind == modulusKind_) {
    return;  // pieces of the modulus kind keep the class: only the compulsory one counts
  }
  std::int64_t pieces = piecesThatCount(problem_, kind, modulus_);
  std::int64_t sweeps = sweepsFor(problem_, kind, modulus_);
  if (sweeps > 0 && sweeps < passesFor(pieces)) {
    sweepPieces(table, modulus_, length, sweeps);
    return;
  }
  for (std::int64_t step = 1; pieces > 0; step *= 2) {
    std::int64_t take = std::min(step, pieces);
    addToSums(table, table, saved, modulus_, take * length, true);
    pieces -= take;
  }
}

std::int64_t ResidueTables::get(int kind, std::int64_t r) const {
  if (kind == problem_.kinds) {
    return (r == 0) ? 0 : Unreached;  // the empty pattern
  }
  std::size_t at = tableAt(kind) + static_cast<std::size_t>(r);
  return withEntries([&](const auto* entries) {
    auto quotient = entries[at];
    return (quotient == UnreachedEntry<std::remove_cvref_t<decltype(quotient)>>)
               ? Unreached
               : std::int64_t{quotient} * modulus_ + r;
  });
}

// Up to the modulus kind, a sum is reached when it is at least the shortest of its class. Past
// it, a sum met while reading counts back is the shortest of its class among the patterns of
// the kinds before (it was so for the kind before), so it is reached only where the table
// holds it.
bool ResidueTables::reaches(int kind, std::int64_t sum) const {
  std::int64_t least = shortest(kind, sum % modulus_);
  if (least == Unreached) {
    return false;
  }
  return (kind <= modulusKind_) ? sum >= least : sum == least;
}

// The shortest sum of class `r` for the kinds from `kind` on: from the table where the buffer
// holds it, else from the table of the kind after, which is kept, and each count of this kind.
std::int64_t ResidueTables::shortest(int kind, std::int64_t r) const {
  if (kind == problem_.kinds || present_[static_cast<std::size_t>(kind)]) {
    return get(kind, r);
  }
  std::size_t at = static_cast<std::size_t>(kind);
  std::int64_t length = problem_.length[at];
  std::int64_t most = problem_.lower[at] + piecesThatCount(problem_, kind, modulus_);
  std::int64_t least = Unreached;
  for (std::int64_t count = problem_.lower[at]; count <= most; ++count) {
    std::int64_t pieces = count * length;
    std::int64_t rest = get(kind + 1, ((r - pieces) % modulus_ + modulus_) % modulus_);
    if (rest != Unreached) {
      least = std::min(least, rest + pieces);
    }
  }
  return least;
}

// The classes in the order of their largest sums of at most `room`, longest first: from the
// room's own class down to class 0 with the room's quotient, then from the last class down with
// one less; the first whose shortest sum is not longer is the answer.
template <typename Entry>
std::int64_t ResidueTables::largestAtMostIn(const Entry* table, std::int64_t room,
                                            std::int64_t below) const {
  std::int64_t gaps = std::min(below, room + 1);
  std::int64_t quotient = room / modulus_;
  std::int64_t own = room % modulus_;
  for (std::int64_t r = own; r >= 0 && own - r < gaps; --r) {
    if (table[r] <= quotient) {
      return quotient * modulus_ + r;
    }
  }
  if (quotient == 0) {
    return -1;
  }
  std::int64_t lowest = std::max(own + 1, modulus_ - (gaps - own - 1));
  for (std::int64_t r = modulus_ - 1; r >= lowest; --r) {
    if (table[r] < quotient) {
      return (quotient - 1) * modulus_ + r;
    }
  }
  return -1;
}

std::int64_t ResidueTables::largestAtMost(int kind, std::int64_t room, std::int64_t below) const {
  std::size_t at = tableAt(kind);
  return withEntries(
      [&](const auto* entries) { return largestAtMostIn(entries + at, room, below); });
}

void ResidueTables::readCounts(int kind, std::int64_t sum, SlotCounts& counts) {
  std::int64_t left = sum;
  for (int k = kind; k < problem_.kinds; ++k) {
    std::size_t at = static_cast<std::size_t>(k);
    if (k == modulusKind_) {
      // The most pieces of the modulus kind leave the shortest sum of the class to the rest.
      std::int64_t rest = shortest(k + 1, left % modulus_);
      counts[at] = static_cast<std::int32_t>((left - rest) / modulus_);
      left = rest;
      continue;
    }
    std::int64_t length = problem_.length[at];
    std::int64_t count = std::min<std::int64_t>(problem_.upper[at], left / length);
    if (k + 1 < problem_.kinds && !present_[at + 1] &&
        (count + 1) * (piecesThatCount(problem_, k + 1, modulus_) + 1) > MaxCountedPairs) {
      rebuild(k + 1);  // cheaper than going through the counts of both kinds
    }
    while (count > problem_.lower[at] && !reaches(k + 1, left - count * length)) {
      --count;
    }
    counts[at] = static_cast<std::int32_t>(count);
    left -= count * length;
  }
}

int residueModulusKind(const SearchProblem& problem, int first, ModulusChoice choice) {
  if (!problem.feasible) {
    return -1;
  }
  // The kind whose pieces reach furthest, so that the tables serve the most branches; of
  // those, the one whose entries take the fewest bytes (a longer length may need fewer), then
  // the shortest, for the smallest tables. (The kinds after the modulus kind may need further
  // tables of their own: a later modulus kind leaves fewer.)
  int chosen = -1;
  std::int64_t chosenReach = -1;
  int chosenWidth = 0;
  std::int64_t mostBytes = (choice == ModulusChoice::CheapTables) ? CheapTableBytes : MaxTableBytes;
  for (int k = first; k < problem.kinds; ++k) {
    std::int64_t bytes = tableBytes(problem, first, k);
    if (bytes > mostBytes) {
      continue;
    }
    std::int64_t length = problem.length[static_cast<std::size_t>(k)];
    std::int64_t reach = std::min(problem.target, reachOf(problem, k));
    int width = entryBytes(problem, length);
    bool better =
        reach > chosenReach ||
        (reach == chosenReach &&
         (width < chosenWidth ||
          (width == chosenWidth && length < problem.length[static_cast<std::size_t>(chosen)])));
    if (better) {
      chosen = k;
      chosenReach = reach;
      chosenWidth = width;
    }
  }
  return chosen;
}

ResidueEstimate estimateResidueClasses(const SearchProblem& problem) {
  ResidueEstimate estimate;
  int modulusKind = residueModulusKind(problem, 0);
  if (modulusKind < 0) {
    return estimate;
  }
  std::int64_t modulus = problem.length[static_cast<std::size_t>(modulusKind)];
  std::int64_t passes = 0;
  for (int k = 0; k < problem.kinds; ++k) {
    if (k != modulusKind) {
      std::int64_t sweeps = sweepsFor(problem, k, modulus);
      int binary = passesFor(piecesThatCount(problem, k, modulus));
      passes += (sweeps > 0) ? std::min<std::int64_t>(sweeps, binary) : binary;
    }
    ++passes;
  }
  estimate.applies = true;
  estimate.passBytes = passes * modulus * entryBytes(problem, modulus);
  estimate.bytes = tableBytes(problem, 0, modulusKind);
  estimate.reach = std::min(problem.target, reachOf(problem, modulusKind));
  return estimate;
}

ResidueChain::ResidueChain(const SearchProblem& problem, SearchWorkspace& workspace,
                           TableKeeping keeping, ModulusChoice choice) {
  std::int64_t bytes = 0;
  for (int first = 0; first < problem.kinds;) {
    int modulusKind = residueModulusKind(problem, first, choice);
    if (modulusKind < 0) {
      break;
    }
    bytes += tableBytes(problem, first, modulusKind);
    if (bytes > MaxTableBytes) {
      break;
    }
    std::size_t link = static_cast<std::size_t>(links_++);
    tables_[link].emplace(problem, first, modulusKind, workspace.residues[link], keeping);
    for (int k = first; k <= modulusKind; ++k) {
      linkOfKind_[static_cast<std::size_t>(k)] = static_cast<int>(link);
    }
    if (first == 0 && tables_[link]->reach() >= problem.target) {
      break;  // they close the first branch, the whole search: no later link is ever asked
    }
    first = modulusKind + 1;
  }
}

ResidueTables* ResidueChain::tablesFor(int kind) {
  int link = linkOfKind_[static_cast<std::size_t>(kind)];
  if (link < 0) {
    return nullptr;
  }
  ResidueTables& tables = *tables_[static_cast<std::size_t>(link)];
  return tables.keeps(kind) ? &tables : nullptr;
}

}  // namespace pq35
