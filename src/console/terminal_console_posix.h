// What the terminal console's source files share (terminal_console_posix.cpp starts and ends the
// session and follows the window's size, terminal_console_keys_posix.cpp reads the keys,
// terminal_console_drawing_posix.cpp draws the screen): the session's state, the terminal's
// line editing characters, and the record the SIGWINCH handler keeps.
#pragma once

#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <csignal>

#include "console/terminal_console.h"

namespace pq35 {

// The terminal's own line editing characters, from its settings.
struct EditingCharacters {
  cc_t erase = _POSIX_VDISABLE;
  cc_t wordErase = _POSIX_VDISABLE;
  cc_t kill = _POSIX_VDISABLE;
  cc_t endOfFile = _POSIX_VDISABLE;
};

/// Keys one at a time without echo, as the PC keyboard gives them. Returns the terminal's own
/// line editing characters, which the line input goes on honouring.
EditingCharacters setUpKeyboard();

// What the SIGWINCH handler shares with the drawing and the key reading. A signal handler can
// reach nothing else, so this one record is shared by the terminal console's files (it lives in
// terminal_console_posix.cpp); it is filled before the handler is installed.
struct ResizeWatch {
  struct sigaction previous {};            // curses' own SIGWINCH handler, given back at the end
  volatile std::sig_atomic_t resized = 0;  // the window changed size since the last look
};
extern ResizeWatch resizeWatch;

// Stands in `Session::glyphs` for a box character that the locale's character set lacks.
inline constexpr char32_t ShownAsLineGraphic = 0;

/// What each code page 437 byte is drawn as in the current locale (see `Session::glyphs`).
std::array<char32_t, 256> glyphsForLocale();

struct TerminalConsole::Session {
  SCREEN* curses = nullptr;
  int colourCount = 0;  // 16 or 8 usable foreground colours, 0 without colour
  // What each code page 437 byte is drawn as: its glyph where the locale's character set holds
  // it, else '?' (ShownAsLineGraphic: a box character drawn with the terminal's line graphics).
  std::array<char32_t, 256> glyphs{};
  bool singleByteCharacters = false;  // every byte typed is a character of its own
  EditingCharacters editing;
  bool restored = false;
};

}  // namespace pq35
