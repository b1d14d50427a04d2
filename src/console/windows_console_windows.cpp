#include <windows.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "common/fatal_signals.h"
#include "common/fatal_signals_platform.h"
#include "console/terminal_translation.h"
#include "console/windows_console.h"
#include "console/windows_console_translation.h"

namespace pq35 {
namespace {

static_assert(VirtualKeyPageUp == VK_PRIOR && VirtualKeyPageDown == VK_NEXT &&
              VirtualKeyEnd == VK_END && VirtualKeyHome == VK_HOME && VirtualKeyLeft == VK_LEFT &&
              VirtualKeyUp == VK_UP && VirtualKeyRight == VK_RIGHT && VirtualKeyDown == VK_DOWN &&
              VirtualKeyInsert == VK_INSERT && VirtualKeyDelete == VK_DELETE &&
              VirtualKeyF1 == VK_F1 && VirtualKeyF1 + 11 == VK_F12 && VirtualKeyAlt == VK_MENU &&
              VirtualKeyTab == VK_TAB);
static_assert(RightAltPressed == RIGHT_ALT_PRESSED && LeftAltPressed == LEFT_ALT_PRESSED &&
              RightCtrlPressed == RIGHT_CTRL_PRESSED && LeftCtrlPressed == LEFT_CTRL_PRESSED &&
              ShiftPressed == SHIFT_PRESSED);

// How often a wait for a key looks at the window's size: a window resized smaller than its
// buffer tells the program nothing, so it is watched.
constexpr DWORD WindowCheckMilliseconds = 200;

bool sameSize(COORD a, COORD b) { return a.X == b.X && a.Y == b.Y; }

// Keys one at a time with no echo and no line editing by the console; Ctrl-C stays the
// interrupt, and size changes of the buffer come as events.
constexpr DWORD RunInputMode = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;

HANDLE createRunBuffer() {
  return ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     CONSOLE_TEXTMODE_BUFFER, nullptr);
}

COORD windowSize(const CONSOLE_SCREEN_BUFFER_INFO& info) {
  return COORD{static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1),
               static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1)};
}

bool sameRegion(const SMALL_RECT& a, const SMALL_RECT& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

constexpr COORD ScreenSize{ScreenColumns, ScreenRows};
constexpr SMALL_RECT WholeScreen{0, 0, ScreenColumns - 1, ScreenRows - 1};

// Whether `buffer` is 80 x 25 with its window showing all of it.
bool fitsScreen(const CONSOLE_SCREEN_BUFFER_INFO& info) {
  return sameSize(info.dwSize, ScreenSize) && sameRegion(info.srWindow, WholeScreen);
}

// Makes `buffer` 80 x 25 with its window showing all of it, as far as the console allows: the
// window is shrunk first where it is larger, since a buffer may never be smaller than its window.
// Nothing is set when it fits already: every new buffer size is reported as an input event,
// which would bring the program back here.
void fitBufferToScreen(HANDLE buffer) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(buffer, &info) || fitsScreen(info)) {
    return;
  }
  COORD window = windowSize(info);
  SMALL_RECT shrunk{0, 0, static_cast<SHORT>(std::min<int>(window.X, ScreenColumns) - 1),
                    static_cast<SHORT>(std::min<int>(window.Y, ScreenRows) - 1)};
  if (!sameRegion(info.srWindow, shrunk)) {
    ::SetConsoleWindowInfo(buffer, TRUE, &shrunk);
  }
  if (!sameSize(info.dwSize, ScreenSize)) {
    ::SetConsoleScreenBufferSize(buffer, ScreenSize);
  }
  ::SetConsoleWindowInfo(buffer, TRUE, &WholeScreen);
}

}  // namespace

struct WindowsConsole::Session {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE buffer = INVALID_HANDLE_VALUE;                         // the program's own screen buffer
  std::array<ConsoleCell, ScreenColumns * ScreenRows> drawn{};  // the cells as last written
  std::uint64_t drawnGeneration = 0;
  bool redrawWhole = true;  // the buffer was cleared: no cell stands as `drawn` says
  bool tooSmall = false;
  COORD window{};      // the window's size when last fitted
  COORD bufferSize{};  // the buffer's size when last fitted
  bool ended = false;  // the console gives no more keys
  KeyPress repeatedKey{};
  int repeats = 0;      // how often repeatedKey is still to come (a key held down)
  bool colours = true;  // false where the environment asks for none (NO_COLOR)
};

std::unique_ptr<WindowsConsole> WindowsConsole::open() {
  // The console's input mode and active buffer as they are now: what a fatal end (Ctrl-C, a
  // closed window, a crash) and the normal end both set back.
  DWORD outputMode = 0;
  if (!::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &outputMode) || !saveTerminalModes()) {
    return nullptr;
  }
  auto session = std::make_unique<Session>();
  session->input = ::GetStdHandle(STD_INPUT_HANDLE);
  session->colours = !environmentRefusesColour();
  session->buffer = createRunBuffer();
  if (session->buffer == INVALID_HANDLE_VALUE) {
    return nullptr;
  }
  // No control sequences to write: setting the saved modes and buffer back is the whole restore.
  registerTerminalRestore({});
  ::SetConsoleMode(session->input, RunInputMode);
  ::SetConsoleActiveScreenBuffer(session->buffer);
  std::unique_ptr<WindowsConsole> console(new WindowsConsole(std::move(session)));
  console->fitWindow();
  return console;
}

WindowsConsole::WindowsConsole(std::unique_ptr<Session> session) : session_(std::move(session)) {}

WindowsConsole::~WindowsConsole() {
  unregisterTerminalRestore();
  platform::restoreSavedTerminalModes();
  ::CloseHandle(session_->buffer);
}

void WindowsConsole::dropTypeAhead() {
  ::FlushConsoleInputBuffer(session_->input);
  session_->repeats = 0;
}

void WindowsConsole::finish() { showModel(); }

void WindowsConsole::beep() {
  DWORD written = 0;
  ::WriteConsoleW(session_->buffer, L"\a", 1, &written, nullptr);
}

void WindowsConsole::present() {
  // During a long plan no key is read for a while, so a new window size is taken up here.
  if (windowChanged()) {
    fitWindow();
  }
  showModel();
}

std::optional<KeyPress> WindowsConsole::nextKey() {
  if (session_->ended) {
    return std::nullopt;
  }
  showModel();
  if (session_->repeats > 0) {
    --session_->repeats;
    return session_->repeatedKey;
  }
  while (true) {
    DWORD waited = ::WaitForSingleObject(session_->input, WindowCheckMilliseconds);
    if (windowChanged()) {
      fitWindow();
    }
    if (waited == WAIT_TIMEOUT) {
      continue;
    }
    INPUT_RECORD record{};
    DWORD got = 0;
    if (waited != WAIT_OBJECT_0 || !::ReadConsoleInputW(session_->input, &record, 1, &got)) {
      session_->ended = true;  // the console is gone or cannot be read
      return std::nullopt;
    }
    if (got == 1 && record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      if (windowChanged()) {
        fitWindow();
      }
    } else if (got == 1 && record.EventType == KEY_EVENT) {
      const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
      std::optional<KeyPress> key =
          keyForConsoleEvent({event.bKeyDown != FALSE, event.wVirtualKeyCode,
                              static_cast<char16_t>(event.uChar.UnicodeChar),
                              static_cast<std::uint32_t>(event.dwControlKeyState)});
      if (key) {
        session_->repeatedKey = *key;
        session_->repeats = event.bKeyDown && event.wRepeatCount > 1 ? event.wRepeatCount - 1 : 0;
        return key;
      }
    }
  }
}

bool WindowsConsole::windowChanged() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // Only a change that someone else made (the user resizing the window, say) counts: the size
  // the console left after the last fitting is taken as it is.
  return ::GetConsoleScreenBufferInfo(session_->buffer, &info) &&
         (!sameSize(info.dwSize, session_->bufferSize) ||
          !sameSize(windowSize(info), session_->window));
}

void WindowsConsole::fitWindow() {
  fitBufferToScreen(session_->buffer);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ::GetConsoleScreenBufferInfo(session_->buffer, &info);
  session_->window = windowSize(info);
  session_->bufferSize = info.dwSize;
  // Whatever the console made of the buffer, it is blanked; the model stands at its top left.
  DWORD done = 0;
  DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  ::FillConsoleOutputCharacterW(session_->buffer, L' ', cells, COORD{0, 0}, &done);
  ::FillConsoleOutputAttribute(session_->buffer, LightGrey, cells, COORD{0, 0}, &done);
  session_->redrawWhole = true;
  session_->tooSmall = session_->window.X < ScreenColumns || session_->window.Y < ScreenRows;
  if (session_->tooSmall) {
    showTooSmallNote(session_->window.X, session_->window.Y);
  } else {
    showModel();
  }
}

void WindowsConsole::showTooSmallNote(int columns, int rows) {
  std::vector<std::string> lines = windowTooSmallNote(columns, rows, columns);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ::GetConsoleScreenBufferInfo(session_->buffer, &info);
  for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < rows; ++i) {
    std::wstring text(lines[i].begin(), lines[i].end());  // the note is plain ASCII
    COORD at{info.srWindow.Left, static_cast<SHORT>(info.srWindow.Top + static_cast<int>(i))};
    DWORD done = 0;
    ::WriteConsoleOutputCharacterW(session_->buffer, text.c_str(), static_cast<DWORD>(text.size()),
                                   at, &done);
    ::FillConsoleOutputAttribute(session_->buffer, White, static_cast<DWORD>(text.size()), at,
                                 &done);
  }
  ::SetConsoleCursorPosition(session_->buffer, COORD{info.srWindow.Left, info.srWindow.Top});
}

void WindowsConsole::showModel() {
  const Screen& model = screen();
  if (session_->tooSmall ||
      (!session_->redrawWhole && model.generation() == session_->drawnGeneration)) {
    return;
  }
  std::array<ConsoleCell, ScreenColumns* ScreenRows> cells =
      consoleCellsFor(model, session_->colours);
  int first = ScreenRows;
  int last = -1;
  for (int row = 0; row < ScreenRows; ++row) {
    auto begin = static_cast<std::size_t>(row * ScreenColumns);
    if (session_->redrawWhole ||
        !std::equal(cells.begin() + begin, cells.begin() + begin + ScreenColumns,
                    session_->drawn.begin() + begin)) {
      first = std::min(first, row);
      last = row;
    }
  }
  if (last >= first) {
    std::array<CHAR_INFO, ScreenColumns * ScreenRows> written{};
    for (std::size_t i = 0; i < cells.size(); ++i) {
      written[i].Char.UnicodeChar = static_cast<WCHAR>(cells[i].character);
      written[i].Attributes = cells[i].attribute;
    }
    SMALL_RECT region{0, static_cast<SHORT>(first), ScreenColumns - 1, static_cast<SHORT>(last)};
    ::WriteConsoleOutputW(session_->buffer, written.data(), COORD{ScreenColumns, ScreenRows},
                          COORD{0, static_cast<SHORT>(first)}, &region);
  }
  ::SetConsoleCursorPosition(session_->buffer, COORD{static_cast<SHORT>(model.cursorColumn() - 1),
                                                     static_cast<SHORT>(model.cursorRow() - 1)});
  session_->drawn = cells;
  session_->drawnGeneration = model.generation();
  session_->redrawWhole = false;
}

}  // namespace pq35
