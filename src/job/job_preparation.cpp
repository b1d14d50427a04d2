/*
 * Turns the typed entries into slots for the planner: sorts them, copies length and count, then
 * converts lengths to whole hundredths. The standard length is converted before the pieces, since
 * pieces per bar are worked out from it. Later steps skip a slot by its count, not its place.
 */
#include "job/job_preparation.h"

#include <utility>

namespace pq35 {

Decimal largestLength() {
  static const Decimal largest = Decimal::fromHundredths(LargestHundredths);
  return largest;
}

Hundredths toHundredths(const Decimal& length) {
  // NaN fails this test as well.
  if (!(length > Decimal())) {
    return Hundredths{};
  }
  std::int64_t hundredths = LargestHundredths;
  if (length <= largestLength()) {
    // Only read within the range; a longer length keeps the limit set above.
    hundredths = *length.truncatedHundredths();
  }
  Hundredths result;
  result.hundredths = static_cast<std::int32_t>(hundredths);
  result.rounded = Decimal::fromHundredths(hundredths);
  // 1604 leaves 4 and shows decimals; 1600 leaves 0 and shows none.
  result.display = (hundredths % 100 > 0) ? DisplayMode::TwoDecimals : DisplayMode::Whole;
  return result;
}

void sortEntries(CutJob& job) {
  for (int pass = MaxPieceTypes - 1; pass >= 1; --pass) {
    for (int slot = 1; slot <= pass; ++slot) {
      // The strict comparison keeps equal lengths in order. Empty entries take part with length
      // 1.0, so they come before a piece of 0.5.
      if (job.entry(slot).length < job.entry(slot + 1).length) {
        std::swap(job.entry(slot), job.entry(slot + 1));
      }
    }
  }
}

void preparePieceType(CutJob& job, int slot) {
  PieceType& piece = job.piece(slot);
  if (piece.count <= 0) {
    return;
  }
  Hundredths converted = toHundredths(piece.length);
  piece.lengthHundredths = converted.hundredths;
  piece.length = converted.rounded;
  piece.display = converted.display;
  // Whole division drops the part piece: 60000 / 1604 gives 37.
  piece.perBar = (converted.hundredths > 0) ? job.standardHundredths / converted.hundredths : 0;
  if (piece.display == DisplayMode::TwoDecimals) {
    ++job.typesWithDecimals;
  } else {
    ++job.typesWhole;
  }
}

void prepareJob(CutJob& job) {
  sortEntries(job);
  for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
    const PieceEntry& entry = job.entry(slot);
    PieceType& piece = job.piece(slot);
    if (entry.count > 0) {
      piece.length = entry.length;
      piece.count = entry.count;
    } else {
      piece.length = 1.0f;
      piece.count = 0;
    }
  }
  job.typesWhole = 0;
  job.typesWithDecimals = 0;
  // Slots without pieces keep this mode, as preparePieceType returns early for them.
  for (PieceType& piece : job.pieces) {
    piece.display = DisplayMode::Empty;
  }
  Hundredths standard = toHundredths(job.standardLength);
  job.standardHundredths = standard.hundredths;
  job.standardLength = standard.rounded;
  job.standardDisplay = standard.display;
  for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
    preparePieceType(job, slot);
  }
}

}  // namespace pq35
