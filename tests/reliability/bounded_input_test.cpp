// The built program fed lines longer than anyone types, in a pipe: a line holds what the PC's
// line input held, the rest is dropped, and memory stays flat however much comes.
#include <gtest/gtest.h>

#include <string>

#include "support/program_runner.h"
#include "support/temp_directory.h"

namespace pq35::testing {
namespace {

constexpr std::size_t LineLimit = 127;

TEST(BoundedInputTest, CharactersBeyondTheLimitOfALineAreDropped) {
  TempDirectory directory;
  // The standard length 7 and 126 blanks fill the line; the 3 after them is dropped, so the
  // piece question reads "0 0" and the plan is empty. Were it kept, it would be a piece length.
  const std::string line = "7" + std::string(LineLimit - 1, ' ') + "3";
  const ProgramRun run = runProgramWithInput(directory.path(), "x" + line + "\n0 0\n\na", {});
  EXPECT_EQ(run.exitStatus, 'a');
  EXPECT_NE(run.output.find("\nStandard length =     7\n No.\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Total bars  =       0"), std::string::npos) << run.output;
}

// Runs the program at the end of a pipe that gives it `bytes` times the digit 1 and no line end,
// as `yes 1 | tr -d '\n'` would, but ending. The input is made in the pipe, so the test holds
// none of it; the largest memory of the processes in the pipe is the program's, or the little
// that the shell started with.
ProgramRun runOnEndlessLine(const TempDirectory& directory, std::size_t bytes) {
  ProgramOptions options;
  options.binary = "/bin/sh";
  options.arguments = {
      "-c", "head -c " + std::to_string(bytes) + " /dev/zero | tr '\\0' 1 | \"$0\"", PQ35_BINARY};
  options.timeoutSeconds = 120;
  options.cpuSecondsLimit = 0;
  return runProgram(directory.path(), "", options);
}

TEST(BoundedInputTest, AnEndlessLineDoesNotGrowMemory) {
  // A short line and one of many megabytes, neither ended: both are refused as standard lengths
  // (far too large) and then the input ends.
  constexpr std::size_t Megabytes = 32;
  TempDirectory directory;
  const ProgramRun shortRun = runOnEndlessLine(directory, 200);
  const ProgramRun longRun = runOnEndlessLine(directory, Megabytes << 20);
  EXPECT_EQ(shortRun.exitStatus, 1) << shortRun.errors;
  EXPECT_EQ(longRun.exitStatus, 1) << longRun.errors;
  EXPECT_EQ(longRun.output, shortRun.output);
  ASSERT_GT(shortRun.maxResidentKilobytes, 0);
  // Keeping even one byte per byte read would be 32 MB more.
  EXPECT_LT(longRun.maxResidentKilobytes - shortRun.maxResidentKilobytes, 4 * 1024)
      << "short run " << shortRun.maxResidentKilobytes << " kB, long run "
      << longRun.maxResidentKilobytes << " kB";
}

}  // namespace
}  // namespace pq35::testing
