// Whole runs on a real 80 x 25 terminal (tmux) under locales that write numbers with a decimal
// comma: lengths are still typed, planned and shown with a decimal point; and under locales
// whose character set lacks the box characters (C, POSIX, ISO-8859-1): the frames are lines,
// and a character is shown as itself where the set holds it, else as '?'.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/example_runs.h"
#include "e2e/pane_cells.h"
#include "support/temp_directory.h"
#include "support/terminal_run.h"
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

// Whether `locale -a` lists `name` (it lists names with their character set normalised, as in
// "en_US.iso88591").
bool localeListed(const std::string& name) {
  FILE* list = ::popen("locale -a 2>/dev/null", "r");
  if (list == nullptr) {
    return false;
  }
  bool listed = false;
  char line[256];
  while (std::fgets(line, sizeof line, list) != nullptr) {
    listed = listed || std::string(line) == name + "\n";
  }
  ::pclose(list);
  return listed;
}

// What a terminal was sent, without its control sequences (CSI sequences, character set
// designations and shifts, keypad modes, carriage returns): the characters shown, in order.
std::string shownCharacters(const std::string& sent) {
  std::string shown;
  for (std::size_t at = 0; at < sent.size();) {
    const char byte = sent[at];
    if (byte == '\x1b' && at + 1 < sent.size() && sent[at + 1] == '[') {
      at += 2;
      while (at < sent.size() && !(sent[at] >= 0x40 && sent[at] <= 0x7e)) {
        ++at;
      }
      ++at;
    } else if (byte == '\x1b' && at + 1 < sent.size() &&
               (sent[at + 1] == '(' || sent[at + 1] == ')')) {
      at += 3;
    } else if (byte == '\x1b') {
      at += 2;
    } else if (byte == '\x0e' || byte == '\x0f' || byte == '\r') {
      ++at;
    } else {
      shown += byte;
      ++at;
    }
  }
  return shown;
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

struct CharacterSetCase {
  const char* name;
  std::string variables;  // the locale variables in force
  std::string listedAs;   // the name `locale -a` lists the locale under; empty: always there
  std::vector<std::string> typed;  // bytes typed at the first question, in hexadecimal
  std::string echoed;              // the bytes sent to show them
};

void PrintTo(const CharacterSetCase& c, std::ostream* out) { *out << c.name; }

// Ends a run under script(1) still going when the test ends (one that failed half way): the
// window's end does not reach a program that script runs on a terminal of its own, but the end
// of script does (it hangs that terminal up).
class ScriptRunGuard {
 public:
  explicit ScriptRunGuard(TmuxSession& session) : session_(session) {}
  ~ScriptRunGuard() {
    const pid_t script = session_.paneProgram();
    std::ifstream name("/proc/" + std::to_string(script) + "/comm");
    std::string command;
    if (script > 0 && name >> command && command == "script") {
      ::kill(script, SIGKILL);
    }
  }
  ScriptRunGuard(const ScriptRunGuard&) = delete;
  ScriptRunGuard& operator=(const ScriptRunGuard&) = delete;

 private:
  TmuxSession& session_;
};

class CharacterSetTest : public ::testing::TestWithParam<CharacterSetCase> {};

// The program runs under script(1) in the window, which keeps every byte sent to the terminal:
// tmux itself reads a pane's output as UTF-8 and could not show an ISO-8859-1 byte as sent.
TEST_P(CharacterSetTest, FramesAreLinesAndCharactersAreShownAsTheSetHoldsThem) {
  const CharacterSetCase& c = GetParam();
  if (!TmuxSession::available()) {
    GTEST_SKIP() << "tmux is not installed";
  }
  if (!c.listedAs.empty() && !localeListed(c.listedAs)) {
    GTEST_SKIP() << "the locale " << c.listedAs
                 << " is not installed (tools/setup.sh test makes it with localedef)";
  }
  TempDirectory directory;
  TmuxSession session("unset LANG LC_CTYPE LC_ALL; export " + c.variables + "; script -qefc \"'" +
                          PQ35_BINARY + "'\" sent; echo \"status=$?\"; stty -a; sleep 60",
                      directory.path(), 80, 25);
  const ScriptRunGuard guard(session);
  ASSERT_TRUE(session.waitForText(plainTextLines("title.txt").back())) << session.capturePane();
  std::vector<PaneRow> rows = parsePane(session.capturePane(true));
  EXPECT_EQ(rowsText(rows, 0, ScreenRows - 1), titleScreen());
  EXPECT_EQ(rowsColours(rows, 0, ScreenRows - 1), titleColours());

  session.typeText("x");
  ASSERT_TRUE(session.waitForText("Standard length ? =")) << session.capturePane();
  std::vector<std::string> keys = {"-H"};
  keys.insert(keys.end(), c.typed.begin(), c.typed.end());
  session.sendKeys(keys);
  const std::string echo = "Standard length ? =  " + c.echoed;
  EXPECT_TRUE(waitUntil([&] {
    return shownCharacters(fileBytes(directory.path() / "sent")).find(echo) != std::string::npos;
  })) << shownCharacters(fileBytes(directory.path() / "sent"));

  // The keys after them are keys as ever: the kill character clears the line, and a job runs.
  session.sendKeys({"C-u"});
  session.typeText("10\r3 4\r2 5\r0 0\r");
  ASSERT_TRUE(session.waitForText("Total waste")) << session.capturePane();
  session.typeText("\r");
  ASSERT_TRUE(session.waitForText("Thank you")) << session.capturePane();
  rows = parsePane(session.capturePane(true));
  EXPECT_EQ(rowsText(rows, 0, ScreenRows - 1), wholeScreen(ClosingScreen));
  EXPECT_EQ(rowsColours(rows, 0, ScreenRows - 1), wholeScreen(ClosingColours));
  session.typeText("a");
  expectEndedAndRestored(session, 'a');
}

// "31" and "32" are the digits 1 and 2 around the bytes tried.
INSTANTIATE_TEST_SUITE_P(
    Locales, CharacterSetTest,
    ::testing::Values(
        // Under C and POSIX every byte above 127 is a character the set lacks: é typed in
        // UTF-8 (two bytes) and in ISO-8859-1 (one) are three of them.
        CharacterSetCase{"C", "LC_ALL=C", "", {"31", "c3", "a9", "e9", "32"}, "1???2"},
        CharacterSetCase{"POSIX", "LC_ALL=POSIX", "", {"31", "c3", "a9", "e9", "32"}, "1???2"},
        // ISO-8859-1 holds é, which code page 437 has too; the multiplication sign it holds
        // as well, but the PC's set lacks it.
        CharacterSetCase{"ISO_8859_1",
                         "LC_ALL=en_US.ISO-8859-1",
                         "en_US.iso88591",
                         {"31", "e9", "d7", "32"},
                         "1\xe9?2"},
        CharacterSetCase{
            "UTF_8", "LC_ALL=C.UTF-8", "", {"31", "c3", "a9", "c3", "97", "32"}, "1\xc3\xa9?2"}),
    [](const ::testing::TestParamInfo<CharacterSetCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pq35::testing
