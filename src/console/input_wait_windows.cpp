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
      const bool peeked = ::PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) != 0;
      if (available > 0 || (!peeked && ::GetLastError() == ERROR_BROKEN_PIPE)) {
        return true;  // bytes to read, or the writer is gone and the read sees the end
      }
      const ULONGLONG now = ::GetTickCount64();
      if (now >= end) {
        return false;
      }
      if (!peeked) {
        // A pipe that the peek cannot look into (Wine answers error 50 for some): nothing can be
        // known before the time is up, so the wait holds to its end, and whatever came
        // meanwhile is read after it.
        ::Sleep(static_cast<DWORD>(end - now));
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
