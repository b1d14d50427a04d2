// The console in a Windows console window: an 80 x 25 screen buffer of the program's own, made
// active for the run, the model written into it cell for cell in its colours, keys read as a PC
// keyboard gives them, and the user's own buffer back on every way out, Ctrl-C and a closed
// window included.
#pragma once

#include <memory>

#include "console/console.h"

namespace pq35 {

class WindowsConsole : public Console {
 public:
  /// Takes over the console on standard input and output. Nothing when either is not a console
  /// or a screen buffer cannot be made; the console is then left as it was.
  static std::unique_ptr<WindowsConsole> open();

  /// Makes the user's screen buffer active again, with its size and the input mode it had.
  ~WindowsConsole() override;

  /// Drops the keys typed ahead (a key held down included).
  void dropTypeAhead() override;
  /// Shows the last state of the screen model.
  void finish() override;

 protected:
  /// Waits for the next key. A change of the window's size is handled here and is not a key;
  /// nothing once the console can give no more keys.
  std::optional<KeyPress> nextKey() override;
  void beep() override;
  void present() override;

 private:
  struct Session;
  explicit WindowsConsole(std::unique_ptr<Session> session);

  /// Fits the buffer to the window: 80 x 25 and the whole model when the window is that large,
  /// else the note asking for a larger window.
  void fitWindow();
  /// Whether the window's size differs from the one fitWindow last saw.
  bool windowChanged() const;
  /// Writes the rows that changed since the last drawing and places the cursor.
  void showModel();
  void showTooSmallNote(int columns, int rows);

  std::unique_ptr<Session> session_;
};

}  // namespace pq35
