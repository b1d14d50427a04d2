#include "files/text_file.h"

#include <cstdarg>

#include "common/printf_text.h"

namespace pq35 {

TextFile::TextFile(TemporaryFile file, std::filesystem::path target)
    : file_(std::move(file)), target_(std::move(target)) {
  if (!isOpen()) {
    fail(file_.file().failure());
  }
}

TextFile TextFile::replace(const std::filesystem::path& path,
                           std::optional<std::filesystem::path> temporaryName,
                           FileOperations& operations, std::string_view beginning) {
  return TextFile(
      TemporaryFile::createFor(path, std::move(temporaryName), operations, fileBytesOf(beginning)),
      path);
}

std::string TextFile::fileBytesOf(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 32);
  // A line at a time: the manual's 22,805 bytes byte by byte cost as much as descrambling them.
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string_view::npos;
       end = text.find('\n', start)) {
    bytes.append(text, start, end - start);
    bytes += "\r\n";
    start = end + 1;
  }
  bytes.append(text, start);
  return bytes;
}

void TextFile::write(std::string_view text) {
  if (!isOpen() || !good()) {
    return;
  }
  buffer_ += fileBytesOf(text);
  // Whole lines go out at once; the start of the next line waits for its end.
  const std::size_t lineEnd = buffer_.rfind('\n');
  if (lineEnd != std::string::npos) {
    const std::string rest = buffer_.substr(lineEnd + 1);
    buffer_.resize(lineEnd + 1);
    flush();
    buffer_ = rest;
  }
}

void TextFile::print(const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  write(formatText(format, values));
  va_end(values);
}

void TextFile::flush() {
  if (!buffer_.empty() && good() && !file_.write(buffer_)) {
    fail(file_.file().failure());
  }
  buffer_.clear();
}

bool TextFile::close() {
  if (closed_ || !isOpen()) {
    return good();
  }
  closed_ = true;
  flush();
  // After a failed write this drops the temporary file, and the target stays as it was.
  const Replacement replacement = file_.closeAndReplace(target_);
  if (!replacement.failure.empty()) {
    fail(replacement.failure);
  }
  replacedSince_ = replacement.replacedSince;
  return good();
}

void TextFile::fail(const std::string& reason) {
  if (failure_.empty()) {
    // good() goes by this text being empty, so a failure without a reason still needs one.
    failure_ = reason.empty() ? "the file could not be written" : reason;
  }
}

}  // namespace pq35
