#include "fuzz_inputs.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "console/formatted_input.h"
#include "run/run_sequence.h"
#include "support/temp_directory.h"
#include "support/test_console.h"

namespace pq35::fuzzing {
namespace {

// A directory of the fuzzing process's own for the files that whole runs write, removed when
// the process exits (libFuzzer ends by exit() when its time is up).
const std::filesystem::path& scratchDirectory() {
  static const testing::TempDirectory directory;
  return directory.path();
}

}  // namespace

void runWholeRun(const std::uint8_t* data, std::size_t size) {
  testing::TestConsole console;
  for (std::size_t i = 0; i < size; ++i) {
    console.pressKey(data[i]);
  }
  RunState state(console, scratchDirectory());
  RunOutcome outcome = runProgram(state);
  if (outcome.exitStatus < 0 || outcome.exitStatus > 255) {
    std::abort();
  }
}

void readNumbers(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t next = 0;
  FormattedInput input([&]() -> std::optional<std::string> {
    if (next >= text.size()) {
      return std::nullopt;
    }
    std::size_t end = text.find('\n', next);
    end = (end == std::string::npos) ? text.size() : end + 1;
    std::string line = text.substr(next, end - next);
    next = end;
    return line;
  });
  // Every round either stores a number, uses up input, or drops a line: it must come to an end.
  for (std::size_t rounds = 0; rounds <= size + 1; ++rounds) {
    Decimal length;
    long count = 0;
    ReadResult read = input.read({&length, &count});
    if (read.ended) {
      return;
    }
    if (read.stored < 2) {
      input.discardLine();
    }
  }
  std::abort();  // the reads did not come to an end
}

}  // namespace pq35::fuzzing
