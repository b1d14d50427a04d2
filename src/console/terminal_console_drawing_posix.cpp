// The terminal console's drawing: the screen model's cells drawn through curses in their colours
// and glyphs, only those that changed, the window scrolled where the model scrolled, and the
// note shown in a window too small for the screen.
#include <curses.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "common/code_page_437.h"
#include "console/terminal_console.h"
#include "console/terminal_console_posix.h"
#include "console/terminal_translation.h"

namespace pq35 {
namespace {

// Whether the locale's character set holds `character`, so that the terminal can be sent it.
bool localeHolds(char32_t character) {
  if (character < 128) {
    return character >= 32 && character != 127;
  }
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(bytes, static_cast<wchar_t>(character), &state) !=
         static_cast<std::size_t>(-1);
}

// The box characters, drawn with curses' line graphics where the locale lacks them.
const cchar_t* lineGraphic(std::uint8_t character) {
  switch (character) {
  case BoxTopLeft:
    return WACS_ULCORNER;
  case BoxHorizontal:
    return WACS_HLINE;
  case BoxTopRight:
    return WACS_URCORNER;
  case BoxVertical:
    return WACS_VLINE;
  case BoxBottomLeft:
    return WACS_LLCORNER;
  case BoxBottomRight:
    return WACS_LRCORNER;
  default:
    return nullptr;
  }
}

}  // namespace

std::array<char32_t, 256> glyphsForLocale() {
  std::array<char32_t, 256> glyphs{};
  for (int byte = 0; byte < 256; ++byte) {
    const auto character = static_cast<std::uint8_t>(byte);
    const char32_t glyph = cp437ToUnicode(character);
    glyphs[character] = localeHolds(glyph)                  ? glyph
                        : lineGraphic(character) != nullptr ? ShownAsLineGraphic
                                                            : U'?';
  }
  return glyphs;
}

void TerminalConsole::finish() { showModel(); }

void TerminalConsole::beep() { ::beep(); }

void TerminalConsole::present() {
  // During a long plan no key is read for a while, so a new window size is taken up here.
  if (resizeWatch.resized) {
    fitWindow();
  }
  showModel();
}

void TerminalConsole::showTooSmallNote(int columns, int rows) {
  std::vector<std::string> lines = windowTooSmallNote(columns, rows, columns);
  attrset(A_BOLD);
  for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < rows; ++i) {
    mvaddnstr(static_cast<int>(i), 0, lines[i].c_str(), columns);
  }
  attrset(A_NORMAL);
  move(0, 0);
  refresh();
}

void TerminalConsole::showModel() {
  const Screen& model = screen();
  if (tooSmall_ || (!redrawWhole_ && model.generation() == drawnGeneration_)) {
    return;
  }
  followScroll();
  for (int row = 1; row <= ScreenRows; ++row) {
    bool wholeRow = redrawWhole_ || rowStale_[static_cast<std::size_t>(row - 1)];
    for (int column = 1; column <= ScreenColumns; ++column) {
      const Cell& cell = model.cell(column, row);
      Cell& drawn = drawnCell(column, row);
      if (wholeRow || cell != drawn) {
        drawn = cell;
        drawCell(column, row, cell);
      }
    }
  }
  rowStale_.fill(false);
  move(model.cursorRow() - 1, model.cursorColumn() - 1);
  refresh();
  drawnGeneration_ = model.generation();
  redrawWhole_ = false;
}

// A plan that grows line by line scrolls the model all the time. Scrolling the window too lets
// curses move the rows on the terminal and leaves only the new rows to draw.
void TerminalConsole::followScroll() {
  if (redrawWhole_) {
    return;
  }
  int bestShift = 0;
  int bestMatches = rowsMatchingAt(0);
  // A shift of n rows can match at most the other 25 - n rows.
  for (int shift = 1; ScreenRows - shift > bestMatches; ++shift) {
    int matches = rowsMatchingAt(shift);
    if (matches > bestMatches) {
      bestShift = shift;
      bestMatches = matches;
    }
  }
  if (bestShift == 0) {
    return;
  }
  scrollok(stdscr, TRUE);
  wsetscrreg(stdscr, 0, ScreenRows - 1);
  wscrl(stdscr, bestShift);
  scrollok(stdscr, FALSE);  // else drawing the bottom right cell would scroll the window
  std::copy(drawn_.begin() + bestShift * ScreenColumns, drawn_.end(), drawn_.begin());
  for (int row = ScreenRows - bestShift + 1; row <= ScreenRows; ++row) {
    rowStale_[static_cast<std::size_t>(row - 1)] = true;
  }
}

int TerminalConsole::rowsMatchingAt(int shift) const {
  const Screen& model = screen();
  int matches = 0;
  for (int row = 1; row + shift <= ScreenRows; ++row) {
    int column = 1;
    while (column <= ScreenColumns && model.cell(column, row) == drawnCell(column, row + shift)) {
      ++column;
    }
    matches += column > ScreenColumns ? 1 : 0;
  }
  return matches;
}

Cell& TerminalConsole::drawnCell(int column, int row) {
  return drawn_[static_cast<std::size_t>((row - 1) * ScreenColumns + column - 1)];
}

const Cell& TerminalConsole::drawnCell(int column, int row) const {
  return drawn_[static_cast<std::size_t>((row - 1) * ScreenColumns + column - 1)];
}

void TerminalConsole::drawCell(int column, int row, const Cell& cell) {
  CursesColour colour = cursesColourFor(cell.attribute & 15, session_->colourCount);
  attr_t attributes = colour.bold ? A_BOLD : A_NORMAL;
  short pair = session_->colourCount > 0 ? static_cast<short>(colour.colour + 1) : 0;
  wchar_t text[CCHARW_MAX + 1] = {};
  const char32_t shown = session_->glyphs[cell.character];
  if (shown == ShownAsLineGraphic) {
    // The line graphic's own attribute (the alternate character set, where the terminal draws
    // lines with one) is kept beside the cell's colour.
    attr_t lineAttributes = A_NORMAL;
    short linePair = 0;
    ::getcchar(lineGraphic(cell.character), text, &lineAttributes, &linePair, nullptr);
    attributes |= lineAttributes;
  } else {
    text[0] = static_cast<wchar_t>(shown);
  }
  cchar_t glyph{};
  ::setcchar(&glyph, text, attributes, pair, nullptr);
  // The bottom right cell cannot move the cursor on, so curses reports an error there even
  // though the glyph is drawn.
  mvadd_wch(row - 1, column - 1, &glyph);
}

}  // namespace pq35
