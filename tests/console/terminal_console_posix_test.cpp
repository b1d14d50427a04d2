// The terminal front end with the real program on a real terminal (a detached tmux window):
// drawing, key reading, window sizes and every way out putting the terminal back.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "console/screen.h"
#include "support/temp_directory.h"
#include "support/terminal_run.h"
#include "support/terminal_script.h"
#include "support/tmux_session.h"

namespace pq35::testing {
namespace {

using std::chrono::milliseconds;

void expectBlackBackgroundOnly(const std::string& colours) {
  for (const char* background : {"\x1b[41m", "\x1b[42m", "\x1b[44m", "\x1b[47m", "\x1b[49m"}) {
    EXPECT_EQ(colours.find(background), std::string::npos) << colours;
  }
}

// The job dialog's first prompt, on the second row; what is typed is echoed right after it.
const std::string LengthPrompt = "   Standard length ? =  ";
constexpr int LengthPromptRow = 1;

// The prompt's row reads the prompt and then `typed`.
bool showsTypedLength(TmuxSession& session, const std::string& typed) {
  return session.row(LengthPromptRow) == LengthPrompt + typed;
}

class TerminalConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) {
      GTEST_SKIP() << "tmux is not installed";
    }
  }

  // Starts the program in a window of the given size and waits until it has taken the terminal.
  std::unique_ptr<TmuxSession> start(int columns = 80, int rows = 25) {
    return startProgramInTmux(directory_.path(), columns, rows);
  }

  TempDirectory directory_;
};

TEST_F(TerminalConsoleTest, TypedNumberIsEchoedAtTheCursorAndBackspaceTakesBackACharacter) {
  std::unique_ptr<TmuxSession> session = start();
  session->typeText("x");  // the title screen's key
  session->typeText("12");
  session->sendKeys({"BSpace"});
  session->typeText("5");
  ASSERT_TRUE(waitUntil([&] { return showsTypedLength(*session, "15"); }))
      << session->capturePane();
  EXPECT_EQ(session->paneValue("#{cursor_x},#{cursor_y}"),
            std::to_string(LengthPrompt.size() + 2) + "," + std::to_string(LengthPromptRow));
  // The prompt in light green; the echo keeps the white that the title screen left in the
  // cells when the dialog cleared them.
  std::string colours = session->capturePane(true);
  EXPECT_NE(colours.find("\x1b[92m" + LengthPrompt + "\x1b[97m15"), std::string::npos) << colours;
  expectBlackBackgroundOnly(colours);
}

TEST_F(TerminalConsoleTest, ALineHoldsAtMost127CharactersAndRingsTheBellForMore) {
  std::unique_ptr<TmuxSession> session = start();
  session->typeText("x");
  const std::string full = std::string(126, '0') + "5";  // the standard length 5
  session->typeText(full);
  // The prompt takes 24 columns of row 2, so the line ends at column 71 of row 3.
  const std::string onRow2 = full.substr(0, ScreenColumns - LengthPrompt.size());
  const std::string onRow3 = full.substr(onRow2.size());
  ASSERT_TRUE(waitUntil([&] { return session->row(LengthPromptRow + 1) == onRow3; }))
      << session->capturePane();
  EXPECT_EQ(session->paneValue("#{window_bell_flag}"), "0");
  session->typeText("99");
  ASSERT_TRUE(waitUntil([&] { return session->paneValue("#{window_bell_flag}") == "1"; }))
      << "a key beyond the line's end rings the bell";
  EXPECT_EQ(session->row(LengthPromptRow), LengthPrompt + onRow2);
  EXPECT_EQ(session->row(LengthPromptRow + 1), onRow3) << "what is typed beyond is dropped";
  session->sendKeys({"Enter"});
  ASSERT_TRUE(session->waitForText("Enter L1  and  N1 =")) << session->capturePane();
  session->typeText("0 0\r");
  ASSERT_TRUE(session->waitForText("Standard length =     5")) << session->capturePane();
}

TEST_F(TerminalConsoleTest, LastKeyBecomesTheExitStatusAndTheTerminalIsRestored) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // tmux key names
    int status;
  };
  const Case cases[] = {
      {"Enter", {"Enter"}, 13},  {"Escape", {"Escape"}, 27}, {"letter a", {"a"}, 97},
      {"Ctrl-A", {"C-a"}, 1},    {"F1", {"F1"}, 0},          {"cursor up", {"Up"}, 0},
      {"u umlaut", {"ü"}, 0x81}, {"Ctrl-S", {"C-s"}, 19},    {"Ctrl-Q", {"C-q"}, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TmuxSession> session = start();
    session->typeText("x");
    session->typeText("10");
    session->sendKeys({"Enter"});
    session->typeText("0 0");
    session->sendKeys({"Enter"});
    // Keys typed before the report is seen are dropped, so each waits for its screen.
    ASSERT_TRUE(session->waitForText("Total waste")) << session->capturePane();
    session->sendKeys({"Enter"});  // takes the report away
    ASSERT_TRUE(session->waitForText("Thank you")) << session->capturePane();
    session->sendKeys(c.keys);
    expectEndedAndRestored(*session, c.status);
  }
}

// Whether the program still runs: it has the terminal, and the shell has not reported its end.
bool stillRunning(TmuxSession& session) {
  return session.paneValue("#{alternate_on}") == "1" &&
         session.capturePane().find("status=") == std::string::npos;
}

TEST_F(TerminalConsoleTest, FunctionKeysAreTakenWholeByEveryWait) {
  struct Case {
    const char* name;
    std::string key;  // tmux key name
  };
  const Case cases[] = {{"F1", "F1"}, {"cursor down", "Down"}, {"F12", "F12"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TmuxSession> session = start();
    session->sendKeys({c.key});  // the title screen's key
    ASSERT_TRUE(session->waitForText("Standard length ? =")) << session->capturePane();
    session->typeText("10\r0 0\r");
    ASSERT_TRUE(session->waitForText("Total waste")) << session->capturePane();
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_NE(session->capturePane().find("Total waste"), std::string::npos)
        << "the report stays until a key is pressed";
    session->sendKeys({c.key});  // takes the report away
    ASSERT_TRUE(session->waitForText("Thank you, for using this program."))
        << session->capturePane();
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_TRUE(stillRunning(*session)) << "the closing screen waits for a last key";
    session->typeText("a");
    expectEndedAndRestored(*session, 'a');
  }
}

TEST_F(TerminalConsoleTest, CtrlDOnTheEmptyLineEndsTheInput) {
  std::unique_ptr<TmuxSession> session = start();
  session->typeText("x");
  session->sendKeys({"C-d"});
  expectEndedAndRestored(*session, 1);
  EXPECT_NE(session->capturePane().find("input ended"), std::string::npos);
}

TEST_F(TerminalConsoleTest, SmallWindowShowsANoteAndTheWholeScreenReturnsWhenEnlarged) {
  std::unique_ptr<TmuxSession> session = start(80, 24);
  ASSERT_TRUE(session->waitForText("this one is 80 x 24")) << session->capturePane();
  EXPECT_NE(session->capturePane().find("PQ-35 needs a window of at least 80 x 25"),
            std::string::npos);
  session->resize(80, 25);
  ASSERT_TRUE(session->waitForText("\u2510")) << session->capturePane();  // the title's frame
  session->typeText("x");
  session->typeText("42");
  ASSERT_TRUE(waitUntil([&] { return showsTypedLength(*session, "42"); }))
      << session->capturePane();
  EXPECT_EQ(session->capturePane().find("needs a window"), std::string::npos);
  EXPECT_EQ(session->paneValue("#{cursor_x},#{cursor_y}"),
            std::to_string(LengthPrompt.size() + 2) + "," + std::to_string(LengthPromptRow));

  session->resize(60, 30);
  ASSERT_TRUE(session->waitForText("60 x 30")) << session->capturePane();
  session->resize(100, 30);
  ASSERT_TRUE(waitUntil([&] { return showsTypedLength(*session, "42"); }))
      << session->capturePane();
  EXPECT_EQ(session->capturePane().find("needs a window"), std::string::npos);
}

// The window's text once it has stopped changing (the program has drawn all it was asked to).
std::string settledPane(TmuxSession& session) {
  std::string last = session.capturePane();
  for (int i = 0; i < 50; ++i) {
    std::this_thread::sleep_for(milliseconds(100));
    std::string now = session.capturePane();
    if (now == last) {
      return now;
    }
    last = now;
  }
  return last;
}

TEST_F(TerminalConsoleTest, KeysTypedWhileTheWindowIsTooSmallAreNoAnswers) {
  struct Stage {
    const char* name;
    std::string typed;             // typed with the window large enough, to reach the stage
    std::string typedAfterReport;  // typed once the report is seen (keys before it are dropped)
    std::string waitFor;           // what shows the stage
  };
  const Stage stages[] = {
      {"title screen", "", "", "\u2510"},
      {"job dialog", "x", "", "Standard length ? ="},
      {"report", "x10\r0 0\r", "", "Total waste"},
      {"closing screen", "x10\r0 0\r", "\r", "Thank you, for using this program."},
  };
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.name);
    std::unique_ptr<TmuxSession> session = start();
    session->typeText(stage.typed);
    if (!stage.typedAfterReport.empty()) {
      ASSERT_TRUE(session->waitForText("Total waste")) << session->capturePane();
      session->typeText(stage.typedAfterReport);
    }
    ASSERT_TRUE(session->waitForText(stage.waitFor)) << session->capturePane();
    const std::string before = settledPane(*session);
    session->resize(60, 20);
    ASSERT_TRUE(session->waitForText("60 x 20.")) << session->capturePane();
    session->typeText("x7\r");
    std::this_thread::sleep_for(milliseconds(300));  // read, or queued, while the note shows
    session->typeText("5");
    std::this_thread::sleep_for(milliseconds(100));
    session->resize(80, 25);
    ASSERT_TRUE(waitUntil([&] { return session->capturePane() == before; }))
        << "before:\n"
        << before << "after:\n"
        << session->capturePane();
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_EQ(session->capturePane(), before) << "no key typed under the note was taken";
    EXPECT_TRUE(stillRunning(*session));
  }
}

TEST_F(TerminalConsoleTest, CtrlCEndsTheRunWhileTheWindowIsTooSmall) {
  std::unique_ptr<TmuxSession> session = start(80, 24);
  ASSERT_TRUE(session->waitForText("80 x 24.")) << session->capturePane();
  session->typeText("x");
  session->sendKeys({"C-c"});
  expectEndedAndRestored(*session, 130);
}

TEST_F(TerminalConsoleTest, EnlargedWindowIsDrawnWhileOutputGoesOnWithoutKeyReads) {
  TmuxSession session(terminalScriptCommand("slow") + "; sleep 60", directory_.path(), 80, 24);
  ASSERT_TRUE(session.waitForText("this one is 80 x 24")) << session.capturePane();
  std::this_thread::sleep_for(milliseconds(300));
  session.resize(80, 25);
  ASSERT_TRUE(session.waitForText("tick", milliseconds(1500))) << session.capturePane();
  EXPECT_EQ(session.capturePane().find("waiting for a key"), std::string::npos)
      << "drawn only when the key read came";
  EXPECT_EQ(session.capturePane().find("needs a window"), std::string::npos);
}

TEST_F(TerminalConsoleTest, ScrolledScreenIsDrawnInItsColoursWithBoxCharactersAsUnicode) {
  TmuxSession session(terminalScriptCommand() + "; echo \"status=$?\"; sleep 60", directory_.path(),
                      80, 25);
  // 30 numbered lines and a box of 3 rows: the first 9 lines scrolled off the top.
  ASSERT_TRUE(session.waitForText("\u2514\u2500\u2518")) << session.capturePane();
  for (int row = 0; row < 21; ++row) {
    EXPECT_EQ(session.row(row), "line " + std::to_string(row + 10));
  }
  EXPECT_EQ(session.row(21), "\u250c\u2500\u2510");
  EXPECT_EQ(session.row(22), "\u2502 \u2502");
  EXPECT_EQ(session.row(23), "\u2514\u2500\u2518");
  EXPECT_EQ(session.row(24), "");
  EXPECT_EQ(session.paneValue("#{cursor_x},#{cursor_y}"), "0,24");
  // Bright colours as the bright ANSI colours (tmux gives only the changes), all on black: line
  // 10 light cyan, line 11 light magenta, the box yellow.
  std::string colours = session.capturePane(true);
  EXPECT_NE(colours.find("\x1b[96m\x1b[40mline 10"), std::string::npos) << colours;
  EXPECT_NE(colours.find("\x1b[95mline 11"), std::string::npos) << colours;
  EXPECT_NE(colours.find("\x1b[93m\u250c\u2500\u2510"), std::string::npos) << colours;
  expectBlackBackgroundOnly(colours);
  session.typeText("q");
  EXPECT_TRUE(session.waitForText("status=113\n")) << session.capturePane();
}

TEST_F(TerminalConsoleTest, WithEightColoursBrightColoursAreBold) {
  TmuxSession session("TERM=xterm " + terminalScriptCommand() + "; sleep 60", directory_.path(), 80,
                      25);
  ASSERT_TRUE(session.waitForText("\u2514\u2500\u2518")) << session.capturePane();
  std::string colours = session.capturePane(true);
  EXPECT_NE(colours.find("\x1b[1m\x1b[36m\x1b[40mline 10"), std::string::npos) << colours;
  EXPECT_NE(colours.find("\x1b[35mline 11"), std::string::npos) << colours;
  EXPECT_NE(colours.find("\x1b[33m\u250c\u2500\u2510"), std::string::npos) << colours;
  expectBlackBackgroundOnly(colours);
}

TEST_F(TerminalConsoleTest, SignalsDuringTheDialogEndTheRunAndRestoreTheTerminal) {
  struct Case {
    const char* name;
    int signal;  // 0: Ctrl-C typed
    int status;
  };
  const Case cases[] = {
      {"Ctrl-C", 0, 130},
      {"SIGTERM", SIGTERM, 128 + SIGTERM},
      {"SIGHUP", SIGHUP, 128 + SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TmuxSession> session = start();
    session->typeText("x");
    session->typeText("7");
    ASSERT_TRUE(waitUntil([&] { return showsTypedLength(*session, "7"); }))
        << session->capturePane();
    if (c.signal == 0) {
      session->sendKeys({"C-c"});
    } else {
      pid_t program = session->paneProgram();
      ASSERT_GT(program, 0);
      ASSERT_EQ(::kill(program, c.signal), 0);
    }
    expectEndedAndRestored(*session, c.status);
  }
}

}  // namespace
}  // namespace pq35::testing
