#include "console/console.h"

#include <cstdarg>
#include <vector>

#include "common/printf_text.h"

namespace pq35 {

Console::Console() : input_([this] { return readLine(); }) {}

void Console::clearScreen() {
  screenWillClear();
  screen_.clear(attribute_);
  present();
}

void Console::setTextAttribute(std::uint8_t attribute) { attribute_ = attribute; }

void Console::moveCursor(int column, int row) {
  if (screen_.moveCursor(column, row)) {
    present();
  }
}

void Console::consolePrint(const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  std::string text = formatText(format, values);
  va_end(values);
  for (char c : text) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte == 7) {
      beep();
    }
    screen_.put(byte, attribute_);
  }
  present();
}

ReadResult Console::readFormatted(const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  ReadResult result = input_.read(format, values);
  va_end(values);
  return result;
}

void Console::discardTypedLine() { input_.discardLine(); }

bool isFunctionOrCursorScan(std::uint8_t scan) {
  return (scan >= 59 && scan <= 68) || scan == 133 || scan == 134 ||
         (scan >= 71 && scan <= 83 && scan != 74 && scan != 76 && scan != 78);
}

int Console::readKey() {
  present();
  std::optional<KeyPress> key = nextKey();
  // The scan code of a function or cursor key goes with it: a wait for a key takes a whole key,
  // so the next wait never finds half of one already there.
  return key ? key->code : 0;
}

// The line input: echoes typed characters at the cursor in the attribute the cells already
// have, lets Backspace take back what was typed, and hands the line over, with its '\n', on Enter.
// A full line takes no more characters, so no input, however long its lines, grows memory.
std::optional<std::string> Console::readLine() {
  std::string line;
  std::vector<std::pair<int, int>> echoedAt;  // where each typed character stands
  while (true) {
    present();
    std::optional<KeyPress> key = nextKey();
    if (!key) {
      if (line.empty()) {
        return std::nullopt;
      }
      return line;  // input ended inside a line: hand over what was typed
    }
    if (key->code == KeyEnter || key->code == '\n') {
      screen_.put('\r', attribute_);
      screen_.put('\n', attribute_);
      line += '\n';
      return line;
    }
    if (key->code == KeyEndOfInput && line.empty()) {
      return std::nullopt;
    }
    if (key->code == KeyBackspace || key->code == 127) {
      if (!line.empty()) {
        line.pop_back();
        auto [column, row] = echoedAt.back();
        echoedAt.pop_back();
        if (screen_.moveCursor(column, row)) {
          screen_.cell(column, row).character = ' ';
        }
      }
      continue;
    }
    // A tab separates numbers as a blank does, and shows as one; function keys and the other
    // control keys do nothing in a line.
    bool tab = key->code == '\t';
    if (key->code < 32 && !tab) {
      continue;
    }
    if (line.size() == MaxTypedLine) {
      beep();
      continue;
    }
    echoedAt.emplace_back(screen_.cursorColumn(), screen_.cursorRow());
    screen_.echo(tab ? ' ' : key->code, attribute_);
    line += static_cast<char>(key->code);
  }
}

}  // namespace pq35
