// A console for unit tests: scripted keys and typed lines, every cell open to inspection, and
// the screens kept as they were just before each clear.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace pq35::testing {

class TestConsole : public Console {
 public:
  /// Queues one key.
  void pressKey(KeyPress key) { keys_.push_back(key); }
  void pressKey(std::uint8_t code) { keys_.push_back(KeyPress{code, 0}); }
  /// Queues keys in order, then Enter.
  void pressKeysThenEnter(const std::vector<KeyPress>& keys) {
    keys_.insert(keys_.end(), keys.begin(), keys.end());
    keys_.push_back(KeyPress{KeyEnter, 0});
  }
  /// Queues the characters of `text` as keys, each byte one key ('\n' is Enter).
  void type(std::string_view text);
  /// Queues a line of text and Enter.
  void typeLine(std::string_view text);

  /// Once the script is used up the input has ended: no read ever waits.
  bool scriptUsedUp() const { return keys_.empty(); }
  std::size_t keysLeft() const { return keys_.size(); }

  /// Makes `wordErase` and `kill` the line input's word erase and kill keys, as a terminal's
  /// settings make them there.
  void useEditingKeys(std::uint8_t wordErase, std::uint8_t kill) {
    wordErase_ = wordErase;
    kill_ = kill;
  }

  int beeps() const { return beeps_; }
  /// The screens as they stood just before each clear, in order.
  const std::vector<Screen>& clearedScreens() const { return cleared_; }

  /// The text of row `row`, columns `first` to `last` (1-based), as code page 437 bytes.
  std::string text(int row, int first = 1, int last = ScreenColumns) const;
  /// The attribute of one cell.
  std::uint8_t attributeAt(int column, int row) const;

 protected:
  std::optional<KeyPress> nextKey() override;
  void beep() override { ++beeps_; }
  void screenWillClear() override { cleared_.push_back(screen()); }
  LineEdit lineEditFor(const KeyPress& key) const override;

 private:
  std::deque<KeyPress> keys_;
  int beeps_ = 0;
  std::vector<Screen> cleared_;
  std::uint8_t wordErase_ = 0;  // 0: none
  std::uint8_t kill_ = 0;
};

/// The text of one row of a screen, columns `first` to `last`.
std::string rowText(const Screen& screen, int row, int first = 1, int last = ScreenColumns);

}  // namespace pq35::testing
