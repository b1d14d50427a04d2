// The bound on what the later kinds of a countdown must leave of a room: never more than the
// least that some pattern of them leaves, checked against every pattern listed; exact where the
// kinds are one or all of them fit.
#include "planner/branch_bounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "planner/search_problem.h"

namespace pq35 {
namespace {

// Every sum that the kinds from `kind` on make up, each count from 0 to its upper bound.
void listSums(const SearchProblem& problem, int kind, std::int64_t sum,
              std::vector<std::int64_t>& sums) {
  if (kind == problem.kinds) {
    sums.push_back(sum);
    return;
  }
  std::size_t at = static_cast<std::size_t>(kind);
  for (std::int64_t c = 0; c <= problem.upper[at]; ++c) {
    listSums(problem, kind + 1, sum + c * problem.length[at], sums);
  }
}

// Short lengths; close long ones, whose differences share a divisor; lengths of a common
// divisor; and lengths so long that rooms and sums pass 32 bits.
SearchProblem randomProblem(std::mt19937_64& random, int shape) {
  auto pick = [&random](std::int64_t lowest, std::int64_t highest) {
    return lowest +
           static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(highest - lowest + 1));
  };
  SearchProblem problem;
  problem.kinds = static_cast<int>(pick(1, 4));
  std::int64_t base = (shape == 0)   ? pick(1, 9)
                      : (shape == 3) ? pick(1, 3'000'000'000)
                                     : pick(1000, 20'000'000);
  std::int64_t step = pick(1, 60);
  for (std::size_t k = 0; k < static_cast<std::size_t>(problem.kinds); ++k) {
    switch (shape) {
    case 0:
      problem.length[k] = pick(1, 2 * base);
      break;
    case 1:
      problem.length[k] = base + step * pick(0, 5);
      break;
    case 2:
      problem.length[k] = step * pick(1, 400);
      break;
    default:
      problem.length[k] = base + pick(0, 1000);
      break;
    }
    problem.upper[k] = static_cast<std::int32_t>(pick(0, shape == 3 ? 3 : pick(1, 12)));
  }
  return problem;
}

TEST(BranchBoundsTest, LeastLeftNeverPassesWhatSomePatternLeaves) {
  std::mt19937_64 random(41);
  int exact = 0;
  for (int trial = 0; trial < 1200; ++trial) {
    SearchProblem problem = randomProblem(random, trial % 4);
    std::array<SuffixSummary, MaxPieceTypes + 1> summary = summarize(problem);
    for (int kind = 0; kind < problem.kinds; ++kind) {
      SearchProblem suffix = problem;
      // The kinds from `kind` on, listed from the front.
      suffix.kinds = problem.kinds - kind;
      for (int k = 0; k < suffix.kinds; ++k) {
        suffix.length[static_cast<std::size_t>(k)] =
            problem.length[static_cast<std::size_t>(k + kind)];
        suffix.upper[static_cast<std::size_t>(k)] =
            problem.upper[static_cast<std::size_t>(k + kind)];
      }
      std::vector<std::int64_t> sums;
      listSums(suffix, 0, 0, sums);
      std::sort(sums.begin(), sums.end());
      const SuffixSummary& bounds = summary[static_cast<std::size_t>(kind)];
      // Rooms at, just below and just above the sums, and anywhere up to past the longest.
      std::vector<std::int64_t> rooms;
      for (int i = 0; i < 12; ++i) {
        std::int64_t sum = sums[random() % sums.size()];
        std::int64_t offset = static_cast<std::int64_t>(random() % 7) - 3;
        rooms.push_back(std::max<std::int64_t>(0, sum + offset));
        rooms.push_back(
            static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(sums.back() + 100)));
      }
      for (std::int64_t room : rooms) {
        SCOPED_TRACE("shape " + std::to_string(trial % 4) + ", trial " + std::to_string(trial) +
                     ", kinds from " + std::to_string(kind) + ", room " + std::to_string(room));
        // The empty pattern always fits.
        std::int64_t longest = *(std::upper_bound(sums.begin(), sums.end(), room) - 1);
        std::int64_t least = room - longest;
        std::int64_t bound = leastLeft(bounds, room);
        EXPECT_LE(bound, least);
        EXPECT_GE(bound, 0);
        if (bounds.kinds == 1 || room >= sums.back()) {
          EXPECT_EQ(bound, least);
          ++exact;
        }
      }
    }
  }
  EXPECT_GE(exact, 5000);
}

}  // namespace
}  // namespace pq35
