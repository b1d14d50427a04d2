// Text files written the DOS way, as the report and the manual are: every line feed written
// becomes a carriage return and a line feed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pq35 {

class TextFile {
 public:
  /// Replaces `path` with a new, empty file: whatever stands under that name (a read-only file,
  /// a symbolic link) is removed first, and the new file is created exclusively, without
  /// following a link, so nothing planted under the name can redirect the writes. When the file
  /// cannot be created the result is not open and says why.
  static TextFile replace(const std::filesystem::path& path);

  TextFile(TextFile&& other) noexcept;
  TextFile& operator=(TextFile&& other) noexcept;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  bool isOpen() const { return descriptor_ >= 0; }

  /// Writes text, each '\n' as CR LF. Does nothing on a file that is not open or has failed.
  void write(std::string_view text);
  /// Writes bytes as they are, line ends included, as a copy of another text file needs.
  void writeBytes(std::string_view bytes);
  /// Formats as printf does and writes the result.
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

  /// Writes out what is buffered and closes the file. Returns whether every byte since the file
  /// was created reached it; closing twice is harmless.
  bool close();

  /// Whether nothing has gone wrong so far.
  bool good() const { return failure_.empty(); }
  /// A short reason for the first failure, at most about 30 characters ("permission denied",
  /// "the disk is full", "a directory is in the way", ...).
  const std::string& failure() const { return failure_; }

 private:
  TextFile() = default;
  void flush();
  void fail(int error, const std::filesystem::path& path = {});

  int descriptor_ = -1;
  std::string buffer_;
  std::string failure_;
};

}  // namespace pq35
