// The in-memory text screen: 80 x 25 cells of a code page 437 character and a colour attribute,
// with a cursor. Every console behaviour is defined on this model; front ends only show it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pq35 {

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;

/// Colour attributes: foreground in the low four bits, black background.
inline constexpr std::uint8_t LightGrey = 7;
inline constexpr std::uint8_t Cyan = 3;
inline constexpr std::uint8_t LightGreen = 10;
inline constexpr std::uint8_t LightCyan = 11;
inline constexpr std::uint8_t LightMagenta = 13;
inline constexpr std::uint8_t Yellow = 14;
inline constexpr std::uint8_t White = 15;

/// Single-line box characters of code page 437.
inline constexpr std::uint8_t BoxTopLeft = 218;
inline constexpr std::uint8_t BoxHorizontal = 196;
inline constexpr std::uint8_t BoxTopRight = 191;
inline constexpr std::uint8_t BoxVertical = 179;
inline constexpr std::uint8_t BoxBottomLeft = 192;
inline constexpr std::uint8_t BoxBottomRight = 217;

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = LightGrey;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  Screen();

  /// Blanks every cell in `attribute` and puts the cursor at column 1, row 1.
  void clear(std::uint8_t attribute);

  /// Moves the cursor to a 1-based position; a position off the screen is ignored.
  /// Returns whether the cursor moved.
  bool moveCursor(int column, int row);

  /// Writes one byte of output at the cursor in `attribute`: 13 returns to column 1, 10 goes
  /// down a row, 8 goes left (not past column 1), 7 changes nothing (the caller beeps), any other
  /// byte is a glyph. The cursor then wraps past column 80 and the screen scrolls below row 25,
  /// the new row blank in `attribute`.
  void put(std::uint8_t byte, std::uint8_t attribute);

  /// Writes a glyph at the cursor keeping the cell's own attribute, as the line input's echo does;
  /// wraps and scrolls like put (a scrolled-in row takes `scrollAttribute`).
  void echo(std::uint8_t character, std::uint8_t scrollAttribute);

  /// The cell at a 1-based position; the position must be on the screen.
  const Cell& cell(int column, int row) const;
  Cell& cell(int column, int row);

  int cursorColumn() const { return cursorColumn_; }
  int cursorRow() const { return cursorRow_; }

  /// The characters of one row as code page 437 bytes (80 of them).
  std::string rowBytes(int row) const;

  /// How often the screen has scrolled up a row since it was made.
  std::uint64_t scrolls() const { return scrolls_; }

  /// Counts every change of the cells or the cursor, so a front end can tell when to redraw.
  std::uint64_t generation() const { return generation_; }

 private:
  void advance(std::uint8_t scrollAttribute);
  void scrollUp(std::uint8_t attribute);

  std::array<Cell, ScreenColumns * ScreenRows> cells_;
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  std::uint64_t generation_ = 0;
  std::uint64_t scrolls_ = 0;
};

}  // namespace pq35
