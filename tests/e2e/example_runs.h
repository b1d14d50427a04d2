// The screens and files of whole runs, as a user meets them: the worked examples of a job with
// whole lengths, one with decimals and one whose standard length has a fraction.
#pragma once

#include <string>
#include <vector>

namespace pq35::testing {

inline constexpr int ScreenRows = 25;

/// A job typed in full at the dialog, and what the run shows and writes for it. Screen texts
/// hold one line per row from row 1, each ended by '\n', without trailing blanks; colour masks
/// name the colour of each character as `rowColours` does.
struct ExampleRun {
  const char* name;
  std::string dialogInput;    ///< the dialog's lines, each ended by '\n' for Enter
  std::string reportScreen;   ///< the screen while the plan stands on it
  std::string reportColours;  ///< its colour mask
  std::string reportFile;     ///< the report file, '\n' standing for its CR LF
};

/// The three examples; the first is the typical run (10; 3 4; 2 5; 0 0).
const std::vector<ExampleRun>& exampleRuns();

/// The dialog of the typical run, just before its last line is entered, and its colour mask.
extern const char* const TypicalDialogScreen;
extern const char* const TypicalDialogColours;

/// The title screen, built from the plain title text, and its colour mask.
std::string titleScreen();
std::string titleColours();

/// The closing screen after the report file was written, and its colour mask: as the Linux
/// build shows it, and as the Windows build does.
extern const char* const ClosingScreen;
extern const char* const ClosingColours;
std::string windowsClosingScreen();
std::string windowsClosingColours();

/// `rows` (lines each ended by '\n') filled up with empty rows to a whole screen.
std::string wholeScreen(const std::string& rows);

/// Each '\n' of `text` turned into CR LF, as the program's files hold their line ends.
std::string withCrLfLineEnds(const std::string& text);

}  // namespace pq35::testing
