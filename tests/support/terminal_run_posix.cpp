/*
 * Runs the program through a shell line that also prints its exit status and terminal settings, so
 * everything about its end can be read from the tmux window. The start functions wait for a
 * visible sign of each stage before going on, and the final check reads the same window together
 * with tmux's own flags for the pane.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "support/terminal_run.h"
#include "texts/plain_texts.h"

namespace pq35::testing {

// Joined with ';' so that the status and settings are printed even when the program fails.
const std::string RunThenReport =
    std::string("ulimit -c 0; '") + PQ35_BINARY + "'; echo \"status=$?\"; stty -a; sleep 60";

std::unique_ptr<TmuxSession> startProgramInTmux(const std::filesystem::path& directory, int columns,
                                                int rows) {
  auto session = std::make_unique<TmuxSession>(RunThenReport, directory, columns, rows);
  bool tookTerminal = waitUntil([&] { return session->paneValue("#{alternate_on}") == "1"; });
  // EXPECT, as ASSERT cannot be used in a function that returns a value; the session is returned
  // even after a failure.
  EXPECT_TRUE(tookTerminal) << session->capturePane();
  return session;
}

std::unique_ptr<TmuxSession> startProgramAtDialog(const std::filesystem::path& directory) {
  std::unique_ptr<TmuxSession> session = startProgramInTmux(directory);
  EXPECT_TRUE(session->waitForText(plainTextLines("title.txt").back())) << session->capturePane();
  session->typeText("x");
  EXPECT_TRUE(session->waitForText("Standard length ? =")) << session->capturePane();
  return session;
}

bool sttyShows(const std::string& pane, const std::string& setting) {
  std::istringstream words(pane);
  std::string word;
  while (words >> word) {
    if (word == setting) {
      return true;
    }
  }
  return false;
}

void expectEndedAndRestored(TmuxSession& session, std::optional<int> status) {
  // The line end keeps a wanted status of 1 from matching "status=13".
  std::string expected = status ? "status=" + std::to_string(*status) + "\n" : "status=";
  ASSERT_TRUE(session.waitForText(expected)) << session.capturePane();
  // stty prints echoke after the settings checked below, so the capture that follows holds them
  // all.
  ASSERT_TRUE(session.waitForText("echoke")) << session.capturePane();
  std::string pane = session.capturePane();
  EXPECT_EQ(session.paneValue("#{alternate_on}"), "0");
  EXPECT_EQ(session.paneValue("#{keypad_flag}"), "0") << "the keypad mode is off";
  EXPECT_EQ(session.paneValue("#{cursor_flag}"), "1") << "the cursor is visible";
  for (const char* setting : {"echo", "icanon", "icrnl", "ixon", "isig"}) {
    EXPECT_TRUE(sttyShows(pane, setting)) << setting << "\n" << pane;
  }
}

}  // namespace pq35::testing
