// Jobs for the planner tests, built the way a run builds them: typed entries, then preparation.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <random>

#include "job/cut_job.h"

namespace pq35::testing {

/// The job as entry leaves it: the typed entries in slots 1, 2, ..., the other slots empty.
CutJob typedJob(const Decimal& standardLength, std::initializer_list<PieceEntry> typed);

/// The job as entry leaves it (the typed entries, the other slots empty), prepared.
CutJob preparedJob(const Decimal& standardLength, std::initializer_list<PieceEntry> typed);

/// A random prepared job small enough for the literal countdown: whole and two-decimal lengths,
/// equal lengths, lengths below 1, exact divisors and near misses of the bar, pieces as long as
/// the bar, counts from 1 to 99999. At most `maxCandidates` (at least 128) candidates on its first
/// line; standard lengths up to `longestStandard` units.
CutJob randomSmallJob(std::mt19937_64& random, std::int64_t maxCandidates,
                      std::int32_t longestStandard = 30);

/// Seven close lengths, 1.05 to 1.47 in steps of 0.07, 99999 pieces each: a job on which the
/// countdown's cut-offs help little.
CutJob hardFamilyJob(float standardLength);

/// The product over the slots of (upper - lower + 1) for the job's current counts.
std::int64_t candidateSpace(const CutJob& job);

}  // namespace pq35::testing
