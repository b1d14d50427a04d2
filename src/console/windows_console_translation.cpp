#include "console/windows_console_translation.h"

#include "common/code_page_437.h"
#include "console/terminal_translation.h"

namespace pq35 {
namespace {

struct ScanCode {
  std::uint16_t virtualKey;
  std::uint8_t scan;
};

constexpr std::array<ScanCode, 10> CursorKeys = {{
    {VirtualKeyHome, 71},
    {VirtualKeyUp, 72},
    {VirtualKeyPageUp, 73},
    {VirtualKeyLeft, 75},
    {VirtualKeyRight, 77},
    {VirtualKeyEnd, 79},
    {VirtualKeyDown, 80},
    {VirtualKeyPageDown, 81},
    {VirtualKeyInsert, 82},
    {VirtualKeyDelete, 83},
}};

std::optional<KeyPress> keyWithoutCharacter(std::uint16_t virtualKey) {
  if (virtualKey >= VirtualKeyF1 && virtualKey < VirtualKeyF1 + 10) {
    return KeyPress{0, static_cast<std::uint8_t>(59 + virtualKey - VirtualKeyF1)};
  }
  if (virtualKey == VirtualKeyF1 + 10) {
    return KeyPress{0, 133};
  }
  if (virtualKey == VirtualKeyF1 + 11) {
    return KeyPress{0, 134};
  }
  for (const ScanCode& key : CursorKeys) {
    if (key.virtualKey == virtualKey) {
      return KeyPress{0, key.scan};
    }
  }
  return std::nullopt;
}

bool isSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
bool isFirstSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

std::optional<KeyPress> keyForConsoleEvent(const ConsoleKeyEvent& event) {
  if (!event.keyDown) {
    // Alt held while digits are typed on the keypad composes a character, given on Alt's release.
    if (event.virtualKey == VirtualKeyAlt && event.character != 0 &&
        !isSurrogate(event.character)) {
      return keyForCharacter(event.character);
    }
    return std::nullopt;
  }
  if (event.character == 0) {
    return keyWithoutCharacter(event.virtualKey);
  }
  // Code page 437 holds nothing outside the basic plane: such a character comes as two halves
  // and stands as one '?', for its first half.
  if (isSurrogate(event.character)) {
    return isFirstSurrogate(event.character) ? std::optional<KeyPress>(KeyPress{'?', 0})
                                             : std::nullopt;
  }
  return keyForCharacter(event.character);
}

ConsoleCell consoleCellFor(const Cell& cell) {
  return ConsoleCell{static_cast<char16_t>(cp437ToUnicode(cell.character)), cell.attribute};
}

ConsoleCell monochromeConsoleCellFor(const Cell& cell) {
  ConsoleCell shown = consoleCellFor(cell);
  shown.attribute = (cell.attribute & 8) != 0 ? White : LightGrey;
  return shown;
}

std::array<ConsoleCell, ScreenColumns * ScreenRows> consoleCellsFor(const Screen& screen,
                                                                    bool colours) {
  std::array<ConsoleCell, ScreenColumns * ScreenRows> cells{};
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      cells[static_cast<std::size_t>((row - 1) * ScreenColumns + column - 1)] =
          colours ? consoleCellFor(screen.cell(column, row))
                  : monochromeConsoleCellFor(screen.cell(column, row));
    }
  }
  return cells;
}

}  // namespace pq35
