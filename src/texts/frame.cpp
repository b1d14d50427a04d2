#include "texts/frame.h"

#include <cstddef>
#include <string>

namespace pq35 {
namespace {

void printFrameRow(Console& console, int indent, int innerWidth, std::uint8_t left,
                   std::uint8_t fill, std::uint8_t right, const char* ending) {
  // The whole row goes out at once: byte by byte through printf it cost more than the rest
  // of the title screen.
  std::string row(static_cast<std::size_t>(indent), ' ');
  row += static_cast<char>(left);
  row.append(static_cast<std::size_t>(innerWidth), static_cast<char>(fill));
  row += static_cast<char>(right);
  row += ending;
  console.consoleWrite(row);
}

}  // namespace

void drawFrame(Console& console, int indent, int innerWidth, int innerRows) {
  printFrameRow(console, indent, innerWidth, BoxTopLeft, BoxHorizontal, BoxTopRight, "\r\n");
  for (int row = 0; row < innerRows; ++row) {
    printFrameRow(console, indent, innerWidth, BoxVertical, ' ', BoxVertical, "\r\n");
  }
  printFrameRow(console, indent, innerWidth, BoxBottomLeft, BoxHorizontal, BoxBottomRight, "\r");
}

}  // namespace pq35
