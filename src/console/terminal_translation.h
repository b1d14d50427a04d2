// What the terminal front end translates without needing curses itself: curses key values to PC
// keys, PC colours to curses colours, the note shown in a window that is too small, and the
// terminal types and key sequences it falls back to when TERM names no usable type.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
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

/// Key values from here on are the front end's own, each standing for one PC key:
/// CursesPcKeyBase + code * 256 + scan, for a code below 128. Curses numbers its own keys and
/// those of a terminal description far below it.
inline constexpr int CursesPcKeyBase = 0x4000;

/// The curses key value that stands for a PC key (whose code is below 128).
constexpr int cursesValueFor(KeyPress key) { return CursesPcKeyBase + key.code * 256 + key.scan; }

/// The PC key for a character that curses read (not a key code). Control characters are their
/// own codes except DEL (127), which is Backspace (8); the no-break space is a blank, as it
/// looks; other characters are their code page 437 byte. A character that code page 437 lacks
/// is '?', as it is shown: in a line it is text that no number can be glued to.
KeyPress keyForCharacter(char32_t character);

/// The PC scan code of function key `number` (1 to 12) alone: F1-F10 59-68, F11 133, F12 134.
std::uint8_t functionKeyScan(int number);

/// The PC key for a curses key code: Enter 13, Backspace 8, and for function and cursor keys
/// code 0 with the PC scan code (F1-F10 59-68, F11 133, F12 134, Home 71, Up 72, PgUp 73,
/// Left 75, Right 77, End 79, Down 80, PgDn 81, Ins 82, Del 83); a value of the front end's
/// own (CursesPcKeyBase) is the PC key it stands for. Nothing for any other key code.
std::optional<KeyPress> keyForKeyCode(int keyCode);

/// The modifier keys held down with a key.
struct HeldModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

/// The PC key that a function, cursor or editing key, or Tab, gives with `held`, from the same
/// table as pcKeySequences: `plainScan` names the key by its scan code alone (F1-F10 59-68,
/// F11 133, F12 134, Home 71, Up 72, PgUp 73, Left 75, Right 77, End 79, Down 80, PgDn 81,
/// Ins 82, Del 83, Tab 15). Alt counts before Ctrl and Ctrl before Shift; a cursor or editing
/// key with Shift alone is the key itself; Tab alone is the character 9, with Shift code 0 and
/// scan 15 (Ctrl 148, Alt 165). Nothing for a scan code that is none of these keys.
std::optional<KeyPress> pcKeyWithModifiers(std::uint8_t plainScan, HeldModifiers held);

/// Alt with a letter, a to z in either case: code 0 and the scan code of the letter's key on a
/// PC keyboard, as pcKeySequences gives Escape and the letter. Nothing for any other character.
std::optional<KeyPress> altLetterKey(char32_t letter);

/// Terminal types whose control set every terminal emulator in use speaks, tried in turn when
/// TERM names none that can draw the screen: "ansi" (with colours), then "vt100".
inline constexpr std::array<const char*, 2> FallbackTerminalTypes = {"ansi", "vt100"};

/// Why the terminal type that TERM names cannot draw the screen.
enum class TerminalTypeFault {
  Unset,              ///< TERM is not set, or empty
  Unknown,            ///< no terminal description of that name is installed
  CannotPlaceCursor,  ///< the type cannot move the cursor ("dumb", say)
};

/// The line for standard error (without its line end) that says which terminal type is drawn
/// for in place of `term`, and why.
std::string fallbackTerminalNote(TerminalTypeFault fault, const std::string& term,
                                 const std::string& fallback);

/// The line for standard error when no terminal type at all can draw the screen.
std::string noTerminalTypeNote();

/// A key sequence a terminal sends, and the curses key value it stands for.
struct KeySequence {
  const char* bytes;
  int keyCode;
};

/// What today's terminal emulators (xterm, VTE, tmux, screen, rxvt, the Linux console) send
/// for the function, cursor and editing keys. A terminal description lists only one family's
/// keys (xterm-256color's Home is "ESC O H", tmux sends "ESC [ 1 ~"), and the fallback types'
/// are older still, so these are taught to curses whatever the type, wherever its own
/// description lists nothing for the same bytes.
std::span<const KeySequence> emulatorKeySequences();

/// A key sequence a terminal sends, and the PC key it gives.
struct PcKeySequence {
  std::string bytes;
  KeyPress key;
};

/// What today's emulators send for keys that a PC gives as one key and that terminal
/// descriptions list seldom or as keys without a PC meaning: function and cursor keys with
/// Shift, Ctrl or Alt (xterm's "ESC [ 1 ; m A" and "ESC [ n ; m ~" forms, rxvt's "ESC [ a",
/// "ESC O a", "ESC [ n ^", "ESC [ n $", "ESC [ n @"), Shift-Tab, Alt with a letter (Escape and
/// the letter) and the keypad in application mode ("ESC O p" to "ESC O y", and the point and
/// operators). Each gives its PC key: a modified key is code 0 with the PC's scan code for it
/// (Alt before Ctrl before Shift where several are held), Alt with a letter code 0 with the
/// letter's scan code, a keypad key the character printed on it. Alt-Shift-O is left out: its
/// bytes begin every "ESC O" sequence.
std::vector<PcKeySequence> pcKeySequences();

/// How one PC foreground colour (0-15) is shown: a curses colour number and whether it is bold.
struct CursesColour {
  short colour = 0;
  bool bold = false;
  bool operator==(const CursesColour&) const = default;
};

/// Whether the environment asks for text without colours: NO_COLOR is set and not empty. The
/// screens are then drawn as on a terminal without colours (the bright colours as bold or
/// bright text); the screen model keeps its colours all the same.
bool environmentRefusesColour();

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
