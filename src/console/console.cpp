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
  const std::string text = formatText(format, values);
  va_end(values);
  consoleWrite(text);
}

void Console::consoleWrite(std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte == 7) {
      beep();
    }
    screen_.put(byte, attribute_);
  }
  present();
}

ReadResult Console::readNumbers(std::initializer_list<NumberTarget> targets) {
  return input_.read(targets);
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

LineEdit Console::lineEditFor(const KeyPress& key) const {
  bool erase = key.scan == 0 && (key.code == KeyBackspace || key.code == 127);
  return erase ? LineEdit::EraseCharacter : LineEdit::None;
}

bool Console::endsInput(const KeyPress& key) const {
  return key.scan == 0 && key.code == KeyEndOfInput;
}

int Console::rowNow(const Echo& echo) const {
  // Each scroll since the echo moved its cell up a row; a cell scrolled off the top is gone.
  std::uint64_t movedUp = screen_.scrolls() - echo.scrolls;
  return movedUp >= static_cast<std::uint64_t>(echo.row) ? 0 : echo.row - static_cast<int>(movedUp);
}

int Console::lastLineEndRow() const { return rowNow(lastLineEnd_); }

void Console::eraseTyped(std::string& line, std::vector<Echo>& echoes) {
  line.pop_back();
  Echo echo = echoes.back();
  echoes.pop_back();
  int row = rowNow(echo);
  if (row == 0) {
    return;
  }
  screen_.moveCursor(echo.column, row);
  screen_.cell(echo.column, row).character = ' ';
}

void Console::applyLineEdit(LineEdit edit, std::string& line, std::vector<Echo>& echoes) {
  auto blankAtEnd = [&] { return line.back() == ' ' || line.back() == '\t'; };
  switch (edit) {
  case LineEdit::None:
    break;
  case LineEdit::EraseCharacter:
    if (!line.empty()) {
      eraseTyped(line, echoes);
    }
    break;
  case LineEdit::EraseWord:
    while (!line.empty() && blankAtEnd()) {
      eraseTyped(line, echoes);
    }
    while (!line.empty() && !blankAtEnd()) {
      eraseTyped(line, echoes);
    }
    break;
  case LineEdit::EraseLine:
    while (!line.empty()) {
      eraseTyped(line, echoes);
    }
    break;
  }
}

void Console::handOver(const std::vector<Echo>& echoes) {
  ++linesTyped_;
  lastLineEnd_ = echoes.empty()
                     ? Echo{screen_.cursorColumn(), screen_.cursorRow(), screen_.scrolls()}
                     : echoes.back();
}

// The line input: echoes typed characters at the cursor in the attribute the cells already
// have, lets the editing keys take back what was typed, and hands the line over, with its '\n',
// on Enter. A full line takes no more characters, so no input, however long its lines, grows
// memory.
std::optional<std::string> Console::readLine() {
  readingLine_ = true;
  struct Reading {
    bool& flag;
    ~Reading() { flag = false; }
  } reading{readingLine_};
  std::string line;
  std::vector<Echo> echoes;
  while (true) {
    present();
    std::optional<KeyPress> key = nextKey();
    if (!key) {
      if (line.empty()) {
        return std::nullopt;
      }
      handOver(echoes);
      return line;  // input ended inside a line: hand over what was typed
    }
    if (key->code == KeyEnter || key->code == '\n') {
      handOver(echoes);
      screen_.put('\r', attribute_);
      screen_.put('\n', attribute_);
      line += '\n';
      return line;
    }
    if (line.empty() && endsInput(*key)) {
      return std::nullopt;
    }
    if (LineEdit edit = lineEditFor(*key); edit != LineEdit::None) {
      applyLineEdit(edit, line, echoes);
      continue;
    }
    if (key->code == 0 && key->scan != 0 && !functionKeysStandInLine()) {
      continue;  // a function or cursor key types nothing in a line
    }
    if (line.size() == MaxTypedLine) {
      beep();
      continue;
    }
    // A tab separates numbers as a blank does, and shows as one. Any other control character
    // stands as the '?' it shows as: a character that no number can be glued to, so that no
    // number is ever made of the digits on both sides of it.
    char typed = static_cast<char>(key->code);
    if (key->code < 32 && key->code != '\t') {
      typed = '?';
    }
    echoes.push_back(Echo{screen_.cursorColumn(), screen_.cursorRow(), screen_.scrolls()});
    screen_.echo(typed == '\t' ? ' ' : static_cast<std::uint8_t>(typed), attribute_);
    line += typed;
  }
}

}  // namespace pq35
