// The Windows build in a pipe, under Wine: for the same input it prints the same screens (but
// for the closing screen's file name and print command) and writes the same files, byte for
// byte, as the Linux build, and ends with the same status.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/example_runs.h"
#include "support/program_runner.h"
#include "support/temp_directory.h"
#include "windows/windows_program.h"

namespace pq35::testing {
namespace {

struct BothRuns {
  ProgramRun linux;
  ProgramRun windows;
  TempDirectory linuxDirectory;
  TempDirectory windowsDirectory;
};

// Wine starts slowly the first time in a fresh prefix, so a Windows run gets more time.
constexpr int WindowsRunSeconds = 120;

void runBoth(BothRuns& runs, const std::filesystem::path& program, const std::string& input) {
  runs.linux = runProgramWithInput(runs.linuxDirectory.path(), input, {});
  ProgramOptions options;
  options.binary = wineLoader();
  options.arguments = {program.string()};
  options.timeoutSeconds = WindowsRunSeconds;
  options.cpuSecondsLimit = 0;  // Wine itself takes CPU time to start
  runs.windows = runProgram(runs.windowsDirectory.path(), input, options);
}

void expectSameFile(const BothRuns& runs, const std::string& name) {
  SCOPED_TRACE(name);
  const std::filesystem::path linuxFile = runs.linuxDirectory.path() / name;
  const std::filesystem::path windowsFile = runs.windowsDirectory.path() / name;
  ASSERT_TRUE(std::filesystem::exists(linuxFile));
  ASSERT_TRUE(std::filesystem::exists(windowsFile));
  EXPECT_EQ(readFileBytes(windowsFile), readFileBytes(linuxFile));
}

// Every name in the Windows run's directory, as the Linux run's directory holds the same.
void expectSameDirectoryNames(const BothRuns& runs) {
  auto names = [](const std::filesystem::path& directory) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  EXPECT_EQ(names(runs.windowsDirectory.path()), names(runs.linuxDirectory.path()));
}

// The Linux run's output as the Windows build shows it: the same, but for the closing screen,
// which names the file and the command that prints it as that system does.
std::string asOnWindows(std::string linuxOutput) {
  const std::string linuxClosing = wholeScreen(ClosingScreen);
  const std::size_t at = linuxOutput.rfind(linuxClosing);
  if (at != std::string::npos) {
    linuxOutput.replace(at, linuxClosing.size(), wholeScreen(windowsClosingScreen()));
  }
  return linuxOutput;
}

class WindowsPipeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<std::filesystem::path> found = windowsProgram();
    if (!found) {
      GTEST_SKIP() << WindowsProgramMissing;
    }
    program_ = *found;
    ASSERT_TRUE(startWine()) << "wineboot failed";
    // Wine's own messages would go to the program's standard error, which is compared.
    ::setenv("WINEDEBUG", "-all", 1);
  }
  std::filesystem::path program_;
};

TEST_F(WindowsPipeRunTest, WorkedExamplesGiveTheLinuxBuildsScreensAndFilesByteForByte) {
  struct LastKey {
    const char* name;
    std::string keys;  // the report key and the last key
    int status;
  };
  const LastKey lastKeys[] = {{"Enter", "\n\n", 13}, {"Escape", "\n\x1b", 27}};
  for (const ExampleRun& example : exampleRuns()) {
    for (const LastKey& last : lastKeys) {
      SCOPED_TRACE(std::string(example.name) + ", ended with " + last.name);
      BothRuns runs;
      runBoth(runs, program_, "x" + example.dialogInput + last.keys);
      EXPECT_EQ(runs.windows.exitStatus, last.status);
      EXPECT_EQ(runs.linux.exitStatus, last.status);
      EXPECT_NE(runs.linux.output.find(wholeScreen(ClosingScreen)), std::string::npos);
      EXPECT_EQ(runs.windows.output, asOnWindows(runs.linux.output));
      EXPECT_EQ(runs.windows.errors, runs.linux.errors);
      expectSameFile(runs, "pq35");
      expectSameFile(runs, "pq-35.doc");
      // The temporary manual file is gone from both.
      expectSameDirectoryNames(runs);
    }
  }
}

// Runs `program` (started by `starter`, a command line) at the end of a pipe that gives a lone
// byte 0, then after `gap` (seconds, as sleep(1) takes it) the rest of a run's keys.
ProgramRun runAfterALoneZero(const std::filesystem::path& directory, const std::string& starter,
                             const std::string& gap) {
  ProgramOptions options;
  options.binary = "/bin/sh";
  options.arguments = {"-c", "(sleep 1; printf '\\0'; sleep " + gap +
                                 "; printf 'H10\\n3 4\\n0 0\\nka') | " + starter};
  options.timeoutSeconds = WindowsRunSeconds;
  options.cpuSecondsLimit = 0;  // Wine itself takes CPU time to start
  return runProgram(directory, "", options);
}

// Taken with its byte 0, the H is cursor up, the title's key: the dialog gets 10, plans 3 x 4
// and the run ends with 'a'. Left as a key of its own, the 0 is the title's key, "H10" the
// dialog's first line (not a number, dropped), no piece type is ever taken and the run ends 1.
TEST_F(WindowsPipeRunTest, AScanCodeThatComesAMomentAfterItsByteZeroIsOneKeyWithItInBothBuilds) {
  BothRuns runs;
  const std::string gap = "0.05";
  runs.linux =
      runAfterALoneZero(runs.linuxDirectory.path(), std::string("'") + PQ35_BINARY + "'", gap);
  runs.windows = runAfterALoneZero(runs.windowsDirectory.path(), wineCommand(program_), gap);
  EXPECT_EQ(runs.linux.exitStatus, 'a') << runs.linux.errors;
  EXPECT_EQ(runs.windows.exitStatus, 'a') << runs.windows.errors;
  EXPECT_EQ(runs.windows.output, asOnWindows(runs.linux.output));
  EXPECT_EQ(runs.windows.errors, runs.linux.errors);
  expectSameFile(runs, "pq35");
}

TEST_F(WindowsPipeRunTest, AFunctionKeyInsideADialogLineStandsAsAQuestionMarkInBothBuilds) {
  using namespace std::string_literals;
  // "3?4 1" is refused and asked again; the one piece type is 3 x 4, not 34 x 1 as it was when
  // the byte 0 and the scan code vanished from the line.
  BothRuns runs;
  runBoth(runs, program_, "x100\n3\0;4 1\n3 4\n0 0\nka"s);
  EXPECT_EQ(runs.linux.exitStatus, 'a');
  EXPECT_EQ(runs.windows.exitStatus, 'a');
  EXPECT_NE(runs.linux.output.find("\n   Enter L1  and  N1 =  3 4\n"), std::string::npos)
      << runs.linux.output;
  EXPECT_EQ(runs.windows.output, asOnWindows(runs.linux.output));
  expectSameFile(runs, "pq35");
}

// Linux waits a tenth of a second for the scan code. Wine's pipe from a Linux process cannot be
// looked into, so there a byte 0 waits for the byte after it, however late, as the Node.js build
// does.
TEST_F(WindowsPipeRunTest, ALoneByteZeroWaitsATenthOfASecondOnLinuxAndForTheNextByteUnderWine) {
  BothRuns runs;
  const std::string gap = "0.5";
  runs.linux =
      runAfterALoneZero(runs.linuxDirectory.path(), std::string("'") + PQ35_BINARY + "'", gap);
  runs.windows = runAfterALoneZero(runs.windowsDirectory.path(), wineCommand(program_), gap);
  EXPECT_EQ(runs.linux.exitStatus, 1) << runs.linux.errors;
  EXPECT_EQ(runs.windows.exitStatus, 'a') << runs.windows.errors;
}

TEST_F(WindowsPipeRunTest, ALinkToADirectoryNamedLikeTheReportIsLeftAloneAndNamedAsTheReason) {
  struct Case {
    const char* name;
    bool empty;  // an empty directory is what Wine's RemoveDirectoryW would remove through it
  };
  for (const Case c : {Case{"an empty directory", true}, Case{"a directory with a file", false}}) {
    SCOPED_TRACE(c.name);
    TempDirectory run;
    TempDirectory elsewhere;
    const std::filesystem::path pointedAt = elsewhere.path() / "kept";
    std::filesystem::create_directory(pointedAt);
    if (!c.empty) {
      std::ofstream(pointedAt / "inside") << "kept";
    }
    std::filesystem::create_directory_symlink(pointedAt, run.path() / "pq35");
    ProgramOptions options;
    options.binary = wineLoader();
    options.arguments = {program_.string()};
    options.timeoutSeconds = WindowsRunSeconds;
    options.cpuSecondsLimit = 0;  // Wine itself takes CPU time to start
    const ProgramRun windows = runProgram(run.path(), "x10\n3 4\n0 0\n\n\n", options);
    EXPECT_EQ(windows.exitStatus, 13) << windows.errors;
    EXPECT_NE(windows.output.find("PQ35 was NOT written: a directory link is in the way"),
              std::string::npos)
        << windows.output;
    EXPECT_TRUE(std::filesystem::is_symlink(run.path() / "pq35"));
    EXPECT_TRUE(std::filesystem::is_directory(pointedAt));
    EXPECT_EQ(std::filesystem::exists(pointedAt / "inside"), !c.empty);
  }
}

TEST_F(WindowsPipeRunTest, InputEndingBeforeAStandardLengthEndsBothBuildsAlike) {
  BothRuns runs;
  runBoth(runs, program_, "xabc\n-5\n");
  EXPECT_EQ(runs.windows.exitStatus, 1);
  EXPECT_EQ(runs.linux.exitStatus, 1);
  EXPECT_EQ(runs.windows.output, runs.linux.output);
  EXPECT_EQ(runs.windows.errors, runs.linux.errors);
  EXPECT_FALSE(std::filesystem::exists(runs.windowsDirectory.path() / "pq35"));
  expectSameFile(runs, "pq-35.doc");
  expectSameDirectoryNames(runs);
}

}  // namespace
}  // namespace pq35::testing
