// The cutting planner: the search for the best pattern of one bar and the greedy plan built
// from it, line by line, with its totals.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/large_buffer.h"
#include "job/cut_job.h"

namespace pq35 {

/// The pieces of each slot cut from one bar, in the slot order of CutJob::pieces.
struct CutPattern {
  std::array<std::int32_t, MaxPieceTypes> counts{};
  bool operator==(const CutPattern&) const = default;
};

/// How many pieces of one slot a pattern may hold at most and must hold at least (0 or 1).
struct SlotBounds {
  std::int32_t upper = 0;
  std::int32_t lower = 0;
  bool operator==(const SlotBounds&) const = default;
};

/// The best pattern for the next plan line and the length it leaves over, in hundredths.
struct SearchResult {
  CutPattern pattern;
  std::int32_t barWaste = 0;
  bool operator==(const SearchResult&) const = default;
};

/// One line of the plan: `repeat` bars cut with `pattern`.
struct PlanLine {
  std::int32_t repeat = 0;
  CutPattern pattern;
  std::int32_t barWaste = 0;  ///< hundredths left of one bar
  /// The waste of the whole line, in hundredths; 64 bits, so it never overflows.
  std::int64_t lineWaste() const { return static_cast<std::int64_t>(barWaste) * repeat; }
  bool operator==(const PlanLine&) const = default;
};

/// The totals of a plan. Lengths are in hundredths and held in 64 bits.
struct PlanTotals {
  std::int64_t bars = 0;
  std::int64_t totalLength = 0;
  std::int64_t totalWaste = 0;
  float wastePercent = 0.0f;  ///< 0 for a plan without any bar
  bool operator==(const PlanTotals&) const = default;
};

/// Receives each plan line as soon as it is found, before the next search starts.
using PlanLineReceiver = std::function<void(const CutJob&, const PlanLine&)>;

/// Buffers the pattern search reuses from one plan line to the next: the sets of sums that the
/// slots from each slot on can reach, the shortest sums of their residue classes, or the
/// patterns of the last kinds. A method's buffers grow to the largest line's need, so that a
/// plan allocates only while its first large search runs; the buffers of the other methods are
/// let go before one fills its own, so that the plan holds one method's memory at a time.
struct SearchWorkspace {
  std::array<std::vector<std::uint64_t>, MaxPieceTypes> reachable;
  /// The shortest sum of each residue class modulo one length, one table per kind, for each
  /// link of a chain of such tables.
  std::array<LargeBuffer, MaxPieceTypes> residues;
  /// The patterns of the last kinds by sum or by class, and room to order them.
  LargeBuffer closing;

  /// Whose buffers a method fills.
  enum class Holder { ReachableSums, ResidueTables, ClosingTable };
  /// Lets go of the buffers of `holder`.
  void release(Holder holder);
  /// Lets go of every buffer but those of `kept`.
  void keepOnly(Holder kept);
  /// The bytes that the buffers of `holder` take now.
  std::int64_t heldBy(Holder holder) const;
  /// The bytes that all the buffers take now.
  std::int64_t held() const;
};

/// The bounds of the seven slots for the counts still to plan.
std::array<SlotBounds, MaxPieceTypes> computeBounds(const CutJob& job);

/// The pattern of one bar with the least non-negative waste that holds at least one piece of the
/// first slot with pieces left; ties go to the most pieces of slot 1, then of slot 2, and so on.
/// Needs at least one slot with pieces left. Changes nothing in the job.
SearchResult findBestPattern(const CutJob& job);

/// The same search, with its buffers in `workspace`.
SearchResult findBestPattern(const CutJob& job, SearchWorkspace& workspace);

/// Plans every piece of the prepared job, lowering its counts to 0, hands each line to
/// `receiver`, and returns the totals.
PlanTotals buildPlan(CutJob& job, const PlanLineReceiver& receiver);

}  // namespace pq35
