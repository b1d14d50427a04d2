// The built program, run by an unprivileged user, in directories that others share or that the
// user may only write: a drop box, a directory with a default ACL, and one where twenty runs
// write at once. Every run says what is true of its files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "reliability/run_screens.h"
#include "support/access_lists.h"

namespace pq35::testing {
namespace {

namespace fs = std::filesystem;

// The unprivileged user (and group) whom the runs are started as; as anyone else, the running
// user and group.
uid_t runningUser() { return runningAsRoot() ? UnprivilegedUser : ::geteuid(); }
gid_t runningGroup() { return runningAsRoot() ? UnprivilegedUser : ::getegid(); }

// Makes `path` the running user's, with `mode`.
void giveToRunningUser(const fs::path& path, unsigned mode) {
  ASSERT_EQ(::chown(path.c_str(), runningUser(), runningGroup()), 0);
  fs::permissions(path, static_cast<fs::perms>(mode));
}

ProgramOptions unprivileged(const ReachableProgram& program) {
  ProgramOptions options;
  if (runningAsRoot()) {
    options.user = UnprivilegedUser;
    options.binary = program.path();
  }
  return options;
}

TEST(SharedDirectoryTest, DropBoxThatMayBeWrittenButNotReadGetsBothFilesAndSaysSo) {
  const ReferenceRun reference = referenceRun();
  const std::string written = closingMessage(streamScreens(reference.run.output));
  ReachableProgram program;
  for (const unsigned mode : {0333u, 01733u}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    TempDirectory box;
    // As root the directory is root's and the run another user's, who may write and search it
    // (as anyone may a mode 333 directory); else the user's own, who may do the same.
    fs::permissions(box.path(), static_cast<fs::perms>(mode));
    ProgramRun run = runProgram(box.path(), TypicalRun, unprivileged(program));
    EXPECT_EQ(run.exitStatus, 13) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(closingMessage(streamScreens(run.output)), written);
    EXPECT_EQ(readFileBytes(box.path() / "pq35"), reference.report);
    EXPECT_EQ(readFileBytes(box.path() / "pq-35.doc"), reference.manual);
    fs::permissions(box.path(), fs::perms::owner_all);
    EXPECT_EQ(namesIn(box.path()), (std::vector<std::string>{"pq-35.doc", "pq35"}));
  }
}

TEST(SharedDirectoryTest, DefaultAccessListOfTheDirectoryIsWhatBothFilesGet) {
  ReachableProgram program;
  struct Case {
    const char* name;
    const char* defaults;
  };
  const Case cases[] = {
      {"others get nothing", "-d -m u::rwx,g::rx,o::-"},
      {"others get nothing, a named user may read", "-d -m u::rwx,g::rx,o::-,u:daemon:r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    giveToRunningUser(directory.path(), 0755);
    if (!setAccessLists(directory.path(), c.defaults)) {
      GTEST_SKIP() << "skipped: no ACLs here (setfacl missing, or a file system without them)";
    }
    const fs::path probe = newFileMadeAsAnyProgramWould(directory.path(), "probe");
    ProgramRun run = runProgram(directory.path(), TypicalRun, unprivileged(program));
    EXPECT_EQ(run.exitStatus, 13) << run.errors;
    EXPECT_EQ(run.errors, "");
    for (const char* name : {"pq35", "pq-35.doc"}) {
      SCOPED_TRACE(name);
      const fs::path file = directory.path() / name;
      EXPECT_EQ(permissionBitsOf(file), permissionBitsOf(probe))
          << std::oct << permissionBitsOf(file);
      EXPECT_EQ(permissionBitsOf(file) & 07, 0u) << "others may not read it";
      EXPECT_EQ(accessListOf(file), accessListOf(probe));
    }
  }
}

TEST(SharedDirectoryTest, ReplacedFilesKeepTheirAccessLists) {
  ReachableProgram program;
  TempDirectory directory;
  giveToRunningUser(directory.path(), 0755);
  if (!setAccessLists(directory.path(), "-m u::rwx")) {
    GTEST_SKIP() << "skipped: no ACLs here (setfacl missing, or a file system without them)";
  }
  std::vector<std::optional<std::string>> lists;
  for (const char* name : {"pq35", "pq-35.doc"}) {
    const fs::path file = directory.path() / name;
    std::ofstream(file) << "an earlier run's\r\n";
    giveToRunningUser(file, 0640);
    ASSERT_TRUE(setAccessLists(file, "-m u:daemon:rw"));
    lists.push_back(accessListOf(file));
    ASSERT_TRUE(lists.back());
  }
  ProgramRun run = runProgram(directory.path(), TypicalRun, unprivileged(program));
  EXPECT_EQ(run.exitStatus, 13) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(accessListOf(directory.path() / "pq35"), lists[0]);
  EXPECT_EQ(accessListOf(directory.path() / "pq-35.doc"), lists[1]);
  EXPECT_NE(readFileBytes(directory.path() / "pq35"), "an earlier run's\r\n");
}

// Standard length 10 + `i`: each run plans a job of its own, so that its report differs.
std::string jobOfRun(int i) { return "x" + std::to_string(10 + i) + "\n3 4\n2 5\n0 0\n\n\r"; }

TEST(SharedDirectoryTest, TwentyRunsAtOnceInOneDirectorySayOnlyWhatIsTrue) {
  constexpr int Runs = 20;
  std::vector<ReferenceRun> references;
  std::set<std::string> reports;
  for (int i = 0; i < Runs; ++i) {
    references.push_back(referenceRun(jobOfRun(i)));
    reports.insert(references.back().report);
  }
  ASSERT_EQ(reports.size(), static_cast<std::size_t>(Runs));
  ReachableProgram program;
  TempDirectory directory;
  giveToRunningUser(directory.path(), 0755);
  const ProgramOptions options = unprivileged(program);
  std::vector<ProgramRun> runs(Runs);
  {
    std::latch start(Runs);
    std::vector<std::thread> threads;
    for (int i = 0; i < Runs; ++i) {
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        runs[static_cast<std::size_t>(i)] = runProgram(directory.path(), jobOfRun(i), options);
      });
    }
    for (std::thread& thread : threads) {
      thread.join();
    }
  }
  int replaced = 0;
  for (int i = 0; i < Runs; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    const ProgramRun& run = runs[static_cast<std::size_t>(i)];
    EXPECT_EQ(run.exitStatus, 13) << run.errors;
    EXPECT_EQ(run.errors, "") << "each manual is byte for byte the one this run writes";
    const std::string message = closingMessage(streamScreens(run.output));
    const std::string written =
        closingMessage(streamScreens(references[static_cast<std::size_t>(i)].run.output));
    if (message == "pq35 was written, then replaced by another file.") {
      ++replaced;
    } else {
      EXPECT_EQ(message, written);
    }
  }
  std::printf("%d of %d closing screens said that the report was replaced since\n", replaced, Runs);
  EXPECT_EQ(reports.count(readFileBytes(directory.path() / "pq35")), 1u);
  EXPECT_EQ(readFileBytes(directory.path() / "pq-35.doc"), references[0].manual);
  EXPECT_EQ(namesIn(directory.path()), (std::vector<std::string>{"pq-35.doc", "pq35"}));
}

}  // namespace
}  // namespace pq35::testing
