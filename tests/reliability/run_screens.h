// Helpers for the reliability tests that run the built program: a typical run's keys, its
// screens as the stream shows them, and a copy of the program that any user can start.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_runner.h"
#include "support/temp_directory.h"

namespace pq35::testing {

/// Title key, standard length 10, four pieces of 3 and five of 2, "0 0", the key that takes the
/// report away and Enter on the closing screen (exit status 13).
extern const std::string TypicalRun;

/// The screens of a stream run's output, each its 25 lines joined with '\n'.
std::vector<std::string> streamScreens(const std::string& output);

/// One row (1-based) of a screen from `streamScreens`.
std::string screenRow(const std::string& screen, int row);

/// The closing screen's report file message, row 9, without its frame and margins.
std::string closingMessage(const std::vector<std::string>& screens);

/// Runs the typical run in a fresh, writable directory: what a run with nothing in the way gives.
struct ReferenceRun {
  ProgramRun run;
  std::string report;  ///< the bytes of the report file it wrote
  std::string manual;  ///< the bytes of the manual file it wrote
};
ReferenceRun referenceRun(const std::string& input = TypicalRun);

/// The built program copied into a directory of mode 0755 of its own, so that a child that has
/// given up root can start it wherever the build tree lies.
class ReachableProgram {
 public:
  ReachableProgram();
  const std::filesystem::path& path() const { return path_; }

 private:
  TempDirectory directory_;
  std::filesystem::path path_;
};

/// Whether this process runs as root, where permission bits do not stop writes.
bool runningAsRoot();

}  // namespace pq35::testing
