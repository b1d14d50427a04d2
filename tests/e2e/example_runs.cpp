/*
 * Holds the expected screens, colour masks and report files that whole runs are compared with, and
 * derives some of them from others. The title screen and its mask are put together from title.txt
 * with the same placing code, so that a character and its colour stand in the same column; the
 * Windows closing texts are made from the Linux ones by replacement. The screen literals stop at
 * their last filled row, so tests pass them through wholeScreen before comparing, and report files
 * through withCrLfLineEnds.
 */
#include "e2e/example_runs.h"

#include <algorithm>
#include <iterator>

#include "support/report_fixtures.h"
#include "texts/plain_texts.h"

namespace pq35::testing {
namespace {

// A report file's first line is empty: a literal's opening line end stands for it.
const char* const DecimalsReportFile = R"(
--------------------------   PROBLEM   ---------------------------


  Length of the standard bars available  =   10     Units.

   It is required to cut       3  No. of      2.50  Unit lengths,
                               2  No. of      2     Unit lengths,

                                            with a MINIMUM waste.


---------------------------  SOLUTION  ---------------------------


 Standard length =   10

 No.          3    2

 Len.      2.50    2    Waste
 ----------------------------
    1  x      3    1     0.50
    1  x      .    1     8.00
 ----------------------------
    2                    8.50


 Total bars  =      2    (          20.00 Units )
 Total waste =      8.50 Units ( 42.500 Percent )


)";

// Ten pieces of 10 leave half a unit of the 100.50 bar. Waste and total length are shown whole, as
// 0 and 100, while the percentage still counts the half unit: 0.5 / 100.5 gives 0.498.
const char* const FractionReportFile = R"(
--------------------------   PROBLEM   ---------------------------


  Length of the standard bars available  =  100.50  Units.

   It is required to cut      10  No. of     10     Unit lengths,

                                            with a MINIMUM waste.


---------------------------  SOLUTION  ---------------------------


 Standard length = 100.50

 No.       10

 Len.      10  Waste
 -------------------
    1  x   10      0
 -------------------
    1              0


 Total bars  =       1   (          100 Units )
 Total waste =       0 Units (  0.498 Percent )


)";

// Title lines: the row each stands on and its colour.
struct TitlePlace {
  // Counted from 1 with the frame included, so text belongs on rows 2 to 24; on row 1 or 25 it
  // would overwrite the frame.
  int row;
  // A mask letter as colourLetter gives it, used for the whole line.
  char colour;
};
// Paired by position with the lines of title.txt: the first goes to row 3, the sixteenth to row
// 23. A line added or removed there shifts the later ones to other rows and colours unless this
// table follows.
const TitlePlace TitlePlaces[] = {
    {3, 'y'},  {4, 'm'},  {6, 'g'},  {8, 'y'},  {9, 'y'},  {10, 'y'}, {12, 'c'}, {13, 'c'},
    {14, 'c'}, {15, 'c'}, {17, 'g'}, {18, 'g'}, {19, 'g'}, {20, 'g'}, {21, 'g'}, {23, 'w'},
};

// One column wide but three bytes in UTF-8, hence a string and not a char; widths must not be
// taken from its size.
const std::string Vertical = "\u2502";

// The fill constructor of std::string repeats a single char only, which cannot hold a frame
// character such as U+2500.
std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

// The 74 characters inside the title frame, with `line` from column 8.
std::string titleInside(const std::string& line) {
  // With two blanks and the frame side before it, these four blanks put the line in column 8.
  std::string inside = "    " + line;
  // Pads or cuts by bytes, so the right frame side stays in place only while the line is plain
  // ASCII; 70 characters of it fit.
  inside.resize(74, ' ');
  return inside;
}

// Blanks stay blank, since rowColours gives no colour for them either.
std::string maskOf(const std::string& text, char colour) {
  std::string mask = text;
  std::replace_if(
      mask.begin(), mask.end(), [](char c) { return c != ' '; }, colour);
  return mask;
}

}  // namespace

// The order counts: tests take the first entry as the typical run and the second as the one with
// decimals.
const std::vector<ExampleRun>& exampleRuns() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The waste can be checked by hand: in the first example two bars of 3+3+2+2 leave 0 and
  // one bar of 2 leaves 8, which is 8 of 30 units or 26.667 percent.
  static const std::vector<ExampleRun> runs = {
      {"whole lengths", "10\n3 4\n2 5\n0 0\n",
       R"(Standard length =    10
 No.        4    5
 Len.       3    2  Waste
 ------------------------
    2  x    2    2      0
    1  x    .    1      8
 ------------------------
    3                   8

 Total bars  =       3   (           30 Units )
 Total waste =       8 Units ( 26.667 Percent )
)",
       R"(gggggggg gggggg g    yy
 ccc        c    c
 yyyy       y    y  wwwww
 mmmmmmmmmmmmmmmmmmmmmmmm
    g  w    c    c      y
    g  w    c    c      w
 mmmmmmmmmmmmmmmmmmmmmmmm
    w                   w

 wwwww wwww  w       w   w           ww wwwww w
 wwwww wwwww w       w wwwww w wwwwww wwwwwww w
)",
       FirstExampleReport},
      {"lengths with decimals", "10\n2.5 3\n2 2\n0 0\n",
       R"(Standard length =    10
 No.          3    2
 Len.      2.50    2    Waste
 ----------------------------
    1  x      3    1     0.50
    1  x      .    1     8.00
 ----------------------------
    2                    8.50

 Total bars  =      2    (          20.00 Units )
 Total waste =      8.50 Units ( 42.500 Percent )
)",
       R"(gggggggg gggggg g    yy
 ccc          c    c
 yyyy      yyyy    y    wwwww
 mmmmmmmmmmmmmmmmmmmmmmmmmmmm
    g  w      c    c     wwww
    g  w      c    c     wwww
 mmmmmmmmmmmmmmmmmmmmmmmmmmmm
    w                    wwww

 wwwww wwww  w      w    w          wwwww wwwww w
 wwwww wwwww w      wwww wwwww w wwwwww wwwwwww w
)",
       DecimalsReportFile},
      {"standard length with a fraction", "100.5\n10 10\n0 0\n",
       R"(Standard length =  100.50
 No.       10
 Len.      10  Waste
 -------------------
    1  x   10      0
 -------------------
    1              0

 Total bars  =       1   (          100 Units )
 Total waste =       0 Units (  0.498 Percent )
)",
       R"(gggggggg gggggg g  yyyyyy
 ccc       cc
 yyyy      yy  wwwww
 mmmmmmmmmmmmmmmmmmm
    g  w   cc      w
 mmmmmmmmmmmmmmmmmmm
    w              w

 wwwww wwww  w       w   w          www wwwww w
 wwwww wwwww w       w wwwww w  wwwww wwwwwww w
)",
       FractionReportFile},
  };
  return runs;
}

// The literal's opening line end is the empty row 1 of the screen. The report screens above have
// text on row 1 and so start right after the bracket.
const char* const TypicalDialogScreen = R"(
   Standard length ? =  10               L? and N? should be positive
                                         Enter "0 0" to finish

   Enter L1  and  N1 =  3 4
   Enter L2  and  N2 =  2 5
   Enter L3  and  N3 =  0 0
)";

// The prompt's first asking is light green, the echo of the length white (the cells that the
// clear left), the piece lines and their echo yellow.
const char* const TypicalDialogColours = R"(
   gggggggg gggggg g g  ww               gg ggg gg gggggg gg gggggggg
                                         yyyyy yy yy yy yyyyyy

   yyyyy yy  yyy  yy y  y y
   yyyyy yy  yyy  yy y  y y
   yyyyy yy  yyy  yy y  y y
)";

// Three empty rows come first, so the frame starts on row 4. Its inside is 57 columns wide, and a
// changed text line must keep that width.
const char* const ClosingScreen = R"(


           ┌─────────────────────────────────────────────────────────┐
           │                                                         │
           │                                                         │
           │     Thank you, for using this program.                  │
           │                                                         │
           │     The solution was written to the file pq35.          │
           │                                                         │
           │     Use command "lp pq35" to print the file.            │
           │                                                         │
           └─────────────────────────────────────────────────────────┘
)";

// One letter per column, not per byte: each frame character of the screen is a single C here.
const char* const ClosingColours = R"(


           CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC
           C                                                         C
           C                                                         C
           C     yyyyy yyyy yyy yyyyy yyyy yyyyyyyy                  C
           C                                                         C
           C     ccc cccccccc ccc ccccccc cc ccc cccc ccccc          C
           C                                                         C
           C     ggg ggggggg ggg ggggg gg ggggg ggg ggggg            C
           C                                                         C
           CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC
)";

namespace {

// `text` with `from` replaced by `to` wherever it stands.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
  // again. `from` must not be empty, as an empty string is found everywhere and the loop would not
  // end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

}  // namespace

// The Windows build names the file in capitals and prints it with the command interpreter.
std::string windowsClosingScreen() {
  // Both replacements keep the length, or the right frame side would move: the longer command
  // takes 8 columns more and uses up the 8 blanks at the end of the searched text. Text that is
  // not found is left as it is without a sign, so a change to ClosingScreen must be made here too.
  return replaced(replaced(ClosingScreen, "file pq35.", "file PQ35."),
                  "\"lp pq35\" to print the file.        ",
                  "\"type pq35 > prn\" to print the file.");
}

std::string windowsClosingColours() {
  // Only the command line needs a new mask, because "PQ35." covers the same cells as "pq35.". The
  // 8 blanks are used up as in the screen text.
  return replaced(ClosingColours, "ggg ggggggg ggg ggggg gg ggggg ggg ggggg        ",
                  "ggg ggggggg ggggg gggg g gggg gg ggggg ggg ggggg");
}

std::string titleScreen() {
  // Each row starts as an empty one with both frame sides; the first, the last and the text rows
  // are then overwritten.
  std::vector<std::string> rows(ScreenRows, "  " + Vertical + std::string(74, ' ') + Vertical);
  rows.front() = "  \u250c" + repeated("\u2500", 74) + "\u2510";
  rows.back() = "  \u2514" + repeated("\u2500", 74) + "\u2518";
  const std::vector<std::string> lines = plainTextLines("title.txt");
  // Stops at the shorter of the two lists, so neither is read past its end.
  for (std::size_t i = 0; i < lines.size() && i < std::size(TitlePlaces); ++i) {
    rows[static_cast<std::size_t>(TitlePlaces[i].row - 1)] =
        "  " + Vertical + titleInside(lines[i]) + Vertical;
  }
  std::string screen;
  for (const std::string& row : rows) {
    screen += row + "\n";
  }
  return screen;
}

std::string titleColours() {
  // A mask has one byte per column, so the frame can be sized by count here, unlike in
  // titleScreen.
  const std::string frameSides = "  C" + std::string(74, ' ') + "C";
  std::vector<std::string> rows(ScreenRows, frameSides);
  // 74 inside columns and the two corners.
  rows.front() = rows.back() = "  " + std::string(76, 'C');
  const std::vector<std::string> lines = plainTextLines("title.txt");
  for (std::size_t i = 0; i < lines.size() && i < std::size(TitlePlaces); ++i) {
    // The mask is taken from the padded line, which gives it the same offset and width as the text
    // on the screen.
    rows[static_cast<std::size_t>(TitlePlaces[i].row - 1)] =
        "  C" + maskOf(titleInside(lines[i]), TitlePlaces[i].colour) + "C";
  }
  std::string screen;
  for (const std::string& row : rows) {
    screen += row + "\n";
  }
  return screen;
}

std::string wholeScreen(const std::string& rows) {
  std::string screen = rows;
  // Rows are counted by their line ends, so a last row without one would not count. The typical
  // dialog has 7 and gets 18 more; a text of 25 rows or more comes back unchanged.
  int count = static_cast<int>(std::count(screen.begin(), screen.end(), '\n'));
  for (; count < ScreenRows; ++count) {
    screen += "\n";
  }
  return screen;
}

std::string withCrLfLineEnds(const std::string& text) {
  std::string converted;
  for (char c : text) {
    // The text must hold bare line feeds: an existing CR LF would become CR CR LF.
    if (c == '\n') {
      converted += '\r';
    }
    converted += c;
  }
  return converted;
}

}  // namespace pq35::testing
