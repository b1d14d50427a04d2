// The built program against a working directory that gets in the way of its files: no write
// permission, leftovers of an earlier run, a directory or a planted link under the report's name,
// and writes that fail. The run always completes; only the closing screen tells the difference.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reliability/run_screens.h"
#include "support/small_tmpfs.h"

namespace pq35::testing {
namespace {

namespace fs = std::filesystem;

// The run showed every screen as the reference run did, but for the closing screen's report
// message, which reads `message`, and ended with the same key's code.
void expectSameRunWithMessage(const ProgramRun& run, const ReferenceRun& reference,
                              const std::string& message) {
  EXPECT_EQ(run.exitStatus, 13) << run.errors;
  std::vector<std::string> screens = streamScreens(run.output);
  std::vector<std::string> expected = streamScreens(reference.run.output);
  ASSERT_EQ(screens.size(), expected.size()) << run.output;
  ASSERT_GE(screens.size(), 2u);
  for (std::size_t i = 0; i + 1 < screens.size(); ++i) {
    EXPECT_EQ(screens[i], expected[i]) << "screen " << i;
  }
  EXPECT_EQ(closingMessage(screens), message);
  for (int row = 1; row <= 25; ++row) {
    if (row != 9) {
      EXPECT_EQ(screenRow(screens.back(), row), screenRow(expected.back(), row)) << "row " << row;
    }
  }
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Gives `path` to the unprivileged user, so that permission bits bind a run as that user.
void giveToUnprivilegedUser(const fs::path& path) {
  ASSERT_EQ(::lchown(path.c_str(), UnprivilegedUser, UnprivilegedUser), 0) << path;
}

class FileFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override { reference_ = referenceRun(); }

  // Options that make permission bits count: as root the run gives up root first.
  ProgramOptions boundByPermissions() {
    ProgramOptions options;
    if (runningAsRoot()) {
      options.user = UnprivilegedUser;
      options.binary = program_.path();
    }
    return options;
  }

  ReferenceRun reference_;
  ReachableProgram program_;
  TempDirectory directory_;
};

TEST_F(FileFaultsTest, UnwritableDirectoryStillGivesTheWholeRunAndSaysTheReportWasNotWritten) {
  // A directory the running user may enter but not write: owned by root with mode 0755 when
  // the run gives up root, else without write permission for its owner.
  fs::permissions(directory_.path(), runningAsRoot() ? fs::perms(0755) : fs::perms(0555));
  ProgramRun run = runProgram(directory_.path(), TypicalRun, boundByPermissions());
  expectSameRunWithMessage(run, reference_, "pq35 was NOT written: permission denied");
  EXPECT_EQ(run.errors, "pq35: pq-35.doc was not written: permission denied\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status(directory_.path() / "pq35")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(directory_.path() / "pq-35.doc")));
}

TEST_F(FileFaultsTest, ReadOnlyReportAndManualFromAnEarlierRunAreReplaced) {
  for (const char* name : {"pq35", "pq-35.doc"}) {
    fs::path leftover = directory_.path() / name;
    writeFile(leftover, "left over from an earlier run\r\n");
    fs::permissions(leftover, fs::perms(0444));
    if (runningAsRoot()) {
      giveToUnprivilegedUser(leftover);
    }
  }
  if (runningAsRoot()) {
    fs::permissions(directory_.path(), fs::perms(0755));
    giveToUnprivilegedUser(directory_.path());
  }
  ProgramRun run = runProgram(directory_.path(), TypicalRun, boundByPermissions());
  expectSameRunWithMessage(run, reference_, closingMessage(streamScreens(reference_.run.output)));
  EXPECT_EQ(readFileBytes(directory_.path() / "pq35"), reference_.report);
  EXPECT_EQ(readFileBytes(directory_.path() / "pq-35.doc"), reference_.manual);
}

TEST_F(FileFaultsTest, DirectoryNamedLikeTheReportIsLeftAloneAndReportedAsNotWritten) {
  fs::create_directory(directory_.path() / "pq35");
  writeFile(directory_.path() / "pq35" / "inside", "kept");
  ProgramRun run = runProgramWithInput(directory_.path(), TypicalRun, {});
  expectSameRunWithMessage(run, reference_, "pq35 was NOT written: a directory is in the way");
  EXPECT_EQ(readFileBytes(directory_.path() / "pq35" / "inside"), "kept");
}

TEST_F(FileFaultsTest, LinkPlantedUnderTheReportNameIsReplacedAndItsTargetUntouched) {
  TempDirectory elsewhere;
  const fs::path kept = elsewhere.path() / "kept";
  writeFile(kept, "not the report's to change");
  struct Case {
    const char* name;
    fs::path target;
  };
  const Case cases[] = {
      {"a link to a full device", "/dev/full"},
      {"a link to another file", kept},
      {"a link to nothing", elsewhere.path() / "missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path report = directory_.path() / "pq35";
    fs::remove(report);
    fs::create_symlink(c.target, report);
    ProgramRun run = runProgramWithInput(directory_.path(), TypicalRun, {});
    expectSameRunWithMessage(run, reference_, closingMessage(streamScreens(reference_.run.output)));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(report)));
    EXPECT_EQ(readFileBytes(report), reference_.report);
    EXPECT_EQ(readFileBytes(kept), "not the report's to change");
    EXPECT_FALSE(fs::exists(elsewhere.path() / "missing"));
  }
}

const std::string EarlierReport = "the report of an earlier run\r\n";
const std::string EarlierManual = "the manual of an earlier run\r\n";

// Leaves a report and a manual of an earlier run in `directory`.
void leaveEarlierFiles(const fs::path& directory) {
  writeFile(directory / "pq35", EarlierReport);
  writeFile(directory / "pq-35.doc", EarlierManual);
}

// What a run that could not write whole files left: each file either new and whole, or the
// earlier one untouched, and no temporary file. `extra` names what the test put there itself.
void expectWholeOrEarlierFiles(const fs::path& directory, const ReferenceRun& reference,
                               bool reportWritten, bool manualWritten,
                               std::vector<std::string> extra = {}) {
  EXPECT_EQ(readFileBytes(directory / "pq35"), reportWritten ? reference.report : EarlierReport);
  EXPECT_EQ(readFileBytes(directory / "pq-35.doc"),
            manualWritten ? reference.manual : EarlierManual);
  extra.insert(extra.end(), {"pq-35.doc", "pq35"});
  std::sort(extra.begin(), extra.end());
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, extra);
}

TEST_F(FileFaultsTest, FileSizeLimitKeepsEachEarlierFileThatCannotBeReplacedWhole) {
  // The report is about 2 KB and the manual about 24 KB. SIGXFSZ keeps its default action in
  // the run's environment: the program itself must turn it into a failed write.
  ASSERT_LT(reference_.report.size(), 4096u);
  ASSERT_GT(reference_.manual.size(), 4096u);
  struct Case {
    const char* name;
    std::size_t limit;
    bool reportWritten;
  };
  const Case cases[] = {
      {"room for neither", 256, false},
      {"room for the report only", 4096, true},
  };
  const std::string manualNotWritten = "pq35: pq-35.doc was not written: file too large\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    leaveEarlierFiles(directory.path());
    ProgramOptions options;
    options.fileSizeLimit = c.limit;
    ProgramRun run = runProgram(directory.path(), TypicalRun, options);
    expectSameRunWithMessage(run, reference_,
                             c.reportWritten ? closingMessage(streamScreens(reference_.run.output))
                                             : "pq35 was NOT written: file too large");
    EXPECT_EQ(run.errors, manualNotWritten);
    expectWholeOrEarlierFiles(directory.path(), reference_, c.reportWritten, false);
  }
}

TEST_F(FileFaultsTest, FullDiskKeepsEachEarlierFileThatCannotBeReplacedWhole) {
  struct Case {
    const char* name;
    std::size_t pagesLeft;  // of 4096 bytes: the report needs one, the manual six
    bool reportWritten;
    bool manualWritten;
  };
  const Case cases[] = {
      {"room for neither", 0, false, false},
      {"room for the report only", 2, true, false},
      {"room for the report and the manual once", 7, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallTmpfs disk(32);
    if (!disk.mounted()) {
      GTEST_SKIP() << "skipped: " << disk.whyNot();
    }
    leaveEarlierFiles(disk.path());
    disk.fillLeaving(c.pagesLeft);
    ProgramRun run = runProgramWithInput(disk.path(), TypicalRun, {});
    expectSameRunWithMessage(run, reference_,
                             c.reportWritten ? closingMessage(streamScreens(reference_.run.output))
                                             : "pq35 was NOT written: the disk is full");
    EXPECT_EQ(run.errors,
              c.manualWritten ? "" : "pq35: pq-35.doc was not written: the disk is full\n");
    expectWholeOrEarlierFiles(disk.path(), reference_, c.reportWritten, c.manualWritten,
                              {"filler"});
  }
}

TEST_F(FileFaultsTest, EarlierFilesThatMayNotBeReplacedStayAndTheReasonIsShown) {
  // As the user nobody in a directory of root's, mode 0755.
  {
    SCOPED_TRACE("directory not writable");
    leaveEarlierFiles(directory_.path());
    fs::permissions(directory_.path(), runningAsRoot() ? fs::perms(0755) : fs::perms(0555));
    ProgramRun run = runProgram(directory_.path(), TypicalRun, boundByPermissions());
    expectSameRunWithMessage(run, reference_, "pq35 was NOT written: permission denied");
    expectWholeOrEarlierFiles(directory_.path(), reference_, false, false);
  }
  {
    SCOPED_TRACE("read-only file system");
    SmallTmpfs disk(32);
    if (!disk.mounted()) {
      GTEST_SKIP() << "skipped: " << disk.whyNot();
    }
    leaveEarlierFiles(disk.path());
    ASSERT_TRUE(disk.makeReadOnly());
    ProgramRun run = runProgramWithInput(disk.path(), TypicalRun, {});
    expectSameRunWithMessage(run, reference_, "pq35 was NOT written: read-only file system");
    expectWholeOrEarlierFiles(disk.path(), reference_, false, false);
  }
}

TEST_F(FileFaultsTest, FourDescriptorsAreEnoughForBothFiles) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "skipped: the sanitizers' own runtime needs more descriptors than these";
#endif
  // The three standard streams and one more: each file is written, named and put in place
  // through one descriptor, and the directory synced through it once the file is closed.
  leaveEarlierFiles(directory_.path());
  ProgramOptions options;
  options.binary = "/bin/sh";
  // Whatever the test's own runner left open above the standard streams is closed first.
  options.arguments = {"-c", "exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; ulimit -n 4; exec \"$0\"",
                       PQ35_BINARY};
  ProgramRun run = runProgram(directory_.path(), TypicalRun, options);
  expectSameRunWithMessage(run, reference_, closingMessage(streamScreens(reference_.run.output)));
  EXPECT_EQ(run.errors, "");
  expectWholeOrEarlierFiles(directory_.path(), reference_, true, true);
}

TEST_F(FileFaultsTest, OutputThatNobodyReadsLosesTheScreensButTheRunGoesOnAndWritesItsFiles) {
  ProgramOptions options;
  options.outputUnread = true;
  ProgramRun run = runProgram(directory_.path(), TypicalRun, options);
  EXPECT_EQ(run.exitStatus, 13) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(readFileBytes(directory_.path() / "pq35"), reference_.report);
  EXPECT_EQ(readFileBytes(directory_.path() / "pq-35.doc"), reference_.manual);
}

}  // namespace
}  // namespace pq35::testing
