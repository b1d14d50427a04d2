// The text console that every screen of the program uses: an 80 x 25 colour screen model with
// printf-style output, a line input of our own for formatted reads, and single key reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/formatted_input.h"
#include "console/screen.h"

namespace pq35 {

/// One key as a PC keyboard reports it: `code` 1 to 255 for a character or control key, or 0 for
/// a function or cursor key, whose PC scan code is then `scan` (0 when it is not known).
struct KeyPress {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  bool operator==(const KeyPress&) const = default;
};

/// PC codes of the keys that the line input and the run care about.
inline constexpr std::uint8_t KeyEnter = 13;
inline constexpr std::uint8_t KeyEscape = 27;
inline constexpr std::uint8_t KeyBackspace = 8;
inline constexpr std::uint8_t KeyEndOfInput = 4;  ///< Ctrl-D: ends the line input on an empty line

/// The most characters a typed line holds, as the PC's line input allowed; Enter ends it.
inline constexpr std::size_t MaxTypedLine = 127;

/// Whether `scan` is the PC scan code of a function or cursor key that the front ends give:
/// F1-F10 59-68, F11 133, F12 134, Home 71, Up 72, PgUp 73, Left 75, Right 77, End 79, Down 80,
/// PgDn 81, Ins 82, Del 83.
bool isFunctionOrCursorScan(std::uint8_t scan);

/// The console operations, defined on the screen model. Front ends (terminal, stream, test)
/// derive from it and supply keys and a way to show the model.
class Console {
 public:
  Console();
  virtual ~Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  /// All cells blank in the current attribute, cursor to column 1, row 1.
  void clearScreen();
  /// The attribute of all later output, clears and scrolls.
  void setTextAttribute(std::uint8_t attribute);
  /// Moves the cursor to a 1-based position; a position off the screen is ignored.
  void moveCursor(int column, int row);
  /// Formats as printf does and writes each byte at the cursor (see Screen::put); 7 beeps.
  void consolePrint(const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// Reads numbers as scanf does (see FormattedInput::read) from the standard input stream,
  /// which the line input fills a line at a time, echoing what is typed at the cursor. A line
  /// holds at most MaxTypedLine characters: what is typed beyond is dropped with a beep.
  ReadResult readFormatted(const char* format, ...);
  /// Drops what is left unread of the line typed last.
  void discardTypedLine();
  /// What was typed but is not read yet.
  std::string typedAhead() const { return input_.pending(); }
  /// Waits for one key without echo and returns its code 0 to 255. A function or cursor key is
  /// taken whole and gives 0: its scan code is not left for a later read. Once no key can come
  /// any more (the end of a piped input), returns 0 at once.
  int readKey();

  const Screen& screen() const { return screen_; }
  std::uint8_t textAttribute() const { return attribute_; }

  /// Drops the keys typed ahead that no read has taken yet, as full-screen programs do before
  /// a screen that must be seen. A front end whose input is a script (a pipe) keeps them.
  virtual void dropTypeAhead() {}

  /// Called once at the end of the run, so a front end can show the last screen.
  virtual void finish() {}

 protected:
  /// Waits for the next key; nothing once no key can come any more.
  virtual std::optional<KeyPress> nextKey() = 0;
  /// Sounds the bell.
  virtual void beep() {}
  /// Called before the screen is cleared, with the old contents still in place.
  virtual void screenWillClear() {}
  /// Called after output and before waiting for a key, to show the model.
  virtual void present() {}

  Screen& mutableScreen() { return screen_; }

 private:
  std::optional<std::string> readLine();

  Screen screen_;
  std::uint8_t attribute_ = LightGrey;
  FormattedInput input_;
};

}  // namespace pq35
