#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termcap.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "common/code_page_437.h"
#include "common/fatal_signals.h"
#include "console/terminal_console.h"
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

// A short wait after Escape, so a lone Escape key does not feel slow.
constexpr int EscapeDelayMilliseconds = 25;

// What the SIGWINCH handler shares with the drawing. A signal handler can reach nothing else,
// so this one record is file-wide; it is filled before the handler is installed.
struct ResizeWatch {
  struct sigaction previous {};            // curses' own SIGWINCH handler, given back at the end
  volatile std::sig_atomic_t resized = 0;  // the window changed size since the last look
};
ResizeWatch resizeWatch;

// Curses' own handler is not called: curses would take the new size as the terminal reports it,
// however large, while the key is read. The console takes it up itself (`fitWindow`), bounded.
extern "C" void noteWindowResized(int) { resizeWatch.resized = 1; }

// The largest window curses is told of. The screen is 80 x 25, and curses keeps some 80 bytes
// for every cell of the window it knows, so a terminal that reports a size beyond any real
// window (9999 x 9999) would have it hold gigabytes; more of the window is never drawn anyway.
constexpr int MostRows = 300;
constexpr int MostColumns = 800;

// A positive size from the environment variable `name` (LINES, COLUMNS), or 0.
int sizeFromEnvironment(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr) {
    return 0;
  }
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value > 0 && value <= MostColumns * 100
             ? static_cast<int>(value)
             : 0;
}

struct WindowSize {
  int rows = 0;
  int columns = 0;
};

// The window's size as the terminal reports it. A size of 0 is no size (a fresh pseudo-terminal,
// `stty rows 0 cols 0`): LINES and COLUMNS give it then, else it counts as the screen's own
// 80 x 25. Bounded by MostRows and MostColumns.
WindowSize windowSize() {
  winsize reported{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &reported) != 0) {
    reported = {};
  }
  int rows = reported.ws_row > 0 ? reported.ws_row : sizeFromEnvironment("LINES");
  int columns = reported.ws_col > 0 ? reported.ws_col : sizeFromEnvironment("COLUMNS");
  return {std::min(rows > 0 ? rows : ScreenRows, MostRows),
          std::min(columns > 0 ? columns : ScreenColumns, MostColumns)};
}

// Sets LINES and COLUMNS to `size` while it lives, as curses takes them over the terminal's own
// report when it starts; then gives them back as they were.
class SizeForCurses {
 public:
  explicit SizeForCurses(WindowSize size) {
    keep("LINES", size.rows);
    keep("COLUMNS", size.columns);
  }
  ~SizeForCurses() {
    for (const Kept& kept : kept_) {
      if (kept.hadValue) {
        ::setenv(kept.name, kept.value.c_str(), 1);
      } else {
        ::unsetenv(kept.name);
      }
    }
  }
  SizeForCurses(const SizeForCurses&) = delete;
  SizeForCurses& operator=(const SizeForCurses&) = delete;

 private:
  struct Kept {
    const char* name;
    bool hadValue;
    std::string value;
  };
  void keep(const char* name, int value) {
    const char* earlier = std::getenv(name);
    kept_.push_back({name, earlier != nullptr, earlier != nullptr ? earlier : ""});
    ::setenv(name, std::to_string(value).c_str(), 1);
  }
  std::vector<Kept> kept_;
};

// Appends one terminfo string, if the terminal has it.
void appendCapability(std::string& text, const char* name) {
  char* value = ::tigetstr(const_cast<char*>(name));
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) {
    text += value;
  }
}

// From here on a signal that ends the run gives the terminal back first (the fatal signal
// handlers themselves are installed at start-up), and a resize is noticed while no key is read.
void installSignalHandlers() {
  std::string reset;
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    appendCapability(reset, name);
  }
  registerTerminalRestore(reset);
  struct sigaction resize {};
  resize.sa_handler = noteWindowResized;
  resize.sa_flags = 0;  // no SA_RESTART: a wait for a key is interrupted, and curses looks again
  ::sigemptyset(&resize.sa_mask);
  ::sigaction(SIGWINCH, &resize, &resizeWatch.previous);
}

void removeSignalHandlers() {
  ::sigaction(SIGWINCH, &resizeWatch.previous, nullptr);
  unregisterTerminalRestore();
}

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

// The terminal's own line editing characters, from its settings.
struct EditingCharacters {
  cc_t erase = _POSIX_VDISABLE;
  cc_t wordErase = _POSIX_VDISABLE;
  cc_t kill = _POSIX_VDISABLE;
};

// Keys one at a time without echo, as the PC keyboard gives them. Returns the terminal's own
// line editing characters, which the line input goes on honouring.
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
    editing = {mode.c_cc[VERASE], mode.c_cc[VWERASE], mode.c_cc[VKILL]};
    mode.c_iflag &= static_cast<tcflag_t>(~IXON);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    ::def_prog_mode();
  }
  teachKeySequences();
  return editing;
}

// One colour pair per foreground colour, pair n + 1 for curses colour n, all on black. Returns
// the number of foreground colours: 16, 8, or 0 on a terminal without colour.
int startColours() {
  if (!::has_colors() || ::start_color() != OK) {
    return 0;
  }
  int count = COLORS >= 16 && COLOR_PAIRS > 16 ? 16 : 8;
  for (short colour = 0; colour < count; ++colour) {
    ::init_pair(static_cast<short>(colour + 1), colour, COLOR_BLACK);
  }
  return count;
}

// Box characters drawn with curses' line graphics where the locale cannot show Unicode.
const cchar_t* lineGraphic(std::uint8_t character) {
  switch (character) {
  case BoxTopLeft:
    return WACS_ULCORNER;
  case BoxHorizontal:
    return WACS_HLINE;
  case BoxTopRight:
    return WACS_URCORNER;
  case BoxVertical:
    return WACS_VLINE;
  case BoxBottomLeft:
    return WACS_LLCORNER;
  case BoxBottomRight:
    return WACS_LRCORNER;
  default:
    return nullptr;
  }
}

// Whether the terminal curses was just set up for can move the cursor anywhere, which drawing
// the screen needs.
bool canPlaceCursor() {
  char* move = ::tigetstr(const_cast<char*>("cup"));
  return move != nullptr && move != reinterpret_cast<char*>(-1);
}

// Sets curses up for a terminal of this type. Nothing when no description of the type is
// installed (`known` false) or the type cannot place the cursor; the terminal is then left
// as it was.
SCREEN* cursesFor(const char* type, bool& known) {
  // Looked up first, since a newterm that fails to find the type leaves memory behind. Curses
  // says no more than that it failed; memory that ran out is no missing terminal type.
  errno = 0;
  known = ::tgetent(nullptr, type) == 1;
  if (!known) {
    if (errno == ENOMEM) {
      throw std::bad_alloc();
    }
    return nullptr;
  }
  SCREEN* screen = nullptr;
  {
    SizeForCurses size(windowSize());
    errno = 0;
    screen = ::newterm(type, stdout, stdin);
  }
  if (screen == nullptr && errno == ENOMEM) {
    throw std::bad_alloc();
  }
  if (screen != nullptr && !canPlaceCursor()) {
    ::endwin();  // newterm already took the terminal's modes
    ::delscreen(screen);
    return nullptr;
  }
  return screen;
}

// Curses for the terminal type that TERM names or, when it names none that can draw the
// screen, for the first fallback type installed, which one line on standard error names.
// Nothing when no type can draw.
SCREEN* startCurses() {
  const char* term = std::getenv("TERM");
  TerminalTypeFault fault = TerminalTypeFault::Unset;
  if (term != nullptr && *term != '\0') {
    bool known = false;
    if (SCREEN* screen = cursesFor(term, known)) {
      return screen;
    }
    fault = known ? TerminalTypeFault::CannotPlaceCursor : TerminalTypeFault::Unknown;
  }
  for (const char* fallback : FallbackTerminalTypes) {
    bool known = false;
    if (SCREEN* screen = cursesFor(fallback, known)) {
      // Written in the shell's modes: curses' own add no carriage return to a line feed.
      ::reset_shell_mode();
      std::string note = fallbackTerminalNote(fault, term != nullptr ? term : "", fallback);
      std::fprintf(stderr, "%s\n", note.c_str());
      ::reset_prog_mode();
      return screen;
    }
  }
  std::fprintf(stderr, "%s\n", noTerminalTypeNote().c_str());
  return nullptr;
}

}  // namespace

struct TerminalConsole::Session {
  SCREEN* curses = nullptr;
  int colourCount = 0;   // 16 or 8 usable foreground colours, 0 without colour
  bool unicode = false;  // the locale can show every code page 437 glyph
  EditingCharacters editing;
  bool restored = false;
};

std::unique_ptr<TerminalConsole> TerminalConsole::open() {
  // Only the character set comes from the locale, for the glyphs the terminal can show:
  // numbers are read and written with "." in every locale.
  std::setlocale(LC_CTYPE, "");
  auto session = std::make_unique<Session>();
  if (!saveTerminalModes()) {
    return nullptr;
  }
  {
    // Curses may switch the terminal over while it starts: a signal waits until the restore
    // sequence is registered.
    FatalSignalsDeferred deferred;
    session->curses = startCurses();
    if (session->curses == nullptr) {
      return nullptr;
    }
    installSignalHandlers();
  }
  session->unicode = std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
  session->editing = setUpKeyboard();
  session->colourCount = startColours();
  std::unique_ptr<TerminalConsole> console(new TerminalConsole(std::move(session)));
  console->fitWindow();
  return console;
}

TerminalConsole::TerminalConsole(std::unique_ptr<Session> session) : session_(std::move(session)) {}

TerminalConsole::~TerminalConsole() { restore(); }

void TerminalConsole::restore() {
  if (session_->restored) {
    return;
  }
  session_->restored = true;
  ::endwin();
  removeSignalHandlers();
  ::delscreen(session_->curses);
}

void TerminalConsole::finish() { showModel(); }

void TerminalConsole::dropTypeAhead() { ::flushinp(); }

void TerminalConsole::beep() { ::beep(); }

void TerminalConsole::present() {
  // During a long plan no key is read for a while, so a new window size is taken up here.
  if (resizeWatch.resized) {
    fitWindow();
  }
  showModel();
}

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
    int status = wget_wch(stdscr, &value);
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

void TerminalConsole::redrawWindow() {
  ::clearok(curscr, TRUE);  // the next refresh clears the terminal: what others wrote goes too
  fitWindow();
}

void TerminalConsole::fitWindow() {
  resizeWatch.resized = 0;
  const WindowSize size = windowSize();
  if (size.rows != LINES || size.columns != COLS) {
    ::resize_term(size.rows, size.columns);
    ::clearok(curscr, TRUE);  // what the terminal kept of the old size is no longer known
  }
  int rows = 0;
  int columns = 0;
  getmaxyx(stdscr, rows, columns);
  erase();
  redrawWhole_ = true;
  bool wasTooSmall = tooSmall_;
  tooSmall_ = columns < ScreenColumns || rows < ScreenRows;
  if (wasTooSmall && !tooSmall_) {
    ::flushinp();  // keys typed while the note showed, not read yet, are no answers either
  }
  if (tooSmall_) {
    showTooSmallNote(columns, rows);
  } else {
    showModel();
  }
}

void TerminalConsole::showTooSmallNote(int columns, int rows) {
  std::vector<std::string> lines = windowTooSmallNote(columns, rows, columns);
  attrset(A_BOLD);
  for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < rows; ++i) {
    mvaddnstr(static_cast<int>(i), 0, lines[i].c_str(), columns);
  }
  attrset(A_NORMAL);
  move(0, 0);
  refresh();
}

void TerminalConsole::showModel() {
  const Screen& model = screen();
  if (tooSmall_ || (!redrawWhole_ && model.generation() == drawnGeneration_)) {
    return;
  }
  followScroll();
  for (int row = 1; row <= ScreenRows; ++row) {
    bool wholeRow = redrawWhole_ || rowStale_[static_cast<std::size_t>(row - 1)];
    for (int column = 1; column <= ScreenColumns; ++column) {
      const Cell& cell = model.cell(column, row);
      Cell& drawn = drawnCell(column, row);
      if (wholeRow || cell != drawn) {
        drawn = cell;
        drawCell(column, row, cell);
      }
    }
  }
  rowStale_.fill(false);
  move(model.cursorRow() - 1, model.cursorColumn() - 1);
  refresh();
  drawnGeneration_ = model.generation();
  redrawWhole_ = false;
}

// A plan that grows line by line scrolls the model all the time. Scrolling the window too lets
// curses move the rows on the terminal and leaves only the new rows to draw.
void TerminalConsole::followScroll() {
  if (redrawWhole_) {
    return;
  }
  int bestShift = 0;
  int bestMatches = rowsMatchingAt(0);
  // A shift of n rows can match at most the other 25 - n rows.
  for (int shift = 1; ScreenRows - shift > bestMatches; ++shift) {
    int matches = rowsMatchingAt(shift);
    if (matches > bestMatches) {
      bestShift = shift;
      bestMatches = matches;
    }
  }
  if (bestShift == 0) {
    return;
  }
  scrollok(stdscr, TRUE);
  wsetscrreg(stdscr, 0, ScreenRows - 1);
  wscrl(stdscr, bestShift);
  scrollok(stdscr, FALSE);  // else drawing the bottom right cell would scroll the window
  std::copy(drawn_.begin() + bestShift * ScreenColumns, drawn_.end(), drawn_.begin());
  for (int row = ScreenRows - bestShift + 1; row <= ScreenRows; ++row) {
    rowStale_[static_cast<std::size_t>(row - 1)] = true;
  }
}

int TerminalConsole::rowsMatchingAt(int shift) const {
  const Screen& model = screen();
  int matches = 0;
  for (int row = 1; row + shift <= ScreenRows; ++row) {
    int column = 1;
    while (column <= ScreenColumns && model.cell(column, row) == drawnCell(column, row + shift)) {
      ++column;
    }
    matches += column > ScreenColumns ? 1 : 0;
  }
  return matches;
}

Cell& TerminalConsole::drawnCell(int column, int row) {
  return drawn_[static_cast<std::size_t>((row - 1) * ScreenColumns + column - 1)];
}

const Cell& TerminalConsole::drawnCell(int column, int row) const {
  return drawn_[static_cast<std::size_t>((row - 1) * ScreenColumns + column - 1)];
}

void TerminalConsole::drawCell(int column, int row, const Cell& cell) {
  CursesColour colour = cursesColourFor(cell.attribute & 15, session_->colourCount);
  attr_t attributes = colour.bold ? A_BOLD : A_NORMAL;
  short pair = session_->colourCount > 0 ? static_cast<short>(colour.colour + 1) : 0;
  cchar_t glyph{};
  const cchar_t* line = session_->unicode ? nullptr : lineGraphic(cell.character);
  if (line != nullptr) {
    glyph = *line;
    glyph.attr = attributes | static_cast<attr_t>(COLOR_PAIR(pair));
  } else {
    char32_t shown = cp437ToUnicode(cell.character);
    if (!session_->unicode && shown > 127) {
      shown = '?';
    }
    wchar_t text[2] = {static_cast<wchar_t>(shown), L'\0'};
    setcchar(&glyph, text, attributes, pair, nullptr);
  }
  // The bottom right cell cannot move the cursor on, so curses reports an error there even
  // though the glyph is drawn.
  mvadd_wch(row - 1, column - 1, &glyph);
}

}  // namespace pq35
