// The built program under address-space limits from too small to start at all up to enough for
// the whole run: wherever memory runs out, the run ends with status 70 and its message, never by
// an abort, and leaves no temporary file behind.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "reliability/run_screens.h"
#include "support/tmux_session.h"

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

// The exit status that the window shows after "status=", or -1 while there is none.
int shownStatus(TmuxSession& session) {
  std::smatch found;
  const std::string pane = session.capturePane();
  return std::regex_search(pane, found, std::regex("status=([0-9]+)")) ? std::stoi(found[1]) : -1;
}

TEST(MemoryLimitTest, OnATerminalMemoryThatRunsOutIsNeverTakenForAMissingTerminalType) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "skipped: a sanitized build reserves more address space than any limit here";
#endif
  if (!TmuxSession::available()) {
    GTEST_SKIP() << "tmux is not installed";
  }
  std::map<int, int> statuses;
  int wholeRuns = 0;
  // From 4 MB up in steps of 128 KB, until three limits give the whole run.
  for (std::size_t limit = 4096 * Kilobyte; wholeRuns < 3 && limit < 64 * 1024 * Kilobyte;
       limit += 128 * Kilobyte) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    TempDirectory directory;
    TmuxSession session("ulimit -v " + std::to_string(limit / Kilobyte) + "; '" + PQ35_BINARY +
                            "' 2>errors; echo status=$?; sleep 60",
                        directory.path(), 80, 25);
    auto endedOr = [&](const std::string& text) {
      return waitUntil([&] {
        return shownStatus(session) >= 0 || session.capturePane().find(text) != std::string::npos;
      });
    };
    // Each key only once the screen that takes it shows, as keys typed ahead of the report are
    // dropped.
    if (endedOr("C U T T I N G") && shownStatus(session) < 0) {
      session.typeText("x10\r3 4\r0 0\r");
      if (endedOr("Total waste") && shownStatus(session) < 0) {
        session.typeText("\r");
        if (endedOr("Thank you") && shownStatus(session) < 0) {
          session.typeText("a");
        }
      }
    }
    ASSERT_TRUE(waitUntil([&] { return shownStatus(session) >= 0; })) << session.capturePane();
    const int status = shownStatus(session);
    const std::string errors = readFileBytes(directory.path() / "errors");
    ++statuses[status];
    wholeRuns += status == 'a' ? 1 : 0;
    EXPECT_EQ(errors.find("no terminal type"), std::string::npos) << errors;
    if (status == 70) {
      EXPECT_EQ(errors, OutOfMemoryLine);
    } else if (status == 127) {
      EXPECT_TRUE(errors.find(LoaderFailure) != std::string::npos || errors == LoaderOutOfMemory ||
                  errors.find(LoaderNoThreadStorage) != std::string::npos)
          << errors;
    } else if (status != 'a') {
      // Curses ends the process itself where its reading of the terminal description finds no
      // memory; nothing of the program's runs before or after.
      EXPECT_EQ(status, 1);
      EXPECT_NE(errors.find("Out of memory"), std::string::npos) << errors;
    }
  }
  EXPECT_GT(statuses[70], 0);
  EXPECT_EQ(wholeRuns, 3);
}

}  // namespace
}  // namespace pq35::testing
