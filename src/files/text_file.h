// Text files written the DOS way, as the report and the manual are: every line feed written
// becomes a carriage return and a line feed, and each line reaches the file as soon as its line
// end is written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "files/temporary_file.h"

namespace pq35 {

class TextFile {
 public:
  /// A new text file that takes the place of `path` only once it is closed whole: it is written
  /// apart (see `TemporaryFile::createFor`, which names it `temporaryName` or a random name
  /// beside `path` just before) and renamed over `path` by `close`. Until then, and when
  /// anything fails, whatever stands under `path` stays as it was; a link there is replaced
  /// itself, never written through, and a hard link is split off: the other names keep the
  /// earlier file. When the file cannot be made the result is not open and says why.
  /// Every operation on the file system goes through `operations`, which must outlive the file.
  /// `beginning` is the text that every such file begins with (see
  /// `TemporaryFile::createFor`).
  static TextFile replace(const std::filesystem::path& path,
                          std::optional<std::filesystem::path> temporaryName = {},
                          FileOperations& operations = systemFileOperations(),
                          std::string_view beginning = {});
  /// `text` as it reaches the file: each '\n' as CR LF.
  static std::string fileBytesOf(std::string_view text);

  TextFile(TextFile&& other) noexcept = default;
  TextFile& operator=(TextFile&& other) noexcept = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  /// A file that was not closed is dropped; the earlier file stays.
  ~TextFile() = default;

  bool isOpen() const { return file_.file().isOpen(); }

  /// Writes text, each '\n' as CR LF. Does nothing on a file that is not open or has failed.
  void write(std::string_view text);
  /// Formats as printf does and writes the result.
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

  /// Writes out what is buffered, closes the file and puts it in the place of its target.
  /// Returns whether every byte since the file was made reached it and the target held it (see
  /// `TemporaryFile::closeAndReplace`); closing twice is harmless.
  bool close();
  /// Whether the target, once it held the whole file, came to hold another file's other bytes.
  bool replacedSince() const { return replacedSince_; }

  /// Whether nothing has gone wrong so far.
  bool good() const { return failure_.empty(); }
  /// A short reason for the first failure, at most about 30 characters ("permission denied",
  /// "the disk is full", "a directory is in the way", ...).
  const std::string& failure() const { return failure_; }

 private:
  TextFile(TemporaryFile file, std::filesystem::path target);
  void flush();
  void fail(const std::string& reason);

  TemporaryFile file_;
  std::filesystem::path target_;  // what the file replaces when closed
  std::string buffer_;            // the current line, not yet written
  std::string failure_;
  bool closed_ = false;
  bool replacedSince_ = false;
};

}  // namespace pq35
