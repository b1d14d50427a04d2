// The top of the screen as the job dialog should leave it, for the tests that look at it on the
// test console and on a real terminal.
#pragma once

#include <string>
#include <vector>

namespace pq35::testing {

/// Rows 1 to 12 of the dialog (0-based 0 to 11), each ended by '\n': the standard length
/// `typed` on its first asking, beside the hints, and `pieceRows` from row 5 on.
std::string expectedDialogRows(const std::string& typed, const std::vector<std::string>& pieceRows);

}  // namespace pq35::testing
