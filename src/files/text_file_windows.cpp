#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cctype>
#include <cstdarg>

#include "common/printf_text.h"
#include "files/text_file.h"

namespace pq35 {
namespace {

constexpr std::size_t FlushSize = 1 << 16;

bool isDirectory(const std::filesystem::path& path) {
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// The system's own message for an error, first letter small and without the closing full stop.
std::string systemMessage(DWORD error) {
  char* text = nullptr;
  DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
  ::LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == '.' || message.back() == ' ')) {
    message.pop_back();
  }
  if (!message.empty()) {
    message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
  }
  return message;
}

std::string reasonFor(DWORD error, const std::filesystem::path& path) {
  switch (error) {
  case ERROR_FILE_EXISTS:
  case ERROR_ALREADY_EXISTS:
    return isDirectory(path) ? "a directory is in the way" : "something is in the way";
  case ERROR_ACCESS_DENIED:
    // Windows gives this for a directory under the name as well.
    return !path.empty() && isDirectory(path) ? "a directory is in the way" : "permission denied";
  case ERROR_DISK_FULL:
  case ERROR_HANDLE_DISK_FULL:
    return "the disk is full";
  case ERROR_WRITE_PROTECT:
    return "read-only file system";
  case ERROR_FILE_TOO_LARGE:
    return "file too large";
  default:
    return systemMessage(error);
  }
}

HANDLE handleOf(int descriptor) { return reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)); }

}  // namespace

TextFile TextFile::replace(const std::filesystem::path& path) {
  TextFile file;
  // A read-only file from an earlier run goes as well: its attribute is cleared first. Deleting a
  // symbolic link deletes the link, never what it points to. A failure here shows up when
  // creating, if it matters.
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    ::SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  }
  ::DeleteFileW(path.c_str());
  // CREATE_NEW fails on whatever stands under the name, a link included, so nothing planted
  // there can redirect the writes.
  HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    file.fail(::GetLastError(), path);
    return file;
  }
  file.descriptor_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (file.descriptor_ < 0) {
    ::CloseHandle(handle);
    file.fail(ERROR_TOO_MANY_OPEN_FILES, path);
  }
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
    DWORD put = 0;
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(buffer_.size() - done, 1 << 20));
    if (!::WriteFile(handleOf(descriptor_), buffer_.data() + done, chunk, &put, nullptr)) {
      fail(::GetLastError());
      break;
    }
    done += put;
  }
  buffer_.clear();
}

bool TextFile::close() {
  if (!isOpen()) {
    return good();
  }
  flush();
  // _close closes the handle underneath as well.
  if (::_close(descriptor_) != 0) {
    fail(ERROR_WRITE_FAULT);
  }
  descriptor_ = -1;
  return good();
}

void TextFile::fail(int error, const std::filesystem::path& path) {
  if (failure_.empty()) {
    failure_ = reasonFor(static_cast<DWORD>(error), path);
  }
}

}  // namespace pq35
