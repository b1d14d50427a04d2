// The shortest sum of each residue class modulo one kind's length, for the patterns of the kinds
// from each kind on: an exact test of which sums those kinds reach, in one table per kind.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "planner/search_problem.h"

namespace pq35 {

/// Tables for the kinds from `first` on, kept in one buffer of the workspace. Table k, for k up
/// to the modulus kind, holds the shortest sum of each class that the kinds k.. reach with any
/// number of pieces of the modulus kind, so that every longer sum of the class is reached as
/// well, as long as that number stays within the kind's upper bound: for sums of at most
/// `reach()`. Past the modulus kind, table k holds the shortest sums of the kinds k.. alone.
///
/// A class's entry is the quotient of its shortest sum by the modulus (the class gives the
/// rest), in one, two or four bytes as the target needs; the largest value marks a class that
/// no sum reaches. A kind is added in whole passes over a table, each adding a fixed number of
/// pieces to every class at once: the classes move round by the same step, so a pass reads and
/// writes the table straight through.
class ResidueTables {
 public:
  /// Builds the tables in `buffer`; `modulusKind` is residueModulusKind(problem, first).
  ResidueTables(const SearchProblem& problem, int first, int modulusKind, LargeBuffer& buffer,
                TableKeeping keeping);

  int modulusKind() const { return modulusKind_; }
  std::int64_t modulus() const { return modulus_; }

  /// The largest sum for which the tables of kinds up to the modulus kind are exact.
  std::int64_t reach() const { return reach_; }

  /// Whether the table of `kind` is kept: only those can close or bound a branch.
  bool keeps(int kind) const { return kept_[static_cast<std::size_t>(kind)]; }

  /// The largest sum of at most `room` that kinds `kind`.. (kind <= the modulus kind) reach and
  /// that leaves less than `below` of the room; -1 when there is none. Exact for a room of at
  /// most reach(); beyond, the sum may need more pieces of the modulus kind than it may have.
  std::int64_t largestAtMost(int kind, std::int64_t room, std::int64_t below) const;

  /// The lexicographically greatest counts of kinds `kind`.. that make up `sum` exactly, a sum
  /// that largestAtMost gave for `kind`, written into `counts`. Once only, at the end: it may
  /// build a table that is not kept over the table before it.
  void readCounts(int kind, std::int64_t sum, SlotCounts& counts);

 private:
  /// A sum beyond every target, for a class that no sum reaches.
  static constexpr std::int64_t Unreached = INT64_MAX / 4;

  /// Calls `use` with the buffer as entries of width_ bytes.
  template <typename Use>
  decltype(auto) withEntries(Use&& use) const;

  template <typename Entry>
  void build(Entry* storage);
  template <typename Entry>
  void addKind(Entry* tables, int kind);
  template <typename Entry>
  std::int64_t largestAtMostIn(const Entry* table, std::int64_t room, std::int64_t below) const;

  void rebuild(int kind);
  std::int64_t get(int kind, std::int64_t r) const;
  std::int64_t shortest(int kind, std::int64_t r) const;
  bool reaches(int kind, std::int64_t sum) const;
  std::size_t tableAt(int kind) const;

  const SearchProblem& problem_;
  int first_;
  int modulusKind_;
  std::int64_t modulus_;
  std::int64_t reach_;
  int width_;                               ///< bytes an entry takes: 1, 2 or 4
  std::array<bool, MaxPieceTypes> kept_{};  ///< which kinds' tables are kept
  /// Where the table of each kind from first_ on starts in the buffer, in entries (a table that
  /// is not kept is built where the kind before keeps its own), and where the room for the
  /// classes that a pass saves starts. The empty pattern past the last kind needs no table.
  std::array<std::size_t, MaxPieceTypes> start_{};
  std::size_t saved_ = 0;
  std::array<bool, MaxPieceTypes> present_{};  ///< which kinds' tables the buffer holds
  void* storage_ = nullptr;
};

/// Residue tables for one kind after another: the first for the kinds from 0 on up to its
/// modulus kind, the next for the kinds after that one, and so on while the memory allows, so
/// that branches deep in the search are closed by tables too. Where the first tables reach the
/// whole bar they close the search at once, and are the only ones.
class ResidueChain {
 public:
  ResidueChain(const SearchProblem& problem, SearchWorkspace& workspace, TableKeeping keeping,
               ModulusChoice choice);

  bool empty() const { return links_ == 0; }

  /// The tables for the kinds from `kind` on, or nullptr when there are none or they do not
  /// keep the table of `kind`.
  ResidueTables* tablesFor(int kind);

 private:
  std::array<std::optional<ResidueTables>, MaxPieceTypes> tables_;
  std::array<int, MaxPieceTypes> linkOfKind_{-1, -1, -1, -1, -1, -1, -1};
  int links_ = 0;
};

}  // namespace pq35
