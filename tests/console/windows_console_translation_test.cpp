// The Windows console front end's translations: console key events to PC keys and model cells to
// console cells.
#include "console/windows_console_translation.h"

#include <gtest/gtest.h>

namespace pq35 {
namespace {

// One row of a key table: `name` only labels a failure, and `event` goes through
// keyForConsoleEvent. A KeyPress holds a character code and then a scan code; in these tables one
// of the two is 0, so a key without a character is told from a typed one by its leading 0.
struct KeyCase {
  const char* name;
  ConsoleKeyEvent event;
  // Empty means the event gives no key at all, which is not the same as KeyPress{0, n}, a real key
  // without a character.
  std::optional<KeyPress> expected;
};

// Builds a key press with no modifier state. The character defaults to 0, as for function and
// cursor keys, so those rows need only the virtual key.
ConsoleKeyEvent down(std::uint16_t virtualKey, char16_t character = 0) {
  return {true, virtualKey, character};
}

// The character, not the virtual key, decides most rows: a virtual key of 0 still gives the box
// line's byte 196. Backspace is the exception, since character 127 still comes out as 8. The two
// halves of a surrogate pair arrive as two events, and only the first gives '?', so one typed
// character stays one key.
TEST(WindowsConsoleTranslationTest, CharactersBecomeTheirPcCodes) {
  const KeyCase cases[] = {
      {"Enter", down(0x0D, u'\r'), KeyPress{13, 0}},
      {"Escape", down(0x1B, 27), KeyPress{27, 0}},
      {"Backspace", down(0x08, 8), KeyPress{8, 0}},
      {"Ctrl+Backspace gives DEL, Backspace", down(0x08, 127), KeyPress{8, 0}},
      {"Tab", down(0x09, 9), KeyPress{9, 0}},
      {"Ctrl-D", down('D', 4), KeyPress{4, 0}},
      {"Ctrl-Z", down('Z', 26), KeyPress{26, 0}},
      {"digit", down('7', u'7'), KeyPress{'7', 0}},
      {"letter", down('A', u'a'), KeyPress{'a', 0}},
      {"u umlaut", down(0xBA, u'\u00fc'), KeyPress{0x81, 0}},
      {"box horizontal", down(0, u'\u2500'), KeyPress{196, 0}},
      {"no PC byte: euro sign, shown as '?'", down('E', u'\u20ac'), KeyPress{'?', 0}},
      {"no-break space is a blank", down(0, u'\u00a0'), KeyPress{' ', 0}},
      {"first half of a surrogate pair stands for the character", down(0, u'\xd83d'),
       KeyPress{'?', 0}},
      {"second half of a surrogate pair", down(0, u'\xde00'), std::nullopt},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares the optional as a whole: whether there is a key, then both of its codes. EXPECT
    // rather than ASSERT lets the remaining rows run after a mismatch.
    EXPECT_EQ(keyForConsoleEvent(c.event), c.expected);
  }
}

// F1 to F10 run on from 59, so F5 is 59 + 4 = 63 and F10 is 59 + 9 = 68. F11 and F12 leave that
// run: the same sum would give 69 for F11, but it must be 133. F13 marks the end of the range, and
// a modifier pressed alone must not count as a key.
TEST(WindowsConsoleTranslationTest, FunctionAndCursorKeysGiveZeroAndTheLinuxScanCodes) {
  const KeyCase cases[] = {
      {"F1", down(VirtualKeyF1), KeyPress{0, 59}},
      {"F5", down(VirtualKeyF1 + 4), KeyPress{0, 63}},
      {"F10", down(VirtualKeyF1 + 9), KeyPress{0, 68}},
      {"F11", down(VirtualKeyF1 + 10), KeyPress{0, 133}},
      {"F12", down(VirtualKeyF1 + 11), KeyPress{0, 134}},
      {"Home", down(VirtualKeyHome), KeyPress{0, 71}},
      {"Up", down(VirtualKeyUp), KeyPress{0, 72}},
      {"PgUp", down(VirtualKeyPageUp), KeyPress{0, 73}},
      {"Left", down(VirtualKeyLeft), KeyPress{0, 75}},
      {"Right", down(VirtualKeyRight), KeyPress{0, 77}},
      {"End", down(VirtualKeyEnd), KeyPress{0, 79}},
      {"Down", down(VirtualKeyDown), KeyPress{0, 80}},
      {"PgDn", down(VirtualKeyPageDown), KeyPress{0, 81}},
      {"Ins", down(VirtualKeyInsert), KeyPress{0, 82}},
      {"Del", down(VirtualKeyDelete), KeyPress{0, 83}},
      {"F13: no PC key", down(VirtualKeyF1 + 12), std::nullopt},
      {"Shift alone", down(0x10), std::nullopt},
      {"Ctrl alone", down(0x11), std::nullopt},
      {"Alt alone", down(VirtualKeyAlt), std::nullopt},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keyForConsoleEvent(c.event), c.expected);
  }
}

// Each modifier has its own block of scan codes: F1 is 59 plain and 84 with Shift, and Up is 72
// plain, 141 with Ctrl and 152 with Alt. Where Ctrl and Alt are both down and there is no
// character, Alt's code wins. Shift changes Tab and the function keys but leaves Up as it is, and
// a bit that is no modifier, such as 0x20, changes nothing.
TEST(WindowsConsoleTranslationTest, KeysWithModifiersGiveThePcKeysOfATerminal) {
  // Like down(), with the modifier bits as the event's fourth member.
  auto held = [](std::uint16_t virtualKey, char16_t character, std::uint32_t state) {
    return ConsoleKeyEvent{true, virtualKey, character, state};
  };
  // Windows reports AltGr as right Alt together with left Ctrl. Rows using it carry a character
  // and expect that character, so AltGr-q gives '@' and not the scan code 16 of Alt-Q. Ctrl-Alt-a
  // carries no character and so falls back to Alt's scan code, 30.
  constexpr std::uint32_t AltGr = RightAltPressed | LeftCtrlPressed;
  const KeyCase cases[] = {
      {"Shift-Tab", held(VirtualKeyTab, 9, ShiftPressed), KeyPress{0, 15}},
      {"Ctrl-Tab", held(VirtualKeyTab, 0, LeftCtrlPressed), KeyPress{0, 148}},
      {"Alt-Tab", held(VirtualKeyTab, 9, LeftAltPressed), KeyPress{0, 165}},
      {"Tab with Num Lock's bit alone is Tab", held(VirtualKeyTab, 9, 0x20), KeyPress{9, 0}},
      {"Shift-F1", held(VirtualKeyF1, 0, ShiftPressed), KeyPress{0, 84}},
      {"Ctrl-F5", held(VirtualKeyF1 + 4, 0, RightCtrlPressed), KeyPress{0, 98}},
      {"Alt-F4", held(VirtualKeyF1 + 3, 0, LeftAltPressed), KeyPress{0, 107}},
      {"Alt-F12", held(VirtualKeyF1 + 11, 0, RightAltPressed), KeyPress{0, 140}},
      {"Shift-F11", held(VirtualKeyF1 + 10, 0, ShiftPressed), KeyPress{0, 135}},
      {"Ctrl-Up", held(VirtualKeyUp, 0, LeftCtrlPressed), KeyPress{0, 141}},
      {"Alt-Up", held(VirtualKeyUp, 0, LeftAltPressed), KeyPress{0, 152}},
      {"Shift-Up is Up", held(VirtualKeyUp, 0, ShiftPressed), KeyPress{0, 72}},
      {"Ctrl-Alt-Left: Alt counts first", held(VirtualKeyLeft, 0, LeftCtrlPressed | LeftAltPressed),
       KeyPress{0, 155}},
      {"Ctrl-Home", held(VirtualKeyHome, 0, LeftCtrlPressed), KeyPress{0, 119}},
      {"Ctrl-PgDn", held(VirtualKeyPageDown, 0, LeftCtrlPressed), KeyPress{0, 118}},
      {"Alt-Del", held(VirtualKeyDelete, 0, LeftAltPressed), KeyPress{0, 163}},
      {"Alt-x", held('X', u'x', LeftAltPressed), KeyPress{0, 45}},
      {"Alt-Shift-Q", held('Q', u'Q', LeftAltPressed | ShiftPressed), KeyPress{0, 16}},
      {"Alt-m without a character", held('M', 0, RightAltPressed), KeyPress{0, 50}},
      {"Alt-O is Alt-O here", held('O', u'o', LeftAltPressed), KeyPress{0, 24}},
      {"Ctrl-Alt-a without a character", held('A', 0, LeftCtrlPressed | LeftAltPressed),
       KeyPress{0, 30}},
      {"AltGr-q types its character", held('Q', u'@', AltGr), KeyPress{'@', 0}},
      {"AltGr-e types the euro sign, shown as '?'", held('E', u'\u20ac', AltGr), KeyPress{'?', 0}},
      {"Alt with a digit is the digit", held('1', u'1', LeftAltPressed), KeyPress{'1', 0}},
      {"Alt-Escape is Escape", held(0x1B, 27, LeftAltPressed), KeyPress{27, 0}},
      {"Shift with a letter is the capital", held('A', u'A', ShiftPressed), KeyPress{'A', 0}},
      {"Ctrl with a letter is its control code", held('D', 4, LeftCtrlPressed), KeyPress{4, 0}},
      {"Alt held alone", held(VirtualKeyAlt, 0, LeftAltPressed), std::nullopt},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keyForConsoleEvent(c.event), c.expected);
  }
}

// A release normally gives nothing, or every key would count twice. The exception is the release
// of Alt carrying a character, which is how the console delivers one composed on the keypad: 1 3 0
// arrives as U+00E9 and becomes byte 0x82, which is 130 again.
TEST(WindowsConsoleTranslationTest, ReleasesGiveNothingButTheCharacterAltComposed) {
  const KeyCase cases[] = {
      {"letter released", {false, 'A', u'a'}, std::nullopt},
      {"F1 released", {false, VirtualKeyF1, 0}, std::nullopt},
      {"Alt released alone", {false, VirtualKeyAlt, 0}, std::nullopt},
      {"Alt released after keypad 1 3 0", {false, VirtualKeyAlt, u'\u00e9'}, KeyPress{0x82, 0}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keyForConsoleEvent(c.event), c.expected);
  }
}

// The attribute passes through unchanged, background bits included, while the byte is looked up as
// a code page 437 glyph. Byte 0 has to become a blank. Byte 255 becomes U+00A0, although a typed
// U+00A0 becomes an ordinary blank, so the two directions are not inverses.
TEST(WindowsConsoleTranslationTest, CellsKeepTheirAttributeAndShowTheirUnicodeGlyph) {
  struct CellCase {
    const char* name;
    Cell cell;
    ConsoleCell expected;
  };
  // The expected attributes are mostly written as numbers, which also pins the values of the named
  // colours.
  const CellCase cases[] = {
      {"blank in light grey", {' ', LightGrey}, {u' ', 7}},
      {"byte 0 as a blank", {0, Cyan}, {u' ', 3}},
      {"letter in yellow", {'A', Yellow}, {u'A', 14}},
      {"box corner in cyan", {BoxTopLeft, Cyan}, {u'\u250c', 3}},
      {"box vertical in light magenta", {BoxVertical, LightMagenta}, {u'\u2502', 13}},
      {"blue stays blue (1), red stays red (4)", {'b', 1}, {u'b', 1}},
      {"red", {'r', 4}, {u'r', 4}},
      {"a background in the high bits", {'x', 0x1E}, {u'x', 0x1E}},
      {"byte 255, the no-break space", {255, White}, {u'\u00a0', 15}},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(consoleCellFor(c.cell), c.expected);
  }
}

// Without colours (NO_COLOR) a cell is drawn as on a terminal without them: light grey, and
// white where its colour is bright; the glyph stays.
TEST(WindowsConsoleTranslationTest, CellsWithoutColoursAreLightGreyOrWhiteWhereBright) {
  struct CellCase {
    const char* name;
    Cell cell;
    ConsoleCell expected;
  };
  // Only bit 8 of the attribute matters. 0x1E has the low digit 14, which contains 8, so it turns
  // White; 0x13 has the low digit 3, which does not, so it turns LightGrey. The high digit, the
  // background, is lost in both.
  const CellCase cases[] = {
      {"cyan, the frame's colour", {BoxTopLeft, Cyan}, {u'\u250c', LightGrey}},
      {"light grey", {'a', LightGrey}, {u'a', LightGrey}},
      {"yellow", {'A', Yellow}, {u'A', White}},
      {"light green", {'g', LightGreen}, {u'g', White}},
      {"white", {'w', White}, {u'w', White}},
      {"a background is dropped", {'x', 0x1E}, {u'x', White}},
      {"a dim colour on a background", {'y', 0x13}, {u'y', LightGrey}},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(monochromeConsoleCellFor(c.cell), c.expected);
  }
  Screen screen;
  screen.clear(LightGrey);
  screen.put('R', Yellow);
  screen.put('C', Cyan);
  // Passing false asks for the version without colours; the call below leaves the argument out and
  // gets Yellow from the same screen, so colour is the default and the conversion leaves the model
  // alone.
  auto cells = consoleCellsFor(screen, false);
  EXPECT_EQ(cells[0], (ConsoleCell{u'R', White}));
  EXPECT_EQ(cells[1], (ConsoleCell{u'C', LightGrey}));
  EXPECT_EQ(consoleCellsFor(screen)[0], (ConsoleCell{u'R', Yellow}));
}

// Cells come as one flat run, row after row with no gap, so column c of row r, both counted from
// 1, is at (r - 1) * 80 + c - 1.
TEST(WindowsConsoleTranslationTest, WholeModelComesRowByRow) {
  Screen screen;
  screen.clear(LightGrey);
  // The column comes first and both count from 1, so this is index 79.
  screen.moveCursor(80, 1);
  screen.put('R', Yellow);  // last cell of row 1; the cursor wraps to row 2
  screen.put('S', White);   // first cell of row 2
  auto cells = consoleCellsFor(screen);
  EXPECT_EQ(cells[79], (ConsoleCell{u'R', Yellow}));
  EXPECT_EQ(cells[80], (ConsoleCell{u'S', White}));
  // The cell after the last one written still holds the blank that clear() put there.
  EXPECT_EQ(cells[81], (ConsoleCell{u' ', LightGrey}));
}

}  // namespace
}  // namespace pq35
