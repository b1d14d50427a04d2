#include "console/terminal_translation.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <utility>

#include "common/code_page_437.h"

namespace pq35 {
namespace {

struct ScanCode {
  int keyCode;
  std::uint8_t scan;
};

// PC scan codes of the cursor and editing keys; the keypad corners stand for the keys printed
// on them.
constexpr std::array<ScanCode, 16> CursorKeys = {{
    {CursesKeyHome, 71},
    {CursesKeyFind, 71},
    {CursesKeyPadUpperLeft, 71},
    {CursesKeyUp, 72},
    {CursesKeyPageUp, 73},
    {CursesKeyPadUpperRight, 73},
    {CursesKeyLeft, 75},
    {CursesKeyRight, 77},
    {CursesKeyEnd, 79},
    {CursesKeySelect, 79},
    {CursesKeyPadLowerLeft, 79},
    {CursesKeyDown, 80},
    {CursesKeyPageDown, 81},
    {CursesKeyPadLowerRight, 81},
    {CursesKeyInsert, 82},
    {CursesKeyDelete, 83},
}};

KeyPress extendedKey(std::uint8_t scan) { return KeyPress{0, scan}; }

constexpr char32_t NoBreakSpace = 0x00A0;

// A function, cursor or editing key, or Tab, as today's emulators send it with Shift, Ctrl or
// Alt, and the PC scan codes it has alone and with each. A PC gives a cursor key with Shift as
// the key alone.
struct ModifiableKey {
  char final;      // the last byte of xterm's "ESC [ 1 ; m X" form, 0 for none
  int number;      // the number of the "ESC [ n ; m ~" form, 0 for none
  char rxvtFinal;  // the last byte of rxvt's "ESC [ x" (Shift) and "ESC O x" (Ctrl), 0 for none
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr std::uint8_t TabScan = 15;

constexpr std::array<ModifiableKey, 25> ModifiableKeys = {{
    {'A', 0, 'a', 72, 72, 141, 152},        // Up
    {'B', 0, 'b', 80, 80, 145, 160},        // Down
    {'C', 0, 'c', 77, 77, 116, 157},        // Right
    {'D', 0, 'd', 75, 75, 115, 155},        // Left
    {'H', 1, 0, 71, 71, 119, 151},          // Home
    {0, 7, 0, 71, 71, 119, 151},            // Home, as rxvt numbers it
    {'F', 4, 0, 79, 79, 117, 159},          // End
    {0, 8, 0, 79, 79, 117, 159},            // End, as rxvt numbers it
    {0, 2, 0, 82, 82, 146, 162},            // Ins
    {0, 3, 0, 83, 83, 147, 163},            // Del
    {0, 5, 0, 73, 73, 132, 153},            // PgUp
    {0, 6, 0, 81, 81, 118, 161},            // PgDn
    {'P', 11, 0, 59, 84, 94, 104},          // F1
    {'Q', 12, 0, 60, 85, 95, 105},          // F2
    {'R', 13, 0, 61, 86, 96, 106},          // F3
    {'S', 14, 0, 62, 87, 97, 107},          // F4
    {0, 15, 0, 63, 88, 98, 108},            // F5
    {0, 17, 0, 64, 89, 99, 109},            // F6
    {0, 18, 0, 65, 90, 100, 110},           // F7
    {0, 19, 0, 66, 91, 101, 111},           // F8
    {0, 20, 0, 67, 92, 102, 112},           // F9
    {0, 21, 0, 68, 93, 103, 113},           // F10
    {0, 23, 0, 133, 135, 137, 139},         // F11
    {0, 24, 0, 134, 136, 138, 140},         // F12
    {0, 0, 0, TabScan, TabScan, 148, 165},  // Tab (Shift-Tab's sequence is added on its own)
}};

// The scan code of a key with modifiers held: Alt before Ctrl before Shift.
std::uint8_t scanWith(const ModifiableKey& key, HeldModifiers held) {
  if (held.alt) {
    return key.alt;
  }
  if (held.ctrl) {
    return key.ctrl;
  }
  return held.shift ? key.shift : key.plain;
}

// The scan code of a key with xterm's modifier parameter m: 1 plus Shift 1, Alt 2, Ctrl 4.
std::uint8_t modifiedScan(const ModifiableKey& key, int modifier) {
  int held = modifier - 1;
  return scanWith(key, HeldModifiers{(held & 1) != 0, (held & 4) != 0, (held & 2) != 0});
}

void addModifiedKeys(std::vector<PcKeySequence>& keys) {
  for (const ModifiableKey& key : ModifiableKeys) {
    for (int modifier = 2; modifier <= 8; ++modifier) {
      KeyPress pc = extendedKey(modifiedScan(key, modifier));
      std::string m = std::to_string(modifier);
      if (key.final != 0) {
        keys.push_back({"\033[1;" + m + key.final, pc});
      }
      if (key.number != 0) {
        keys.push_back({"\033[" + std::to_string(key.number) + ";" + m + "~", pc});
      }
    }
    if (key.rxvtFinal != 0) {
      keys.push_back({std::string("\033[") + key.rxvtFinal, extendedKey(key.shift)});
      keys.push_back({std::string("\033O") + key.rxvtFinal, extendedKey(key.ctrl)});
    }
    if (key.number != 0) {
      std::string number = std::to_string(key.number);
      keys.push_back({"\033[" + number + "$", extendedKey(key.shift)});
      keys.push_back({"\033[" + number + "^", extendedKey(key.ctrl)});
      keys.push_back({"\033[" + number + "@", extendedKey(key.ctrl)});
    }
  }
  keys.push_back({"\033[Z", extendedKey(TabScan)});  // Shift-Tab
}

// The letters in the rows of a PC keyboard, and the scan code of each row's first key.
constexpr std::string_view LetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr std::uint8_t LetterRowFirstScans[] = {16, 30, 44};

// Alt with a letter: the PC gives code 0 and the scan code of the letter's key, with Shift or not.
void addAltLetters(std::vector<PcKeySequence>& keys) {
  for (std::string_view row : LetterRows) {
    for (char letter : row) {
      KeyPress pc = *altLetterKey(static_cast<char32_t>(letter));
      keys.push_back({std::string("\033") + letter, pc});
      char upper = static_cast<char>(letter - 'a' + 'A');
      if (upper != 'O') {
        keys.push_back({std::string("\033") + upper, pc});
      }
    }
  }
}

// The keypad in application mode: "ESC O" and a byte for each key but Enter, which the
// terminal descriptions and the emulators' table already give.
void addKeypad(std::vector<PcKeySequence>& keys) {
  for (char digit = '0'; digit <= '9'; ++digit) {
    keys.push_back({std::string("\033O") + static_cast<char>('p' + (digit - '0')),
                    KeyPress{static_cast<std::uint8_t>(digit), 0}});
  }
  constexpr std::pair<char, char> Others[] = {{'n', '.'}, {'j', '*'}, {'k', '+'}, {'l', ','},
                                              {'m', '-'}, {'o', '/'}, {'X', '='}};
  for (auto [last, character] : Others) {
    keys.push_back(
        {std::string("\033O") + last, KeyPress{static_cast<std::uint8_t>(character), 0}});
  }
}

bool isNumber(const std::string& word) {
  return !word.empty() && word.front() >= '0' && word.front() <= '9';
}

// Lays words out in lines of at most `limit` characters, broken at spaces. A number is never
// broken across lines: one longer than a line stands on a line of its own, where the window
// cuts it off. Other words longer than a line are cut.
struct NoteLayout {
  std::size_t limit;
  std::vector<std::string>& lines;
  std::string line;

  void place(std::string word) {
    while (word.size() > limit && !isNumber(word)) {
      breakLine();
      lines.push_back(word.substr(0, limit));
      word.erase(0, limit);
    }
    if (!line.empty() && line.size() + 1 + word.size() > limit) {
      breakLine();
    }
    line += line.empty() ? word : " " + word;
  }
  // A size such as "80 x 25" stays on one line where a line can hold it.
  void placeSize(const std::string& size) {
    if (size.size() > limit) {
      std::istringstream words(size);
      std::string word;
      while (words >> word) {
        place(word);
      }
      return;
    }
    place(size);
  }
  void breakLine() {
    if (!line.empty()) {
      lines.push_back(line);
      line.clear();
    }
  }
  void finish() { breakLine(); }
};

}  // namespace

KeyPress keyForCharacter(char32_t character) {
  if (character == 127) {
    return KeyPress{KeyBackspace, 0};
  }
  if (character < 32) {
    return KeyPress{static_cast<std::uint8_t>(character), 0};
  }
  // Pasted from a web page or a word processor between two numbers, it separates them as the
  // blank it looks like.
  if (character == NoBreakSpace) {
    return KeyPress{' ', 0};
  }
  return KeyPress{unicodeToCp437(character).value_or('?'), 0};
}

std::uint8_t functionKeyScan(int number) {
  return static_cast<std::uint8_t>(number <= 10 ? 58 + number : 122 + number);
}

std::optional<KeyPress> keyForKeyCode(int keyCode) {
  if (keyCode == CursesKeyEnter) {
    return KeyPress{KeyEnter, 0};
  }
  if (keyCode == CursesKeyBackspace) {
    return KeyPress{KeyBackspace, 0};
  }
  if (keyCode >= CursesPcKeyBase && keyCode < cursesValueFor(KeyPress{128, 0})) {
    int key = keyCode - CursesPcKeyBase;
    return KeyPress{static_cast<std::uint8_t>(key / 256), static_cast<std::uint8_t>(key % 256)};
  }
  if (keyCode >= CursesKeyF0 + 1 && keyCode <= CursesKeyF0 + 12) {
    return extendedKey(functionKeyScan(keyCode - CursesKeyF0));
  }
  for (const ScanCode& key : CursorKeys) {
    if (key.keyCode == keyCode) {
      return extendedKey(key.scan);
    }
  }
  return std::nullopt;
}

std::optional<KeyPress> pcKeyWithModifiers(std::uint8_t plainScan, HeldModifiers held) {
  for (const ModifiableKey& key : ModifiableKeys) {
    if (key.plain != plainScan) {
      continue;
    }
    // Tab alone is a character; with a modifier held it is a key of its own.
    if (plainScan == TabScan && !held.shift && !held.ctrl && !held.alt) {
      return KeyPress{'\t', 0};
    }
    return extendedKey(scanWith(key, held));
  }
  return std::nullopt;
}

std::optional<KeyPress> altLetterKey(char32_t letter) {
  if (letter >= 'A' && letter <= 'Z') {
    letter += 'a' - 'A';
  }
  if (letter < 'a' || letter > 'z') {
    return std::nullopt;
  }
  for (std::size_t row = 0; row < std::size(LetterRows); ++row) {
    std::size_t at = LetterRows[row].find(static_cast<char>(letter));
    if (at != std::string_view::npos) {
      return extendedKey(static_cast<std::uint8_t>(LetterRowFirstScans[row] + at));
    }
  }
  return std::nullopt;
}

std::string fallbackTerminalNote(TerminalTypeFault fault, const std::string& term,
                                 const std::string& fallback) {
  std::string why;
  switch (fault) {
  case TerminalTypeFault::Unset:
    why = "TERM is not set";
    break;
  case TerminalTypeFault::Unknown:
    why = "terminal type \"" + term + "\" is not known here";
    break;
  case TerminalTypeFault::CannotPlaceCursor:
    why = "terminal type \"" + term + "\" cannot place the cursor";
    break;
  }
  return "pq35: " + why + "; drawing the screen for terminal type \"" + fallback + "\" instead";
}

std::string noTerminalTypeNote() {
  return "pq35: no terminal type that can draw the screen is installed; writing the screens as "
         "plain text";
}

std::span<const KeySequence> emulatorKeySequences() {
  static constexpr std::array<KeySequence, 42> Sequences = {{
      // F1 to F4 as xterm, VTE and tmux send them, then as rxvt and the VT220 do.
      {"\033OP", CursesKeyF0 + 1},
      {"\033OQ", CursesKeyF0 + 2},
      {"\033OR", CursesKeyF0 + 3},
      {"\033OS", CursesKeyF0 + 4},
      {"\033[11~", CursesKeyF0 + 1},
      {"\033[12~", CursesKeyF0 + 2},
      {"\033[13~", CursesKeyF0 + 3},
      {"\033[14~", CursesKeyF0 + 4},
      // F1 to F5 on the Linux console.
      {"\033[[A", CursesKeyF0 + 1},
      {"\033[[B", CursesKeyF0 + 2},
      {"\033[[C", CursesKeyF0 + 3},
      {"\033[[D", CursesKeyF0 + 4},
      {"\033[[E", CursesKeyF0 + 5},
      // F5 to F12, the same everywhere else.
      {"\033[15~", CursesKeyF0 + 5},
      {"\033[17~", CursesKeyF0 + 6},
      {"\033[18~", CursesKeyF0 + 7},
      {"\033[19~", CursesKeyF0 + 8},
      {"\033[20~", CursesKeyF0 + 9},
      {"\033[21~", CursesKeyF0 + 10},
      {"\033[23~", CursesKeyF0 + 11},
      {"\033[24~", CursesKeyF0 + 12},
      // The cursor keys, in normal and in application mode.
      {"\033[A", CursesKeyUp},
      {"\033[B", CursesKeyDown},
      {"\033[C", CursesKeyRight},
      {"\033[D", CursesKeyLeft},
      {"\033OA", CursesKeyUp},
      {"\033OB", CursesKeyDown},
      {"\033OC", CursesKeyRight},
      {"\033OD", CursesKeyLeft},
      // Home and End, as the different families send them.
      {"\033[H", CursesKeyHome},
      {"\033OH", CursesKeyHome},
      {"\033[1~", CursesKeyHome},
      {"\033[7~", CursesKeyHome},
      {"\033[F", CursesKeyEnd},
      {"\033OF", CursesKeyEnd},
      {"\033[4~", CursesKeyEnd},
      {"\033[8~", CursesKeyEnd},
      // The editing keys.
      {"\033[2~", CursesKeyInsert},
      {"\033[3~", CursesKeyDelete},
      {"\033[5~", CursesKeyPageUp},
      {"\033[6~", CursesKeyPageDown},
      // The keypad's Enter in application mode.
      {"\033OM", CursesKeyEnter},
  }};
  return Sequences;
}

std::vector<PcKeySequence> pcKeySequences() {
  std::vector<PcKeySequence> keys;
  addModifiedKeys(keys);
  addAltLetters(keys);
  addKeypad(keys);
  return keys;
}

bool environmentRefusesColour() {
  const char* refused = std::getenv("NO_COLOR");
  return refused != nullptr && *refused != '\0';
}

CursesColour cursesColourFor(std::uint8_t pcColour, int colourCount) {
  // Curses numbers the colour bits red 1, green 2, blue 4; the PC numbers them blue 1, green 2,
  // red 4, with the intensity bit 8 on top.
  constexpr std::array<short, 8> Base = {0, 4, 2, 6, 1, 5, 3, 7};
  short base = Base[pcColour & 7];
  bool bright = (pcColour & 8) != 0;
  if (colourCount >= 16) {
    return {static_cast<short>(base + (bright ? 8 : 0)), false};
  }
  return {base, bright};
}

std::vector<std::string> windowTooSmallNote(int columns, int rows, int width) {
  std::vector<std::string> lines;
  if (width < 1) {
    return lines;
  }
  NoteLayout layout{static_cast<std::size_t>(width), lines, {}};
  for (const char* word : {"PQ-35", "needs", "a", "window", "of", "at", "least"}) {
    layout.place(word);
  }
  layout.placeSize(std::to_string(ScreenColumns) + " x " + std::to_string(ScreenRows));
  for (const char* word : {"characters;", "this", "one", "is"}) {
    layout.place(word);
  }
  layout.placeSize(std::to_string(columns) + " x " + std::to_string(rows) + ".");
  for (const char* word : {"Please", "enlarge", "it."}) {
    layout.place(word);
  }
  layout.finish();
  return lines;
}

}  // namespace pq35
