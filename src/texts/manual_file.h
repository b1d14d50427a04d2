// The manual file: every run writes the user manual into pq-35.doc in its directory.
#pragma once

#include <string>

#include "run/run_state.h"

namespace pq35 {

/// The temporary file the manual is written to first: six bytes, no extension.
inline const std::string ManualTempName{'\xff', '`', '~', '^', '\'', '\xff'};
inline constexpr const char* ManualFileName = "pq-35.doc";

/// Writes the manual to pq-35.doc in state.directory, replacing an earlier copy (a read-only one
/// too), by way of the temporary file, which is gone afterwards. Shows nothing; no failure stops
/// the run. When the temporary file cannot be written whole, no line goes anywhere else and
/// pq-35.doc is left as it was; a pq-35.doc that cannot be written whole is removed rather than
/// left cut short.
void writeManualFile(RunState& state);

}  // namespace pq35
