// A signal that ends the run removes the registered temporary files that are still the files
// made, and the process ends by that very signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "common/fatal_signals.h"
#include "files/file_system.h"
#include "support/temp_directory.h"

namespace pq35::testing {
namespace {

namespace fs = std::filesystem;

// Runs `body` in a child process with default signal dispositions, but for those `ignored`, and
// the fatal handlers installed; returns its wait status.
int inChild(const std::function<void()>& body, const std::vector<int>& ignored = {}) {
  pid_t child = ::fork();
  if (child == 0) {
    for (int number = 1; number < NSIG; ++number) {
      ::signal(number, SIG_DFL);
    }
    for (int number : ignored) {
      ::signal(number, SIG_IGN);
    }
    installFatalSignalHandlers();
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(FatalSignalsTest, RemovesRegisteredFilesStillTheirOwnAndEndsByTheSignal) {
  TempDirectory directory;
  const fs::path made = directory.path() / "made";
  const fs::path replaced = directory.path() / "replaced";
  const fs::path forgotten = directory.path() / "forgotten";
  const int status = inChild([&] {
    // Held open, as the run holds its temporary files, so that no new file can take the
    // number of one that is removed.
    std::vector<OwnedFile> files;
    for (const fs::path& path : {made, replaced, forgotten}) {
      files.push_back(OwnedFile::create(path));
      const int registration = registerTemporaryFile(path, files.back().identity());
      if (path == forgotten) {
        unregisterTemporaryFile(registration);
      }
    }
    fs::remove(replaced);
    std::ofstream(replaced) << "someone else's";
    ::raise(SIGUSR1);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGUSR1);
  EXPECT_FALSE(fs::exists(fs::symlink_status(made)));
  EXPECT_EQ(readFileBytes(replaced), "someone else's");
  EXPECT_TRUE(fs::exists(forgotten));
}

TEST(FatalSignalsTest, ASignalWhileDeferredWaitsUntilTheFileMadeMeanwhileIsRegistered) {
  TempDirectory directory;
  const fs::path made = directory.path() / "made";
  const fs::path reached = directory.path() / "reached";
  const int status = inChild([&] {
    OwnedFile file = [&] {
      FatalSignalsDeferred deferred;
      ::raise(SIGTERM);  // comes while the file is made but not yet registered
      OwnedFile created = OwnedFile::create(made);
      registerTemporaryFile(made, created.identity());
      std::ofstream(reached) << "the signal waited";
      return created;
    }();
    ::pause();
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(fs::exists(reached));
  EXPECT_FALSE(fs::exists(fs::symlink_status(made)));
}

TEST(FatalSignalsTest, FileSizeLimitAndClosedPipeAreIgnoredAndInterruptEndsWith130) {
  struct Case {
    const char* name;
    int signal;
    bool ends;
    int status;  // exit status, or the signal that ended the child
  };
  const Case cases[] = {
      {"SIGXFSZ", SIGXFSZ, false, 0},      {"SIGPIPE", SIGPIPE, false, 0},
      {"SIGINT", SIGINT, false, 130},      {"SIGTERM", SIGTERM, true, SIGTERM},
      {"SIGQUIT", SIGQUIT, true, SIGQUIT}, {"SIGRTMIN", SIGRTMIN, true, SIGRTMIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int status = inChild([&] { ::raise(c.signal); });
    if (c.ends) {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), c.status);
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), c.status);
    }
  }
}

TEST(FatalSignalsTest, ASignalIgnoredBeforehandStaysIgnoredAndTheOthersEndTheRun) {
  // As nohup leaves SIGHUP, and a shell's background job SIGINT and SIGQUIT.
  const std::vector<int> ignoredBeforehand = {SIGHUP, SIGINT, SIGQUIT, SIGUSR2, SIGRTMIN + 1};
  const int caught[] = {SIGTERM, SIGUSR1, SIGALRM, SIGRTMIN, SIGRTMAX};
  const int status = inChild(
      [&] {
        int faults = 0;
        for (int number : ignoredBeforehand) {
          struct sigaction now {};
          ::sigaction(number, nullptr, &now);
          faults += now.sa_handler == SIG_IGN ? 0 : 1;
          ::raise(number);  // ignored: the child goes on
        }
        for (int number : caught) {
          struct sigaction now {};
          ::sigaction(number, nullptr, &now);
          faults += (now.sa_flags & SA_SIGINFO) != 0 ? 0 : 1;
        }
        // No signal is left blocked by the installing.
        sigset_t mask;
        ::sigprocmask(SIG_SETMASK, nullptr, &mask);
        for (int number = 1; number < NSIG; ++number) {
          faults += ::sigismember(&mask, number) == 1 ? 1 : 0;
        }
        if (faults > 0) {
          ::_exit(faults);
        }
        ::raise(SIGTERM);
      },
      ignoredBeforehand);
  ASSERT_TRUE(WIFSIGNALED(status))
      << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << " dispositions or mask bits are wrong";
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

}  // namespace
}  // namespace pq35::testing
