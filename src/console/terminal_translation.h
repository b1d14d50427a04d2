// What the terminal front end translates without needing curses itself: curses key values to PC
// keys, PC colours to curses colours, and the note shown in a window that is too small.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"

namespace pq35 {

/// The curses key values that the front end translates. They are curses' own numbers, repeated
/// here so the translation can be tested without curses; the front end checks them at compile
/// time against the curses header.
inline constexpr int CursesKeyDown = 0402;
inline constexpr int CursesKeyUp = 0403;
inline constexpr int CursesKeyLeft = 0404;
inline constexpr int CursesKeyRight = 0405;
inline constexpr int CursesKeyHome = 0406;
inline constexpr int CursesKeyBackspace = 0407;
inline constexpr int CursesKeyF0 = 0410;  ///< function key n is CursesKeyF0 + n
inline constexpr int CursesKeyDelete = 0512;
inline constexpr int CursesKeyInsert = 0513;
inline constexpr int CursesKeyPageDown = 0522;
inline constexpr int CursesKeyPageUp = 0523;
inline constexpr int CursesKeyEnter = 0527;
inline constexpr int CursesKeyPadUpperLeft = 0534;
inline constexpr int CursesKeyPadUpperRight = 0535;
inline constexpr int CursesKeyPadLowerLeft = 0537;
inline constexpr int CursesKeyPadLowerRight = 0540;
inline constexpr int CursesKeyEnd = 0550;
inline constexpr int CursesKeyFind = 0552;    ///< what some terminals call Home
inline constexpr int CursesKeySelect = 0601;  ///< what some terminals call End

/// The PC key for a character that curses read (not a key code). Control characters are their
/// own codes except DEL (127), which is Backspace (8); other characters are their code page 437
/// byte. Nothing for a character that code page 437 lacks: such a key is ignored.
std::optional<KeyPress> keyForCharacter(char32_t character);

/// The PC key for a curses key code: Enter 13, Backspace 8, and for function and cursor keys
/// code 0 with the PC scan code (F1-F10 59-68, F11 133, F12 134, Home 71, Up 72, PgUp 73,
/// Left 75, Right 77, End 79, Down 80, PgDn 81, Ins 82, Del 83). Nothing for any other key code.
std::optional<KeyPress> keyForKeyCode(int keyCode);

/// How one PC foreground colour (0-15) is shown: a curses colour number and whether it is bold.
struct CursesColour {
  short colour = 0;
  bool bold = false;
  bool operator==(const CursesColour&) const = default;
};

/// The curses colour for a PC colour. PC numbers blue and red, cyan and brown the other way round
/// from curses. With 16 colours or more the bright colours 8-15 are curses 8-15; with fewer they
/// are the bold form of colours 0-7.
CursesColour cursesColourFor(std::uint8_t pcColour, int colourCount);

/// The note for a window smaller than the screen, broken into lines of at most `width`
/// characters at spaces. A size ("80 x 25") stays on one line where it fits, and a number is
/// never broken: one longer than `width` stands alone on its line. Other words longer than
/// `width` are cut.
std::vector<std::string> windowTooSmallNote(int columns, int rows, int width);

}  // namespace pq35
