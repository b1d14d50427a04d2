// Waiting a short while for input on a descriptor, as the stream front end needs it.
#pragma once

namespace pq35 {

/// Waits at most `milliseconds` until a read from `descriptor` would not block: there are bytes
/// to read, or the input has ended or failed (the read then says so). Returns false when the
/// time ran out first. Where the input gives no sign of bytes waiting (a Windows pipe that cannot
/// be looked into, a blocking read under Node.js), returns true at once: the read then waits for
/// the next byte or the end of the input.
bool waitForInput(int descriptor, int milliseconds);

}  // namespace pq35
