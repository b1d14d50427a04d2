// Preparing the typed job for the planner: sorted longest first, lengths in hundredths, pieces
// per bar and display modes.
#pragma once

#include <cstdint>

#include "job/cut_job.h"

namespace pq35 {

/// A length converted to hundredths.
struct Hundredths {
  std::int32_t hundredths = 0;  ///< the length in hundredths, rounded down
  float rounded = 0.0f;         ///< the length rounded down to hundredths
  DisplayMode display = DisplayMode::Whole;
};

/// Converts a length to hundredths: the shortest decimal that reads back as the same float (the
/// decimal the user typed, for every two-decimal value below 131072), truncated to hundredths.
/// A larger float never gets fewer hundredths. `display` is TwoDecimals when the result has a
/// fraction. Lengths below 0.01 and NaN give 0; lengths above LargestLength give its hundredths.
Hundredths toHundredths(float length);

/// Sorts the seven entries in place, longest first; equal lengths keep their typed order.
void sortEntries(CutJob& job);

/// Prepares slot 1 to 7 of `pieces` from its copied length and count; needs standardHundredths.
void preparePieceType(CutJob& job, int slot);

/// Sorts the typed job and fills every prepared field. Expects what job entry guarantees: a
/// standard length above 0 and every entry either taken or empty (length 1.0, count 0).
void prepareJob(CutJob& job);

}  // namespace pq35
