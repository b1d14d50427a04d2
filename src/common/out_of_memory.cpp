#include "common/out_of_memory.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "common/fatal_signals.h"

namespace pq35 {
namespace {

// Only a throw that found no memory for its exception object terminates without an active
// exception in this program: it has no bare `throw;` and no threads.
bool endedForWantOfMemory() {
  std::exception_ptr active = std::current_exception();
  if (!active) {
    return true;
  }
  try {
    std::rethrow_exception(active);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (...) {
    return false;
  }
}

[[noreturn]] void endRun() {
  if (!endedForWantOfMemory()) {
    std::abort();
  }
  cleanUpBeforeFatalEnd();
  std::fputs(OutOfMemoryMessage, stderr);
  std::fputs("\n", stderr);
  std::fflush(stderr);
  std::_Exit(OutOfMemoryStatus);
}

}  // namespace

void installOutOfMemoryEnd() { std::set_terminate(endRun); }

}  // namespace pq35
