// A detached tmux session of a chosen size on its own server, for tests that drive a program
// on a real terminal: keys go in, the window's text (and colours) come out.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pq35::testing {

/// Polls `condition` every 20 ms until it holds; false if it did not within `timeout`.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

class TmuxSession {
 public:
  /// Whether tmux can be run here.
  static bool available();

  /// Starts `command` (a shell command line) in `directory` in a new session `columns` x `rows`
  /// on a server of its own. TERM is set to a 256-colour terminal type that is installed, and
  /// the locale to UTF-8. Throws when the session cannot be started.
  TmuxSession(const std::string& command, const std::filesystem::path& directory, int columns,
              int rows);
  /// Ends the session's server, and with it everything started in it.
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  /// Sends keys by tmux name ("Enter", "BSpace", "C-c", "F1"); plain words are typed as they are.
  void sendKeys(const std::vector<std::string>& keys);
  /// Types `text` literally.
  void typeText(const std::string& text);

  /// The window's text, one line per row. With `colours`, SGR escape codes are included.
  std::string capturePane(bool colours = false);
  /// One row of the window (0-based), without trailing blanks.
  std::string row(int index);

  /// Waits until `text` appears in the window; false if it did not within `timeout`.
  bool waitForText(const std::string& text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5));

  /// Gives the window a new size.
  void resize(int columns, int rows);

  /// A tmux format of the pane, as `display-message -p` gives it ("#{cursor_x}").
  std::string paneValue(const std::string& format);

  /// The process that the pane's shell has started (the program it runs), 0 while there is none.
  pid_t paneProgram();

  /// How many typed bytes wait in the pane's terminal for its program to read them (-1 when
  /// the terminal cannot be asked).
  int pendingInput();

 private:
  std::string tmux(std::vector<std::string> arguments);

  std::string socket_;      // the server's name, given with -L
  std::string socketPath_;  // where the server listens
  std::string name_;
};

/// Presses the title key and types the dialog's lines (`dialog`, a line each), each when its
/// question stands in the window, the last without Enter, and waits until it shows; each wait
/// takes at most `timeout`. A question or an echo that does not come fails the test.
void typeDialogButLastEnter(TmuxSession& session, const std::string& dialog,
                            std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace pq35::testing
