// A standard stream that is closed when the run starts is taken before anything else can take
// its number, even where the null device cannot be opened.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/temp_directory.h"

namespace pq35::testing {
namespace {

TEST(StandardStreamsTest, AClosedOutputIsHeldOnWhereTheNullDeviceCannotBeWritten) {
  if (::geteuid() != 0 || std::system("command -v unshare >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "skipped: needs root and unshare(1) for a mount namespace";
  }
  TempDirectory directory;
  const std::string dir = directory.path().string();
  std::ofstream(directory.path() / "read-only-null") << "";
  // In a mount namespace of its own, /dev/null is a read-only file; the run starts with its
  // standard output closed and waits for its title key on a FIFO, while its descriptor 1 is
  // looked at.
  const std::string script =
      "cd '" + dir +
      "' || exit 90\n"
      "mount --bind read-only-null /dev/null && mount -o remount,bind,ro /dev/null || exit 91\n"
      "mkfifo keys || exit 92\n"
      "'" PQ35_BINARY
      "' < keys >&- 2>errors & pid=$!\n"
      "exec 4>keys\n"
      "seen=none\n"
      "for i in $(seq 1000); do\n"
      "  seen=$(readlink /proc/$pid/fd/1) && [ \"$seen\" = / ] && break\n"
      "  sleep 0.01\n"
      "done\n"
      "echo \"$seen\" > seen\n"
      "printf 'x10\\n3 4\\n2 5\\n0 0\\n\\n\\n' >&4\n"
      "exec 4>&-\n"
      "wait $pid\n"
      "echo $? > status\n";
  std::ofstream(directory.path() / "run.sh") << script;
  const int result = std::system(("unshare -m sh '" + dir + "/run.sh'").c_str());
  ASSERT_TRUE(WIFEXITED(result));
  if (WEXITSTATUS(result) == 91 || WEXITSTATUS(result) == 1) {
    GTEST_SKIP() << "skipped: no mount namespace with a read-only /dev/null here";
  }
  ASSERT_EQ(WEXITSTATUS(result), 0);
  EXPECT_EQ(readFileBytes(directory.path() / "seen"), "/\n");
  EXPECT_EQ(readFileBytes(directory.path() / "status"), "13\n");
  EXPECT_EQ(readFileBytes(directory.path() / "errors"), "");
  // The report is the report alone, whatever the screens did with their closed stream.
  const std::string report = readFileBytes(directory.path() / "pq35");
  EXPECT_EQ(report.find("Standard length ? ="), std::string::npos);
  EXPECT_NE(report.find("Total waste =       8 Units ( 26.667 Percent )"), std::string::npos);
}

}  // namespace
}  // namespace pq35::testing
