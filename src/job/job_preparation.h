// Preparing the typed job for the planner: sorted longest first, lengths in hundredths, pieces
// per bar and display modes.
#pragma once

#include <cstdint>

#include "job/cut_job.h"

namespace pq35 {

/// A length converted to hundredths.
struct Hundredths {
  std::int32_t hundredths = 0;  ///< the length in hundredths, rounded down
  Decimal rounded;              ///< the length rounded down to hundredths
  DisplayMode display = DisplayMode::Whole;
};

/// The largest length taken, LargestHundredths as a decimal.
Decimal largestLength();

/// Converts a length to hundredths: the decimal as typed, cut to hundredths (16.049999 gives
/// 1604, 2.355 gives 235), so a longer length never gets fewer hundredths. `display` is
/// TwoDecimals when the result has a fraction. Lengths below 0.01 and NaN give 0; lengths above
/// the largest give LargestHundredths.
Hundredths toHundredths(const Decimal& length);

/// Sorts the seven entries in place, longest first, by their lengths as typed (2.359 stands
/// before 2.351, though both are planned as 2.35); equal lengths keep their typed order.
void sortEntries(CutJob& job);

/// Prepares slot 1 to 7 of `pieces` from its copied length and count; needs standardHundredths.
void preparePieceType(CutJob& job, int slot);

/// Sorts the typed job and fills every prepared field. Expects what job entry guarantees: a
/// standard length above 0 and every entry either taken or empty (length 1.0, count 0).
void prepareJob(CutJob& job);

}  // namespace pq35
