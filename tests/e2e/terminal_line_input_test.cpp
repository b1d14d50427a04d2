// The job dialog typed on a real terminal (a detached tmux window) as a user types and pastes it:
// characters the screen cannot show, pasted line ends, Backspace after scrolling, Ctrl-L, and the
// terminal's own line editing keys. Each case is the dialog's screen and the report it leads to.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/dialog_rows.h"
#include "support/temp_directory.h"
#include "support/terminal_run.h"
#include "support/tmux_session.h"
#include "texts/plain_texts.h"

namespace pq35::testing {
namespace {

using std::chrono::milliseconds;

// One thing the user does: types text literally, presses a key by its tmux name, waits a moment,
// or has another program write to the terminal (as `wall` does).
struct Action {
  enum Kind { Text, Key, Pause, Intrusion } kind;
  std::string what;
};
Action typed(std::string text) { return {Action::Text, std::move(text)}; }
Action key(std::string name) { return {Action::Key, std::move(name)}; }
Action pause() { return {Action::Pause, ""}; }
Action intrusion(std::string text) { return {Action::Intrusion, std::move(text)}; }

const std::string Prompt = "   Standard length ? =  ";

std::string paneRows(TmuxSession& session, int first, int last) {
  std::string text;
  for (int row = first; row <= last; ++row) {
    text += session.row(row) + "\n";
  }
  return text;
}

struct Case {
  const char* name;
  std::vector<Action> actions;  // after the title key, up to the last Enter
  std::string dialog;           // rows 1 to 12 then
  std::string lastEnter;        // what ends the last answer
  std::string report;           // rows of the report screen, from its first
};

void perform(TmuxSession& session, const Action& action) {
  switch (action.kind) {
  case Action::Text:
    session.typeText(action.what);
    break;
  case Action::Key:
    session.sendKeys({action.what});
    break;
  case Action::Pause:
    std::this_thread::sleep_for(milliseconds(300));
    break;
  case Action::Intrusion: {
    std::ofstream terminal(session.paneValue("#{pane_tty}"));
    terminal << action.what << std::flush;
    break;
  }
  }
  std::this_thread::sleep_for(milliseconds(30));
}

TEST(TerminalLineInputTest, TheDialogShowsAndTakesWhatWasTyped) {
  if (!TmuxSession::available()) {
    GTEST_SKIP() << "tmux is not installed";
  }
  const std::string report2000 = "Standard length =  2000\n No.        2\n Len.    1250  Waste\n";
  // One case for each thing the terminal itself does to what is typed; the dialog's own rules
  // (refused answers blanked, answers shown on their rows) are checked on the test console
  // (tests/job/job_entry_test.cpp).
  const Case cases[] = {
      {"characters without a PC glyph are text, a no-break space separates L and N",
       {typed("60\u20ac00\r"), typed("2000\r"), typed("1250\u00a02\r0 0")},
       expectedDialogRows("60?00",
                          {"   Enter L1  and  N1 =  1250 2", "   Enter L2  and  N2 =  0 0"}),
       "\r",
       report2000},
      {"CR LF line ends, pasted and with the LF a moment after its CR",
       {typed("2000\r\n1250 2\r"), pause(), typed("\n0 0")},
       expectedDialogRows("2000",
                          {"   Enter L1  and  N1 =  1250 2", "   Enter L2  and  N2 =  0 0"}),
       "\r\n",
       report2000},
      {"the kill character clears the line, the word erase character takes the last word",
       {typed("2000\r"), typed("99 99"), key("C-u"), typed("1250 99  "), key("C-w"),
        typed("2\r0 0")},
       expectedDialogRows("2000",
                          {"   Enter L1  and  N1 =  1250 2", "   Enter L2  and  N2 =  0 0"}),
       "\r",
       report2000},
      {"Ctrl-L draws the screen again after another program wrote to the terminal",
       {typed("20"), intrusion("\r\nBroadcast message: the system goes down\r\n"), key("C-l"),
        typed("00\r1250 2\r0 0")},
       expectedDialogRows("2000",
                          {"   Enter L1  and  N1 =  1250 2", "   Enter L2  and  N2 =  0 0"}),
       "\r",
       report2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    std::unique_ptr<TmuxSession> session = startProgramAtDialog(directory.path());
    for (const Action& action : c.actions) {
      perform(*session, action);
    }
    ASSERT_TRUE(waitUntil([&] { return paneRows(*session, 0, 11) == c.dialog; }))
        << "expected:\n"
        << c.dialog << "shown:\n"
        << session->capturePane();
    session->typeText(c.lastEnter);
    ASSERT_TRUE(session->waitForText("Total waste")) << session->capturePane();
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_TRUE(session->capturePane().starts_with(c.report)) << session->capturePane();
    session->typeText("\r");
    ASSERT_TRUE(session->waitForText("Thank you")) << session->capturePane();
    session->typeText("a");
    expectEndedAndRestored(*session, 'a');
  }
}

// The kill and word-erase characters are the terminal's own, as stty sets them: set to Ctrl-X
// and Ctrl-B, they edit the line, and Ctrl-U is then a character like any other control key.
TEST(TerminalLineInputTest, TheKillAndWordEraseCharactersAreTheTerminals) {
  if (!TmuxSession::available()) {
    GTEST_SKIP() << "tmux is not installed";
  }
  TempDirectory directory;
  TmuxSession session("stty kill ^X werase ^B; " + RunThenReport, directory.path(), 80, 25);
  ASSERT_TRUE(session.waitForText(plainTextLines("title.txt").back())) << session.capturePane();
  session.typeText("x");
  ASSERT_TRUE(session.waitForText("Standard length ? =")) << session.capturePane();
  session.typeText("99 99");
  session.sendKeys({"C-x"});
  session.typeText("2000 12");
  session.sendKeys({"C-b"});
  session.typeText("1250");
  session.sendKeys({"C-u"});
  session.typeText("3");
  ASSERT_TRUE(waitUntil([&] { return session.row(1) == Prompt + "2000 1250?3"; }))
      << session.capturePane();
  session.typeText("\r");
  // The standard length 2000 is taken; "1250?3" is text, which the first piece line drops.
  ASSERT_TRUE(session.waitForText("Enter L1  and  N1 =")) << session.capturePane();
  session.typeText("1250 2\r0 0\r");
  ASSERT_TRUE(session.waitForText("Total waste")) << session.capturePane();
  EXPECT_TRUE(session.capturePane().starts_with(
      "Standard length =  2000\n No.        2\n Len.    1250  Waste\n"))
      << session.capturePane();
  session.typeText("\ra");
  expectEndedAndRestored(session, 'a');
}

// 23 empty Enters take the echo to the bottom row; 76 characters more fill it and 8 more scroll
// the screen. Backspace then takes them back from the rows they stand on now.
TEST(TerminalLineInputTest, BackspaceAfterTheEchoScrolledErasesWhatItTakes) {
  if (!TmuxSession::available()) {
    GTEST_SKIP() << "tmux is not installed";
  }
  TempDirectory directory;
  std::unique_ptr<TmuxSession> session = startProgramAtDialog(directory.path());
  session->typeText(std::string(23, '\r'));
  session->typeText(std::string(76, '0') + "23456789");
  ASSERT_TRUE(waitUntil([&] { return session->row(24) == "6789"; })) << session->capturePane();
  for (int i = 0; i < 9; ++i) {
    session->sendKeys({"BSpace"});
  }
  const std::string zeros(75, '0');
  ASSERT_TRUE(waitUntil([&] { return session->row(23) == zeros && session->row(24).empty(); }))
      << session->capturePane();
  EXPECT_EQ(session->paneValue("#{cursor_x},#{cursor_y}"), "75,23");
  session->typeText("7");
  ASSERT_TRUE(waitUntil([&] { return session->row(23) == zeros + "7"; })) << session->capturePane();
  session->typeText("\r0 0\r");
  ASSERT_TRUE(session->waitForText("Total waste")) << session->capturePane();
  EXPECT_TRUE(session->capturePane().starts_with("Standard length =     7\n"))
      << session->capturePane();
  session->typeText("\ra");
  expectEndedAndRestored(*session, 'a');
}

}  // namespace
}  // namespace pq35::testing
