// The built program holds the manual and the title only in scrambled form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_directory.h"
#include "texts/plain_texts.h"

namespace pq35::testing {
namespace {

std::string trimmed(const std::string& line) {
  const auto first = line.find_first_not_of(' ');
  if (first == std::string::npos) {
    return {};
  }
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

TEST(StoredTextBinaryTest, ProgramHoldsNoPlainLineOfTheManualOrTheTitle) {
  const std::string binary = readFileBytes(PQ35_BINARY);
  ASSERT_GT(binary.size(), 10000u);
  int checked = 0;
  for (const char* name : {"manual.txt", "title.txt"}) {
    for (const std::string& line : plainTextLines(name)) {
      const std::string text = trimmed(line);
      if (text.size() < 12 || text.find_first_not_of("-.") == std::string::npos) {
        continue;  // too short to tell, or a rule line
      }
      ++checked;
      EXPECT_EQ(binary.find(text), std::string::npos) << name << ": " << text;
    }
  }
  EXPECT_GT(checked, 400);
}

}  // namespace
}  // namespace pq35::testing
