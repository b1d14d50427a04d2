// The two texts the program keeps only in scrambled form, the manual and the title, and the
// shape each must have.
#pragma once

#include <cstddef>
#include <vector>

namespace pq35 {

/// A stored block: its lines back to back, each ended by a zero byte; no other byte is zero.
using StoredBlock = std::vector<unsigned char>;

inline constexpr int ManualLineCount = 625;
inline constexpr int ManualEmptyLineCount = 217;
inline constexpr std::size_t ManualLongestLine = 66;
inline constexpr std::size_t ManualCharacterCount = 22805;

inline constexpr int TitleLineCount = 16;
/// Lines 1 to 14 hold 66 characters, line 15 holds 56 and line 16 holds 39.
inline constexpr std::size_t titleLineLength(int line) {
  return line <= 14 ? 66 : (line == 15 ? 56 : 39);
}

/// A fresh copy of the scrambled manual (written to files), to be descrambled in place.
StoredBlock storedManualText();
/// A fresh copy of the scrambled title lines (printed on the console).
StoredBlock storedTitleText();

}  // namespace pq35
