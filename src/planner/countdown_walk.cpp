#include "planner/countdown_walk.h"

#include <algorithm>

#include "planner/branch_bounds.h"

namespace pq35 {

namespace {

class CountdownSearch {
 public:
  CountdownSearch(const SearchProblem& problem, std::int64_t nodeBudget, CountdownMode mode)
      : problem_(problem),
        closing_(std::holds_alternative<ClosedByTable>(mode) ? std::get<ClosedByTable>(mode).table
                                                             : nullptr),
        residues_(std::holds_alternative<ClosedByResidues>(mode)
                      ? std::get<ClosedByResidues>(mode).chain
                      : nullptr),
        leafKind_(closing_ != nullptr ? closing_->first() : problem.kinds),
        suffix_(summarize(problem)),
        nodesLeft_(nodeBudget),
        bestLeft_(problem.target) {}

  BudgetedOutcome run() {
    visit(0, problem_.target);
    if (givenUp_) {
      return GivenUp{};  // the best so far proves nothing
    }
    Finished outcome;
    // A pattern that leaves the whole bar over is never recorded.
    if (bestLeft_ < problem_.target) {
      outcome.counts = best_;
      if (bestResidueKind_ >= 0) {
        bestTables_->readCounts(bestResidueKind_, bestResidueSum_, *outcome.counts);
      } else if (closing_ != nullptr) {
        closing_->countsFor(bestClosingSum_, *outcome.counts);
      }
    }
    return outcome;
  }

 private:
  void visit(int slot, std::int64_t left) {
    if (slot == leafKind_) {
      close(left);
      return;
    }
    if (residues_ != nullptr) {
      if (ResidueTables* tables = residues_->tablesFor(slot)) {
        if (left <= tables->reach()) {
          closeByResidues(*tables, slot, left);
          return;
        }
        // Beyond their reach the tables still bound the branch: they count any number of
        // pieces of the modulus kind, so no pattern here is longer than the longest they give.
        if (!chargeClasses(*tables) || tables->largestAtMost(slot, left, bestLeft_) < 0) {
          return;
        }
      }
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
    const SuffixSummary& later = suffix_[at + 1];
    int tableKind = (closing_ != nullptr) ? leafKind_ : -1;
    // Where this kind's length is a multiple of the later kinds' divisor, every count leaves
    // the same remainder by it, which the later kinds can never fill.
    bool sameRemainder = later.divisor > 1 && length % later.divisor == 0;
    std::int64_t remainder = sameRemainder ? left % later.divisor : 0;
    for (std::int64_t count = highest; count >= lowest; --count) {
      std::int64_t rest = left - count * length;
      if (rest - later.most >= bestLeft_) {
        return;  // even full later slots cannot beat the best; fewer of this slot do worse
      }
      if (sameRemainder && remainder >= bestLeft_) {
        return;  // nor can any other count of this slot
      }
      // Just before a closing table the look-up itself is exact and costs less than the bound.
      if (later.pieces > 0 && slot + 1 != tableKind && leastLeft(later, rest) >= bestLeft_) {
        if (--nodesLeft_ < 0) {
          givenUp_ = true;
          return;
        }
        continue;
      }
      counters_[at] = static_cast<std::int32_t>(count);
      visit(slot + 1, rest);
      if (finished_ || givenUp_) {
        return;
      }
    }
  }

  // Records the best way to fill what is left with the last kinds, if it beats the best. Each
  // entry of a folded closing table looked at costs about a sixteenth of a node.
  void close(std::int64_t left) {
    std::int64_t filled = 0;
    if (closing_ != nullptr) {
      std::int64_t looked = 0;
      filled = closing_->largestAtMost(left, bestLeft_, looked);
      nodesLeft_ -= 1 + looked / 16;
      if (nodesLeft_ < 0) {
        givenUp_ = true;
        return;
      }
      if (filled < 0) {
        return;
      }
    }
    if (left - filled < bestLeft_) {
      bestLeft_ = left - filled;
      best_ = counters_;
      bestClosingSum_ = filled;
      bestResidueKind_ = -1;
      finished_ = (bestLeft_ == 0);
    }
  }

  // Counts a look into the residue tables against the budget: each class looked at costs about
  // a sixteenth of a node. False when the budget has run out.
  bool chargeClasses(const ResidueTables& tables) {
    nodesLeft_ -= 1 + std::min(bestLeft_, tables.modulus()) / 16;
    givenUp_ = givenUp_ || nodesLeft_ < 0;
    return !givenUp_;
  }

  // Records the best way to fill what is left with the kinds from `kind` on, read from the
  // residue tables, if it beats the best.
  void closeByResidues(ResidueTables& tables, int kind, std::int64_t left) {
    if (!chargeClasses(tables)) {
      return;
    }
    std::int64_t sum = tables.largestAtMost(kind, left, bestLeft_);
    if (sum >= 0) {
      bestLeft_ = left - sum;
      best_ = counters_;
      bestTables_ = &tables;
      bestResidueKind_ = kind;
      bestResidueSum_ = sum;
      finished_ = (bestLeft_ == 0);
    }
  }

  const SearchProblem& problem_;
  const ClosingTable* closing_;  ///< in the mode ClosedByTable, else nullptr
  ResidueChain* residues_;       ///< in the mode ClosedByResidues, else nullptr
  ResidueTables* bestTables_ = nullptr;
  int bestResidueKind_ = -1;  ///< where the residue tables closed the best pattern, or -1
  std::int64_t bestResidueSum_ = 0;
  int leafKind_;                     ///< the first kind that the closing table covers, or `kinds`
  std::int64_t bestClosingSum_ = 0;  ///< what the closing table filled in the best pattern
  std::array<SuffixSummary, MaxPieceTypes + 1> suffix_;
  SlotCounts counters_{};
  SlotCounts best_{};
  std::int64_t nodesLeft_;
  std::int64_t bestLeft_;  ///< units the best pattern leaves below the target
  bool finished_ = false;
  bool givenUp_ = false;
};

}  // namespace

BudgetedOutcome walkCountdown(const SearchProblem& problem, std::int64_t nodeBudget,
                              CountdownMode mode) {
  return CountdownSearch(problem, nodeBudget, mode).run();
}

}  // namespace pq35
