// What the Windows console front end translates without needing the Win32 headers: console key
// events to PC keys and the screen model's cells to console cells.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "console/console.h"

namespace pq35 {

/// The Win32 virtual-key codes that the front end translates. They are Windows' own numbers,
/// repeated here so the translation can be tested anywhere; the front end checks them at compile
/// time against the Windows headers.
inline constexpr std::uint16_t VirtualKeyPageUp = 0x21;
inline constexpr std::uint16_t VirtualKeyPageDown = 0x22;
inline constexpr std::uint16_t VirtualKeyEnd = 0x23;
inline constexpr std::uint16_t VirtualKeyHome = 0x24;
inline constexpr std::uint16_t VirtualKeyLeft = 0x25;
inline constexpr std::uint16_t VirtualKeyUp = 0x26;
inline constexpr std::uint16_t VirtualKeyRight = 0x27;
inline constexpr std::uint16_t VirtualKeyDown = 0x28;
inline constexpr std::uint16_t VirtualKeyInsert = 0x2D;
inline constexpr std::uint16_t VirtualKeyDelete = 0x2E;
inline constexpr std::uint16_t VirtualKeyF1 = 0x70;  ///< function key n is VirtualKeyF1 + n - 1
inline constexpr std::uint16_t VirtualKeyAlt = 0x12;
inline constexpr std::uint16_t VirtualKeyTab = 0x09;
inline constexpr std::uint16_t VirtualKeyA = 0x41;  ///< the letters are 'A' to 'Z'

/// The bits of a key event's modifier state (dwControlKeyState) that the front end reads.
inline constexpr std::uint32_t RightAltPressed = 0x0001;
inline constexpr std::uint32_t LeftAltPressed = 0x0002;
inline constexpr std::uint32_t RightCtrlPressed = 0x0004;
inline constexpr std::uint32_t LeftCtrlPressed = 0x0008;
inline constexpr std::uint32_t ShiftPressed = 0x0010;

/// One key event as ReadConsoleInputW reports it (the fields of KEY_EVENT_RECORD that matter).
struct ConsoleKeyEvent {
  bool keyDown = true;
  std::uint16_t virtualKey = 0;
  char16_t character = 0;             ///< the UTF-16 unit the key types, 0 for none
  std::uint32_t controlKeyState = 0;  ///< the modifier keys held (ShiftPressed, ...)
};

/// The PC key for a console key event: a character as keyForCharacter gives it (Enter 13,
/// Backspace 8, Ctrl+letters 1-26, other characters their code page 437 byte); for function and
/// cursor keys code 0 with the same PC scan codes as the terminal front end (F1-F10 59-68,
/// F11 133, F12 134, Home 71, Up 72, PgUp 73, Left 75, Right 77, End 79, Down 80, PgDn 81,
/// Ins 82, Del 83). With Shift, Ctrl or Alt held, Tab, the function and cursor keys give the
/// PC keys of pcKeyWithModifiers (Shift-Tab code 0 and scan 15, Shift-F1 84, Ctrl-Up 141, ...)
/// and Alt with a letter code 0 and the letter's scan code (altLetterKey), as on a terminal.
/// A character typed with Ctrl and Alt both held (AltGr) is that character. Nothing for a key
/// release (except the character that Alt and the keypad compose, which comes with the release
/// of Alt), for shift keys alone, or for any other key.
std::optional<KeyPress> keyForConsoleEvent(const ConsoleKeyEvent& event);

/// One cell as the console holds it: a UTF-16 character and a console attribute.
struct ConsoleCell {
  char16_t character = u' ';
  std::uint16_t attribute = 0;
  bool operator==(const ConsoleCell&) const = default;
};

/// The console cell for a cell of the model: the code page 437 glyph as its Unicode character
/// (byte 0 as a blank) and the attribute byte as it is, since the console's attribute bits are
/// the PC's (blue 1, green 2, red 4, bright 8, background in the high four bits).
ConsoleCell consoleCellFor(const Cell& cell);

/// The console cell for a cell of the model without colours, as where the environment asks for
/// none (NO_COLOR): the glyph, in light grey, or in white where the cell's colour is bright, all
/// on black.
ConsoleCell monochromeConsoleCellFor(const Cell& cell);

/// The whole model as console cells, row by row, as WriteConsoleOutputW takes them; without
/// colours when `colours` is false.
std::array<ConsoleCell, ScreenColumns * ScreenRows> consoleCellsFor(const Screen& screen,
                                                                    bool colours = true);

}  // namespace pq35
