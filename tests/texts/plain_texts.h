// The plain manual and title as they stand in the source tree, for comparing with what the
// program puts out.
#pragma once

#include <string>
#include <vector>

namespace pq35::testing {

/// The lines of src/texts/<name>, without their line feeds.
std::vector<std::string> plainTextLines(const std::string& name);

/// The lines joined as a file written by TextFile holds them: each ended by CR LF.
std::string withCrLf(const std::vector<std::string>& lines);

}  // namespace pq35::testing
