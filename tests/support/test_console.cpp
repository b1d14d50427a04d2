/*
 * Feeds queued keys to the console in the order they were added and reads text and attributes back
 * from its screen. An empty queue means the end of input.
 */
#include "support/test_console.h"

namespace pq35::testing {

void TestConsole::type(std::string_view text) {
  for (char c : text) {
    // The unsigned cast keeps bytes above 127 positive where char is signed.
    auto byte = static_cast<std::uint8_t>(c);
    pressKey(byte == '\n' ? KeyEnter : byte);
  }
}

void TestConsole::typeLine(std::string_view text) {
  type(text);
  pressKey(KeyEnter);
}

std::optional<KeyPress> TestConsole::nextKey() {
  if (keys_.empty()) {
    return std::nullopt;
  }
  KeyPress key = keys_.front();
  keys_.pop_front();
  return key;
}

LineEdit TestConsole::lineEditFor(const KeyPress& key) const {
  // An editing key of 0 is unset, so code 0 must not match it. Keys with a scan code go to the
  // base class.
  if (key.scan == 0 && key.code != 0 && key.code == wordErase_) {
    return LineEdit::EraseWord;
  }
  if (key.scan == 0 && key.code != 0 && key.code == kill_) {
    return LineEdit::EraseLine;
  }
  return Console::lineEditFor(key);
}

std::string TestConsole::text(int row, int first, int last) const {
  return rowText(screen(), row, first, last);
}

std::uint8_t TestConsole::attributeAt(int column, int row) const {
  return screen().cell(column, row).attribute;
}

std::string rowText(const Screen& screen, int row, int first, int last) {
  std::string bytes = screen.rowBytes(row);
  // Columns count from 1 and include both ends: 3 to 5 takes three bytes from offset 2.
  return bytes.substr(static_cast<std::size_t>(first - 1),
                      static_cast<std::size_t>(last - first + 1));
}

}  // namespace pq35::testing
