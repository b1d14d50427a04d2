// What a terminal window shows, cell by cell: the text of each row and the colour of each
// character, read back from tmux's coloured capture.
#pragma once

#include <string>
#include <vector>

namespace pq35::testing {

/// One row of the window: its characters (UTF-8, one string per cell) and their foreground
/// colours as PC attribute numbers (bright colours 8 to 15; -1 for the terminal's default).
struct PaneRow {
  std::vector<std::string> glyphs;
  std::vector<int> colours;
  std::vector<bool> bold;  ///< drawn bold (bright, where a terminal has no bright colours)
};

/// Reads `capture-pane -p -e` output: SGR colour codes are followed across cells and rows, as
/// tmux writes only the changes, and characters drawn in the line graphics set (between shift
/// out and shift in) are the box characters they show.
std::vector<PaneRow> parsePane(const std::string& captured);

/// The row's text without trailing blanks.
std::string rowText(const PaneRow& row);

/// One letter per cell naming its colour, blanks as ' ', trailing blanks trimmed: 'C' cyan,
/// 'g' light green, 'c' light cyan, 'm' light magenta, 'y' yellow, 'w' white, 'l' light grey,
/// '?' any other. The blanks' colour is left out, since a cleared cell shows none.
std::string rowColours(const PaneRow& row);

/// The mask letter of one attribute, as rowColours writes it.
char colourLetter(int colour);

/// The texts (or colour masks) of rows `first` to `last` (0-based), each ended by '\n'.
std::string rowsText(const std::vector<PaneRow>& rows, int first, int last);
std::string rowsColours(const std::vector<PaneRow>& rows, int first, int last);

}  // namespace pq35::testing
