#include "texts/manual_file.h"

#include <optional>
#include <string>

#include "files/platform_files.h"
#include "files/text_file.h"
#include "texts/descramble_line.h"
#include "texts/descrambler.h"
#include "texts/stored_texts.h"

namespace pq35 {
namespace {

// Writes every manual line into `file`, all in one write: a write per line would cost the run
// more than the rest of the manual step.
void writeManualLines(TextFile& file, std::int32_t& counter) {
  StoredBlock manual = storedManualText();
  unsigned char* line = manual.data();
  std::string text;
  for (int i = 0; i < ManualLineCount; ++i) {
    descrambleToText(text, line, counter);
    line = nextStoredLine(line);
  }
  file.write(text);
}

// Puts `bytes` in the place of `to`, whole or not at all. The copy is made in-process, so no
// command interpreter ever sees the odd bytes of the temporary name.
void copyInto(const std::string& bytes, const std::filesystem::path& to) {
  TextFile copy = TextFile::replace(to);
  copy.writeBytes(bytes);
  copy.close();
}

}  // namespace

void writeManualFile(const std::filesystem::path& directory, std::int32_t& descrambleCounter) {
  descrambleCounter = DescrambleStart;
  TextFile temporary = TextFile::temporary(directory / fileNameFromCp437(ManualTempName));
  if (!temporary.isOpen()) {
    return;
  }
  writeManualLines(temporary, descrambleCounter);
  // Read back through the descriptor that wrote it: whatever has been put under the temporary
  // name meanwhile (a link, a FIFO) is never opened.
  if (std::optional<std::string> bytes = temporary.readBack()) {
    copyInto(*bytes, directory / ManualFileName);
  }
}  // the temporary file is removed here, if its name still names it

}  // namespace pq35
