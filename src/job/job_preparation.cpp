#include "job/job_preparation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <utility>

namespace pq35 {

namespace {

// The hundredths of a decimal text as std::to_chars writes it in fixed notation ("16.05",
// "0.015", "7"): its whole part and the first two digits behind the point, the rest dropped.
std::int64_t truncatedHundredths(std::string_view text) {
  std::int64_t hundredths = 0;
  std::size_t at = 0;
  for (; at < text.size() && text[at] != '.'; ++at) {
    hundredths = hundredths * 10 + (text[at] - '0');
  }
  for (int place = 0; place < 2; ++place) {
    ++at;
    hundredths = hundredths * 10 + (at < text.size() ? text[at] - '0' : 0);
  }
  return hundredths;
}

}  // namespace

Hundredths toHundredths(float length) {
  // NaN fails this test as well.
  if (!(length > 0.0f)) {
    return Hundredths{};
  }
  length = std::min(length, LargestLength);
  // The shortest decimal that reads back as this float, never in exponent form. It is the
  // typed decimal whenever that can be told apart from its neighbours, and it keeps the order
  // of floats, so truncating it can neither lose a typed hundredth nor reverse two lengths.
  std::array<char, 64> text{};
  std::to_chars_result written =
      std::to_chars(text.data(), text.data() + text.size(), length, std::chars_format::fixed);
  std::string_view decimal(text.data(), static_cast<std::size_t>(written.ptr - text.data()));
  std::int64_t hundredths = truncatedHundredths(decimal);
  Hundredths result;
  result.hundredths = static_cast<std::int32_t>(hundredths);
  result.rounded = static_cast<float>(static_cast<double>(hundredths) / 100.0);
  result.display = (hundredths % 100 > 0) ? DisplayMode::TwoDecimals : DisplayMode::Whole;
  return result;
}

void sortEntries(CutJob& job) {
  for (int pass = MaxPieceTypes - 1; pass >= 1; --pass) {
    for (int slot = 1; slot <= pass; ++slot) {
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
