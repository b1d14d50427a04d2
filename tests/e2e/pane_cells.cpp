/*
 * Turns tmux's coloured capture into rows of cells, and those rows into plain text and colour
 * masks that tests compare as strings. parsePane walks the bytes once: a colour sequence changes a
 * running state through applySgr, and a printed character becomes a cell that records that state
 * by way of pcColour. The row functions then read the cells back, with colourLetter naming each
 * recorded colour. Text and masks are trimmed the same way, so that trailing blanks do not count
 * in a comparison.
 */
#include "e2e/pane_cells.h"

#include <sstream>

namespace pq35::testing {
namespace {

// The colour is kept in ANSI order as the codes give it: 0 to 7 plain, 8 to 15 bright, -1 for the
// terminal's default. Bold stays apart, since code 22 can end it while the colour goes on.
struct SgrState {
  int colour = -1;
  bool bold = false;
};

// Applies the parameters of one "ESC [ ... m" sequence.
void applySgr(const std::string& parameters, SgrState& state) {
  std::vector<int> values;
  std::istringstream list(parameters);
  std::string item;
  while (std::getline(list, item, ';')) {
    // An item left empty between semicolons means 0, and std::stoi would throw on it.
    values.push_back(item.empty() ? 0 : std::stoi(item));
  }
  // "ESC [ m" has no parameters at all, so the loop above finds no item; it is a full reset, like
  // 0.
  if (values.empty()) {
    values.push_back(0);
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int value = values[i];
    if (value == 0) {
      state = SgrState{};
    } else if (value == 1) {
      state.bold = true;
    } else if (value == 22) {
      state.bold = false;
    } else if (value >= 30 && value <= 37) {
      state.colour = value - 30;
    } else if (value >= 90 && value <= 97) {
      // Bright colours follow the plain ones: 92 becomes 10, bright green.
      state.colour = value - 90 + 8;
    } else if (value == 39) {
      state.colour = -1;
    } else if (value == 38 && i + 2 < values.size() && values[i + 1] == 5) {
      state.colour = values[i + 2];
      // Steps over the 5 and the colour number, which would otherwise be taken as codes of their
      // own: in 38;5;1 the 1 would turn bold on.
      i += 2;
    }
  }
}

// A colour as a PC attribute: ANSI red and blue swap places, and bold brightens the eight
// base colours the way an eight-colour terminal shows them.
int pcColour(const SgrState& state) {
  // The default and the numbers above 15 have no PC attribute; they pass through unchanged and
  // colourLetter shows them as '?'.
  if (state.colour < 0 || state.colour > 15) {
    return state.colour;
  }
  static const int fromAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // Swapping works on the base colour and the bright half is added back: 96 is held as 14, so 14 %
  // 8 = 6 gives 3, plus 8 is 11, light cyan. Bold 33 is held as 3, gives 6, and bold lifts it to
  // 14, yellow.
  int colour = fromAnsi[state.colour % 8] + (state.colour >= 8 ? 8 : 0);
  if (state.bold && colour < 8) {
    colour += 8;
  }
  return colour;
}

// The number of bytes in a UTF-8 character, told from its first byte. A stray continuation byte
// counts as 1, so the caller still moves on.
std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xF0)
    return 4;
  if (lead >= 0xE0)
    return 3;
  if (lead >= 0xC0)
    return 2;
  return 1;
}

// The glyph of a character drawn in the terminal's line graphics (the VT100 special graphics
// set, which tmux's capture marks by shifting out and back in): the single-line box characters.
std::string lineGraphic(char character) {
  switch (character) {
  case 'l':
    return "\u250c";
  case 'k':
    return "\u2510";
  case 'm':
    return "\u2514";
  case 'j':
    return "\u2518";
  case 'q':
    return "\u2500";
  case 'x':
    return "\u2502";
  case 't':
    return "\u251c";
  case 'u':
    return "\u2524";
  case 'v':
    return "\u2534";
  case 'w':
    return "\u252c";
  case 'n':
    return "\u253c";
  default:
    return std::string(1, character);
  }
}

std::string trimmed(std::string text) {
  // For a text of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

std::vector<PaneRow> parsePane(const std::string& captured) {
  std::vector<PaneRow> rows(1);
  // Declared outside the loop and not reset at a line feed, because a colour set in one row holds
  // in the next until a code changes it.
  SgrState state;
  bool lineGraphics = false;  // shifted out to the line graphics set
  std::size_t at = 0;
  while (at < captured.size()) {
    const char byte = captured[at];
    if (byte == '\x1b' && at + 1 < captured.size() && captured[at + 1] == '[') {
      // The first of these letters ends the sequence; one that ends in anything but 'm' is skipped
      // without a cell.
      const std::size_t end = captured.find_first_of("ABCDEFGHJKSTfmhlsu", at + 2);
      if (end == std::string::npos) {
        break;
      }
      if (captured[end] == 'm') {
        applySgr(captured.substr(at + 2, end - at - 2), state);
      }
      at = end + 1;
    } else if (byte == '\n') {
      rows.emplace_back();
      ++at;
    } else if (byte == '\x0e' || byte == '\x0f') {
      lineGraphics = byte == '\x0e';
      ++at;
    } else if (lineGraphics && static_cast<unsigned char>(byte) < 0x80) {
      // The three vectors grow together, one entry per cell, so one index serves them all.
      rows.back().glyphs.push_back(lineGraphic(byte));
      rows.back().colours.push_back(pcColour(state));
      rows.back().bold.push_back(state.bold);
      ++at;
    } else {
      const std::size_t length = utf8Length(static_cast<unsigned char>(byte));
      rows.back().glyphs.push_back(captured.substr(at, length));
      rows.back().colours.push_back(pcColour(state));
      rows.back().bold.push_back(state.bold);
      at += length;
    }
  }
  // Only the last row is dropped, and only when it has no cell; empty rows further up stay and
  // keep their row numbers.
  if (rows.back().glyphs.empty()) {
    rows.pop_back();  // the capture ends with a line feed
  }
  return rows;
}

std::string rowText(const PaneRow& row) {
  std::string text;
  for (const std::string& glyph : row.glyphs) {
    text += glyph;
  }
  return trimmed(text);
}

char colourLetter(int colour) {
  switch (colour) {
  case 3:
    return 'C';
  case 7:
    return 'l';
  case 10:
    return 'g';
  case 11:
    return 'c';
  case 13:
    return 'm';
  case 14:
    return 'y';
  case 15:
    return 'w';
  default:
    return '?';
  }
}

std::string rowColours(const PaneRow& row) {
  std::string mask;
  for (std::size_t i = 0; i < row.glyphs.size(); ++i) {
    // One letter per cell, however many bytes the glyph has, so a mask can be shorter in bytes
    // than the row's text.
    mask += row.glyphs[i] == " " ? ' ' : colourLetter(row.colours[i]);
  }
  return trimmed(mask);
}

std::string rowsText(const std::vector<PaneRow>& rows, int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) {
    // A row beyond the capture counts as empty, so a short capture still yields last - first + 1
    // lines to compare with a whole screen.
    text += (i < static_cast<int>(rows.size()) ? rowText(rows[static_cast<std::size_t>(i)]) : "") +
            "\n";
  }
  return text;
}

std::string rowsColours(const std::vector<PaneRow>& rows, int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) {
    text +=
        (i < static_cast<int>(rows.size()) ? rowColours(rows[static_cast<std::size_t>(i)]) : "") +
        "\n";
  }
  return text;
}

}  // namespace pq35::testing
