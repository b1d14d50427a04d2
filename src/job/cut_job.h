// The cutting job: the job record that entry fills, preparation completes, the planner lowers
// and the reports read.
#pragma once

#include <array>
#include <cstdint>

#include "common/decimal.h"

namespace pq35 {

inline constexpr int MaxPieceTypes = 7;
inline constexpr std::int32_t MaxPieceCount = 99999;
/// The longest standard length taken, in hundredths: 2147483.64 units, the longest length in
/// hundredths whose thousandths still fit a signed 32-bit integer (2147483.647 is the most), as
/// lengths are held. The planner's bounds are worked out and measured up to this bar; at ten
/// times it single plan lines take seconds. Every figure that grows with the bar (pieces per
/// bar, sums of patterns, totals) is held in a wider type.
inline constexpr std::int32_t LargestHundredths = 214748364;

/// How a length is shown: without decimals, with two, or (an empty slot) not at all.
enum class DisplayMode : std::int16_t { Whole = 0, TwoDecimals = 1, Empty = 2 };

/// One piece type as typed: length L, exactly as typed, and number N.
struct PieceEntry {
  Decimal length;
  std::int32_t count = 0;
};

/// One prepared slot, as the planner and the reports read it.
struct PieceType {
  Decimal length;                     ///< the length rounded down to hundredths (1.0 when empty)
  std::int32_t count = 0;             ///< pieces still to plan; the planner lowers it
  std::int32_t lengthHundredths = 0;  ///< the length in hundredths (0 when empty)
  /// Pieces of this length that fit in one standard bar. Held in 32 bits, so that a type that
  /// fits more than 32767 times is counted correctly.
  std::int32_t perBar = 0;
  DisplayMode display = DisplayMode::Whole;
};

/// The one job record of a run; all zero at start.
struct CutJob {
  Decimal standardLength;  ///< as typed until preparation, then rounded down to hundredths
  std::int32_t standardHundredths = 0;
  DisplayMode standardDisplay = DisplayMode::Whole;
  std::array<PieceEntry, MaxPieceTypes> entries{};  ///< as typed; sorted in place by preparation
  std::array<PieceType, MaxPieceTypes> pieces{};    ///< the prepared slots, longest first
  std::int16_t typesWithDecimals = 0;
  std::int16_t typesWhole = 0;

  /// Slots are numbered 1 to 7.
  PieceEntry& entry(int slot) { return entries[static_cast<std::size_t>(slot - 1)]; }
  const PieceEntry& entry(int slot) const { return entries[static_cast<std::size_t>(slot - 1)]; }
  PieceType& piece(int slot) { return pieces[static_cast<std::size_t>(slot - 1)]; }
  const PieceType& piece(int slot) const { return pieces[static_cast<std::size_t>(slot - 1)]; }
};

}  // namespace pq35
