// The terminal front end's translations: curses keys to PC keys, PC colours to curses colours,
// and the note for a window that is too small.
#include "console/terminal_translation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

namespace pq35 {
namespace {

// Serves two tables. In the character table every row expects a key, in the key code table
// std::nullopt marks a code that has no PC key.
struct KeyCase {
  const char* name;
  // A Unicode code point where the row goes to keyForCharacter, a curses key code where it goes to
  // keyForKeyCode. The two ranges overlap, so a row is meaningful only in its own table.
  int value;
  // The character code comes first and the scan code second. Plain characters have scan 0,
  // extended keys have code 0.
  std::optional<KeyPress> expected;
};

// A character without a PC byte still yields a key, '?', so a typed euro sign is seen as input
// instead of vanishing. DEL (127) and Ctrl-H (8) both come out as 8.
TEST(TerminalTranslationTest, CharactersBecomeTheirPcCodes) {
  const KeyCase cases[] = {
      {"Enter as carriage return", 13, KeyPress{13, 0}},
      {"Ctrl-J stays a line feed", 10, KeyPress{10, 0}},
      {"Escape", 27, KeyPress{27, 0}},
      {"Tab", 9, KeyPress{9, 0}},
      {"Ctrl-H is Backspace", 8, KeyPress{8, 0}},
      {"DEL is Backspace", 127, KeyPress{8, 0}},
      {"Ctrl-A", 1, KeyPress{1, 0}},
      {"Ctrl-D ends a line input", 4, KeyPress{4, 0}},
      {"Ctrl-Z", 26, KeyPress{26, 0}},
      {"space", ' ', KeyPress{' ', 0}},
      {"digit", '7', KeyPress{'7', 0}},
      {"letter", 'a', KeyPress{'a', 0}},
      {"tilde", '~', KeyPress{'~', 0}},
      {"u umlaut", 0x00FC, KeyPress{0x81, 0}},
      {"e acute", 0x00E9, KeyPress{0x82, 0}},
      {"box horizontal", 0x2500, KeyPress{196, 0}},
      {"no PC byte: euro sign, shown as '?'", 0x20AC, KeyPress{'?', 0}},
      {"no PC byte: multiplication sign", 0x00D7, KeyPress{'?', 0}},
      {"no PC byte: CJK", 0x4E2D, KeyPress{'?', 0}},
      {"no PC byte: beyond the basic plane", 0x1F600, KeyPress{'?', 0}},
      {"no-break space is a blank", 0x00A0, KeyPress{' ', 0}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Wrapping the result in an optional lets it be compared with the expected column, whose type
    // the key code table needs.
    EXPECT_EQ(std::optional<KeyPress>(keyForCharacter(static_cast<char32_t>(c.value))), c.expected);
  }
}

// F1 to F10 run from 59 to 68 without a gap, but F11 and F12 are 133 and 134, so one fixed offset
// from CursesKeyF0 cannot cover all twelve. F0 and F13 check both ends of the accepted range.
TEST(TerminalTranslationTest, FunctionAndCursorKeysGiveZeroAndTheirScanCode) {
  const KeyCase cases[] = {
      {"F1", CursesKeyF0 + 1, KeyPress{0, 59}},
      {"F5", CursesKeyF0 + 5, KeyPress{0, 63}},
      {"F10", CursesKeyF0 + 10, KeyPress{0, 68}},
      {"F11", CursesKeyF0 + 11, KeyPress{0, 133}},
      {"F12", CursesKeyF0 + 12, KeyPress{0, 134}},
      {"Home", CursesKeyHome, KeyPress{0, 71}},
      {"Up", CursesKeyUp, KeyPress{0, 72}},
      {"PgUp", CursesKeyPageUp, KeyPress{0, 73}},
      {"Left", CursesKeyLeft, KeyPress{0, 75}},
      {"Right", CursesKeyRight, KeyPress{0, 77}},
      {"End", CursesKeyEnd, KeyPress{0, 79}},
      {"Down", CursesKeyDown, KeyPress{0, 80}},
      {"PgDn", CursesKeyPageDown, KeyPress{0, 81}},
      {"Ins", CursesKeyInsert, KeyPress{0, 82}},
      {"Del", CursesKeyDelete, KeyPress{0, 83}},
      {"keypad Home", CursesKeyPadUpperLeft, KeyPress{0, 71}},
      {"keypad PgUp", CursesKeyPadUpperRight, KeyPress{0, 73}},
      {"keypad End", CursesKeyPadLowerLeft, KeyPress{0, 79}},
      {"keypad PgDn", CursesKeyPadLowerRight, KeyPress{0, 81}},
      {"Find as Home", CursesKeyFind, KeyPress{0, 71}},
      {"Select as End", CursesKeySelect, KeyPress{0, 79}},
      {"Backspace key", CursesKeyBackspace, KeyPress{8, 0}},
      {"keypad Enter", CursesKeyEnter, KeyPress{13, 0}},
      {"F0 is no PC key", CursesKeyF0, std::nullopt},
      {"F13 is no PC key", CursesKeyF0 + 13, std::nullopt},
      {"an unknown key code", 0777, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keyForKeyCode(c.value), c.expected);
    // The optional is tested first because the rows expecting std::nullopt have no code to read.
    // Backspace and keypad Enter are left out too: they carry a character code and no scan code.
    if (c.expected && c.expected->code == 0) {
      // A piped input spells the same keys with the same scan codes.
      EXPECT_TRUE(isFunctionOrCursorScan(c.expected->scan));
    }
  }
}

// PC colours use bit 1 for blue and bit 4 for red, curses the other way round, so the mapping
// swaps these two and keeps green. PC 6 (red and green) becomes 3, and PC 9 (bright blue) becomes
// 8 + 4 = 12 with 16 colours, or 4 and bold with 8.
TEST(TerminalTranslationTest, PcColoursMapToCursesColoursAndBrightIsBoldWithEightColours) {
  struct Case {
    std::uint8_t pc;
    CursesColour with16;
    CursesColour with8;
  };
  // Curses: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
  const Case cases[] = {
      {0, {0, false}, {0, false}},  {1, {4, false}, {4, false}},  {2, {2, false}, {2, false}},
      {3, {6, false}, {6, false}},  {4, {1, false}, {1, false}},  {5, {5, false}, {5, false}},
      {6, {3, false}, {3, false}},  {7, {7, false}, {7, false}},  {8, {8, false}, {0, true}},
      {9, {12, false}, {4, true}},  {10, {10, false}, {2, true}}, {11, {14, false}, {6, true}},
      {12, {9, false}, {1, true}},  {13, {13, false}, {5, true}}, {14, {11, false}, {3, true}},
      {15, {15, false}, {7, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pc));
    EXPECT_EQ(cursesColourFor(c.pc, 16), c.with16);
    // More than 16 colours change nothing: the first 16 are used just as on a 16 colour terminal.
    EXPECT_EQ(cursesColourFor(c.pc, 256), c.with16);
    EXPECT_EQ(cursesColourFor(c.pc, 8), c.with8);
  }
}

// The second argument is the type that was found wanting, the third the one used in its place. The
// Unset text mentions only the replacement, the other two name both.
TEST(TerminalTranslationTest, FallbackNoteSaysWhyAndWhichTypeIsUsed) {
  EXPECT_EQ(fallbackTerminalNote(TerminalTypeFault::Unset, "", "ansi"),
            "pq35: TERM is not set; drawing the screen for terminal type \"ansi\" instead");
  EXPECT_EQ(fallbackTerminalNote(TerminalTypeFault::Unknown, "xyz", "ansi"),
            "pq35: terminal type \"xyz\" is not known here; drawing the screen for terminal type "
            "\"ansi\" instead");
  EXPECT_EQ(fallbackTerminalNote(TerminalTypeFault::CannotPlaceCursor, "dumb", "vt100"),
            "pq35: terminal type \"dumb\" cannot place the cursor; drawing the screen for "
            "terminal type \"vt100\" instead");
}

// Guards the table of plain key sequences: no duplicates, an Escape at the front, at least three
// bytes, and a key code that translates to Enter or to an extended key.
TEST(TerminalTranslationTest, EveryTaughtKeySequenceIsAWholeFunctionCursorOrEnterKey) {
  std::set<std::string> seen;
  for (const KeySequence& key : emulatorKeySequences()) {
    const std::string bytes = key.bytes;
    // The leading Escape is cut off so that a failure message prints as text and does not act on
    // the terminal showing it.
    SCOPED_TRACE(bytes.substr(1));
    EXPECT_TRUE(seen.insert(bytes).second) << "taught twice";
    // Two bytes, Escape and a letter, is the form Alt with a letter takes, as in "\033x", so a
    // shorter entry here could be confused with those.
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], '\033');
    std::optional<KeyPress> pc = keyForKeyCode(key.keyCode);
    ASSERT_TRUE(pc.has_value());
    EXPECT_TRUE(*pc == (KeyPress{KeyEnter, 0}) ||
                (pc->code == 0 && isFunctionOrCursorScan(pc->scan)));
  }
  // F1 as xterm, VTE and tmux send it, whatever the terminal type says.
  EXPECT_EQ(seen.count("\033OP"), 1u);
}

// With Shift, Ctrl or Alt, F1 to F10 move up by 25, 35 or 45: Ctrl-F5 is 63 + 35 = 98 and Alt-F4
// is 62 + 45 = 107. F11 and F12 move by 2, 4 or 6 instead, so Alt-F12 is 134 + 6 = 140. Shift
// leaves the cursor keys as they are.
TEST(TerminalTranslationTest, ModifiedKeysAltLettersAndTheKeypadGiveTheirPcKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    KeyPress key;
  };
  const Case cases[] = {
      {"Shift-F1", "\033[1;2P", {0, 84}},
      {"Ctrl-F1", "\033[1;5P", {0, 94}},
      {"Alt-F4", "\033[1;3S", {0, 107}},
      {"Ctrl-F5", "\033[15;5~", {0, 98}},
      {"Alt-F12", "\033[24;3~", {0, 140}},
      {"Shift-F11", "\033[23;2~", {0, 135}},
      {"Ctrl-Up", "\033[1;5A", {0, 141}},
      {"Alt-Up", "\033[1;3A", {0, 152}},
      {"Shift-Up", "\033[1;2A", {0, 72}},
      {"Ctrl-Alt-Left", "\033[1;7D", {0, 155}},
      {"Ctrl-Home", "\033[1;5H", {0, 119}},
      {"Ctrl-End", "\033[1;5F", {0, 117}},
      {"Ctrl-PgDn", "\033[6;5~", {0, 118}},
      {"Alt-Del", "\033[3;3~", {0, 163}},
      {"Shift-Tab", "\033[Z", {0, 15}},
      {"rxvt Shift-Up", "\033[a", {0, 72}},
      {"rxvt Ctrl-Right", "\033Oc", {0, 116}},
      {"rxvt Ctrl-PgUp", "\033[5^", {0, 132}},
      {"rxvt Ctrl-Home", "\033[7^", {0, 119}},
      {"Alt-x", "\033x", {0, 45}},
      {"Alt-Q", "\033Q", {0, 16}},
      {"Alt-m", "\033m", {0, 50}},
      {"keypad 5", "\033Ou", {'5', 0}},
      {"keypad 0", "\033Op", {'0', 0}},
      {"keypad 9", "\033Oy", {'9', 0}},
      {"keypad point", "\033On", {'.', 0}},
      {"keypad minus", "\033Om", {'-', 0}},
  };
  std::vector<PcKeySequence> taught = pcKeySequences();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto found = std::find_if(taught.begin(), taught.end(),
                              [&](const PcKeySequence& key) { return key.bytes == c.bytes; });
    // Must stop the test here, since the next line reads through the iterator, which is not
    // allowed at the end of the list.
    ASSERT_NE(found, taught.end());
    EXPECT_EQ(found->key, c.key);
    // The value curses gives for it comes back as the same PC key.
    EXPECT_EQ(keyForKeyCode(cursesValueFor(c.key)), c.key);
  }
}

// When several modifiers are held, Alt wins over Ctrl and Ctrl over Shift. Ctrl-Alt-Right
// therefore gives 157, the Alt code, and Ctrl-Shift-Home 119, the Ctrl code.
TEST(TerminalTranslationTest, KeysWithModifiersHeldGiveThePcKeys) {
  struct Case {
    const char* name;
    // The scan code the key has with nothing held. Tab is entered as 15 although alone it gives
    // the character 9, which the first row checks.
    std::uint8_t plainScan;
    HeldModifiers held;
    std::optional<KeyPress> expected;
  };
  const HeldModifiers none;
  // The members stand in the order Shift, Ctrl, Alt. They are all bool, so a swapped pair would
  // compile and quietly test another combination.
  const HeldModifiers shift{true, false, false};
  const HeldModifiers ctrl{false, true, false};
  const HeldModifiers alt{false, false, true};
  const HeldModifiers ctrlAlt{false, true, true};
  const HeldModifiers ctrlShift{true, true, false};
  const Case cases[] = {
      {"Tab alone is the character", 15, none, KeyPress{9, 0}},
      {"Shift-Tab", 15, shift, KeyPress{0, 15}},
      {"Ctrl-Tab", 15, ctrl, KeyPress{0, 148}},
      {"Alt-Tab", 15, alt, KeyPress{0, 165}},
      {"F1 alone", 59, none, KeyPress{0, 59}},
      {"Shift-F1", 59, shift, KeyPress{0, 84}},
      {"Ctrl-F10", 68, ctrl, KeyPress{0, 103}},
      {"Alt-F4", 62, alt, KeyPress{0, 107}},
      {"Shift-F12", 134, shift, KeyPress{0, 136}},
      {"Alt-F11", 133, alt, KeyPress{0, 139}},
      {"Up alone", 72, none, KeyPress{0, 72}},
      {"Shift-Up is Up", 72, shift, KeyPress{0, 72}},
      {"Ctrl-Left", 75, ctrl, KeyPress{0, 115}},
      {"Alt before Ctrl: Ctrl-Alt-Right", 77, ctrlAlt, KeyPress{0, 157}},
      {"Ctrl before Shift: Ctrl-Shift-Home", 71, ctrlShift, KeyPress{0, 119}},
      {"Ctrl-PgUp", 73, ctrl, KeyPress{0, 132}},
      {"Alt-Del", 83, alt, KeyPress{0, 163}},
      {"Ctrl-Ins", 82, ctrl, KeyPress{0, 146}},
      {"Shift-F10", 68, shift, KeyPress{0, 93}},
      {"Ctrl-F1", 59, ctrl, KeyPress{0, 94}},
      {"Alt-F10", 68, alt, KeyPress{0, 113}},
      {"Shift-Home is Home", 71, shift, KeyPress{0, 71}},
      {"Shift-Del is Del", 83, shift, KeyPress{0, 83}},
      {"Ctrl before Shift: Ctrl-Shift-PgUp", 73, ctrlShift, KeyPress{0, 132}},
      {"Alt before Ctrl: Ctrl-Alt-Up", 72, ctrlAlt, KeyPress{0, 152}},
      {"the keypad's 5 is no such key", 76, shift, std::nullopt},
      {"Escape's scan code is no such key", 1, shift, std::nullopt},
      {"a letter's scan code is no such key", 16, alt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pcKeyWithModifiers(c.plainScan, c.held), c.expected);
  }
}

// Ties two independent routes together: a key computed from its scan code and modifiers must equal
// the key taught for the bytes a terminal sends for the same combination.
TEST(TerminalTranslationTest, KeysWithModifiersGiveWhatTheTerminalsSequencesForThemGive) {
  // xterm's "ESC [ 1 ; m X" and "ESC [ n ; m ~" name each key and, in m, the modifiers held.
  struct Key {
    std::string sequence;  // with "%" where m stands
    std::uint8_t plainScan;
  };
  const Key keys[] = {
      {"\033[1;%A", 72},  {"\033[1;%B", 80},  {"\033[1;%C", 77},   {"\033[1;%D", 75},
      {"\033[1;%H", 71},  {"\033[1;%F", 79},  {"\033[2;%~", 82},   {"\033[3;%~", 83},
      {"\033[5;%~", 73},  {"\033[6;%~", 81},  {"\033[1;%P", 59},   {"\033[1;%S", 62},
      {"\033[15;%~", 63}, {"\033[21;%~", 68}, {"\033[23;%~", 133}, {"\033[24;%~", 134},
  };
  std::vector<PcKeySequence> taught = pcKeySequences();
  for (const Key& key : keys) {
    // The values 2 to 8 stand for the seven combinations with at least one modifier held; 1 would
    // mean none.
    for (int m = 2; m <= 8; ++m) {
      std::string bytes = key.sequence;
      // Puts the number in place of the marker: "\033[1;%A" with m = 5 becomes "\033[1;5A", which
      // is Ctrl-Up.
      bytes.replace(bytes.find('%'), 1, std::to_string(m));
      SCOPED_TRACE(bytes.substr(1));
      auto found = std::find_if(taught.begin(), taught.end(),
                                [&](const PcKeySequence& k) { return k.bytes == bytes; });
      ASSERT_NE(found, taught.end());
      // Less one, m is a set of bits: 1 Shift, 2 Alt, 4 Ctrl. For m = 7 this gives 6, Ctrl and
      // Alt. HeldModifiers takes Ctrl before Alt, hence the tests for 1, 4 and 2 in that order
      // below.
      const int held = m - 1;
      EXPECT_EQ(pcKeyWithModifiers(key.plainScan, HeldModifiers{(held & 1) != 0, (held & 4) != 0,
                                                                (held & 2) != 0}),
                found->key);
    }
  }
  // Shift-Tab, and Alt with each letter, as Escape and the letter.
  auto taughtKey = [&](const std::string& bytes) {
    auto found = std::find_if(taught.begin(), taught.end(),
                              [&](const PcKeySequence& k) { return k.bytes == bytes; });
    // A missing sequence comes back as std::nullopt, so the comparisons below report it as a
    // difference instead of reading past the list.
    return found == taught.end() ? std::nullopt : std::optional<KeyPress>(found->key);
  };
  EXPECT_EQ(pcKeyWithModifiers(15, HeldModifiers{true, false, false}), taughtKey("\033[Z"));
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    SCOPED_TRACE(std::string("Alt-") + letter);
    // Without this check a letter unknown to both sides would compare as two empty optionals and
    // pass.
    ASSERT_TRUE(altLetterKey(static_cast<char32_t>(letter)));
    EXPECT_EQ(altLetterKey(static_cast<char32_t>(letter)), taughtKey(std::string("\033") + letter));
    // Capitals must give the same key as small letters, as the scan code belongs to the key and
    // not to the character.
    EXPECT_EQ(altLetterKey(static_cast<char32_t>(letter - 'a' + 'A')),
              altLetterKey(static_cast<char32_t>(letter)));
  }
  // Outside A to Z there is no Alt key here: a digit, an accented letter, and '@', which comes
  // directly before 'A' and so checks the lower bound.
  EXPECT_EQ(altLetterKey(U'1'), std::nullopt);
  EXPECT_EQ(altLetterKey(U'\u00e9'), std::nullopt);
  EXPECT_EQ(altLetterKey(U'@'), std::nullopt);
}

TEST(TerminalTranslationTest, EveryNumberedKeyWithModifiersGivesWhatItsSequenceGives) {
  // Every key of xterm's "ESC [ n ; m ~" form, as the emulators send it alone, gives with m's
  // modifiers what its modified sequence gives.
  std::vector<PcKeySequence> taught = pcKeySequences();
  for (const KeySequence& alone : emulatorKeySequences()) {
    std::string bytes = alone.bytes;
    // Sequences of other shapes, such as "\033OP", take their modifiers in a different form and
    // are covered by the test above.
    if (!bytes.starts_with("\033[") || !bytes.ends_with("~")) {
      continue;
    }
    std::optional<KeyPress> plain = keyForKeyCode(alone.keyCode);
    ASSERT_TRUE(plain.has_value()) << bytes.substr(1);
    for (int held = 1; held <= 7; ++held) {
      // Inserts the modifier number before the final '~': "\033[5~" with held = 4 becomes
      // "\033[5;5~", Ctrl-PgUp.
      std::string modified =
          bytes.substr(0, bytes.size() - 1) + ";" + std::to_string(held + 1) + "~";
      SCOPED_TRACE(modified.substr(1));
      auto found = std::find_if(taught.begin(), taught.end(),
                                [&](const PcKeySequence& key) { return key.bytes == modified; });
      ASSERT_NE(found, taught.end());
      EXPECT_EQ(pcKeyWithModifiers(
                    plain->scan, HeldModifiers{(held & 1) != 0, (held & 4) != 0, (held & 2) != 0}),
                found->key);
    }
  }
}

TEST(TerminalTranslationTest, NoTaughtSequenceIsTaughtTwiceOrBeginsAnother) {
  // Curses refuses a key whose bytes begin another key's, or are begun by them.
  std::vector<std::string> all;
  for (const KeySequence& key : emulatorKeySequences()) {
    all.push_back(key.bytes);
  }
  for (const PcKeySequence& key : pcKeySequences()) {
    all.push_back(key.bytes);
    // An extended key with its scan code, or a printable character of the keypad.
    EXPECT_TRUE(key.key.code == 0 ? key.key.scan != 0 : key.key.code > 32 && key.key.code < 127)
        << key.bytes.substr(1);
    // Checks the round trip for the whole table, so a newly added key whose curses value does not
    // translate back is caught.
    EXPECT_EQ(keyForKeyCode(cursesValueFor(key.key)), key.key) << key.bytes.substr(1);
  }
  // Strings that begin with the same bytes stand together once sorted, directly after those bytes
  // themselves. If any entry begins another, its immediate successor begins with it too, so
  // comparing neighbours is enough. Equal entries are also neighbours and fail the same check.
  std::sort(all.begin(), all.end());
  // Written as i + 1 < size so that an empty list ends the loop at once; size() - 1 would wrap
  // around to a huge number.
  for (std::size_t i = 0; i + 1 < all.size(); ++i) {
    SCOPED_TRACE(all[i].substr(1));
    EXPECT_FALSE(all[i + 1].starts_with(all[i])) << all[i + 1].substr(1);
  }
}

TEST(TerminalTranslationTest, TooSmallNoteNamesTheSizeAndFitsTheWidth) {
  // The arguments are the window's columns and rows and then the width to wrap to. A width of 200
  // leaves the text unwrapped, so its wording can be compared whole.
  std::vector<std::string> wide = windowTooSmallNote(79, 30, 200);
  ASSERT_EQ(wide.size(), 1u);
  EXPECT_EQ(wide[0],
            "PQ-35 needs a window of at least 80 x 25 characters; this one is 79 x 30. "
            "Please enlarge it.");
  for (int width : {80, 40, 12, 5, 1}) {
    SCOPED_TRACE(width);
    std::vector<std::string> lines = windowTooSmallNote(20, 10, width);
    std::string joined;
    for (const std::string& line : lines) {
      // A line of digits and full stops alone may exceed the width, because a number is kept
      // whole: "10." takes three columns even at width 1.
      if (line.find_first_not_of("0123456789.") != std::string::npos) {
        EXPECT_LE(line.size(), static_cast<std::size_t>(width)) << line;
      }
      // Stops before front() and back(), which must not be called on an empty string.
      ASSERT_FALSE(line.empty());
      EXPECT_NE(line.front(), ' ');
      EXPECT_NE(line.back(), ' ');
      joined += line;
    }
    // The unwrapped note is the reference. Blanks are removed from both sides because a line break
    // swallows the blank it replaces, while a word longer than the width is split without one.
    std::string expected = windowTooSmallNote(20, 10, 1000)[0];
    std::erase(expected, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, expected) << "no word is lost";
  }
}

// Whether one of the lines holds `text`.
bool onOneLine(const std::vector<std::string>& lines, const std::string& text) {
  // Looks at the lines one by one, so a text broken across two of them does not count as found.
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST(TerminalTranslationTest, TooSmallNoteNeverBreaksANumberAndKeepsASizeOnOneLineWhereItFits) {
  struct Size {
    int columns, rows;
  };
  // The sizes vary in digit count from one to four, which moves the places where the note has to
  // break.
  for (Size size : {Size{20, 10}, Size{79, 25}, Size{123, 4}, Size{1000, 999}}) {
    const std::string columns = std::to_string(size.columns);
    const std::string rows = std::to_string(size.rows);
    // Includes the full stop that follows the size in the note, so the room needed is one column
    // more than the size: "20 x 10." takes 8 and "1000 x 999." takes 11.
    const std::string given = columns + " x " + rows + ".";
    for (int width = 1; width <= 100; ++width) {
      SCOPED_TRACE(given + " in " + std::to_string(width) + " columns");
      std::vector<std::string> lines = windowTooSmallNote(size.columns, size.rows, width);
      // Holds at every width, even where the number is wider than the line: a "1000" cut in two
      // would read as a different size.
      for (const std::string& number : {std::string("80"), std::string("25"), columns, rows}) {
        EXPECT_TRUE(onOneLine(lines, number)) << number;
      }
      // "80 x 25" is exactly 7 characters long, so from this width on there is no reason to break
      // it.
      if (width >= 7) {
        EXPECT_TRUE(onOneLine(lines, "80 x 25"));
      }
      if (width >= static_cast<int>(given.size())) {
        EXPECT_TRUE(onOneLine(lines, given));
      }
    }
  }
}

}  // namespace
}  // namespace pq35
