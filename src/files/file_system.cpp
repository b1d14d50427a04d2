// The parts of an owned file that are the same on every platform: moving, closing on
// destruction and keeping the first failure. Opening, writing and closing themselves live in the
// platform's own file.
#include "files/file_system.h"

#include <utility>

namespace pq35 {

OwnedFile::OwnedFile(OwnedFile&& other) noexcept
    : handle_(other.handle_),
      path_(std::move(other.path_)),
      identity_(other.identity_),
      failure_(std::move(other.failure_)),
      nameWasTaken_(other.nameWasTaken_) {
  other.handle_ = ClosedHandle;
}

OwnedFile& OwnedFile::operator=(OwnedFile&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = other.handle_;
    path_ = std::move(other.path_);
    identity_ = other.identity_;
    failure_ = std::move(other.failure_);
    nameWasTaken_ = other.nameWasTaken_;
    other.handle_ = ClosedHandle;
  }
  return *this;
}

OwnedFile::~OwnedFile() { close(); }

OwnedFile OwnedFile::failed(std::string reason) {
  OwnedFile file;
  file.fail(std::move(reason));
  return file;
}

void OwnedFile::fail(std::string reason) {
  if (failure_.empty()) {
    failure_ = std::move(reason);
  }
}

}  // namespace pq35
