// Job entry: the keyboard dialog in which the user types the standard length and up to seven
// piece types.
#pragma once

#include "console/console.h"
#include "job/cut_job.h"

namespace pq35 {

enum class JobEntryResult {
  Taken,             ///< a standard length and zero to seven piece types are in the job
  NoStandardLength,  ///< input ended before a standard length was taken
  NoPieceType,       ///< input ended after the standard length, before any piece type was taken
};

/// Runs the dialog on `console` and leaves what was typed in job.standardLength and its entries. A
/// value outside its range, or one that preparation could not convert to at least one hundredth, is
/// asked again without a message, on a blanked row; text that is not a number, or a number glued
/// to text that cannot follow it ("12,5", "4x"), drops the rest of its line. Taken
/// piece types stand in slots 1, 2, ... in typed order, the other slots empty (length 1.0,
/// count 0). The entry ends with "0 0", the seventh taken slot, or the end of input; input that
/// ends before a standard length is taken gives NoStandardLength, and after it but before any
/// piece type is taken NoPieceType (a typed "0 0" there is the empty job, Taken).
JobEntryResult enterJob(Console& console, CutJob& job);

}  // namespace pq35
