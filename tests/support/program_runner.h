// Runs the built pq35 in a directory with a given standard input, and collects what it wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pq35::testing {

struct ProgramRun {
  int exitStatus = -1;  ///< the exit status, or 128 + the signal that ended it
  std::string output;   ///< standard output
  std::string errors;   ///< standard error
};

/// Runs the program in `directory` with `input` piped to it; gives up after `timeoutSeconds`
/// (the run then counts as ended by SIGKILL).
ProgramRun runProgramWithInput(const std::filesystem::path& directory, const std::string& input,
                               const std::vector<std::string>& arguments, int timeoutSeconds = 20);

}  // namespace pq35::testing
