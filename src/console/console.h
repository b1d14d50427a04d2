// The text console that every screen of the program uses: an 80 x 25 colour screen model with
// printf-style output, a line input of our own for formatted reads, and single key reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

/// What a key does in the line input other than typing a character.
enum class LineEdit {
  None,            ///< it types a character, or does nothing
  EraseCharacter,  ///< takes back the last character
  EraseWord,       ///< takes back the last word and the blanks after it
  EraseLine,       ///< takes back the whole line
};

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
  /// Writes each byte of `text` at the cursor as consolePrint does, with no formatting.
  void consoleWrite(std::string_view text);
  /// Reads numbers as scanf does (see FormattedInput::read) from the standard input stream,
  /// which the line input fills a line at a time, echoing what is typed at the cursor. A line
  /// holds at most MaxTypedLine characters: what is typed beyond is dropped with a beep. A tab
  /// stands in the line as it is and shows as a blank; any other control character (a lone
  /// byte 0 too) stands in it, and shows, as '?', so a number is never joined across it; a
  /// function or cursor key types nothing, unless the front end says that it stands as '?'
  /// too (functionKeysStandInLine). Backspace and the front end's editing keys
  /// (lineEditFor) take back what they erase from the line and from the screen, wherever
  /// scrolling has moved it.
  ReadResult readNumbers(std::initializer_list<NumberTarget> targets);
  /// Drops what is left unread of the line typed last.
  void discardTypedLine();
  /// What was typed but is not read yet.
  std::string typedAhead() const { return input_.pending(); }
  /// How many lines the line input has handed over (Enter pressed, or input ended inside one).
  std::uint64_t linesTyped() const { return linesTyped_; }
  /// The row on which the echo of the line handed over last ended (for an empty line, the row
  /// of its Enter), followed up as the screen scrolled since; 0 once it has scrolled off, and
  /// before the first line.
  int lastLineEndRow() const;
  /// Waits for one key without echo and returns its code 0 to 255. A function or cursor key is
  /// taken whole and gives 0: its scan code is not left for a later read. Once no key can come
  /// any more (the end of a piped input), returns 0 at once.
  int readKey();
  /// The line input alone, as a read takes a line before it converts anything: waits for a
  /// whole line, echoing it, and gives it with its '\n'; nothing once input has ended.
  std::optional<std::string> readLine();

  const Screen& screen() const { return screen_; }
  std::uint8_t textAttribute() const { return attribute_; }

  /// Drops the keys typed ahead that no read has taken yet, as full-screen programs do before
  /// a screen that must be seen. A front end whose input is a script (a pipe) keeps them.
  virtual void dropTypeAhead() {}

  /// Called once at the end of the run, so a front end can show the last screen.
  virtual void finish() {}

  /// How the closing screen tells the user to print the report, where this front end has a way
  /// of its own (a page's print control); nothing where the system's print command is the way.
  /// At most 52 characters.
  virtual std::optional<std::string> reportPrintAdvice() const { return std::nullopt; }

 protected:
  /// Waits for the next key; nothing once no key can come any more.
  virtual std::optional<KeyPress> nextKey() = 0;
  /// Sounds the bell.
  virtual void beep() {}
  /// Called before the screen is cleared, with the old contents still in place.
  virtual void screenWillClear() {}
  /// Called after output and before waiting for a key, to show the model.
  virtual void present() {}
  /// What a key does in the line input: Backspace and DEL (127) erase a character; a front end
  /// may add editing keys of its own.
  virtual LineEdit lineEditFor(const KeyPress& key) const;
  /// Whether a key typed on an empty line ends the input: Ctrl-D (KeyEndOfInput), unless the
  /// front end says otherwise.
  virtual bool endsInput(const KeyPress& key) const;
  /// Whether a function or cursor key stands in a typed line as '?', as a control character
  /// does, rather than typing nothing. A key pressed on a keyboard types nothing; where keys
  /// are a script's bytes (byte 0 and a scan code), the two bytes are not left out of the line.
  virtual bool functionKeysStandInLine() const { return false; }

  Screen& mutableScreen() { return screen_; }
  /// Whether the key being waited for goes to the line input (a formatted read), not to a
  /// single key read: a front end may offer a keyboard for numbers then.
  bool readingLine() const { return readingLine_; }

 private:
  /// Where a typed character was echoed: its cell, and how often the screen had scrolled then.
  struct Echo {
    int column;
    int row;
    std::uint64_t scrolls;
  };
  /// Takes the last character back from the line and blanks its cell, where scrolling has left it.
  void eraseTyped(std::string& line, std::vector<Echo>& echoes);
  void applyLineEdit(LineEdit edit, std::string& line, std::vector<Echo>& echoes);
  /// The row on which an echo stands now, 0 when it has scrolled off.
  int rowNow(const Echo& echo) const;
  /// Notes the line being handed over, whose characters were echoed at `echoes`.
  void handOver(const std::vector<Echo>& echoes);

  Screen screen_;
  std::uint8_t attribute_ = LightGrey;
  FormattedInput input_;
  std::uint64_t linesTyped_ = 0;
  Echo lastLineEnd_{1, 0, 0};  // the cell of the last line's last echo
  bool readingLine_ = false;
};

}  // namespace pq35
