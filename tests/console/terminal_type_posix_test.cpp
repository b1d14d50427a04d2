// The built program on a real terminal (a detached tmux window) whose TERM names no type that can
// draw the screen: it draws for a type every emulator speaks, says so on standard error, and
// each screen is seen while it waits. Where standard error is that terminal, the note comes once
// the terminal is given back, however the run ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/temp_directory.h"
#include "support/terminal_run.h"
#include "support/tmux_session.h"
#include "texts/plain_texts.h"

namespace pq35::testing {
namespace {

using std::chrono::milliseconds;

std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Whether the program still runs: it has the window, and the shell has not reported its end.
bool stillRunning(TmuxSession& session) {
  return session.capturePane().find("status=") == std::string::npos;
}

TEST(TerminalTypeTest, UnsetUnknownOrDumbTypeDrawsForAFallbackTypeAndSaysSo) {
  if (!TmuxSession::available()) {
    GTEST_SKIP() << "tmux is not installed";
  }
  struct Case {
    const char* name;
    std::string environment;  // put before the program's command line
    std::string note;         // the line on standard error
    std::string yellow;       // how bright yellow comes out
  };
  const std::string boldYellow = "\x1b[1m\x1b[33m";  // "ansi" has 8 colours
  const std::string instead = "drawing the screen for terminal type \"ansi\" instead\n";
  const Case cases[] = {
      {"dumb", "TERM=dumb", "pq35: terminal type \"dumb\" cannot place the cursor; " + instead,
       boldYellow},
      {"unknown", "TERM=no-such-terminal",
       "pq35: terminal type \"no-such-terminal\" is not known here; " + instead, boldYellow},
      {"unset", "env -u TERM", "pq35: TERM is not set; " + instead, boldYellow},
      {"a type that can draw", "", "", "\x1b[93m"},
  };
  const std::string lastTitleLine = plainTextLines("title.txt").back();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    TmuxSession session(c.environment + " '" + PQ35_BINARY + "' 2>errors; " +
                            "echo \"status=$?\"; stty -a; sleep 60",
                        directory.path(), 80, 25);
    ASSERT_TRUE(session.waitForText(lastTitleLine)) << session.capturePane();
    EXPECT_TRUE(session.row(0).starts_with("  \u250c\u2500\u2500")) << session.row(0);
    // The title's first line in bright yellow.
    EXPECT_NE(session.capturePane(true).find(c.yellow), std::string::npos)
        << session.capturePane(true);
    EXPECT_EQ(fileText(directory.path() / "errors"), c.note);

    // Each screen stands in the window while it waits, and a function key is one key.
    session.sendKeys({"F1"});
    ASSERT_TRUE(session.waitForText("Standard length ? =")) << session.capturePane();
    session.typeText("10\r3 4\r");
    ASSERT_TRUE(session.waitForText("Enter L2  and  N2 =")) << session.capturePane();
    session.typeText("0 0\r");
    ASSERT_TRUE(session.waitForText("Total waste")) << session.capturePane();
    session.sendKeys({"F1"});
    ASSERT_TRUE(session.waitForText("Thank you, for using this program.")) << session.capturePane();
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_TRUE(stillRunning(session)) << session.capturePane();
    session.typeText("a");
    expectEndedAndRestored(session, 'a');
  }
}

// `text` as an 80-column window shows it: broken into rows of 80 characters.
std::string asWindowRows(const std::string& text) {
  std::string rows;
  for (std::size_t at = 0; at < text.size(); at += 80) {
    rows += text.substr(at, 80) + (at + 80 < text.size() ? "\n" : "");
  }
  return rows;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The first screen would draw over the note at once: on the terminal it comes after the run,
// once, on every way out, before what the run says at its end.
TEST(TerminalTypeTest, NoteOnTheTerminalItselfComesOnceTheTerminalIsGivenBack) {
  if (!TmuxSession::available()) {
    GTEST_SKIP() << "tmux is not installed";
  }
  enum class End { LastKey, InputEnded, Interrupt, Terminate, Hangup };
  struct Case {
    const char* name;
    End end;
    int status;
    std::string after;  // what follows the note, before the status
  };
  const Case cases[] = {
      {"the last key", End::LastKey, 97, ""},
      {"the input ends", End::InputEnded, 1,
       asWindowRows("pq35: input ended before a standard length was entered; nothing was planned") +
           "\n"},
      {"Ctrl-C", End::Interrupt, 130, ""},
      {"SIGTERM", End::Terminate, 143, "Terminated\n"},  // the shell names the signal
      {"SIGHUP", End::Hangup, 129, "bash: line 1: "},
  };
  const std::string note = asWindowRows(
      "pq35: terminal type \"dumb\" cannot place the cursor; drawing the screen for "
      "terminal type \"ansi\" instead");
  const std::string lastTitleLine = plainTextLines("title.txt").back();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    TmuxSession session(
        std::string("TERM=dumb '") + PQ35_BINARY + "'; echo \"status=$?\"; sleep 60",
        directory.path(), 80, 25);
    ASSERT_TRUE(session.waitForText(lastTitleLine)) << session.capturePane();
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_EQ(session.capturePane().find("pq35:"), std::string::npos) << session.capturePane();
    switch (c.end) {
    case End::LastKey:
      session.typeText("x10\r0 0\r");
      ASSERT_TRUE(session.waitForText("Total waste")) << session.capturePane();
      session.typeText("\ra");
      break;
    case End::InputEnded:
      session.typeText("x");
      ASSERT_TRUE(session.waitForText("Standard length ? =")) << session.capturePane();
      session.sendKeys({"C-d"});
      break;
    case End::Interrupt:
      session.sendKeys({"C-c"});
      break;
    case End::Terminate:
      ::kill(session.paneProgram(), SIGTERM);
      break;
    case End::Hangup:
      ::kill(session.paneProgram(), SIGHUP);
      break;
    }
    const std::string status = "status=" + std::to_string(c.status) + "\n";
    ASSERT_TRUE(session.waitForText(status)) << session.capturePane();
    const std::string pane = session.capturePane();
    const std::size_t at = pane.find(note + "\n" + c.after);
    EXPECT_NE(at, std::string::npos) << pane;
    EXPECT_LT(at, pane.find(status)) << pane;
    EXPECT_EQ(occurrences(pane, "pq35: terminal type"), 1u) << pane;
  }
}

}  // namespace
}  // namespace pq35::testing
