#include "files/temporary_file.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <random>
#include <thread>

#include "common/fatal_signals.h"

namespace pq35 {
namespace {

constexpr int NameAttempts = 100;
// A live run holds a given temporary name while it writes there, or (with unnamed files) for
// the instant between naming its file and renaming it: waited for this often, 5 ms apart.
constexpr int HeldNameWaits = 40;
constexpr std::chrono::milliseconds HeldNameWait{5};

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

constexpr const char* RandomNameInfix = ".tmp-";

std::filesystem::path randomNameBeside(const std::filesystem::path& target) {
  std::filesystem::path name = target;
  name += RandomNameInfix;
  name += randomSuffix();
  return name;
}

std::filesystem::path directoryOf(const std::filesystem::path& target) {
  std::filesystem::path directory = target.parent_path();
  return directory.empty() ? std::filesystem::path(".") : directory;
}

// Frees a given temporary name of this user's leftover, waiting a little for a live run that
// holds it. The reason when it stays taken; empty when it is free.
std::string freeGivenName(const std::filesystem::path& name) {
  for (int wait = 0;; ++wait) {
    switch (removeLeftover(name)) {
    case Leftover::None:
      return {};
    case Leftover::Foreign:
      return "its temporary name is taken";
    case Leftover::Held:
      break;
    }
    if (wait == HeldNameWaits) {
      return "its temporary name is in use";
    }
    std::this_thread::sleep_for(HeldNameWait);
  }
}

}  // namespace

TemporaryFile::TemporaryFile(OwnedFile file, std::optional<std::filesystem::path> temporaryName)
    : file_(std::move(file)), temporaryName_(std::move(temporaryName)) {
  if (file_.isOpen() && !file_.isUnnamed()) {
    adoptName();
  }
}

void TemporaryFile::adoptName() {
  named_ = true;
  registration_ = registerTemporaryFile(file_.path(), file_.identity());
}

std::string TemporaryFile::prepareNames(const std::filesystem::path& target,
                                        const std::optional<std::filesystem::path>& temporaryName) {
  const std::filesystem::path directory = directoryOf(target);
  // Neither the temporary name nor the target's earlier entry could ever be removed there.
  if (!directoryAllowsRemoval(directory)) {
    return "the directory is append-only";
  }
  if (temporaryName) {
    return freeGivenName(*temporaryName);
  }
  removeLeftoversNamed(directory, target.filename().string() + RandomNameInfix);
  return {};
}

// A fatal signal between making a named file and registering it would leave the file behind, so
// the callers defer signals over both steps.
TemporaryFile TemporaryFile::makeNamed(const std::filesystem::path& target,
                                       std::optional<std::filesystem::path> temporaryName) {
  if (temporaryName) {
    OwnedFile file = OwnedFile::create(*temporaryName);
    return TemporaryFile(std::move(file), std::move(temporaryName));
  }
  OwnedFile file = OwnedFile::create(randomNameBeside(target));
  for (int attempt = 1; attempt < NameAttempts && file.nameWasTaken(); ++attempt) {
    file = OwnedFile::create(randomNameBeside(target));
  }
  return TemporaryFile(std::move(file), {});
}

TemporaryFile TemporaryFile::createFor(const std::filesystem::path& target,
                                       std::optional<std::filesystem::path> temporaryName) {
  if (std::string failure = prepareNames(target, temporaryName); !failure.empty()) {
    return TemporaryFile(OwnedFile::failed(failure), {});
  }
  FatalSignalsDeferred deferred;
  if (std::optional<OwnedFile> unnamed = OwnedFile::createUnnamed(directoryOf(target))) {
    return TemporaryFile(std::move(*unnamed), std::move(temporaryName));
  }
  return makeNamed(target, std::move(temporaryName));
}

TemporaryFile TemporaryFile::createNamed(const std::filesystem::path& target,
                                         std::optional<std::filesystem::path> temporaryName) {
  if (std::string failure = prepareNames(target, temporaryName); !failure.empty()) {
    return TemporaryFile(OwnedFile::failed(failure), {});
  }
  FatalSignalsDeferred deferred;
  return makeNamed(target, std::move(temporaryName));
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : file_(std::move(other.file_)),
      temporaryName_(std::move(other.temporaryName_)),
      registration_(other.registration_),
      named_(other.named_) {
  other.registration_ = -1;
  other.named_ = false;
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    discard();
    file_ = std::move(other.file_);
    temporaryName_ = std::move(other.temporaryName_);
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

std::string TemporaryFile::name(const std::filesystem::path& target) {
  for (int attempt = 1;; ++attempt) {
    const std::filesystem::path name = temporaryName_ ? *temporaryName_ : randomNameBeside(target);
    {
      FatalSignalsDeferred deferred;  // between naming the file and registering the name
      if (file_.linkAs(name)) {
        adoptName();
        return {};
      }
    }
    if (!file_.nameWasTaken()) {
      return file_.failure();
    }
    if (attempt == NameAttempts) {
      return "its temporary name is taken";
    }
    // Taken since the file was made: by a leftover or a live run, or for good.
    if (temporaryName_) {
      if (std::string taken = freeGivenName(name); !taken.empty()) {
        return taken;
      }
    }
  }
}

std::string TemporaryFile::closeAndReplace(const std::filesystem::path& target) {
  if (!file_.isOpen()) {
    return file_.failure();
  }
  if (!file_.good() || !file_.sync()) {
    discard();
    return file_.failure();
  }
  file_.takePermissionsFor(target);
  if (file_.isUnnamed()) {
    if (std::string failure = name(target); !failure.empty()) {
      discard();
      return failure;
    }
  }
  // Checked while the file is still open: until it is closed no other file can take its number.
  if (identityOf(file_.path()) != file_.identity()) {
    file_.close();
    forgetName();  // someone put something else under the temporary name: not ours to remove
    return "something is in the way";
  }
  std::string failure = renameOver(file_.path(), target);
  if (!failure.empty()) {
    discard();
    return failure;
  }
  forgetName();  // the name is the target's now: nothing is left to remove
  // Open until now, so that no other run took the named file for a leftover.
  if (!file_.close()) {
    return file_.failure();
  }
  const std::string unsynced = syncDirectory(directoryOf(target));
  // Anyone who may write the directory could have put his own file under the temporary name
  // between the check and the rename, or under the target since.
  if (identityOf(target) != file_.identity()) {
    return "another file took its place";
  }
  return unsynced;
}

}  // namespace pq35
