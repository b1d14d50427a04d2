#include "texts/title_screen.h"

#include <array>

#include "texts/descrambler.h"
#include "texts/stored_texts.h"

namespace pq35 {
namespace {

struct TitlePlace {
  int row;
  std::uint8_t colour;
};

// Where each of the sixteen title lines stands, in stored order; every line starts in column 8.
constexpr std::array<TitlePlace, TitleLineCount> TitlePlaces{{
    {3, Yellow},
    {4, LightMagenta},
    {6, LightGreen},
    {8, Yellow},
    {9, Yellow},
    {10, Yellow},
    {12, LightCyan},
    {13, LightCyan},
    {14, LightCyan},
    {15, LightCyan},
    {17, LightGreen},
    {18, LightGreen},
    {19, LightGreen},
    {20, LightGreen},
    {21, LightGreen},
    {23, White},
}};
constexpr int TitleColumn = 8;

// A frame row: two blanks, the left character, 74 fill characters, the right character.
void printFrameRow(Console& console, std::uint8_t left, std::uint8_t fill, std::uint8_t right,
                   const char* ending) {
  console.consolePrint("  %c", left);
  for (int i = 0; i < 74; ++i) {
    console.consolePrint("%c", fill);
  }
  console.consolePrint("%c%s", right, ending);
}

void drawTitleFrame(Console& console) {
  printFrameRow(console, BoxTopLeft, BoxHorizontal, BoxTopRight, "\r\n");
  for (int row = 2; row <= 24; ++row) {
    printFrameRow(console, BoxVertical, ' ', BoxVertical, "\r\n");
  }
  // A carriage return alone keeps the bottom row from scrolling the screen.
  printFrameRow(console, BoxBottomLeft, BoxHorizontal, BoxBottomRight, "\r");
}

}  // namespace

void showTitleScreen(RunState& state) {
  Console& console = state.console;
  console.clearScreen();
  console.setTextAttribute(Cyan);
  drawTitleFrame(console);

  StoredBlock title = storedTitleText();
  unsigned char* line = title.data();
  state.descrambleCounter = DescrambleStart;
  std::uint8_t colour = Cyan;
  for (const TitlePlace& place : TitlePlaces) {
    if (place.colour != colour) {
      colour = place.colour;
      console.setTextAttribute(colour);
    }
    console.moveCursor(TitleColumn, place.row);
    descrambleToConsole(console, line, state.descrambleCounter);
    line = nextStoredLine(line);
  }
  console.readKey();
}

}  // namespace pq35
