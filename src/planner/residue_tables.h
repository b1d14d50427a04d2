// The shortest sum of each residue class modulo one kind's length, for the patterns of the kinds
// from each kind on: an exact test of which sums those kinds reach, in one table per kind.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "planner/search_problem.h"

namespace pq35 {

/// Tables for the kinds from `first` on, kept in `tables`. Table k, for k up to the modulus
/// kind, holds the
/// shortest sum of each class that the kinds k.. reach with any number of pieces of the modulus
/// kind, so that every longer sum of the class is reached as well, as long as that number stays
/// within the kind's upper bound: for sums of at most `reach()`. Past the modulus kind, table k
/// holds the shortest sums of the kinds k.. alone.
class ResidueTables {
 public:
  /// Builds the tables in `sums` or, where the sums' quotients by the modulus fit two bytes or
  /// one, in `quotients` or `bytes`; `modulusKind` is residueModulusKind(problem, first). The
  /// workspace lends its buffers for the sliding minimum.
  ResidueTables(const SearchProblem& problem, int first, int modulusKind,
                std::vector<std::uint32_t>& sums, std::vector<std::uint16_t>& quotients,
                std::vector<std::uint8_t>& bytes, SearchWorkspace& workspace);

  int modulusKind() const { return modulusKind_; }
  std::int64_t modulus() const { return modulus_; }

  /// The largest sum for which the tables of kinds up to the modulus kind are exact.
  std::int64_t reach() const { return reach_; }

  /// The largest sum of at most `room` (room <= reach()) that kinds `kind`.. (kind <= the
  /// modulus kind) reach and that leaves less than `below` of the room; -1 when there is none.
  std::int64_t largestAtMost(int kind, std::int64_t room, std::int64_t below) const;

  /// The lexicographically greatest counts of kinds `kind`.. that make up `sum` exactly, a sum
  /// that largestAtMost gave for `kind`, written into `counts`.
  void readCounts(int kind, std::int64_t sum, SlotCounts& counts) const;

 private:
  /// A sum beyond every target, for a class that no sum reaches.
  static constexpr std::int64_t Unreached = INT64_MAX / 4;

  std::int64_t get(int kind, std::int64_t r) const;
  void set(int kind, std::int64_t r, std::int64_t sum);
  bool reaches(int kind, std::int64_t sum) const;
  void addKind(int kind, std::int64_t length, std::int64_t lower, std::int64_t upper);
  void slideAlongCycle(int kind, std::int64_t start, std::int64_t step, std::int64_t cycleLength,
                       std::int64_t length, std::int64_t base, std::int64_t reach);

  const SearchProblem& problem_;
  int first_;
  int modulusKind_;
  std::int64_t modulus_;
  std::int64_t reach_;
  int width_;  ///< bytes a class takes: 1 or 2 for a quotient, 4 for a sum
  std::vector<std::uint32_t>& sums_;
  std::vector<std::uint16_t>& quotients_;
  std::vector<std::uint8_t>& bytes_;
  SearchWorkspace& workspace_;
};

/// Residue tables for one kind after another: the first for the kinds from 0 on up to its
/// modulus kind, the next for the kinds after that one, and so on while the memory allows, so
/// that branches deep in the search are closed by tables too.
class ResidueChain {
 public:
  ResidueChain(const SearchProblem& problem, SearchWorkspace& workspace);

  bool empty() const { return links_ == 0; }

  /// The tables that close a branch at `kind` with `room` left, or nullptr when none can.
  const ResidueTables* tablesFor(int kind, std::int64_t room) const;

 private:
  std::array<std::optional<ResidueTables>, MaxPieceTypes> tables_;
  std::array<int, MaxPieceTypes> linkOfKind_{-1, -1, -1, -1, -1, -1, -1};
  int links_ = 0;
};

}  // namespace pq35
