// The terms that hide the stored texts, shared by the build-time scrambler and the descrambler,
// so the two can never disagree.
#pragma once

#include <cstdint>

namespace pq35 {

/// One branch of the descrambler: three addends and two moduli, all positive.
struct ScrambleBranch {
  std::int32_t a1;
  std::int32_t a2;
  std::int32_t a3;
  std::int32_t m1;
  std::int32_t m2;
};

/// Branch A serves counter values that are whole multiples of `BranchPeriod`, branch B the rest.
struct ScrambleTerms {
  ScrambleBranch a;
  ScrambleBranch b;
};

/// The counter's value before the first line of either block.
inline constexpr std::int32_t DescrambleStart = 1723;
inline constexpr std::int32_t BranchPeriod = 5;

/// Lines written to a file (the manual) and lines printed on the console (the title) are
/// scrambled under different terms. In every branch m1 + m2 - 2 stays below 130, so the offset
/// added to a printable byte (32 to 126) never reaches 256 and no stored byte comes out zero.
inline constexpr ScrambleTerms FileTerms{{17, 41, 113, 53, 71}, {29, 7, 59, 47, 79}};
inline constexpr ScrambleTerms ConsoleTerms{{11, 23, 71, 37, 89}, {37, 53, 5, 29, 97}};

/// The counter must stay at or below this so that (c + a2) x (c + a3) fits in 32 bits.
inline constexpr std::int32_t LargestSafeCounter = 46000;

/// Whether a branch keeps the promises above: positive terms, an offset that takes no printable
/// byte past 255, and products that fit in 32 bits up to LargestSafeCounter.
constexpr bool isSafeBranch(const ScrambleBranch& branch) {
  const std::int64_t largest = LargestSafeCounter;
  return branch.a1 > 0 && branch.a2 > 0 && branch.a3 > 0 && branch.m1 > 0 && branch.m2 > 0 &&
         126 + (branch.m1 - 1) + (branch.m2 - 1) < 256 && (largest + branch.a1) <= INT32_MAX &&
         (largest + branch.a2) * (largest + branch.a3) <= INT32_MAX;
}
static_assert(isSafeBranch(FileTerms.a) && isSafeBranch(FileTerms.b) &&
              isSafeBranch(ConsoleTerms.a) && isSafeBranch(ConsoleTerms.b));

/// What is added to a plain byte at counter value `c` (already advanced): the first term plus
/// the second term, modulo 256.
constexpr std::uint8_t scrambleOffset(const ScrambleTerms& terms, std::int32_t c) {
  const ScrambleBranch& branch = (c % BranchPeriod == 0) ? terms.a : terms.b;
  const std::int32_t first = (c + branch.a1) % branch.m1;
  const std::int32_t second = ((c + branch.a2) * (c + branch.a3)) % branch.m2;
  return static_cast<std::uint8_t>(first + second);
}

}  // namespace pq35
