// The terminal console's keys: the keyboard set up to give keys as the PC keyboard does, the
// key sequences of today's emulators taught to curses, and the keys read and translated.
#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cwchar>
#include <optional>

#include "console/terminal_console.h"
#include "console/terminal_console_posix.h"
#include "console/terminal_translation.h"

namespace pq35 {
namespace {

static_assert(CursesKeyDown == KEY_DOWN && CursesKeyUp == KEY_UP && CursesKeyLeft == KEY_LEFT &&
              CursesKeyRight == KEY_RIGHT && CursesKeyHome == KEY_HOME &&
              CursesKeyBackspace == KEY_BACKSPACE && CursesKeyF0 == KEY_F0 &&
              CursesKeyDelete == KEY_DC && CursesKeyInsert == KEY_IC &&
              CursesKeyPageDown == KEY_NPAGE && CursesKeyPageUp == KEY_PPAGE &&
              CursesKeyEnter == KEY_ENTER && CursesKeyPadUpperLeft == KEY_A1 &&
              CursesKeyPadUpperRight == KEY_A3 && CursesKeyPadLowerLeft == KEY_C1 &&
              CursesKeyPadLowerRight == KEY_C3 && CursesKeyEnd == KEY_END &&
              CursesKeyFind == KEY_FIND && CursesKeySelect == KEY_SELECT);

// What a byte stands for that the locale's character set has no character for.
constexpr char32_t UnknownCharacter = U'\uFFFD';

// A short wait after Escape, so a lone Escape key does not feel slow.
constexpr int EscapeDelayMilliseconds = 25;

// Teaches curses the keys that today's emulators send: the table of plain function and cursor
// keys wherever the terminal's own description lists nothing for the same bytes, and the keys
// whose PC meaning no description gives (modified keys, Alt with a letter, the keypad in
// application mode) in place of whatever it says of them.
void teachKeySequences() {
  for (const KeySequence& key : emulatorKeySequences()) {
    if (::key_defined(key.bytes) == 0) {
      ::define_key(key.bytes, key.keyCode);
    }
  }
  for (const PcKeySequence& key : pcKeySequences()) {
    ::define_key(key.bytes.c_str(), cursesValueFor(key.key));
  }
}

// One key from curses, as `wget_wch` gives it. Where every byte is a character of its own (a
// single-byte character set: C, POSIX, ISO-8859-1), a byte at a time: curses' own wide read
// waits without end for the rest of a byte that the set has no character for (any byte above
// 127 under C), and every key after it is lost. Such a byte is a character without a glyph.
int readCursesKey(bool singleByteCharacters, wint_t& value) {
  if (!singleByteCharacters) {
    return ::wget_wch(stdscr, &value);
  }
  const int key = ::wgetch(stdscr);
  if (key == ERR) {
    return ERR;
  }
  if (key >= KEY_MIN) {
    value = static_cast<wint_t>(key);
    return KEY_CODE_YES;
  }
  const wint_t character = std::btowc(key);
  value = character != WEOF ? character : static_cast<wint_t>(UnknownCharacter);
  return OK;
}

}  // namespace

EditingCharacters setUpKeyboard() {
  ::set_escdelay(EscapeDelayMilliseconds);
  ::cbreak();
  ::noecho();
  ::nonl();  // Enter comes as 13, as on the PC
  ::keypad(stdscr, TRUE);
  ::intrflush(stdscr, FALSE);
  ::idlok(stdscr, TRUE);  // lets curses scroll the terminal rather than redraw every row
  ::typeahead(-1);        // draw every update, even with keys typed ahead, without polling for them
  // Every Ctrl+letter is a key, Ctrl-S and Ctrl-Q too; Ctrl-C stays the interrupt.
  EditingCharacters editing;
  termios mode{};
  if (::tcgetattr(STDIN_FILENO, &mode) == 0) {
    editing = {mode.c_cc[VERASE], mode.c_cc[VWERASE], mode.c_cc[VKILL], mode.c_cc[VEOF]};
    mode.c_iflag &= static_cast<tcflag_t>(~IXON);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    ::def_prog_mode();
  }
  teachKeySequences();
  return editing;
}

void TerminalConsole::dropTypeAhead() { ::flushinp(); }

std::optional<KeyPress> TerminalConsole::nextKey() {
  if (ended_) {
    return std::nullopt;
  }
  showModel();
  // Curses answers the read that a resize cut short with one more ERR once it is called again.
  bool afterResize = false;
  while (true) {
    if (resizeWatch.resized) {
      fitWindow();  // the signal cut the wait for a key short
      afterResize = true;
    }
    wint_t value = 0;
    errno = 0;
    int status = readCursesKey(session_->singleByteCharacters, value);
    std::optional<KeyPress> key;
    if (status != ERR) {
      afterResize = false;
    }
    if (status == KEY_CODE_YES && value == KEY_RESIZE) {
      fitWindow();
    } else if (status == KEY_CODE_YES) {
      key = keyForKeyCode(static_cast<int>(value));
    } else if (status == OK) {
      key = keyForCharacter(static_cast<char32_t>(value));
    } else if (errno == EINTR || resizeWatch.resized) {
      // A signal cut the wait short; a resize is taken up above.
    } else if (afterResize) {
      afterResize = false;
    } else {
      ended_ = true;  // the terminal is gone or cannot be read
      return std::nullopt;
    }
    if (key == KeyPress{RedrawKey, 0}) {
      redrawWindow();
      continue;
    }
    // A line feed right after a carriage return is the second half of one Enter, as pasted
    // text ends its lines, however long after the carriage return it comes.
    bool lineFeedOfPair = key == KeyPress{'\n', 0} && afterCarriageReturn_;
    if (key) {
      afterCarriageReturn_ = key == KeyPress{KeyEnter, 0};
    }
    // While the note asks for a larger window nothing of the screen can be seen, so a key
    // typed then is no answer to it.
    if (key && !tooSmall_ && !lineFeedOfPair) {
      return key;
    }
  }
}

LineEdit TerminalConsole::lineEditFor(const KeyPress& key) const {
  const EditingCharacters& editing = session_->editing;
  if (key.scan == 0 && key.code != _POSIX_VDISABLE) {
    if (key.code == editing.kill) {
      return LineEdit::EraseLine;
    }
    if (key.code == editing.wordErase) {
      return LineEdit::EraseWord;
    }
    if (key.code == editing.erase) {
      return LineEdit::EraseCharacter;
    }
  }
  return Console::lineEditFor(key);
}

bool TerminalConsole::endsInput(const KeyPress& key) const {
  cc_t endOfFile = session_->editing.endOfFile;
  return key.scan == 0 && endOfFile != _POSIX_VDISABLE && key.code == endOfFile;
}

}  // namespace pq35
