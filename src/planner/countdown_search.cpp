#include <algorithm>

#include "planner/search_problem.h"

namespace pq35 {

namespace {

// A depth-first walk through the counts in countdown order (most of slot 1 first, then of
// slot 2, ...). It tries only counts that still fit, skips every branch that cannot beat the
// best strictly, and stops at a perfect fit: being met first, that one is the lexicographically
// greatest of the best.
class CountdownSearch {
 public:
  CountdownSearch(const SearchProblem& problem, std::int64_t nodeBudget)
      : problem_(problem), nodesLeft_(nodeBudget), bestLeft_(problem.target) {
    // What the slots from k on can hold at most, to bound the branches.
    for (int k = MaxPieceTypes - 1; k >= 0; --k) {
      std::size_t at = static_cast<std::size_t>(k);
      most_[at] = most_[at + 1] + problem.upper[at] * problem.length[at];
    }
  }

  CountdownOutcome run() {
    visit(0, problem_.target);
    CountdownOutcome outcome;
    outcome.givenUp = givenUp_;
    // A pattern that leaves the whole bar over is never recorded.
    if (bestLeft_ < problem_.target) {
      outcome.counts = best_;
    }
    return outcome;
  }

 private:
  void visit(int slot, std::int64_t left) {
    if (slot == MaxPieceTypes) {
      if (left < bestLeft_) {
        bestLeft_ = left;
        best_ = counters_;
        finished_ = (left == 0);
      }
      return;
    }
    if (--nodesLeft_ < 0) {
      givenUp_ = true;
      return;
    }
    std::size_t at = static_cast<std::size_t>(slot);
    std::int64_t length = problem_.length[at];
    std::int64_t highest = problem_.upper[at];
    std::int64_t lowest = problem_.lower[at];
    if (length > 0) {
      highest = std::min(highest, left / length);
    } else {
      lowest = std::max(lowest, highest);  // lower counts of a zero length change nothing
    }
    for (std::int64_t count = highest; count >= lowest; --count) {
      std::int64_t rest = left - count * length;
      if (rest - most_[at + 1] >= bestLeft_) {
        return;  // even full later slots cannot beat the best; fewer of this slot do worse
      }
      counters_[at] = static_cast<std::int32_t>(count);
      visit(slot + 1, rest);
      if (finished_ || givenUp_) {
        return;
      }
    }
  }

  const SearchProblem& problem_;
  std::array<std::int64_t, MaxPieceTypes + 1> most_{};
  SlotCounts counters_{};
  SlotCounts best_{};
  std::int64_t nodesLeft_;
  std::int64_t bestLeft_;  ///< units the best pattern leaves below the target
  bool finished_ = false;
  bool givenUp_ = false;
};

}  // namespace

CountdownOutcome searchByCountdown(const SearchProblem& problem, std::int64_t nodeBudget) {
  return CountdownSearch(problem, nodeBudget).run();
}

}  // namespace pq35
