/*
 * Turns a run's output stream into text that tests can compare: the stream is cut into screens, a
 * row is picked from a screen, and the closing message is stripped of its frame. A reference run
 * supplies the output, report and manual that other runs are held against.
 */
#include "reliability/run_screens.h"

#include <unistd.h>

#include <sstream>

namespace pq35::testing {

namespace fs = std::filesystem;

const std::string TypicalRun = "x10\n3 4\n2 5\n0 0\n\n\r";

std::vector<std::string> streamScreens(const std::string& output) {
  std::vector<std::string> screens;
  std::istringstream lines(output);
  std::string line;
  std::string screen;
  int rows = 0;
  while (std::getline(lines, line)) {
    screen += line + '\n';
    if (++rows == 25) {
      screens.push_back(screen);
      screen.clear();
      rows = 0;
    }
  }
  if (!screen.empty()) {
    screens.push_back(screen);  // a torn screen shows up as one that is too short
  }
  return screens;
}

std::string screenRow(const std::string& screen, int row) {
  std::istringstream lines(screen);
  std::string line;
  // A row past the end comes back empty: screens end with '\n', so the failing read clears the
  // line.
  for (int i = 0; i < row && std::getline(lines, line); ++i) {
  }
  return line;
}

std::string closingMessage(const std::vector<std::string>& screens) {
  if (screens.empty()) {
    return {};
  }
  std::string row = screenRow(screens.back(), 9);
  const std::string side = "\u2502";  // the frame's sides
  std::size_t first = row.find(side);
  std::size_t last = row.rfind(side);
  // With no side, or only one, there is no inside to cut out, so the row is returned as it is.
  if (first == std::string::npos || last == first) {
    return row;
  }
  std::string inside = row.substr(first + side.size(), last - first - side.size());
  inside.erase(0, inside.find_first_not_of(' '));
  // If the inside is all spaces, the erase above has already emptied it; npos + 1 wraps to 0,
  // which is still a valid position.
  inside.erase(inside.find_last_not_of(' ') + 1);
  return inside;
}

ReferenceRun referenceRun(const std::string& input) {
  TempDirectory directory;
  ReferenceRun reference;
  reference.run = runProgramWithInput(directory.path(), input, {});
  reference.report = readFileBytes(directory.path() / "pq35");
  reference.manual = readFileBytes(directory.path() / "pq-35.doc");
  return reference;
}

ReachableProgram::ReachableProgram() {
  fs::permissions(directory_.path(), fs::perms(0755));
  path_ = directory_.path() / "pq35-under-test";
  fs::copy_file(PQ35_BINARY, path_);
  fs::permissions(path_, fs::perms(0755));
}

bool runningAsRoot() { return ::geteuid() == 0; }

}  // namespace pq35::testing
