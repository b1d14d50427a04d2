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

// The PC scan code of a function or cursor key alone, 0 for any other key.
std::uint8_t functionOrCursorScan(std::uint16_t virtualKey) {
  if (virtualKey >= VirtualKeyF1 && virtualKey < VirtualKeyF1 + 12) {
    return functionKeyScan(virtualKey - VirtualKeyF1 + 1);
  }
  for (const ScanCode& key : CursorKeys) {
    if (key.virtualKey == virtualKey) {
      return key.scan;
    }
  }
  return 0;
}

HeldModifiers heldModifiers(std::uint32_t state) {
  return HeldModifiers{(state & ShiftPressed) != 0,
                       (state & (LeftCtrlPressed | RightCtrlPressed)) != 0,
                       (state & (LeftAltPressed | RightAltPressed)) != 0};
}

// Tab, a function or cursor key, or Alt with a letter, as the modifiers held make it; nothing
// for a key that they leave to its character.
std::optional<KeyPress> modifiedKey(const ConsoleKeyEvent& event) {
  const HeldModifiers held = heldModifiers(event.controlKeyState);
  if (std::uint8_t scan = functionOrCursorScan(event.virtualKey); scan != 0) {
    return pcKeyWithModifiers(scan, held);
  }
  if (event.virtualKey == VirtualKeyTab && (held.shift || held.ctrl || held.alt)) {
    return pcKeyWithModifiers(15, held);
  }
  // AltGr is Ctrl and Alt held together: the character it types is that character.
  const bool altGrCharacter = held.ctrl && event.character != 0;
  if (held.alt && !altGrCharacter && event.virtualKey >= VirtualKeyA &&
      event.virtualKey < VirtualKeyA + 26) {
    return altLetterKey(static_cast<char32_t>('a' + (event.virtualKey - VirtualKeyA)));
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
  if (std::optional<KeyPress> key = modifiedKey(event)) {
    return key;
  }
  if (event.character == 0) {
    return std::nullopt;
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
