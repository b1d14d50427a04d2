// The fatal-end cleanup on Windows: a console control handler (Ctrl-C, Ctrl-Break, a closed
// window, logoff, shutdown), an unhandled-exception filter and the C runtime's abort signal; the
// console's input mode and screen buffer as they were; and the removal of a temporary file
// through a handle whose identity was checked.
#include <windows.h>

#include <csignal>

#include "common/fatal_signals.h"
#include "common/fatal_signals_platform.h"

namespace pq35 {
namespace {

// Ctrl-C and Ctrl-Break end the run with the status a shell gives an interrupted program, as
// on Linux; a closed window, a logoff or a shutdown as a hang-up would (128 + 1).
constexpr UINT InterruptedStatus = 130;
constexpr UINT HungUpStatus = 129;

// The console as the program found it. The control handler runs on a thread of its own, so
// this is filled before it can be wanted and only read afterwards.
struct SavedConsole {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;  // the screen buffer that was active
  DWORD inputMode = 0;
  CONSOLE_SCREEN_BUFFER_INFO outputInfo{};
  volatile LONG saved = 0;
};
SavedConsole savedConsole;

// How deep the main thread is in deferFatalSignals, and whether a console event handler has
// begun to end the run. The handler waits until no step is deferred; a step that would begin
// after the handler has begun waits for the end instead.
volatile LONG deferDepth = 0;
volatile LONG ending = 0;

// The process ends here, from the handler's thread: TerminateProcess runs no exit handlers that
// the main thread, stopped anywhere, could be holding a lock for.
BOOL WINAPI endOnConsoleEvent(DWORD event) {
  ::InterlockedExchange(&ending, 1);
  while (::InterlockedCompareExchange(&deferDepth, 0, 0) > 0) {
    ::Sleep(1);
  }
  cleanUpBeforeFatalEnd();
  bool interrupted = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  ::TerminateProcess(::GetCurrentProcess(), interrupted ? InterruptedStatus : HungUpStatus);
  return TRUE;
}

// A crash gives the console back and removes the temporary files before the system reports it.
LONG WINAPI cleanUpOnCrash(EXCEPTION_POINTERS*) {
  cleanUpBeforeFatalEnd();
  return EXCEPTION_CONTINUE_SEARCH;
}

extern "C" void cleanUpOnAbort(int number) {
  cleanUpBeforeFatalEnd();
  std::signal(number, SIG_DFL);
  std::raise(number);
}

bool sameSize(COORD a, COORD b) { return a.X == b.X && a.Y == b.Y; }

}  // namespace

void installFatalSignalHandlers() {
  // Windows has no signal for a file size limit or a closed pipe: such a write simply fails, as
  // the run expects. What ends a console program from outside comes as a console event.
  ::SetConsoleCtrlHandler(endOnConsoleEvent, TRUE);
  ::SetUnhandledExceptionFilter(cleanUpOnCrash);
  std::signal(SIGABRT, cleanUpOnAbort);
}

void deferFatalSignals() {
  if (::InterlockedIncrement(&deferDepth) == 1 && ::InterlockedCompareExchange(&ending, 0, 0)) {
    // The handler is cleaning up and ends the process: this step must not begin.
    ::InterlockedDecrement(&deferDepth);
    while (true) {
      ::Sleep(INFINITE);
    }
  }
}

void allowFatalSignals() {
  if (::InterlockedCompareExchange(&deferDepth, 0, 0) > 0) {
    ::InterlockedDecrement(&deferDepth);
  }
}

bool saveTerminalModes() {
  ::InterlockedExchange(&savedConsole.saved, 0);
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (!::GetConsoleMode(input, &savedConsole.inputMode) ||
      !::GetConsoleScreenBufferInfo(output, &savedConsole.outputInfo)) {
    return false;
  }
  savedConsole.input = input;
  savedConsole.output = output;
  ::InterlockedExchange(&savedConsole.saved, 1);
  return true;
}

namespace platform {

namespace {

void writeWhole(HANDLE output, const char* bytes, std::size_t length) {
  while (length > 0) {
    DWORD written = 0;
    if (!::WriteFile(output, bytes, static_cast<DWORD>(length), &written, nullptr) ||
        written == 0) {
      return;
    }
    bytes += written;
    length -= written;
  }
}

}  // namespace

void writeToStandardOutput(const char* bytes, std::size_t length) {
  writeWhole(::GetStdHandle(STD_OUTPUT_HANDLE), bytes, length);
}

void writeToStandardError(const char* bytes, std::size_t length) {
  writeWhole(::GetStdHandle(STD_ERROR_HANDLE), bytes, length);
}

void restoreSavedTerminalModes() {
  if (savedConsole.saved == 0) {
    return;
  }
  ::SetConsoleActiveScreenBuffer(savedConsole.output);
  ::SetConsoleMode(savedConsole.input, savedConsole.inputMode);
  CONSOLE_SCREEN_BUFFER_INFO now{};
  const CONSOLE_SCREEN_BUFFER_INFO& before = savedConsole.outputInfo;
  if (::GetConsoleScreenBufferInfo(savedConsole.output, &now) &&
      !sameSize(now.dwSize, before.dwSize)) {
    ::SetConsoleWindowInfo(savedConsole.output, TRUE, &before.srWindow);
    ::SetConsoleScreenBufferSize(savedConsole.output, before.dwSize);
    ::SetConsoleWindowInfo(savedConsole.output, TRUE, &before.srWindow);
  }
}

void removeIfStillTheFile(const wchar_t* path, FileIdentity identity) {
  // Opened as the entry itself (never through a link) with the right to delete it; the identity
  // is checked on that handle, so nothing put under the name meanwhile is removed.
  HANDLE handle = ::CreateFileW(
      path, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (::GetFileInformationByHandle(handle, &information) &&
      information.dwVolumeSerialNumber == identity.device &&
      ((std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow) ==
          identity.inode) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
  }
  ::CloseHandle(handle);
}

}  // namespace platform
}  // namespace pq35
