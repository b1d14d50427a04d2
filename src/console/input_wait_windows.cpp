#include <windows.h>

#include <io.h>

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
      if (!::PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) || available > 0) {
        return true;  // bytes to read, or the writer is gone and the read sees the end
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

}  // namespace pq35
