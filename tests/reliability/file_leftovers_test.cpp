// The built program killed by SIGKILL at random moments, and in a directory that allows no
// removal: no temporary file is left behind but for the instant between a file's naming and its
// rename, the next run removes what such an instant left, and the files under the real names are
// always either the earlier ones or whole new ones.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <thread>

#include "files/file_system.h"
#include "reliability/run_screens.h"
#include "texts/manual_file.h"

namespace pq35::testing {
namespace {

namespace fs = std::filesystem;

const std::string EarlierReport = "the report of an earlier run\r\n";
const std::string EarlierManual = "the manual of an earlier run\r\n";

bool isLeftoverName(const std::string& name) {
  return (name.starts_with("pq35.tmp-") && name.size() == 15) ||
         (name.starts_with("pq-35.doc.tmp-") && name.size() == 20) || name == ManualTempName;
}

TEST(FileLeftoversTest, RunsKilledAtRandomMomentsLeaveNoTemporaryFileForTheNextRun) {
  constexpr int Kills = 150;
  const ReferenceRun reference = referenceRun();
  // Kills spread over a run's time: the span shrinks after a run that ended first and grows
  // after one that was killed, so that most runs are killed, at every stage, however busy the
  // machine is.
  double spanMicroseconds = std::max(reference.run.elapsedSeconds, 0.002) * 1e6;
  std::mt19937 random(20);
  TempDirectory directory;
  std::ofstream(directory.path() / "pq35", std::ios::binary) << EarlierReport;
  std::ofstream(directory.path() / "pq-35.doc", std::ios::binary) << EarlierManual;
  int killed = 0;
  int leftovers = 0;
  for (int i = 0; i < Kills; ++i) {
    SCOPED_TRACE("kill " + std::to_string(i));
    std::uniform_real_distribution<double> moment(0, spanMicroseconds);
    const std::chrono::microseconds delay(static_cast<long>(moment(random)));
    ProgramOptions options;
    options.whileRunning = [&](pid_t program) {
      std::this_thread::sleep_for(delay);
      ::kill(program, SIGKILL);
    };
    const ProgramRun run = runProgram(directory.path(), TypicalRun, options);
    const bool wasKilled = run.exitStatus == 128 + SIGKILL;
    killed += wasKilled ? 1 : 0;
    spanMicroseconds *= wasKilled ? 1.05 : 0.8;
    for (const std::string& name : namesIn(directory.path())) {
      if (name == "pq35") {
        const std::string report = readFileBytes(directory.path() / name);
        EXPECT_TRUE(report == EarlierReport || report == reference.report) << report;
      } else if (name == "pq-35.doc") {
        const std::string manual = readFileBytes(directory.path() / name);
        EXPECT_TRUE(manual == EarlierManual || manual == reference.manual);
      } else {
        EXPECT_TRUE(isLeftoverName(name)) << name;
        ++leftovers;
      }
    }
  }
  std::printf("%d of %d runs killed; %d temporary files seen after them\n", killed, Kills,
              leftovers);
  EXPECT_GT(killed, Kills / 2) << "the kills came too late to test anything";
  // Each leftover stood for the instant between a file's naming and its rename; it stays for the
  // next run to see only until that run writes the same file. Where the file system makes no
  // unnamed files, a file has its temporary name all the while it is written.
  const std::optional<OwnedFile> unnamed = OwnedFile::createUnnamed(directory.path());
  if (unnamed && unnamed->isOpen()) {
    EXPECT_LT(leftovers, Kills / 10);
  }
  const ProgramRun next = runProgramWithInput(directory.path(), TypicalRun, {});
  EXPECT_EQ(next.exitStatus, 13) << next.errors;
  EXPECT_EQ(namesIn(directory.path()), (std::vector<std::string>{"pq-35.doc", "pq35"}));
  EXPECT_EQ(readFileBytes(directory.path() / "pq35"), reference.report);
}

// Marks a directory append-only (chattr +a) while it lives: entries may be made there but never
// removed or renamed.
class AppendOnly {
 public:
  explicit AppendOnly(const fs::path& directory) {
    descriptor_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    if (descriptor_ >= 0 && ::ioctl(descriptor_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_APPEND_FL;
      marked_ = ::ioctl(descriptor_, FS_IOC_SETFLAGS, &flags) == 0;
    }
  }
  ~AppendOnly() {
    int flags = 0;
    if (marked_ && ::ioctl(descriptor_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_APPEND_FL;
      ::ioctl(descriptor_, FS_IOC_SETFLAGS, &flags);
    }
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
  }
  AppendOnly(const AppendOnly&) = delete;
  AppendOnly& operator=(const AppendOnly&) = delete;
  bool marked() const { return marked_; }

 private:
  int descriptor_ = -1;
  bool marked_ = false;
};

TEST(FileLeftoversTest, AppendOnlyDirectoryCollectsNoTemporaryFiles) {
  const ReferenceRun reference = referenceRun();
  TempDirectory directory;
  std::ofstream(directory.path() / "pq35", std::ios::binary) << EarlierReport;
  AppendOnly appendOnly(directory.path());
  if (!appendOnly.marked()) {
    GTEST_SKIP() << "skipped: the directory cannot be made append-only (needs root and ext4 or "
                    "a file system like it)";
  }
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const ProgramRun program = runProgramWithInput(directory.path(), TypicalRun, {});
    EXPECT_EQ(program.exitStatus, 13) << program.errors;
    EXPECT_EQ(closingMessage(streamScreens(program.output)),
              "pq35 was NOT written: the directory is append-only");
    EXPECT_EQ(program.errors, "pq35: pq-35.doc was not written: the directory is append-only\n");
    EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"pq35"});
    EXPECT_EQ(readFileBytes(directory.path() / "pq35"), EarlierReport);
  }
}

}  // namespace
}  // namespace pq35::testing
