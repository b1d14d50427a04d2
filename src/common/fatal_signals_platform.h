// What each platform provides to the fatal-end cleanup: the few steps that talk to the system.
// Each must be async-signal-safe. Implemented in fatal_signals_<platform>.cpp.
#pragma once

#include <cstddef>
#include <filesystem>

#include "common/file_identity.h"

namespace pq35::platform {

/// Writes `length` bytes to standard output, retrying after interruptions; gives up quietly.
void writeToStandardOutput(const char* bytes, std::size_t length);

/// Writes `length` bytes to standard error, as `writeToStandardOutput` does to standard output.
void writeToStandardError(const char* bytes, std::size_t length);

/// Sets the terminal on standard input back to the modes that `saveTerminalModes` saved; does
/// nothing when none were saved.
void restoreSavedTerminalModes();

/// Removes the directory entry `path` when it names the file `identity`, without following a
/// link; leaves anything else under that name alone.
void removeIfStillTheFile(const std::filesystem::path::value_type* path, FileIdentity identity);

}  // namespace pq35::platform
