// Starts the built program with a piped input, as a script or a user's pipe would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/program_runner.h"
#include "support/temp_directory.h"

namespace pq35::testing {
namespace {

TEST(ProgramStreamTest, ArgumentsChangeNothingAndTheLastKeyIsTheExitStatus) {
  TempDirectory directory;
  ProgramRun plain = runProgramWithInput(directory.path(), "x10\n0 0\n\na", {});
  ProgramRun withArguments =
      runProgramWithInput(directory.path(), "x10\n0 0\n\na", {"--help", "-v", "pq35"});
  EXPECT_EQ(plain.exitStatus, 'a');
  EXPECT_EQ(withArguments.exitStatus, 'a');
  EXPECT_EQ(plain.output, withArguments.output);
}

TEST(ProgramStreamTest, InputEndingBeforeAStandardLengthEndsTheRunWithStatusOne) {
  TempDirectory directory;
  ProgramRun run = runProgramWithInput(directory.path(), "x", {});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.errors.find("standard length"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace pq35::testing
