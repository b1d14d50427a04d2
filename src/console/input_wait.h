// Waiting a short while for input on a descriptor, and reading it, as the stream front end
// needs them.
#pragma once

#include <cstddef>

namespace pq35 {

/// Waits at most `milliseconds` until a read from `descriptor` would not block: there are bytes
/// to read, or the input has ended or failed (the read then says so). Returns false when the
/// time ran out first. Where the input gives no sign of bytes waiting (a Windows pipe that cannot
/// be looked into, a blocking read under Node.js), returns true at once: the read then waits for
/// the next byte or the end of the input.
bool waitForInput(int descriptor, int milliseconds);

/// Reads what `descriptor` has, at most `size` bytes, waiting for at least one; a signal that
/// interrupts the wait does not end it. Returns how many were read: 0 at the end of the input,
/// less than 0 when it cannot be read.
long readInput(int descriptor, char* buffer, std::size_t size);

}  // namespace pq35
