// Running the built program in a tmux window and checking that it gave the terminal back.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "support/tmux_session.h"

namespace pq35::testing {

/// The shell command that runs the program, then shows its exit status and the terminal
/// settings it left behind, and keeps the window open to be read.
extern const std::string RunThenReport;

/// Starts the program in a window of the given size in `directory` and waits until it has taken
/// the terminal (switched to the alternate screen).
std::unique_ptr<TmuxSession> startProgramInTmux(const std::filesystem::path& directory,
                                                int columns = 80, int rows = 25);

/// Starts the program in an 80 x 25 window in `directory`, presses a key at the whole title
/// screen and waits for the job dialog's first question. A screen that does not come fails the
/// test.
std::unique_ptr<TmuxSession> startProgramAtDialog(const std::filesystem::path& directory);

/// Whether `stty -a` in the pane lists `setting` on (as a word of its own, without '-').
bool sttyShows(const std::string& pane, const std::string& setting);

/// Checks that the program ended with `status` (any, when nothing) and left the terminal as a
/// shell wants it: the alternate screen off, the keypad mode off, the cursor shown, and echo,
/// icanon, icrnl, ixon and isig on.
void expectEndedAndRestored(TmuxSession& session, std::optional<int> status);

}  // namespace pq35::testing
