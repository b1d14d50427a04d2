// On Linux the report file is named as `ls` shows it, and printed with lp: "type pq35 > prn"
// would only make a file named prn.
#include <gtest/gtest.h>

#include <string>

#include "support/test_console.h"
#include "texts/closing_screen.h"

namespace pq35::testing {
namespace {

TEST(LinuxClosingScreenTest, NamesTheReportFileAndTheCommandThatPrintsItInsideTheFrame) {
  struct Case {
    const char* name;
    ReportFileStatus status;
    std::string row9;
  };
  const Case cases[] = {
      {"written", {true, {}}, "The solution was written to the file pq35."},
      {"not written", {false, "permission denied"}, "pq35 was NOT written: permission denied"},
      {"not written, no reason", {false, {}}, "The file pq35 could NOT be written."},
  };
  const std::string advice = "Use command \"lp pq35\" to print the file.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestConsole console;
    console.pressKey('x');
    console.pressKey(KeyEnter);
    showClosingScreen(console, c.status);
    auto inFrame = [](std::string text) {
      text.resize(52, ' ');  // columns 18 to 69, inside the sides in columns 12 and 70
      return text;
    };
    EXPECT_EQ(console.text(9, 18, 69), inFrame(c.row9));
    EXPECT_EQ(console.text(11, 18, 69), inFrame(advice));
    EXPECT_EQ(console.text(11, 70, 70), std::string(1, static_cast<char>(BoxVertical)));
  }
}

}  // namespace
}  // namespace pq35::testing
