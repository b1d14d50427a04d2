/*
 * Searches by brute force for the cutting pattern that wastes least of one bar, and builds whole
 * plans from such searches. A search takes its bounds from the job's counts at construction, then
 * seven nested loops count each slot down and judge every full set of counters. Each plan line is
 * searched, repeated as often as the counts allow and subtracted from the job, so the next search
 * starts from what is left. The caller's job is therefore used up as its plan grows.
 */
#include "support/literal_countdown.h"

#include <algorithm>
#include <array>

namespace pq35::testing {

namespace {

// Good for one run: the bounds are fixed at construction and the job is held by reference, so it
// must outlive the search and keep its counts meanwhile.
class LiteralSearch {
 public:
  explicit LiteralSearch(const CutJob& job) : job_(job), bounds_(computeBounds(job)) {
    // Starting at the whole bar means an empty pattern, whose waste equals the bar, never counts
    // as an improvement; literalPlan relies on this to recognise that nothing fits.
    bestWaste_ = job.standardHundredths;
  }

  SearchResult run() {
    runLoop(1);
    return SearchResult{bestPattern_, bestWaste_};
  }

  std::int64_t candidates() const { return candidates_; }

 private:
  std::int32_t upper(int slot) const { return bounds_[static_cast<std::size_t>(slot - 1)].upper; }
  std::int32_t lower(int slot) const { return bounds_[static_cast<std::size_t>(slot - 1)].lower; }
  std::int32_t& counter(int slot) { return counters_[static_cast<std::size_t>(slot - 1)]; }
  std::int32_t length(int slot) const { return job_.piece(slot).lengthHundredths; }

  // The probe may wrap while it is stale, as the 32-bit original did; it is kept unsigned so
  // that the wrap is defined, and read back as a signed 32-bit value when tested.
  void addToProbe(std::int64_t amount) { overfillProbe_ += static_cast<std::uint32_t>(amount); }
  bool probeNegative() const { return static_cast<std::int32_t>(overfillProbe_) < 0; }

  // The loop of one slot; the loop of slot 7 examines the candidates.
  void runLoop(int slot) {
    for (counter(slot) = upper(slot); counter(slot) >= lower(slot); --counter(slot)) {
      if (slot == MaxPieceTypes) {
        examineCandidate();
      } else {
        runLoop(slot + 1);
        // Gives back the most this slot could hold, on top of what the deeper slots gave back.
        // With a last waste of -500 and 300 given back by slot 7, the probe is -200; if slot 6
        // adds 400 it becomes 200, and slot 6 goes on counting down.
        addToProbe(static_cast<std::int64_t>(upper(slot)) * length(slot));
      }
      // Still negative after the give-back, the overfill comes from the slots further out, so
      // lowering this one cannot cure it. The waste is tested too because the probe is stale
      // whenever the latest candidate fitted.
      if (candidateWaste_ < 0 && probeNegative()) {
        break;
      }
      // An exact fit cannot be beaten. No further candidate is examined, so the waste stays 0 and
      // each enclosing loop stops in turn.
      if (candidateWaste_ == 0) {
        break;
      }
    }
  }

  void examineCandidate() {
    ++candidates_;
    std::int64_t waste = job_.standardHundredths;
    for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
      waste -= static_cast<std::int64_t>(counter(slot)) * length(slot);
    }
    candidateWaste_ = static_cast<std::int32_t>(waste);  // within 32 bits for accepted jobs
    // The strict comparison keeps the first of equally good patterns, which is the one with more
    // pieces in the earlier slots.
    if (candidateWaste_ >= 0 && candidateWaste_ < bestWaste_) {
      bestWaste_ = candidateWaste_;
      bestPattern_.counts = counters_;
    }
    if (candidateWaste_ < 0) {
      overfillProbe_ = static_cast<std::uint32_t>(candidateWaste_);
      addToProbe(static_cast<std::int64_t>(upper(MaxPieceTypes)) * length(MaxPieceTypes));
    }
  }

  const CutJob& job_;
  std::array<SlotBounds, MaxPieceTypes> bounds_;
  std::array<std::int32_t, MaxPieceTypes> counters_{};
  std::int32_t candidateWaste_ = 0;
  std::uint32_t overfillProbe_ = 0;
  std::int32_t bestWaste_ = 0;
  CutPattern bestPattern_;
  std::int64_t candidates_ = 0;
};

}  // namespace

SearchResult literalCountdown(const CutJob& job, std::int64_t* candidates) {
  LiteralSearch search(job);
  SearchResult result = search.run();
  if (candidates != nullptr) {
    *candidates = search.candidates();
  }
  return result;
}

bool literalPiecesLeft(const CutJob& job) {
  for (const PieceType& piece : job.pieces) {
    if (piece.count > 0) {
      return true;
    }
  }
  return false;
}

namespace {

// How often `pattern` can be cut before the first slot it uses runs out.
std::int32_t repeatOf(const CutJob& job, const CutPattern& pattern) {
  std::int32_t repeat = MaxPieceCount;
  for (std::size_t k = 0; k < pattern.counts.size(); ++k) {
    if (pattern.counts[k] > 0) {
      // Whole division finds how many bars each used slot can supply: counts 10 and 7 with a
      // pattern of 2 and 3 give 5 and 2, so the repeat is 2. An empty pattern keeps the starting
      // maximum.
      repeat = std::min(repeat, job.pieces[k].count / pattern.counts[k]);
    }
  }
  return repeat;
}

void lowerCountsBy(CutJob& job, const CutPattern& pattern, std::int32_t repeat) {
  for (std::size_t k = 0; k < pattern.counts.size(); ++k) {
    job.pieces[k].count -= pattern.counts[k] * repeat;
  }
}

}  // namespace

void lowerCountsBy(CutJob& job, const CutPattern& pattern) {
  lowerCountsBy(job, pattern, repeatOf(job, pattern));
}

PlanLine literalLine(CutJob& job) {
  SearchResult found = literalCountdown(job);
  PlanLine line;
  line.pattern = found.pattern;
  line.barWaste = found.barWaste;
  // The repeat has to be taken before the counts are lowered, since it is worked out from them.
  line.repeat = repeatOf(job, found.pattern);
  lowerCountsBy(job, found.pattern, line.repeat);
  return line;
}

LiteralPlan literalPlan(CutJob& job) {
  LiteralPlan plan;
  while (literalPiecesLeft(job)) {
    PlanLine line = literalLine(job);
    if (line.barWaste == job.standardHundredths) {
      break;  // an empty pattern would repeat for ever
    }
    plan.totals.totalWaste += static_cast<std::int64_t>(line.barWaste) * line.repeat;
    plan.totals.bars += line.repeat;
    plan.lines.push_back(line);
  }
  plan.totals.totalLength = plan.totals.bars * job.standardHundredths;
  // With no bar planned the percentage keeps its initial value instead of dividing by zero.
  // Otherwise, 100 wasted on two bars of 1000 gives 5.
  if (plan.totals.totalLength != 0) {
    plan.totals.wastePercent =
        static_cast<float>(static_cast<double>(plan.totals.totalWaste) * 100.0 /
                           static_cast<double>(plan.totals.totalLength));
  }
  return plan;
}

}  // namespace pq35::testing
