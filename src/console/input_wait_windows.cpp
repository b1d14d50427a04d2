#include <io.h>
#include <windows.h>

#include <cerrno>
#include <climits>

#include "console/input_wait.h"

namespace pq35 {
namespace {

constexpr DWORD PollMilliseconds = 5;

}  // namespace

bool waitForInput(int descriptor, int milliseconds) {
  HANDLE input = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
  switch (::GetFileType(input)) {
  case FILE_TYPE_PIPE: {
    // A pipe cannot be waited on: it is looked at until bytes come, it breaks, or time is up.
    const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    while (true) {
      DWORD available = 0;
      if (::PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) == 0) {
        // The writer is gone (the read sees the end), or the pipe cannot be looked into (Wine
        // answers error 50 for some): nothing tells whether a byte is on its way, so the read
        // waits for the next byte, however long it takes. A scan code that comes a moment after
        // its byte 0 is then still taken with it, as it is where the pipe can be watched.
        return true;
      }
      if (available > 0) {
        return true;
      }
      if (::GetTickCount64() >= end) {
        return false;
      }
      ::Sleep(PollMilliseconds);
    }
  }
  case FILE_TYPE_CHAR:
    return ::WaitForSingleObject(input, static_cast<DWORD>(milliseconds)) != WAIT_TIMEOUT;
  default:
    return true;  // a file: a read never waits
  }
}

long readInput(int descriptor, char* buffer, std::size_t size) {
  const auto count = static_cast<unsigned>(size < INT_MAX ? size : INT_MAX);
  int got = 0;
  do {
    got = ::_read(descriptor, buffer, count);
  } while (got < 0 && errno == EINTR);
  return got;
}

}  // namespace pq35
