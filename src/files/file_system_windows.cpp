// The file operations on Windows: CreateFileW with CREATE_NEW and FILE_FLAG_OPEN_REPARSE_POINT
// (a link is never followed), ReadFile at an offset through the handle that created the file,
// volume serial and file index for identities, a delete disposition set through a handle whose
// identity was checked, and MoveFileExW with MOVEFILE_REPLACE_EXISTING to replace.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_system.h"

namespace pq35 {
namespace {

// Another handle may read, write, rename or delete the entry meanwhile, as on POSIX; what the
// run relies on is checked by identity.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The entry itself: a link (reparse point) is opened, not followed, and a directory can be.
constexpr DWORD EntryItself = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;

DWORD attributesOf(const std::filesystem::path& path) { return ::GetFileAttributesW(path.c_str()); }

bool has(DWORD attributes, DWORD flag) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & flag) != 0;
}

// A real directory, not a link to one.
bool isDirectory(const std::filesystem::path& path) {
  DWORD attributes = attributesOf(path);
  return has(attributes, FILE_ATTRIBUTE_DIRECTORY) &&
         !has(attributes, FILE_ATTRIBUTE_REPARSE_POINT);
}

// A link to a directory (a directory symbolic link or junction, or under Wine a Unix one).
bool isDirectoryLink(const std::filesystem::path& path) {
  DWORD attributes = attributesOf(path);
  return has(attributes, FILE_ATTRIBUTE_DIRECTORY) && has(attributes, FILE_ATTRIBUTE_REPARSE_POINT);
}

constexpr const char* DirectoryLinkInTheWay = "a directory link is in the way";
constexpr const char* InUse = "in use by another program";

// The whole file open on `handle`, read from its start whatever its position; nothing when a
// read fails.
std::optional<std::string> readFromStart(HANDLE handle) {
  std::string bytes;
  std::array<char, 1 << 16> chunk;
  while (true) {
    // Read at an offset, as pread does; on a synchronous handle the file position then stands
    // at the end, where the next write would go anyway.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(bytes.size());
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(bytes.size()) >> 32);
    DWORD got = 0;
    if (!::ReadFile(handle, chunk.data(), static_cast<DWORD>(chunk.size()), &got, &at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) {
        return bytes;
      }
      return std::nullopt;
    }
    if (got == 0) {
      return bytes;
    }
    bytes.append(chunk.data(), got);
  }
}

// Whether another program holds the file under `path` open, as an editor holds the report it
// shows: Windows (and Wine) may call a rename over it that this forbids a denied access. Asked
// after a failure only, by opening it sharing nothing, which fails while any handle is open.
bool heldOpen(const std::filesystem::path& path) {
  HANDLE handle =
      ::CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, EntryItself, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
  }
  ::CloseHandle(handle);
  return false;
}

// The system's own message, first letter small and without the closing full stop.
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

// A short reason for the user, the same words as on POSIX; `path` is what stood in the way, for
// the errors that mean that.
std::string reasonFor(DWORD error, const std::filesystem::path& path) {
  switch (error) {
  case ERROR_ACCESS_DENIED:
  case ERROR_PRIVILEGE_NOT_HELD:
  case ERROR_SHARING_VIOLATION:
  case ERROR_LOCK_VIOLATION:
    // Windows reports a directory, or a link to one, under the name this way as well.
    if (isDirectory(path)) {
      return "a directory is in the way";
    }
    if (isDirectoryLink(path)) {
      return DirectoryLinkInTheWay;
    }
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || heldOpen(path)
               ? InUse
               : "permission denied";
  case ERROR_DISK_FULL:
  case ERROR_HANDLE_DISK_FULL:
    return "the disk is full";
  case ERROR_WRITE_PROTECT:
    return "read-only file system";
  case ERROR_FILE_TOO_LARGE:
    return "file too large";
  case ERROR_FILE_EXISTS:
  case ERROR_ALREADY_EXISTS:
  case ERROR_DIR_NOT_EMPTY:
  case ERROR_DIRECTORY:
    return isDirectory(path) ? "a directory is in the way" : "something is in the way";
  default:
    return systemMessage(error);
  }
}

std::optional<FileIdentity> identityOfHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(handle, &information)) {
    return std::nullopt;
  }
  return FileIdentity{
      information.dwVolumeSerialNumber,
      (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Marks the entry open on `handle` for deletion; it goes when its last handle is closed.
bool deleteOnClose(HANDLE handle) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

}  // namespace

OwnedFile OwnedFile::create(const std::filesystem::path& path) {
  OwnedFile file;
  file.path_ = path;
  // CREATE_NEW fails on anything under the name, a link to nothing included, since the reparse
  // point itself is looked at.
  HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = ::GetLastError();
    file.nameWasTaken_ =
        error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
        (error == ERROR_ACCESS_DENIED && attributesOf(path) != INVALID_FILE_ATTRIBUTES);
    file.fail(reasonFor(error, path));
    return file;
  }
  std::optional<FileIdentity> identity = identityOfHandle(handle);
  if (!identity) {
    file.fail(reasonFor(::GetLastError(), path));
    deleteOnClose(handle);  // just made, and not yet known to anyone
    ::CloseHandle(handle);
    return file;
  }
  file.handle_ = reinterpret_cast<Handle>(handle);
  file.identity_ = *identity;
  return file;
}

bool OwnedFile::write(std::string_view bytes) {
  if (!isOpen() || !good()) {
    return false;
  }
  while (!bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    DWORD put = 0;
    if (!::WriteFile(handleOf(handle_), bytes.data(), chunk, &put, nullptr)) {
      fail(reasonFor(::GetLastError(), path_));
      return false;
    }
    if (put == 0) {
      fail(reasonFor(ERROR_DISK_FULL, path_));
      return false;
    }
    bytes.remove_prefix(put);
  }
  return true;
}

std::optional<std::string> OwnedFile::readAll() {
  if (!isOpen()) {
    return std::nullopt;
  }
  return readFromStart(handleOf(handle_));
}

bool OwnedFile::sync() {
  if (!isOpen() || !good()) {
    return false;
  }
  // A device or file system that keeps nothing to flush says so; that is no failure.
  if (!::FlushFileBuffers(handleOf(handle_)) && ::GetLastError() != ERROR_INVALID_FUNCTION) {
    fail(reasonFor(::GetLastError(), path_));
  }
  return good();
}

bool OwnedFile::close() {
  if (!isOpen()) {
    return good();
  }
  if (!::CloseHandle(handleOf(handle_))) {
    fail(reasonFor(::GetLastError(), path_));
  }
  handle_ = ClosedHandle;
  return good();
}

std::optional<FileIdentity> identityOf(const std::filesystem::path& path) {
  HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                                OPEN_EXISTING, EntryItself, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  std::optional<FileIdentity> identity = identityOfHandle(handle);
  ::CloseHandle(handle);
  return identity;
}

std::optional<std::string> readRegularFile(const std::filesystem::path& path) {
  HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  std::optional<std::string> bytes;
  BY_HANDLE_FILE_INFORMATION information{};
  if (::GetFileInformationByHandle(handle, &information) &&
      (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) ==
          0) {
    bytes = readFromStart(handle);
  }
  ::CloseHandle(handle);
  return bytes;
}

bool removeIfSameFile(const std::filesystem::path& path, FileIdentity identity) {
  // The identity is checked on the very handle that deletes, so nothing put under the name
  // between the check and the removal can be removed in its place.
  HANDLE handle = ::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                                OPEN_EXISTING, EntryItself, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  bool removed = identityOfHandle(handle) == identity && deleteOnClose(handle);
  ::CloseHandle(handle);
  return removed;
}

// Windows makes no file without a name.
std::optional<OwnedFile> OwnedFile::createUnnamed(const std::filesystem::path&) {
  return std::nullopt;
}

bool OwnedFile::linkAs(const std::filesystem::path&) { return false; }

// A new file is never read-only; its access rights come from its directory, as any new file's.
void OwnedFile::takePermissionsFor(const std::filesystem::path&) {}

namespace {

// Whether the file open on `handle` is one that this program could have left: a regular file
// with one name, not a reparse point, whose bytes agree with `beginning` as far as either goes.
// Under Wine a Unix symbolic link to a file shows as that file itself, so only its bytes can
// tell it from a leftover.
bool couldBeLeftover(HANDLE handle, std::string_view beginning) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(handle, &information) || information.nNumberOfLinks != 1 ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) !=
          0) {
    return false;
  }
  std::string bytes(beginning.size(), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    DWORD part = 0;
    if (!::ReadFile(handle, bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &part,
                    nullptr)) {
      return false;
    }
    if (part == 0) {
      break;  // a shorter file: it agrees as far as it goes
    }
    got += part;
  }
  return beginning.substr(0, got) == std::string_view(bytes.data(), got);
}

}  // namespace

Leftover removeLeftover(const std::filesystem::path& path, std::string_view beginning) {
  const DWORD attributes = attributesOf(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return Leftover::None;
  }
  if (has(attributes, FILE_ATTRIBUTE_REPARSE_POINT) || has(attributes, FILE_ATTRIBUTE_DIRECTORY)) {
    return Leftover::Foreign;
  }
  // A read-only file is removed on POSIX without asking; here its attribute must go first.
  const bool readOnly = has(attributes, FILE_ATTRIBUTE_READONLY);
  if (readOnly) {
    ::SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  }
  // Opened sharing nothing, which fails while any run still has the file open: a run keeps its
  // temporary file open from its making to its rename.
  HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | DELETE | FILE_READ_ATTRIBUTES, 0,
                                nullptr, OPEN_EXISTING, EntryItself, nullptr);
  Leftover found = Leftover::Foreign;
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
      found = Leftover::None;
    } else if (error == ERROR_SHARING_VIOLATION) {
      found = Leftover::Held;
    }
  } else {
    if (couldBeLeftover(handle, beginning) && deleteOnClose(handle)) {
      found = Leftover::None;
    }
    ::CloseHandle(handle);
  }
  if (readOnly && found != Leftover::None) {
    ::SetFileAttributesW(path.c_str(), attributes);  // not ours: as it was
  }
  return found;
}

void removeLeftoversNamed(const std::filesystem::path& directory, std::string_view prefix,
                          std::string_view beginning) {
  const std::wstring widePrefix(prefix.begin(), prefix.end());  // the program's names are ASCII
  const std::filesystem::path pattern = directory / (widePrefix + L"??????");
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  do {
    const std::wstring_view name = found.cFileName;
    bool fits = name.size() == widePrefix.size() + 6 && name.starts_with(widePrefix);
    for (wchar_t c : name.substr(std::min(name.size(), widePrefix.size()))) {
      fits = fits && c < 128 && std::isalnum(static_cast<unsigned char>(c)) != 0;
    }
    if (fits) {
      removeLeftover(directory / std::wstring(name), beginning);
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

// The access rights of a directory are not looked into: anyone may be able to.
bool othersMayReplaceEntries(const std::filesystem::path&) { return true; }

bool directoryAllowsRemoval(const std::filesystem::path&) { return true; }

// MoveFileExW with MOVEFILE_WRITE_THROUGH returns once the rename is on the disk.
std::string syncDirectory(const std::filesystem::path&) { return {}; }

std::string renameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  DWORD attributes = attributesOf(to);
  if (isDirectory(to)) {
    return "a directory is in the way";
  }
  if (has(attributes, FILE_ATTRIBUTE_REPARSE_POINT) && has(attributes, FILE_ATTRIBUTE_DIRECTORY)) {
    // MoveFileExW replaces no link to a directory, and removing the link first is not safe
    // everywhere: Wine's RemoveDirectoryW removes the directory it points to, when empty. The
    // link stays, and the reason says what is in the way.
    return DirectoryLinkInTheWay;
  }
  if (has(attributes, FILE_ATTRIBUTE_READONLY) && !has(attributes, FILE_ATTRIBUTE_REPARSE_POINT)) {
    // MoveFileExW refuses to replace a read-only file, which rename(2) replaces.
    ::SetFileAttributesW(to.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  }
  if (!::MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DWORD error = ::GetLastError();
    if (has(attributes, FILE_ATTRIBUTE_READONLY) &&
        !has(attributes, FILE_ATTRIBUTE_REPARSE_POINT)) {
      ::SetFileAttributesW(to.c_str(), attributes);  // the earlier file stays as it was
    }
    return reasonFor(error, to);
  }
  return {};
}

}  // namespace pq35
