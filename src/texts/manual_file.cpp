#include "texts/manual_file.h"

#include <array>
#include <fstream>
#include <optional>

#include "files/platform_files.h"
#include "files/text_file.h"
#include "texts/descrambler.h"
#include "texts/stored_texts.h"

namespace pq35 {
namespace {

// Writes every manual line into a freshly created `path`. Returns whether the whole manual
// arrived; nothing is written when the file cannot be created.
bool writeManualLines(const std::filesystem::path& path, std::int32_t& counter) {
  TextFile file = TextFile::replace(path);
  if (!file.isOpen()) {
    return false;
  }
  StoredBlock manual = storedManualText();
  unsigned char* line = manual.data();
  for (int i = 0; i < ManualLineCount; ++i) {
    descrambleToFile(file, line, counter);
    line = nextStoredLine(line);
  }
  return file.close();
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    return std::nullopt;
  }
  std::string bytes;
  std::array<char, 1 << 16> chunk;
  while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
    bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) {
    return std::nullopt;
  }
  return bytes;
}

// Copies `from` to `to` byte for byte, in-process: no command interpreter ever sees the odd
// bytes of the temporary name. A copy that does not arrive whole is removed.
void copyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  const std::optional<std::string> bytes = readWholeFile(from);
  if (!bytes) {
    return;
  }
  TextFile copy = TextFile::replace(to);
  if (!copy.isOpen()) {
    return;
  }
  copy.writeBytes(*bytes);
  if (!copy.close()) {
    removeFile(to);
  }
}

}  // namespace

void writeManualFile(RunState& state) {
  const std::filesystem::path temporary = state.directory / fileNameFromCp437(ManualTempName);
  state.descrambleCounter = DescrambleStart;
  if (writeManualLines(temporary, state.descrambleCounter)) {
    copyFile(temporary, state.directory / ManualFileName);
  }
  removeFile(temporary);
}

}  // namespace pq35
