// The terminal console's session: curses started for a terminal type that can draw the screen,
// the window's size followed through resizes, and the terminal given back on every way out.
// Reading the keys is in terminal_console_keys_posix.cpp, drawing the screen in
// terminal_console_drawing_posix.cpp.
#include "console/terminal_console_posix.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termcap.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "common/fatal_signals.h"
#include "console/terminal_console.h"
#include "console/terminal_translation.h"

namespace pq35 {

ResizeWatch resizeWatch;

namespace {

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

// What a signal that ends the run sends the terminal to give it back: the cursor to the bottom
// left of the window (as curses leaves it on a terminal without an alternate screen, where a
// note may follow), the colours reset, the cursor shown, the keypad mode and the alternate
// screen left. Registered again whenever the window changes size.
void registerRestoreSequence() {
  std::string reset;
  char* move = ::tigetstr(const_cast<char*>("cup"));
  if (move != nullptr && move != reinterpret_cast<char*>(-1) && LINES > 0) {
    if (const char* bottomLeft = ::tiparm(move, LINES - 1, 0)) {
      reset += bottomLeft;
    }
  }
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    appendCapability(reset, name);
  }
  registerTerminalRestore(reset);
}

// From here on a signal that ends the run gives the terminal back first (the fatal signal
// handlers themselves are installed at start-up), and a resize is noticed while no key is read.
void installSignalHandlers() {
  registerRestoreSequence();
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

// One colour pair per foreground colour, pair n + 1 for curses colour n, all on black. Returns
// the number of foreground colours: 16, 8, or 0 on a terminal without colour or where the
// environment asks for none (NO_COLOR).
int startColours() {
  if (environmentRefusesColour() || !::has_colors() || ::start_color() != OK) {
    return 0;
  }
  int count = COLORS >= 16 && COLOR_PAIRS > 16 ? 16 : 8;
  for (short colour = 0; colour < count; ++colour) {
    ::init_pair(static_cast<short>(colour + 1), colour, COLOR_BLACK);
  }
  return count;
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

// Whether standard error writes to the terminal that the screen is drawn on.
bool standardErrorIsTheTerminal() {
  struct stat output {};
  struct stat errors {};
  return ::isatty(STDERR_FILENO) && ::fstat(STDOUT_FILENO, &output) == 0 &&
         ::fstat(STDERR_FILENO, &errors) == 0 && S_ISCHR(errors.st_mode) &&
         errors.st_rdev == output.st_rdev;
}

// Curses for the terminal type that TERM names or, when it names none that can draw the
// screen, for the first fallback type installed, which one line on standard error names: at
// once, or when it would be drawn over, after the terminal is given back.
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
      const std::string note =
          fallbackTerminalNote(fault, term != nullptr ? term : "", fallback) + "\n";
      if (standardErrorIsTheTerminal()) {
        // The first screen would wipe it at once: it is written once the terminal is back.
        keepNoteForAfterTerminalRestore(note);
      } else {
        std::fputs(note.c_str(), stderr);
      }
      return screen;
    }
  }
  std::fprintf(stderr, "%s\n", noTerminalTypeNote().c_str());
  return nullptr;
}

}  // namespace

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
  session->glyphs = glyphsForLocale();
  session->singleByteCharacters = MB_CUR_MAX == 1;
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
  writeNoteAfterTerminalRestore();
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
    registerRestoreSequence();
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

}  // namespace pq35
