#include "console/terminal_translation.h"

#include <array>
#include <sstream>

#include "console/code_page_437.h"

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
  std::ostringstream text;
  text << "PQ-35 needs a window of at least " << ScreenColumns << " x " << ScreenRows
       << " characters; this one is " << columns << " x " << rows << ". Please enlarge it.";
  std::vector<std::string> lines;
  if (width < 1) {
    return lines;
  }
  std::istringstream words(text.str());
  std::string word;
  std::string line;
  auto limit = static_cast<std::size_t>(width);
  while (words >> word) {
    while (word.size() > limit) {  // no space to break at: cut the word
      if (!line.empty()) {
        lines.push_back(line);
        line.clear();
      }
      lines.push_back(word.substr(0, limit));
      word.erase(0, limit);
    }
    if (!line.empty() && line.size() + 1 + word.size() > limit) {
      lines.push_back(line);
      line.clear();
    }
    line += line.empty() ? word : " " + word;
  }
  if (!line.empty()) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace pq35
