// Whether the report file came out whole: made by the report when it closes the file, read by
// the closing screen, which says so.
#pragma once

#include <string>

namespace pq35 {

/// Whether the report file came out whole, and if not, why (a short reason for the user).
struct ReportFileStatus {
  bool written = false;
  std::string failure;
  /// Written whole, but another file with other bytes (another run's report) took its name since.
  bool replaced = false;
};

}  // namespace pq35
