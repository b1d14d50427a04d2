#include "files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "common/printf_text.h"

namespace pq35 {
namespace {

constexpr std::size_t FlushSize = 1 << 16;

std::string reasonFor(int error, const std::filesystem::path& path) {
  switch (error) {
  case EACCES:
  case EPERM:
    return "permission denied";
  case ENOSPC:
  case EDQUOT:
    return "the disk is full";
  case EROFS:
    return "read-only file system";
  case EFBIG:
    return "file too large";
  case EEXIST:
  case EISDIR: {
    struct stat status {};
    if (!path.empty() && ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      return "a directory is in the way";
    }
    return "something is in the way";
  }
  default: {
    std::string text = std::strerror(error);
    if (!text.empty()) {
      text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
  }
  }
}

}  // namespace

TextFile TextFile::replace(const std::filesystem::path& path) {
  TextFile file;
  // Removing the old entry needs no write permission on it, so a read-only file from an earlier
  // run goes as well. A failure here (nothing there, say) shows up when creating, if it matters.
  ::unlink(path.c_str());
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    file.fail(errno, path);
  }
  file.descriptor_ = descriptor;
  return file;
}

TextFile::TextFile(TextFile&& other) noexcept
    : descriptor_(other.descriptor_),
      buffer_(std::move(other.buffer_)),
      failure_(std::move(other.failure_)) {
  other.descriptor_ = -1;
}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  if (this != &other) {
    close();
    descriptor_ = other.descriptor_;
    buffer_ = std::move(other.buffer_);
    failure_ = std::move(other.failure_);
    other.descriptor_ = -1;
  }
  return *this;
}

TextFile::~TextFile() { close(); }

void TextFile::write(std::string_view text) {
  if (!isOpen() || !good()) {
    return;
  }
  for (char c : text) {
    if (c == '\n') {
      buffer_ += '\r';
    }
    buffer_ += c;
  }
  if (buffer_.size() >= FlushSize) {
    flush();
  }
}

void TextFile::writeBytes(std::string_view bytes) {
  if (!isOpen() || !good()) {
    return;
  }
  buffer_ += bytes;
  if (buffer_.size() >= FlushSize) {
    flush();
  }
}

void TextFile::print(const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  write(formatText(format, values));
  va_end(values);
}

void TextFile::flush() {
  std::size_t done = 0;
  while (done < buffer_.size() && good()) {
    ssize_t put = ::write(descriptor_, buffer_.data() + done, buffer_.size() - done);
    if (put < 0) {
      if (errno != EINTR) {
        fail(errno);
      }
      continue;
    }
    done += static_cast<std::size_t>(put);
  }
  buffer_.clear();
}

bool TextFile::close() {
  if (!isOpen()) {
    return good();
  }
  flush();
  if (::close(descriptor_) != 0 && errno != EINTR) {
    fail(errno);
  }
  descriptor_ = -1;
  return good();
}

void TextFile::fail(int error, const std::filesystem::path& path) {
  if (failure_.empty()) {
    failure_ = reasonFor(error, path);
  }
}

}  // namespace pq35
