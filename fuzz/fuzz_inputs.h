// What the fuzz targets run: a whole run of the program, and the number reading alone, driven by
// arbitrary bytes. The ordinary test suite replays the kept inputs through the same functions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pq35::fuzzing {

/// Runs the whole program on the test console in a scratch directory of this process, the bytes
/// being the keys and typed lines of the run.
void runWholeRun(const std::uint8_t* data, std::size_t size);

/// Reads numbers from the bytes as the job dialog does, dropping unreadable lines, to the end.
void readNumbers(const std::uint8_t* data, std::size_t size);

}  // namespace pq35::fuzzing
