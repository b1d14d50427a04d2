// The Windows build's files under Wine, in a pipe: what stands under a temporary name is removed
// only when it is the program's own leftover, and a report that another program holds open is
// "in use by another program".
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "support/program_runner.h"
#include "support/temp_directory.h"
#include "windows/windows_program.h"

namespace pq35::testing {
namespace {

namespace fs = std::filesystem;

// Wine starts slowly the first time in a fresh prefix, so a Windows run gets more time.
constexpr int WindowsRunSeconds = 120;
const std::string TypicalInput = "x10\n3 4\n0 0\n\n\n";
// The manual's temporary name as Wine spells it on Linux in a UTF-8 locale: U+00A0 ` ~ ^ '
// U+00A0.
const std::string ManualTemporaryName = "\xc2\xa0`~^'\xc2\xa0";
const std::string ManualNotWritten =
    "pq35: pq-35.doc was not written: its temporary name is taken\n";

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class WindowsFileRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<fs::path> found = windowsProgram();
    if (!found) {
      GTEST_SKIP() << WindowsProgramMissing;
    }
    program_ = *found;
    ::setenv("WINEDEBUG", "-all", 1);
    // Wine keeps Windows names as Linux names in the locale's encoding.
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ASSERT_TRUE(startWine()) << "wineboot failed";
  }

  ProgramRun run(const fs::path& directory) {
    ProgramOptions options;
    options.binary = wineLoader();
    options.arguments = {program_.string()};
    options.timeoutSeconds = WindowsRunSeconds;
    return runProgram(directory, TypicalInput, options);
  }

  // The report and the manual that a run with nothing in the way writes.
  void writeReference() {
    if (report_.empty()) {
      TempDirectory directory;
      ProgramRun reference = run(directory.path());
      ASSERT_EQ(reference.exitStatus, 13) << reference.errors;
      report_ = readFileBytes(directory.path() / "pq35");
      manual_ = readFileBytes(directory.path() / "pq-35.doc");
    }
  }

  fs::path program_;
  std::string report_;
  std::string manual_;
};

TEST_F(WindowsFileRunTest, OnlyTheProgramsOwnLeftoverUnderATemporaryNameIsRemoved) {
  writeReference();
  // A report and a manual cut short, as a run killed while it wrote them leaves them.
  const std::string reportStart = report_.substr(0, 40);
  const std::string manualStart = manual_.substr(0, 300);
  struct Case {
    const char* name;
    std::string temporaryName;
    // Makes `name`, given a file `elsewhere` (in another directory) to link to.
    std::function<void(const fs::path& name, const fs::path& elsewhere)> make;
    std::string elsewhereBytes;  // what the file elsewhere holds, if the case makes one
    bool removed;
  };
  const auto symlinkTo = [](const fs::path& name, const fs::path& elsewhere) {
    fs::create_symlink(elsewhere, name);
  };
  const auto hardLinkTo = [](const fs::path& name, const fs::path& elsewhere) {
    fs::create_hard_link(elsewhere, name);
  };
  const Case cases[] = {
      {"the report's leftover", "pq35.tmp-abcDEF",
       [&](const fs::path& name, const fs::path&) { writeFile(name, reportStart); }, "", true},
      {"the manual's leftover", ManualTemporaryName,
       [&](const fs::path& name, const fs::path&) { writeFile(name, manualStart); }, "", true},
      {"a file of other bytes", "pq35.tmp-abcDEF",
       [](const fs::path& name, const fs::path&) { writeFile(name, "the user's own\r\n"); }, "",
       false},
      {"a symbolic link to another file, as the report's", "pq35.tmp-abcDEF", symlinkTo,
       "the user's own\r\n", false},
      {"a symbolic link to another file, as the manual's", ManualTemporaryName, symlinkTo,
       "the user's own\r\n", false},
      {"a hard link, as the report's", "pq35.tmp-hard00", hardLinkTo, reportStart, false},
      {"a hard link, as the manual's", ManualTemporaryName, hardLinkTo, manualStart, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    TempDirectory other;
    const fs::path name = directory.path() / c.temporaryName;
    const fs::path elsewhere = other.path() / "kept";
    if (!c.elsewhereBytes.empty()) {
      writeFile(elsewhere, c.elsewhereBytes);
    }
    c.make(name, elsewhere);
    const ProgramRun windows = run(directory.path());
    EXPECT_EQ(windows.exitStatus, 13) << windows.errors;
    EXPECT_EQ(fs::exists(fs::symlink_status(name)), !c.removed);
    if (!c.elsewhereBytes.empty()) {
      EXPECT_EQ(readFileBytes(elsewhere), c.elsewhereBytes) << "what the link names stays";
    }
    EXPECT_EQ(readFileBytes(directory.path() / "pq35"), report_);
    const bool manualBlocked = !c.removed && c.temporaryName == ManualTemporaryName;
    EXPECT_EQ(windows.errors, manualBlocked ? ManualNotWritten : "");
    EXPECT_EQ(fs::exists(directory.path() / "pq-35.doc"), !manualBlocked);
  }
}

TEST_F(WindowsFileRunTest, ReportThatAnotherProgramHoldsOpenIsInUseByAnotherProgram) {
  TempDirectory directory;
  writeFile(directory.path() / "pq35", "earlier report\r\n");
  // Wine's find holds the report open for its output until its input ends, as an editor that
  // shows the file would; the command interpreter makes the marker just before it opens it.
  ProgramOptions holder;
  holder.binary = "/bin/sh";
  holder.arguments = {"-c", "(echo x; sleep 8) | '" + wineLoader().string() +
                                "' cmd /c 'echo held>marker & find \"x\" >>pq35'"};
  holder.timeoutSeconds = 60;
  std::thread holding([&] { runProgram(directory.path(), "", holder); });
  for (int wait = 0; wait < 400 && !fs::exists(directory.path() / "marker"); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const bool started = fs::exists(directory.path() / "marker");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const ProgramRun windows = run(directory.path());
  holding.join();
  ASSERT_TRUE(started) << "the command interpreter never started";
  EXPECT_EQ(windows.exitStatus, 13) << windows.errors;
  EXPECT_NE(windows.output.find("PQ35 was NOT written: in use by another program"),
            std::string::npos)
      << windows.output;
  EXPECT_EQ(readFileBytes(directory.path() / "pq35").substr(0, 16), "earlier report\r\n");
}

}  // namespace
}  // namespace pq35::testing
