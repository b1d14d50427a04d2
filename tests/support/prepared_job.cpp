/*
 * Builds jobs from fixed or random entries. Unused slots are filled first, the typed entries go
 * over them from slot 1, and prepareJob then derives the pieces that the planner reads. Random
 * jobs are drawn again until their pieces fit the bar, and then their counts are cut until the
 * search space is small enough. All randomness comes from the caller's generator, so the same
 * generator state gives the same job.
 */
#include "support/prepared_job.h"

#include <algorithm>
#include <array>
#include <vector>

#include "job/job_preparation.h"
#include "planner/plan.h"

namespace pq35::testing {

namespace {

// Both ends are included, and lowest must not exceed highest.
std::int32_t pick(std::mt19937_64& random, std::int32_t lowest, std::int32_t highest) {
  return std::uniform_int_distribution<std::int32_t>(lowest, highest)(random);
}

float randomStandard(std::mt19937_64& random, std::int32_t longest) {
  if (pick(random, 0, 1) == 0) {
    return static_cast<float>(pick(random, 1, longest));
  }
  return static_cast<float>(pick(random, 100, longest * 100)) / 100.0f;
}

float randomLength(std::mt19937_64& random, float standard, const std::vector<float>& so) {
  // Adding 0.5 before the cast rounds to the nearest hundredth, where the cast alone would cut off
  // a product that falls just short.
  std::int32_t standardHundredths = static_cast<std::int32_t>(standard * 100.0f + 0.5f);
  switch (pick(random, 0, 6)) {
  case 0:  // the same length as an earlier type
    if (!so.empty()) {
      return so[static_cast<std::size_t>(pick(random, 0, static_cast<int>(so.size()) - 1))];
    }
    return standard;
  case 1:  // an exact divisor of the bar
    return standard / static_cast<float>(pick(random, 1, 6));
  case 2:  // just over a divisor: a near miss
    // For a bar of 10 and a divisor of 3 this gives about 3.343, so three pieces need 10.03 and
    // only two fit. The minimum keeps the length within the bar.
    return std::min(standard, standard / static_cast<float>(pick(random, 2, 6)) + 0.01f);
  case 3:  // shorter than 1: stands behind the empty slots
    return static_cast<float>(pick(random, 1, 99)) / 100.0f;
  case 4:  // as long as the bar
    return standard;
  case 5:  // whole
    return static_cast<float>(pick(random, 1, std::max(1, standardHundredths / 100)));
  default:  // two decimals
    return static_cast<float>(pick(random, 1, standardHundredths)) / 100.0f;
  }
}

// Small counts of 1 to 9 come up four times in six; the rest are the maximum or anything up to it.
std::int32_t randomCount(std::mt19937_64& random) {
  switch (pick(random, 0, 5)) {
  case 0:
    return MaxPieceCount;
  case 1:
    return pick(random, 1, MaxPieceCount);
  default:
    return pick(random, 1, 9);
  }
}

}  // namespace

CutJob typedJob(const Decimal& standardLength, std::initializer_list<PieceEntry> typed) {
  CutJob job;
  job.standardLength = standardLength;
  for (PieceEntry& entry : job.entries) {
    // A count of 0 marks the slot as empty; its length of 1 is only a filler.
    entry = PieceEntry{1.0f, 0};
  }
  int slot = 1;
  for (const PieceEntry& entry : typed) {
    job.entry(slot++) = entry;
  }
  return job;
}

CutJob preparedJob(const Decimal& standardLength, std::initializer_list<PieceEntry> typed) {
  CutJob job = typedJob(standardLength, typed);
  prepareJob(job);
  return job;
}

CutJob hardFamilyJob(float standardLength) {
  return preparedJob(standardLength, {{1.05f, MaxPieceCount},
                                      {1.12f, MaxPieceCount},
                                      {1.19f, MaxPieceCount},
                                      {1.26f, MaxPieceCount},
                                      {1.33f, MaxPieceCount},
                                      {1.40f, MaxPieceCount},
                                      {1.47f, MaxPieceCount}});
}

// This is an upper limit for the literal countdown, whose cut-offs can skip candidates. A slot
// whose upper bound lies below its lower one makes the product 0.
std::int64_t candidateSpace(const CutJob& job) {
  std::int64_t space = 1;
  for (const SlotBounds& bounds : computeBounds(job)) {
    space *= std::max(0, bounds.upper - bounds.lower + 1);
  }
  return space;
}

CutJob randomSmallJob(std::mt19937_64& random, std::int64_t maxCandidates,
                      std::int32_t longestStandard) {
  while (true) {
    CutJob job;
    const float standard = randomStandard(random, longestStandard);
    job.standardLength = standard;
    for (PieceEntry& entry : job.entries) {
      entry = PieceEntry{1.0f, 0};
    }
    std::vector<float> typed;
    // About one job in thirteen has no pieces at all.
    int types = pick(random, 0, 12) == 0 ? 0 : pick(random, 1, MaxPieceTypes);
    for (int slot = 1; slot <= types; ++slot) {
      // Entry refuses a piece longer than the bar or shorter than one hundredth.
      const float length = std::clamp(randomLength(random, standard, typed), 0.01f, standard);
      typed.push_back(length);
      job.entry(slot) = PieceEntry{length, randomCount(random)};
    }
    prepareJob(job);
    // The check follows preparation because it needs the lengths in hundredths. Empty slots pass
    // whatever their length, and one bad piece discards the whole job.
    bool accepted = std::all_of(job.pieces.begin(), job.pieces.end(), [&](const PieceType& p) {
      return p.count == 0 ||
             (p.lengthHundredths >= 1 && p.lengthHundredths <= job.standardHundredths);
    });
    if (!accepted) {
      continue;
    }
    // Too many candidates for the literal countdown: fewer pieces of the slot that offers the
    // most choice, until the space is small enough.
    while (candidateSpace(job) > maxCandidates) {
      std::array<SlotBounds, MaxPieceTypes> bounds = computeBounds(job);
      auto widest = std::max_element(bounds.begin(), bounds.end(), [](auto& a, auto& b) {
        return a.upper - a.lower < b.upper - b.lower;
      });
      int slot = static_cast<int>(widest - bounds.begin()) + 1;
      // A count above 3 falls to between 1 and 3, and a smaller one to 1. Seven slots with two
      // choices each still make 2^7 = 128 candidates, hence the least value for maxCandidates.
      job.piece(slot).count = (job.piece(slot).count > 3) ? pick(random, 1, 3) : 1;
      // Keeps the entry in step with the piece, since the job is not prepared again.
      job.entry(slot).count = job.piece(slot).count;
    }
    return job;
  }
}

}  // namespace pq35::testing
