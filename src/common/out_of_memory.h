// How a run ends when memory runs out where no exception can carry it to main: before main's
// handler is reached, inside a function that may not throw, or when the exception itself finds
// no memory.
#pragma once

namespace pq35 {

/// The message on standard error, and the exit status, of a run that ran out of memory.
inline constexpr const char* OutOfMemoryMessage = "pq35: memory ran out; the run could not go on";
inline constexpr int OutOfMemoryStatus = 70;

/// Called first thing in main. From then on a run that the C++ runtime would end by abort (status
/// 134) for want of memory (no exception at all could be made, or a std::bad_alloc escaped)
/// instead gives the terminal back, removes its temporary files, writes OutOfMemoryMessage and
/// ends with OutOfMemoryStatus. Any other reason to terminate still aborts.
void installOutOfMemoryEnd();

}  // namespace pq35
