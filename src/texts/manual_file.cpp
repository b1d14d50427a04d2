#include "texts/manual_file.h"

#include <string>

#include "files/platform_files.h"
#include "files/text_file.h"
#include "texts/descramble_line.h"
#include "texts/descrambler.h"
#include "texts/stored_texts.h"

namespace pq35 {
namespace {

// The whole manual's text, every line with its line feed: written in one write, as a write per
// line would cost the run more than the rest of the manual step.
std::string manualText(std::int32_t& counter) {
  StoredBlock manual = storedManualText();
  unsigned char* line = manual.data();
  std::string text;
  for (int i = 0; i < ManualLineCount; ++i) {
    descrambleToText(text, line, counter);
    line = nextStoredLine(line);
  }
  return text;
}

}  // namespace

std::string writeManualFile(const std::filesystem::path& directory, std::int32_t& descrambleCounter,
                            FileOperations& operations) {
  descrambleCounter = DescrambleStart;
  // The temporary file is the one copy: it takes pq-35.doc's place by a rename, so the disk
  // needs room for the manual once, and no command interpreter ever sees the odd bytes of its
  // name.
  // Every run writes the same manual: on Windows only a file that agrees with it under the
  // temporary name is a leftover of an earlier run.
  const std::string text = manualText(descrambleCounter);
  TextFile file = TextFile::replace(
      directory / ManualFileName, directory / fileNameFromCp437(ManualTempName), operations, text);
  if (!file.isOpen()) {
    return file.failure();
  }
  file.write(text);
  file.close();
  return file.failure();
}

}  // namespace pq35
