#include "planner/residue_passes.h"

#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pq35 {

namespace {

// Tables of at most this many bytes in all are all kept: touching memory for the first time
// costs more than the passes over it, so larger ones keep only every other table.
constexpr std::int64_t SmallTableBytes = 4 << 20;
// A sweep reads the entries one step below (or above) those it writes, a group of them at a
// time: the step must be at least a group's width.
constexpr std::int64_t SweepStepAtLeast = 16;

// The bytes of the tables for the kinds from `first` on with `modulus`: `tables` of them and
// room for the classes that a pass in place must save, at most half of them.
std::int64_t bytesOf(const SearchProblem& problem, std::int64_t tables, std::int64_t modulus) {
  return (tables * modulus + (modulus + 1) / 2) * entryBytes(problem, modulus);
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

}  // namespace

int entryBytes(const SearchProblem& problem, std::int64_t modulus) {
  std::int64_t quotients = problem.target / modulus;
  return (quotients < UnreachedEntry<std::uint8_t>)    ? 1
         : (quotients < UnreachedEntry<std::uint16_t>) ? 2
                                                       : 4;
}

bool keepsTable(const SearchProblem& problem, int first, int modulusKind, int kind,
                TableKeeping keeping) {
  std::int64_t modulus = problem.length[static_cast<std::size_t>(modulusKind)];
  if (keeping == TableKeeping::BySize &&
      bytesOf(problem, problem.kinds - first, modulus) <= SmallTableBytes) {
    return true;
  }
  return kind == first || (kind - modulusKind) % 2 == 0;
}

std::int64_t tableBytes(const SearchProblem& problem, int first, int modulusKind,
                        TableKeeping keeping) {
  std::int64_t tables = 0;
  for (int k = first; k < problem.kinds; ++k) {
    tables += keepsTable(problem, first, modulusKind, k, keeping) ? 1 : 0;
  }
  return bytesOf(problem, tables, problem.length[static_cast<std::size_t>(modulusKind)]);
}

std::int64_t reachOf(const SearchProblem& problem, int kind) {
  std::size_t at = static_cast<std::size_t>(kind);
  return (problem.upper[at] + 1) * problem.length[at] - 1;
}

std::int64_t piecesThatCount(const SearchProblem& problem, int kind, std::int64_t modulus) {
  std::size_t at = static_cast<std::size_t>(kind);
  std::int64_t length = problem.length[at];
  std::int64_t cycle = modulus / std::gcd(modulus, length % modulus);
  std::int64_t fit = (problem.target - problem.lower[at] * length) / length;
  return std::max<std::int64_t>(
      0, std::min<std::int64_t>({problem.upper[at] - problem.lower[at], cycle - 1, fit}));
}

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

int passesFor(std::int64_t pieces) {
  int passes = 0;
  for (std::int64_t step = 1; pieces > 0; step *= 2) {
    pieces -= std::min(step, pieces);
    ++passes;
  }
  return passes;
}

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

template void addToSums(const std::uint8_t*, std::uint8_t*, std::uint8_t*, std::int64_t,
                        std::int64_t, bool);
template void addToSums(const std::uint16_t*, std::uint16_t*, std::uint16_t*, std::int64_t,
                        std::int64_t, bool);
template void addToSums(const std::uint32_t*, std::uint32_t*, std::uint32_t*, std::int64_t,
                        std::int64_t, bool);
template void sweepPieces(std::uint8_t*, std::int64_t, std::int64_t, std::int64_t);
template void sweepPieces(std::uint16_t*, std::int64_t, std::int64_t, std::int64_t);
template void sweepPieces(std::uint32_t*, std::int64_t, std::int64_t, std::int64_t);

}  // namespace pq35
