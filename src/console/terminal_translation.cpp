#include "console/terminal_translation.h"

#include <algorithm>
#include <array>
#include <sstream>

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

std::optional<KeyPress> keyForCharacter(char32_t character) {
  if (character == 127) {
    return KeyPress{KeyBackspace, 0};
  }
  if (character < 32) {
    return KeyPress{static_cast<std::uint8_t>(character), 0};
  }
  std::optional<std::uint8_t> byte = unicodeToCp437(character);
  if (!byte) {
    return std::nullopt;
  }
  return KeyPress{*byte, 0};
}

std::optional<KeyPress> keyForKeyCode(int keyCode) {
  if (keyCode == CursesKeyEnter) {
    return KeyPress{KeyEnter, 0};
  }
  if (keyCode == CursesKeyBackspace) {
    return KeyPress{KeyBackspace, 0};
  }
  if (keyCode >= CursesKeyF0 + 1 && keyCode <= CursesKeyF0 + 10) {
    return extendedKey(static_cast<std::uint8_t>(59 + keyCode - CursesKeyF0 - 1));
  }
  if (keyCode == CursesKeyF0 + 11) {
    return extendedKey(133);
  }
  if (keyCode == CursesKeyF0 + 12) {
    return extendedKey(134);
  }
  for (const ScanCode& key : CursorKeys) {
    if (key.keyCode == keyCode) {
      return extendedKey(key.scan);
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
