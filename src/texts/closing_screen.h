// The closing screen: keeps the report up until a key, then thanks the user and says whether
// the report file was written.
#pragma once

#include <string>

#include "console/console.h"
#include "files/report_file_status.h"

namespace pq35 {

/// The message of the closing screen's middle row: that the solution went to the report file,
/// that it went there and another file (another run's report) took its place since, or that it
/// was not written and why, cut so that it ends inside the frame (at most 52
/// characters). The file is named as closingTexts() names it for this system.
std::string reportFileMessage(const ReportFileStatus& status);

/// Waits for a key, draws the closing screen, waits for the last key and returns its code
/// (0 to 255; 0 for a function or cursor key). Leaves LightGreen set and the cursor at column 1,
/// row 16.
int showClosingScreen(Console& console, const ReportFileStatus& reportFile);

}  // namespace pq35
