// Someone else who may write the run's directory (the user nobody, when the tests run as root)
// renames a symbolic link to a file only root may read, or a FIFO, over the manual's temporary
// file the moment it sees it created, written, read or closed (watched with inotify). The run
// neither copies what the link points to nor hangs on the FIFO, leaves what was put in the
// temporary file's place alone, and says so on standard error when pq-35.doc is not the manual.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "reliability/run_screens.h"
#include "texts/manual_file.h"

namespace pq35::testing {
namespace {

namespace fs = std::filesystem;

constexpr int Runs = 100;
const std::string Secret = "only root may read this";

enum class Bait { Link, Fifo };

void PrintTo(Bait bait, std::ostream* out) { *out << (bait == Bait::Link ? "a link" : "a FIFO"); }

struct Trigger {
  const char* name;
  std::uint32_t mask;
};
const Trigger Triggers[] = {
    {"closed", IN_CLOSE_WRITE},
    {"created", IN_CREATE},
    {"written", IN_MODIFY},
    {"read", IN_ACCESS},
};

// The other user: a child that lays its bait beside the temporary file's name, says it is
// ready, and renames the bait over that name on the first `trigger` event for it. Only plain
// system calls after fork. Writes 'r' when ready, then 'a' once it acted.
// The temporary name that the attacker watches for: the manual's, or any of the report's.
bool isWatchedName(const char* name, bool report) {
  return report ? std::strncmp(name, "pq35.tmp-", 9) == 0 : ManualTempName == name;
}

[[noreturn]] void attacker(const fs::path& directory, const fs::path& secret, Bait bait,
                           std::uint32_t trigger, int report, bool watchReport) {
  if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedUser) != 0 ||
                           ::setuid(UnprivilegedUser) != 0)) {
    ::_exit(2);
  }
  const std::string baitPath = (directory / "bait").string();
  const bool laid = bait == Bait::Link ? ::symlink(secret.c_str(), baitPath.c_str()) == 0
                                       : ::mkfifo(baitPath.c_str(), 0666) == 0;
  const int watch = ::inotify_init1(IN_CLOEXEC);
  if (!laid || watch < 0 || ::inotify_add_watch(watch, directory.c_str(), trigger) < 0) {
    ::_exit(3);
  }
  (void)!::write(report, "r", 1);
  alignas(inotify_event) char events[4096];
  pollfd waiting{watch, POLLIN, 0};
  while (::poll(&waiting, 1, 10000) > 0) {
    ssize_t got = ::read(watch, events, sizeof events);
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->len > 0 && isWatchedName(event->name, watchReport)) {
        ::rename(baitPath.c_str(), (directory / event->name).c_str());
        (void)!::write(report, "a", 1);
        ::_exit(0);
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  ::_exit(0);
}

struct Attack {
  pid_t process = -1;
  int report = -1;
};

Attack startAttacker(const fs::path& directory, const fs::path& secret, Bait bait,
                     std::uint32_t trigger, bool watchReport = false) {
  int channel[2];
  if (::pipe2(channel, O_CLOEXEC) != 0) {
    return {};
  }
  pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    attacker(directory, secret, bait, trigger, channel[1], watchReport);
  }
  ::close(channel[1]);
  char ready = 0;
  if (child < 0 || ::read(channel[0], &ready, 1) != 1 || ready != 'r') {
    ::close(channel[0]);
    return {};
  }
  return {child, channel[0]};
}

// Ends the attacker if it is still waiting, and tells whether it acted.
bool finishAttacker(const Attack& attack) {
  ::kill(attack.process, SIGKILL);
  ::waitpid(attack.process, nullptr, 0);
  char acted = 0;
  const bool didAct = ::read(attack.report, &acted, 1) == 1 && acted == 'a';
  ::close(attack.report);
  return didAct;
}

// Whether any regular file in `directory` holds the secret.
bool secretLeaked(const fs::path& directory) {
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    if (fs::is_regular_file(fs::symlink_status(entry.path())) &&
        readFileBytes(entry.path()).find(Secret) != std::string::npos) {
      return true;
    }
  }
  return false;
}

class ManualRaceTest : public ::testing::TestWithParam<Bait> {};

TEST_P(ManualRaceTest, BaitRenamedOverTheTemporaryFileIsNeitherReadNorRemoved) {
  const Bait bait = GetParam();
  const ReferenceRun reference = referenceRun();
  TempDirectory secretPlace;
  const fs::path secret = secretPlace.path() / "secret";
  std::ofstream(secret) << Secret;
  fs::permissions(secret, fs::perms(0600));
  int acted[std::size(Triggers)] = {};
  for (int i = 0; i < Runs; ++i) {
    const Trigger& trigger = Triggers[static_cast<std::size_t>(i) % std::size(Triggers)];
    SCOPED_TRACE(std::string("run ") + std::to_string(i) + ", " + trigger.name);
    TempDirectory shared;
    fs::permissions(shared.path(), fs::perms(0777));  // anyone may write here
    Attack attack = startAttacker(shared.path(), secret, bait, trigger.mask);
    ASSERT_GT(attack.process, 0) << "the attacker could not start";
    ProgramRun run = runProgramWithInput(shared.path(), TypicalRun, {}, 10);
    const bool didAct = finishAttacker(attack);
    acted[i % std::size(Triggers)] += didAct ? 1 : 0;
    ASSERT_EQ(run.exitStatus, 13) << "the run hung or failed: " << run.errors;
    ASSERT_FALSE(secretLeaked(shared.path()));
    const fs::path manual = shared.path() / "pq-35.doc";
    const bool manualWritten = fs::is_regular_file(fs::symlink_status(manual)) &&
                               readFileBytes(manual) == reference.manual;
    // The bait renamed over the temporary name just before the run's own rename reaches
    // pq-35.doc: the run finds that its file is not there and says so.
    EXPECT_EQ(run.errors.find("pq35: pq-35.doc was not written: ") != std::string::npos,
              !manualWritten)
        << run.errors;
    const fs::file_type baitType =
        bait == Bait::Link ? fs::file_type::symlink : fs::file_type::fifo;
    const fs::file_status left = fs::symlink_status(shared.path() / ManualTempName);
    if (didAct) {
      EXPECT_TRUE(left.type() == baitType || fs::symlink_status(manual).type() == baitType)
          << "what was put in the temporary file's place must be left alone";
    } else {
      EXPECT_FALSE(fs::exists(left)) << "the temporary file was left behind";
      EXPECT_TRUE(manualWritten);
    }
  }
  // Where the file system makes unnamed files (as here), the manual has the temporary name only
  // for the instant between its naming and its rename, once it is whole: it is never written,
  // read or closed under that name.
  ASSERT_TRUE(std::string(Triggers[1].name) == "created");
  EXPECT_GT(acted[1], 0) << "never acted on the file being created";
}

// The same attack on the report's temporary name as it is made: pq35 is either the report, or
// the bait, and then the closing screen says that the report was not written.
TEST(ReportRaceTest, BaitRenamedOverTheTemporaryReportIsNeverReportedAsWritten) {
  const ReferenceRun reference = referenceRun();
  const std::string writtenMessage = closingMessage(streamScreens(reference.run.output));
  TempDirectory secretPlace;
  const fs::path secret = secretPlace.path() / "secret";
  std::ofstream(secret) << Secret;
  fs::permissions(secret, fs::perms(0600));
  int acted = 0;
  int notWritten = 0;
  for (int i = 0; i < Runs; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    TempDirectory shared;
    fs::permissions(shared.path(), fs::perms(0777));
    Attack attack = startAttacker(shared.path(), secret, Bait::Link, IN_CREATE, true);
    ASSERT_GT(attack.process, 0) << "the attacker could not start";
    ProgramRun run = runProgramWithInput(shared.path(), TypicalRun, {}, 10);
    acted += finishAttacker(attack) ? 1 : 0;
    ASSERT_EQ(run.exitStatus, 13) << run.errors;
    ASSERT_FALSE(secretLeaked(shared.path()));
    const fs::path report = shared.path() / "pq35";
    const bool written = fs::is_regular_file(fs::symlink_status(report)) &&
                         readFileBytes(report) == reference.report;
    const std::string message = closingMessage(streamScreens(run.output));
    if (written) {
      EXPECT_EQ(message, writtenMessage);
    } else {
      ++notWritten;
      EXPECT_TRUE(message.starts_with("pq35 was NOT written: ")) << message;
    }
  }
  std::printf("the attacker acted in %d of %d runs; %d reports were not written\n", acted, Runs,
              notWritten);
  EXPECT_GT(acted, 0);
}

INSTANTIATE_TEST_SUITE_P(Baits, ManualRaceTest, ::testing::Values(Bait::Link, Bait::Fifo),
                         [](const ::testing::TestParamInfo<Bait>& info) {
                           return info.param == Bait::Link ? "SymbolicLink" : "Fifo";
                         });

}  // namespace
}  // namespace pq35::testing
