#include "texts/closing_screen.h"

#include <string>

#include "texts/closing_texts.h"
#include "texts/frame.h"

namespace pq35 {
namespace {

constexpr int MessageColumn = 18;
// The frame's right side stands in column 70, so a message may end in column 69 at most.
constexpr std::size_t LongestMessage = 69 - MessageColumn + 1;

void printMessage(Console& console, int row, std::uint8_t colour, const std::string& text) {
  console.setTextAttribute(colour);
  console.moveCursor(MessageColumn, row);
  console.consoleWrite(text);
}

}  // namespace

std::string reportFileMessage(const ReportFileStatus& status) {
  const std::string name = closingTexts().reportFileName;
  if (status.written && status.replaced) {
    return name + " was written, then replaced by another file.";
  }
  if (status.written) {
    return "The solution was written to the file " + name + ".";
  }
  if (status.failure.empty()) {
    return "The file " + name + " could NOT be written.";
  }
  std::string text = name + " was NOT written: " + status.failure;
  if (text.size() > LongestMessage) {
    text.resize(LongestMessage);
  }
  return text;
}

int showClosingScreen(Console& console, const ReportFileStatus& reportFile) {
  console.readKey();
  console.clearScreen();
  console.setTextAttribute(Cyan);
  console.consolePrint("\r\n\n\n");
  drawFrame(console, 11, 57, 8);  // sides in columns 12 and 70, rows 4 to 13
  printMessage(console, 7, Yellow, "Thank you, for using this program.");
  printMessage(console, 9, LightCyan, reportFileMessage(reportFile));
  // A front end with a print control of its own (the page's) names it instead of a command.
  const std::optional<std::string> advice = console.reportPrintAdvice();
  printMessage(console, 11, LightGreen, advice ? *advice : closingTexts().printAdvice);
  console.consolePrint("\r\n\n\n\n\n");
  return console.readKey();
}

}  // namespace pq35
