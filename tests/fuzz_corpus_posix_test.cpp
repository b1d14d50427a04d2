// Replays every kept fuzz input (the seeds and what fuzzing found) through the fuzz targets'
// own code, so an input that once failed stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz_inputs.h"
#include "support/temp_directory.h"

namespace pq35::testing {
namespace {

namespace fs = std::filesystem;

void replayCorpus(const std::string& name, void (*target)(const std::uint8_t*, std::size_t)) {
  fs::path corpus = fs::path(PQ35_SOURCE_DIR) / "fuzz" / "corpus" / name;
  int replayed = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().string());
    std::string bytes = readFileBytes(entry.path());
    target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++replayed;
  }
  EXPECT_GT(replayed, 0) << "no kept inputs in " << corpus;
}

TEST(FuzzCorpusTest, EveryKeptWholeRunInputRunsToItsEnd) {
  replayCorpus("whole_run", fuzzing::runWholeRun);
}

TEST(FuzzCorpusTest, EveryKeptNumberInputIsReadToItsEnd) {
  replayCorpus("number_input", fuzzing::readNumbers);
}

}  // namespace
}  // namespace pq35::testing
