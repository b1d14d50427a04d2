/*
 * Keeps the cells row after row in one array, with a cursor that is on the screen between calls.
 * put and echo may push the cursor one step past an edge and rely on advance to wrap, scroll and
 * bring it back, so the next write has a valid cell.
 */
#include "console/screen.h"

#include <algorithm>

namespace pq35 {

Screen::Screen() { cells_.fill(Cell{}); }

void Screen::clear(std::uint8_t attribute) {
  cells_.fill(Cell{' ', attribute});
  cursorColumn_ = 1;
  cursorRow_ = 1;
  ++generation_;
}

bool Screen::moveCursor(int column, int row) {
  if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) {
    return false;
  }
  cursorColumn_ = column;
  cursorRow_ = row;
  ++generation_;
  return true;
}

void Screen::put(std::uint8_t byte, std::uint8_t attribute) {
  switch (byte) {
  case 13:
    cursorColumn_ = 1;
    break;
  case 10:
    ++cursorRow_;
    break;
  case 8:
    if (cursorColumn_ > 1) {
      --cursorColumn_;
    }
    break;
  case 7:
    break;
  default:
    cell(cursorColumn_, cursorRow_) = Cell{byte, attribute};
    ++cursorColumn_;
    break;
  }
  advance(attribute);
}

void Screen::echo(std::uint8_t character, std::uint8_t scrollAttribute) {
  cell(cursorColumn_, cursorRow_).character = character;
  ++cursorColumn_;
  advance(scrollAttribute);
}

// The wrap comes first because it can itself push the cursor below the last row: column 81 of row
// 25 becomes column 1 of row 26, which then scrolls and returns to row 25.
void Screen::advance(std::uint8_t scrollAttribute) {
  if (cursorColumn_ > ScreenColumns) {
    cursorColumn_ = 1;
    ++cursorRow_;
  }
  if (cursorRow_ > ScreenRows) {
    cursorRow_ = ScreenRows;
    scrollUp(scrollAttribute);
  }
  ++generation_;
}

void Screen::scrollUp(std::uint8_t attribute) {
  ++scrolls_;
  // The ranges overlap, but a forward copy is sound because the destination starts before the
  // source.
  std::copy(cells_.begin() + ScreenColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - ScreenColumns, cells_.end(), Cell{' ', attribute});
}

const Cell& Screen::cell(int column, int row) const {
  // Column 80 of row 25 gives 24 * 80 + 79 = 1999, the last cell.
  return cells_[static_cast<std::size_t>((row - 1) * ScreenColumns + (column - 1))];
}

Cell& Screen::cell(int column, int row) {
  return cells_[static_cast<std::size_t>((row - 1) * ScreenColumns + (column - 1))];
}

std::string Screen::rowBytes(int row) const {
  std::string bytes(ScreenColumns, ' ');
  for (int column = 1; column <= ScreenColumns; ++column) {
    bytes[static_cast<std::size_t>(column - 1)] = static_cast<char>(cell(column, row).character);
  }
  return bytes;
}

}  // namespace pq35
