#include "files/temporary_file.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <random>

#include "common/fatal_signals.h"

namespace pq35 {
namespace {

constexpr int NameAttempts = 100;

// A seed from the system's random source, or from the clock where there is none (a bare
// chroot): a name that can be guessed only lets someone take it first, as creation is exclusive.
std::uint64_t randomSeed() {
  try {
    std::random_device source;
    return (static_cast<std::uint64_t>(source()) << 32) ^ source();
  } catch (const std::exception&) {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
}

std::string randomSuffix() {
  static constexpr char Letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::mt19937_64 generator(randomSeed());
  std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
  std::string suffix;
  for (int i = 0; i < 6; ++i) {
    suffix += Letters[pick(generator)];
  }
  return suffix;
}

}  // namespace

TemporaryFile::TemporaryFile(OwnedFile file) : file_(std::move(file)), named_(file_.isOpen()) {
  if (named_) {
    registration_ = registerTemporaryFile(file_.path(), file_.identity());
  }
}

// A fatal signal between making the file and registering it would leave the file behind, so
// signals wait for both steps.
TemporaryFile TemporaryFile::create(const std::filesystem::path& path) {
  FatalSignalsDeferred deferred;
  return TemporaryFile(OwnedFile::create(path));
}

TemporaryFile TemporaryFile::createBeside(const std::filesystem::path& target) {
  FatalSignalsDeferred deferred;
  std::filesystem::path name = target;
  name += ".tmp-";
  OwnedFile file = OwnedFile::create(std::filesystem::path(name) += randomSuffix());
  for (int attempt = 1; attempt < NameAttempts && file.nameWasTaken(); ++attempt) {
    file = OwnedFile::create(std::filesystem::path(name) += randomSuffix());
  }
  return TemporaryFile(std::move(file));
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : file_(std::move(other.file_)), registration_(other.registration_), named_(other.named_) {
  other.registration_ = -1;
  other.named_ = false;
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    discard();
    file_ = std::move(other.file_);
    registration_ = other.registration_;
    named_ = other.named_;
    other.registration_ = -1;
    other.named_ = false;
  }
  return *this;
}

TemporaryFile::~TemporaryFile() { discard(); }

void TemporaryFile::discard() {
  // Checked while the file is still open: until it is closed no other file can take its number.
  if (named_) {
    removeIfSameFile(file_.path(), file_.identity());
  }
  file_.close();
  forgetName();
}

void TemporaryFile::forgetName() {
  named_ = false;
  unregisterTemporaryFile(registration_);
  registration_ = -1;
}

std::string TemporaryFile::closeAndReplace(const std::filesystem::path& target) {
  if (!file_.isOpen()) {
    return file_.failure();
  }
  // Checked while the file is still open: until it is closed no other file can take its number.
  if (identityOf(file_.path()) != file_.identity()) {
    file_.close();
    forgetName();  // someone put something else under the temporary name: not ours to remove
    return "something is in the way";
  }
  file_.sync();
  if (!file_.close()) {
    discard();
    return file_.failure();
  }
  std::string failure = renameOver(file_.path(), target);
  if (!failure.empty()) {
    discard();
    return failure;
  }
  forgetName();  // the name is the target's now: nothing is left to remove
  return {};
}

}  // namespace pq35
