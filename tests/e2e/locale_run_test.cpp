// Whole runs on a real 80 x 25 terminal (tmux) under locales that write numbers with a decimal
// comma: lengths are still typed, planned and shown with a decimal point.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "e2e/example_runs.h"
#include "e2e/pane_cells.h"
#include "support/temp_directory.h"
#include "support/tmux_session.h"
#include "texts/plain_texts.h"

namespace pq35::testing {
namespace {

// Locales compiled from the Debian definitions into a folder of their own, so that the test
// does not rely on them being installed on the machine.
class DecimalCommaLocales {
 public:
  DecimalCommaLocales() {
    for (const char* name : {"de_DE", "fr_FR"}) {
      const std::string command = "localedef -i " + std::string(name) + " -f UTF-8 '" +
                                  (folder_.path() / (std::string(name) + ".UTF-8")).string() +
                                  "' >/dev/null 2>&1";
      made_ = made_ && std::system(command.c_str()) == 0;
    }
  }
  bool made() const { return made_; }
  std::string folder() const { return folder_.path().string(); }

 private:
  TempDirectory folder_;
  bool made_ = true;
};

const DecimalCommaLocales& decimalCommaLocales() {
  static const DecimalCommaLocales locales;
  return locales;
}

class LocaleRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) {
      GTEST_SKIP() << "tmux is not installed";
    }
    // tools/setup.sh installs the definitions (Debian's locales package).
    ASSERT_TRUE(decimalCommaLocales().made()) << "localedef could not make de_DE and fr_FR";
  }

  // The shell line that puts the locale variables in force, then runs `command`.
  static std::string under(const std::string& variables, const std::string& command) {
    return "unset LC_ALL; export LOCPATH='" + decimalCommaLocales().folder() + "' " + variables +
           "; " + command + "; sleep 60";
  }

  TempDirectory directory_;
};

TEST_F(LocaleRunTest, DecimalCommaLocalesPlanAndShowLengthsWithAPoint) {
  struct Case {
    const char* name;
    const char* variables;
  };
  const Case cases[] = {
      {"German", "LANG=de_DE.UTF-8"},
      {"French", "LANG=fr_FR.UTF-8"},
      {"only the numbers' locale", "LANG=C.UTF-8 LC_NUMERIC=de_DE.UTF-8"},
      {"everything but the character set", "LANG=de_DE.UTF-8 LC_CTYPE=C.UTF-8"},
  };
  const ExampleRun& decimals = exampleRuns()[1];  // 10; 2.5 3; 2 2; 0 0
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(directory_.path() / "pq35");
    // The locale is in force in the window: printf writes a comma there.
    TmuxSession check(under(c.variables, "/usr/bin/printf 'shell=%.1f\\n' 2.5"), directory_.path(),
                      80, 25);
    ASSERT_TRUE(check.waitForText("shell=2,5")) << check.capturePane();

    TmuxSession session(under(c.variables, "'" + std::string(PQ35_BINARY) + "'; echo status=$?"),
                        directory_.path(), 80, 25);
    ASSERT_TRUE(session.waitForText(plainTextLines("title.txt").back())) << session.capturePane();
    typeDialogButLastEnter(session, decimals.dialogInput);
    if (HasFatalFailure()) {
      return;
    }
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitForText("Total waste")) << session.capturePane();
    const std::vector<PaneRow> rows = parsePane(session.capturePane(true));
    EXPECT_EQ(rowsText(rows, 0, ScreenRows - 1), wholeScreen(decimals.reportScreen));
    EXPECT_EQ(rowsColours(rows, 0, ScreenRows - 1), wholeScreen(decimals.reportColours));
    const std::string reportFile = withCrLfLineEnds(decimals.reportFile);
    waitUntil([&] { return readFileBytes(directory_.path() / "pq35") == reportFile; });
    EXPECT_EQ(readFileBytes(directory_.path() / "pq35"), reportFile);
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitForText("Thank you")) << session.capturePane();
    session.sendKeys({"Enter"});
    EXPECT_TRUE(session.waitForText("status=13\n")) << session.capturePane();
  }
}

}  // namespace
}  // namespace pq35::testing
