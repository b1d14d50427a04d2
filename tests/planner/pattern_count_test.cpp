// The count of the patterns that fit, which sizes the closing tables and the meet in the middle:
// checked against listing every pattern one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "planner/closing_table.h"
#include "planner/search_problem.h"

namespace pq35 {
namespace {

// Every pattern of the kinds from `kind` up to `end` within `left`, one at a time: each kind
// from its lower bound to its upper one (`fold` at its lower bound only).
std::int64_t listedPatterns(const SearchProblem& problem, int kind, int end, int fold,
                            std::int64_t left) {
  if (kind == end) {
    return 1;
  }
  std::size_t at = static_cast<std::size_t>(kind);
  std::int64_t highest = (kind == fold) ? problem.lower[at] : problem.upper[at];
  std::int64_t patterns = 0;
  for (std::int64_t c = problem.lower[at]; c <= highest; ++c) {
    std::int64_t rest = left - c * problem.length[at];
    if (rest < 0) {
      break;
    }
    patterns += listedPatterns(problem, kind + 1, end, fold, rest);
  }
  return patterns;
}

SearchProblem randomProblem(std::mt19937_64& random, int shape) {
  auto pick = [&random](std::int64_t lowest, std::int64_t highest) {
    return lowest +
           static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(highest - lowest + 1));
  };
  SearchProblem problem;
  problem.kinds = static_cast<int>(pick(2, 5));
  // Short lengths against long ones, close lengths, and a last kind longer than the one before.
  std::int64_t base = pick(1, shape == 0 ? 9 : 400);
  for (std::size_t k = 0; k < static_cast<std::size_t>(problem.kinds); ++k) {
    problem.length[k] = (shape == 1) ? base + pick(0, 3) : pick(1, 2 * base);
    problem.upper[k] = static_cast<std::int32_t>(pick(0, shape == 2 ? 3 : 40));
    problem.lower[k] = static_cast<std::int32_t>(pick(0, 3) == 0 ? pick(0, problem.upper[k]) : 0);
  }
  problem.target = pick(0, shape == 0 ? 120 : 12 * base + 30);
  return problem;
}

TEST(PatternCountTest, CountsWhatListingFindsAndStopsOnlyPastTheLimit) {
  std::mt19937_64 random(29);
  for (int trial = 0; trial < 4000; ++trial) {
    SearchProblem problem = randomProblem(random, trial % 3);
    int first = static_cast<int>(random() % static_cast<std::uint64_t>(problem.kinds));
    int folds[] = {-1, first, problem.kinds - 1, problem.kinds - 2};
    for (int fold : folds) {
      std::int64_t listed = listedPatterns(problem, first, problem.kinds, fold, problem.target);
      SCOPED_TRACE("trial " + std::to_string(trial) + ", first " + std::to_string(first) +
                   ", fold " + std::to_string(fold) + ", target " + std::to_string(problem.target) +
                   ": " + std::to_string(listed) + " patterns");
      std::int64_t found = 0;
      countPatterns(problem, first, problem.kinds, fold, problem.target, INT64_MAX, found);
      EXPECT_EQ(found, listed);
      // Below the count, the counting may stop early, but only once past the limit.
      std::int64_t limit = listed / 2;
      found = 0;
      countPatterns(problem, first, problem.kinds, fold, problem.target, limit, found);
      EXPECT_EQ(found > limit, listed > limit);
      EXPECT_LE(found, listed);
    }
  }
}

// The patterns of the kinds from `kind` up to `end`, `skip` left out, within `left`, listed one
// by one.
std::int64_t listedWithout(const SearchProblem& problem, int kind, int end, int skip,
                           std::int64_t left) {
  if (kind == skip) {
    ++kind;
  }
  if (kind >= end) {
    return 1;
  }
  std::size_t at = static_cast<std::size_t>(kind);
  std::int64_t patterns = 0;
  for (std::int64_t c = problem.lower[at]; c <= problem.upper[at]; ++c) {
    std::int64_t rest = left - c * problem.length[at];
    if (rest < 0) {
      break;
    }
    patterns += listedWithout(problem, kind + 1, end, skip, rest);
  }
  return patterns;
}

// The product of the count ranges of the kinds from `from` up to `to`, `skip` left out: what a
// half lists at most, which its plan may give instead of the count where it needs no walk.
std::int64_t rangesProduct(const SearchProblem& problem, int from, int to, int skip) {
  std::int64_t product = 1;
  for (int k = from; k < to; ++k) {
    if (k != skip) {
      std::size_t at = static_cast<std::size_t>(k);
      product *= problem.upper[at] - problem.lower[at] + 1;
    }
  }
  return product;
}

TEST(PatternCountTest, ResidueMeetHalvesHoldWhatListingFinds) {
  std::mt19937_64 random(31);
  auto pick = [&random](std::int64_t lowest, std::int64_t highest) {
    return lowest +
           static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(highest - lowest + 1));
  };
  int walked = 0;
  for (int trial = 0; trial < 1500; ++trial) {
    SearchProblem problem;
    problem.kinds = static_cast<int>(pick(3, 6));
    // Close lengths, and short ones against long ones, with counts wide enough that the halves
    // are counted by a walk rather than by the product of their ranges.
    std::int64_t base = pick(5, 300);
    std::int64_t most = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(problem.kinds); ++k) {
      problem.length[k] = (trial % 2 == 0) ? base + pick(0, 4) : pick(1, 2 * base);
      problem.upper[k] = static_cast<std::int32_t>(pick(0, 30));
      problem.lower[k] = static_cast<std::int32_t>(pick(0, 4) == 0 ? pick(0, problem.upper[k]) : 0);
      most += problem.length[k] * problem.upper[k];
    }
    problem.target = pick(1, most + 10);
    // Limits that the halves of the smaller problems fit, and some below them.
    std::int64_t limit = pick(1, 3) == 0 ? 1 << 20 : pick(50, 5000);
    std::optional<ResidueMeetPlan> plan = planResidueMeet(problem, limit, INT64_MAX / 4);
    if (!plan) {
      continue;
    }
    std::size_t m = static_cast<std::size_t>(plan->modulus);
    std::int64_t room = problem.target - problem.lower[m] * problem.length[m];
    std::int64_t first = listedWithout(problem, 0, plan->split, -1, room);
    std::int64_t second = listedWithout(problem, plan->split, problem.kinds, plan->modulus, room);
    SCOPED_TRACE("trial " + std::to_string(trial) + ", split " + std::to_string(plan->split) +
                 ", m " + std::to_string(plan->modulus) + ": " + std::to_string(first) + " + " +
                 std::to_string(second) + " patterns");
    // Each half holds room for every pattern it lists: the count, or the product of its ranges.
    EXPECT_LE(plan->firstPatterns, limit);
    EXPECT_LE(plan->secondPatterns, limit);
    for (auto [counted, listed, product] :
         {std::array<std::int64_t, 3>{plan->firstPatterns, first,
                                      rangesProduct(problem, 0, plan->split, -1)},
          std::array<std::int64_t, 3>{
              plan->secondPatterns, second,
              rangesProduct(problem, plan->split, problem.kinds, plan->modulus)}}) {
      EXPECT_TRUE(counted == listed || counted == product)
          << counted << " counted, " << listed << " listed, " << product << " the product";
      walked += (counted != product) ? 1 : 0;
    }
  }
  EXPECT_GE(walked, 250);
}

}  // namespace
}  // namespace pq35
