// The console on a real terminal, drawn with curses: the screen model at the top left of the
// window in its colours, keys read as a PC keyboard gives them, and the terminal put back to
// normal on every way out, signals included.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "console/console.h"

namespace pq35 {

class TerminalConsole : public Console {
 public:
  /// Takes over the terminal on standard input and output. When TERM is unset or names a type
  /// that is unknown or cannot place the cursor ("dumb"), draws for a fallback type that every
  /// emulator speaks and says so in one line on standard error: where standard error is this
  /// terminal, once the terminal is given back (on every way out, a fatal signal's too), else at
  /// once. Nothing when curses cannot work
  /// with the terminal at all (no usable type is installed); the terminal is then left as it was.
  static std::unique_ptr<TerminalConsole> open();

  /// Puts the terminal back to normal.
  ~TerminalConsole() override;

  /// Shows the last state of the screen model.
  void finish() override;
  /// Drops every key typed but not read yet.
  void dropTypeAhead() override;

 protected:
  /// Waits for the next key. A resize of the window is handled here and is not a key, nor is
  /// Ctrl-L, which draws the window again whole; keys typed while the window is too small are
  /// dropped, and so is a line feed right after a carriage return (the two are one Enter);
  /// nothing once the terminal can give no more keys.
  std::optional<KeyPress> nextKey() override;
  void beep() override;
  void present() override;
  /// The terminal's own erase, word erase and kill characters (Ctrl-U and Ctrl-W by default)
  /// edit the line, beside Backspace.
  LineEdit lineEditFor(const KeyPress& key) const override;
  /// The terminal's own end-of-file character (Ctrl-D by default) ends the input.
  bool endsInput(const KeyPress& key) const override;

 private:
  struct Session;
  explicit TerminalConsole(std::unique_ptr<Session> session);

  /// Fits the display to the window's size: the note when it is too small, else the whole model.
  /// When the window has just become large enough, drops the keys typed while it was not.
  void fitWindow();
  /// Draws the cells that changed since the last drawing and places the cursor.
  void showModel();
  /// When the model has scrolled since the last drawing, scrolls the window to match.
  void followScroll();
  /// How many rows of the model stand as they were drawn `shift` rows lower.
  int rowsMatchingAt(int shift) const;
  Cell& drawnCell(int column, int row);
  const Cell& drawnCell(int column, int row) const;
  void drawCell(int column, int row, const Cell& cell);
  void showTooSmallNote(int columns, int rows);
  /// Clears the terminal and draws the window again, whatever others wrote to it.
  void redrawWindow();
  /// Puts the terminal back to normal; safe to run twice.
  void restore();

  std::unique_ptr<Session> session_;
  std::array<Cell, ScreenColumns * ScreenRows> drawn_{};  // the cells as last drawn
  std::uint64_t drawnGeneration_ = 0;
  std::array<bool, ScreenRows> rowStale_{};  // scrolled in: drawn_ does not say what is there
  bool redrawWhole_ = true;  // the window was cleared: no cell stands as drawn_ says
  bool tooSmall_ = false;
  bool ended_ = false;                // the terminal gives no more keys
  bool afterCarriageReturn_ = false;  // the last key was Enter

  static constexpr std::uint8_t RedrawKey = 12;  // Ctrl-L
};

}  // namespace pq35
