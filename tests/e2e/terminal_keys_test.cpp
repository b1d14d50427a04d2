// Keys as today's terminal emulators send them, under the terminal types they name: each key is
// one key at each of the three waits (title, report, closing screen), whatever the type's own
// description lists, and the keypad types what is printed on it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "support/temp_directory.h"
#include "support/terminal_run.h"
#include "support/tmux_session.h"
#include "texts/plain_texts.h"

namespace pq35::testing {
namespace {

using std::chrono::milliseconds;

const std::string LengthPrompt = "   Standard length ? =  ";

class TerminalKeysTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) {
      GTEST_SKIP() << "tmux is not installed";
    }
  }

  // Starts the program with TERM set to the type under test and waits for the title screen.
  std::unique_ptr<TmuxSession> startAtTitle() {
    auto session = std::make_unique<TmuxSession>(
        std::string("export TERM=") + GetParam() + "; " + RunThenReport, directory_.path(), 80, 25);
    EXPECT_TRUE(session->waitForText(plainTextLines("title.txt").back())) << session->capturePane();
    return session;
  }

  TempDirectory directory_;
};

TEST_P(TerminalKeysTest, EachKeyIsOneKeyAtEveryWaitAndAnExtendedKeyGivesZero) {
  // tmux sends Home and End as "ESC [ 1 ~" and "ESC [ 4 ~", modified keys in xterm's form, and
  // Alt-x as Escape and x.
  const char* const keys[] = {"Home", "End",    "S-F1", "C-Up", "M-Up",
                              "BTab", "C-Home", "M-x",  "C-F5", "S-Left"};
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    std::unique_ptr<TmuxSession> session = startAtTitle();
    session->sendKeys({key});
    ASSERT_TRUE(session->waitForText("Standard length ? =")) << session->capturePane();
    session->typeText("7");
    // Nothing of the title's key stands in the line: it was taken whole.
    ASSERT_TRUE(waitUntil([&] { return session->row(1) == LengthPrompt + "7"; }))
        << session->capturePane();
    session->typeText("\r0 0\r");
    ASSERT_TRUE(session->waitForText("Total waste")) << session->capturePane();
    session->sendKeys({key});
    ASSERT_TRUE(session->waitForText("Thank you, for using this program."))
        << session->capturePane();
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_EQ(session->capturePane().find("status="), std::string::npos)
        << "the report's key left nothing for the closing screen";
    session->sendKeys({key});
    expectEndedAndRestored(*session, 0);
  }
}

TEST_P(TerminalKeysTest, KeypadTypesItsDigitsPointAndEnter) {
  std::unique_ptr<TmuxSession> session = startAtTitle();
  session->typeText("x");
  ASSERT_TRUE(session->waitForText("Standard length ? =")) << session->capturePane();
  session->sendKeys({"KP1", "KP2", "KP.", "KP5"});
  ASSERT_TRUE(waitUntil([&] { return session->row(1).starts_with(LengthPrompt + "12.5"); }))
      << session->capturePane();
  session->sendKeys({"KPEnter"});
  ASSERT_TRUE(session->waitForText("Enter L1  and  N1 =")) << session->capturePane();
  session->sendKeys({"KP3", "Space", "KP4", "KPEnter", "KP0", "Space", "KP0", "KPEnter"});
  ASSERT_TRUE(session->waitForText("Total waste")) << session->capturePane();
  const std::string report = session->capturePane();
  EXPECT_NE(report.find("Standard length =   12.50\n"), std::string::npos) << report;
  EXPECT_NE(report.find(" No.        4\n Len.       3  Waste\n"), std::string::npos) << report;
  session->sendKeys({"KPEnter"});
  ASSERT_TRUE(session->waitForText("Thank you, for using this program.")) << session->capturePane();
  session->sendKeys({"KP7"});
  expectEndedAndRestored(*session, '7');
}

// Ctrl-L is no answer at any wait: it clears the window and draws the screen again, whatever
// another program wrote there.
TEST_P(TerminalKeysTest, CtrlLDrawsTheScreenAgainAtEveryWaitAndIsNoKey) {
  std::unique_ptr<TmuxSession> session = startAtTitle();
  const std::string title = session->capturePane();
  struct Wait {
    const char* name;
    std::string typedBefore;  // what leads to the wait
    std::string shows;        // what the wait's screen shows
  };
  const Wait waits[] = {
      {"title screen", "", "\u2510"},
      {"job dialog", "x", "Standard length ? ="},
      {"report", "10\r0 0\r", "Total waste"},
      {"closing screen", "\r", "Thank you, for using this program."},
  };
  for (const Wait& wait : waits) {
    SCOPED_TRACE(wait.name);
    session->typeText(wait.typedBefore);
    ASSERT_TRUE(session->waitForText(wait.shows)) << session->capturePane();
    std::this_thread::sleep_for(milliseconds(200));
    const std::string before = session->capturePane();
    {
      std::ofstream terminal(session->paneValue("#{pane_tty}"));
      terminal << "\r\nBroadcast message from root\r\n" << std::flush;
    }
    ASSERT_TRUE(session->waitForText("Broadcast message")) << session->capturePane();
    session->sendKeys({"C-l"});
    ASSERT_TRUE(waitUntil([&] { return session->capturePane() == before; }))
        << "before:\n"
        << before << "after:\n"
        << session->capturePane();
  }
  EXPECT_EQ(session->capturePane().find("status="), std::string::npos);
  session->typeText("a");
  expectEndedAndRestored(*session, 'a');
}

INSTANTIATE_TEST_SUITE_P(TerminalTypes, TerminalKeysTest,
                         ::testing::Values("xterm-256color", "tmux-256color", "xterm", "ansi"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace pq35::testing
