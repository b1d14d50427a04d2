// The built program under address-space limits from too small to start at all up to enough for
// the whole run: wherever memory runs out, the run ends with status 70 and its message, never by
// an abort, and leaves no temporary file behind.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "reliability/run_screens.h"

namespace pq35::testing {
namespace {

constexpr std::size_t Kilobyte = 1024;
const std::string OutOfMemoryLine = "pq35: memory ran out; the run could not go on\n";
// The system's loader, not the program, reports a limit too small to map the libraries, or to
// relocate them: where its own allocation fails it says only "out of memory".
const std::string LoaderFailure = "error while loading shared libraries";
const std::string LoaderOutOfMemory = "out of memory\n";
// With the C++ runtime linked in, a limit just too small for the thread's TLS block stops the
// loader before the program starts, with this message.
const std::string LoaderNoThreadStorage = "cannot allocate TLS data structures for initial thread";

TEST(MemoryLimitTest, EveryLimitEndsTheRunWholeOrWithTheOutOfMemoryStatus) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "skipped: a sanitized build reserves more address space than any limit here";
#endif
  const ReferenceRun reference = referenceRun();
  std::map<int, int> statuses;  // exit status -> how many limits gave it
  int wholeRunsInARow = 0;
  // From 4 MB up in steps of 16 KB, until 40 limits in a row give the whole run.
  for (std::size_t limit = 4096 * Kilobyte; wholeRunsInARow < 40 && limit < 256 * 1024 * Kilobyte;
       limit += 16 * Kilobyte) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    TempDirectory directory;
    ProgramOptions options;
    options.memoryLimit = limit;
    const ProgramRun run = runProgram(directory.path(), TypicalRun, options);
    ++statuses[run.exitStatus];
    wholeRunsInARow = run.exitStatus == 13 ? wholeRunsInARow + 1 : 0;
    if (run.exitStatus == 13) {
      EXPECT_EQ(readFileBytes(directory.path() / "pq35"), reference.report);
    } else if (run.exitStatus == 70) {
      EXPECT_EQ(run.errors, OutOfMemoryLine);
    } else {
      ASSERT_EQ(run.exitStatus, 127) << run.errors;
      EXPECT_TRUE(run.errors.find(LoaderFailure) != std::string::npos ||
                  run.errors == LoaderOutOfMemory ||
                  run.errors.find(LoaderNoThreadStorage) != std::string::npos)
          << run.errors;
    }
    for (const std::string& name : namesIn(directory.path())) {
      EXPECT_TRUE(name == "pq35" || name == "pq-35.doc") << name;
    }
  }
  // The sweep reached into the program itself, and out of the limits that stop it.
  EXPECT_GT(statuses[70], 0);
  EXPECT_EQ(wholeRunsInARow, 40);
}

}  // namespace
}  // namespace pq35::testing
