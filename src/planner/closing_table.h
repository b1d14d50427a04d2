// Tables of the patterns of the last kinds, which close the countdown's walk through the
// earlier kinds: the best fill of what those leave is looked up instead of walked through.
#pragma once

#include <cstddef>
#include <cstdint>

#include "planner/search_problem.h"

namespace pq35 {

/// The most patterns of the last kinds that a closing table of searchByClosedCountdown holds.
constexpr std::int64_t MaxClosingPatterns = 1 << 17;

/// The bytes a closing table of `patterns` patterns takes: a key and room to order it.
constexpr std::int64_t closingTableBytes(std::int64_t patterns) { return 2 * patterns * 8; }

/// Whether any number of pieces of `kind` that fits the target is within its upper bound.
bool neverBinds(const SearchProblem& problem, int kind);

/// The counts of `kind` to try with `left` units of room, most first down to its lower bound:
/// only that bound where the kind is `fold`, folded out of a closing table (none where it does
/// not fit).
std::int64_t highestCount(const SearchProblem& problem, int kind, int fold, std::int64_t left);

/// The patterns of two last kinds where the one before the last takes `counts` counts, the
/// highest first, that leave `room` and then one `length` more each: the last kind, of
/// `lastLength`, takes `lowest` to min(`highest`, what fits) pieces in each. Summed at once by
/// Euclid's steps, without a division a count.
std::int64_t lastKindPatterns(std::int64_t counts, std::int64_t room, std::int64_t length,
                              std::int64_t lastLength, std::int64_t lowest, std::int64_t highest);

/// Adds to `found` how many patterns the kinds from `kind` up to `end` have within `left`, the
/// kind `fold` (if any) at its lower bound, and stops once past `limit`.
void countPatterns(const SearchProblem& problem, int kind, int end, int fold, std::int64_t left,
                   std::int64_t limit, std::int64_t& found);

// Every pattern of the kinds from `first` on that fits the target, so that the countdown looks
// up the best way to fill what the earlier kinds leave instead of walking through the last
// kinds. By sum: each sum that some pattern makes up. Or, where one of those kinds never binds,
// folded by its length:
// the patterns of the others only, and for each class of their sums modulo that length the
// shortest, which any number of pieces of the folded kind lengthens to every longer sum of the
// class. Folding one kind out lets the table cover a kind or two more for the same number of
// patterns. The counts are not kept: the one pattern needed is found again at the end.
class ClosingTable {
 public:
  ClosingTable(const SearchProblem& problem, SearchWorkspace& workspace, ClosingFold fold)
      : problem_(problem), workspace_(workspace), foldAllowed_(fold == ClosingFold::WhereItPays) {}

  /// Chooses the most last kinds whose patterns fit in the table; false when not even the last
  /// kind alone fits.
  bool plan();

  /// Takes the kinds from `first` on, by sum, whose `patterns` patterns that fit the target
  /// were counted already: the larger half of a meet in the middle.
  void planSplit(int first, std::int64_t patterns);

  /// Lists the patterns that plan() or planSplit() chose, each with a key of its sum, or of its
  /// class and its quotient; then orders the keys and keeps each sum once, or for each class
  /// the shortest sum.
  void fill();

  int first() const { return first_; }

  /// The largest sum of at most `room` that the kinds from first() on make up, or -1 when none
  /// fits. A folded table looks only at sums that leave less than `below` of the room, and adds
  /// the entries it looked at to `looked`.
  std::int64_t largestAtMost(std::int64_t room, std::int64_t below, std::int64_t& looked) const;

  /// Writes the lexicographically greatest counts of the kinds from first() on that make up
  /// `sum`, a sum that largestAtMost gave.
  void countsFor(std::int64_t sum, SlotCounts& counts) const;

 private:
  // Indexes the ordered keys by the high bits of their values, about four keys to an index
  // entry, in `directory` (room for twice as many entries as there are patterns): a look-up
  // then searches only the keys of one entry.
  void index(std::uint32_t* directory);

  // The first key whose value is above `value`.
  const std::uint64_t* firstAbove(std::int64_t value) const;

  static std::uint64_t keyOf(std::int64_t value, std::uint32_t least) {
    return (static_cast<std::uint64_t>(value) << 32) | least;
  }
  static std::int64_t valueOf(std::uint64_t key) { return static_cast<std::int64_t>(key >> 32); }
  static std::int64_t leastOf(std::uint64_t key) { return key & 0xffffffffu; }

  // The kind to fold out of the kinds from `first` on, given the one chosen for the kinds after:
  // of the kinds that never bind, the shortest, whose pieces make the most patterns; -1 when
  // none.
  int foldFrom(int first, int later) const;

  // How many patterns the kinds from `first` on have that fit, with the kind `fold` (if any) at
  // its lower bound, counted up to just past the table's size; or, where the counts that each
  // kind can take multiply to no more than the table holds, that product, which is at least as
  // many and needs no walk.
  std::int64_t countAtMost(int first, int fold) const;

  // Calls `use(counts, sum)` for each pattern of the table's kinds whose sum is at most `most`,
  // in countdown order, the folded kind at its lower bound, until it returns false.
  template <typename Use>
  void forEachPattern(std::int64_t most, Use&& use) const;

  template <typename Use>
  bool walkFrom(int kind, std::int64_t left, std::int64_t sum, SlotCounts& counts, Use& use) const;

  const SearchProblem& problem_;
  SearchWorkspace& workspace_;
  bool foldAllowed_;
  int first_ = 0;
  int fold_ = -1;             ///< the kind folded out, or -1
  std::int64_t modulus_ = 0;  ///< the folded kind's length
  std::size_t patterns_ = 0;
  std::uint64_t* keys_ = nullptr;
  std::size_t size_ = 0;
  std::uint32_t* directory_ = nullptr;  ///< the first key of each run of high bits
  int shift_ = 0;                       ///< the bits below those that index the directory
  std::size_t buckets_ = 0;
};

}  // namespace pq35
