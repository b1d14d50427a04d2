#include "files/temporary_file.h"

#include <chrono>
#include <utility>

#include "common/fatal_signals.h"

namespace pq35 {
namespace {

constexpr int NameAttempts = 100;
// A live run holds a given temporary name while it writes there, or (with unnamed files) for
// the instant between naming its file and renaming it: waited for this often, 5 ms apart.
constexpr int HeldNameWaits = 40;
constexpr std::chrono::milliseconds HeldNameWait{5};

constexpr const char* RandomNameInfix = ".tmp-";

std::filesystem::path directoryOf(const std::filesystem::path& target) {
  std::filesystem::path directory = target.parent_path();
  return directory.empty() ? std::filesystem::path(".") : directory;
}

}  // namespace

std::filesystem::path TemporaryFile::randomNameBeside(const std::filesystem::path& target,
                                                      FileOperations& operations) {
  std::filesystem::path name = target;
  name += RandomNameInfix;
  name += operations.randomSuffix();
  return name;
}

std::string TemporaryFile::freeGivenName(const std::filesystem::path& name,
                                         FileOperations& operations, std::string_view beginning) {
  for (int wait = 0;; ++wait) {
    switch (operations.removeLeftover(name, beginning)) {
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
    operations.waitFor(HeldNameWait);
  }
}

TemporaryFile::TemporaryFile(OwnedFile file, std::optional<std::filesystem::path> temporaryName,
                             FileOperations& operations, std::string beginning)
    : operations_(&operations),
      file_(std::move(file)),
      temporaryName_(std::move(temporaryName)),
      beginning_(std::move(beginning)) {
  if (file_.isOpen() && !file_.isUnnamed()) {
    adoptName();
  }
}

void TemporaryFile::adoptName() {
  named_ = true;
  registration_ = registerTemporaryFile(file_.path(), file_.identity());
}

std::string TemporaryFile::prepareNames(const std::filesystem::path& target,
                                        const std::optional<std::filesystem::path>& temporaryName,
                                        FileOperations& operations, std::string_view beginning) {
  const std::filesystem::path directory = directoryOf(target);
  // Neither the temporary name nor the target's earlier entry could ever be removed there.
  if (!operations.directoryAllowsRemoval(directory)) {
    return "the directory is append-only";
  }
  if (temporaryName) {
    return freeGivenName(*temporaryName, operations, beginning);
  }
  operations.removeLeftoversNamed(directory, target.filename().string() + RandomNameInfix,
                                  beginning);
  return {};
}

// A fatal signal between making a named file and registering it would leave the file behind, so
// the callers defer signals over both steps.
TemporaryFile TemporaryFile::makeNamed(const std::filesystem::path& target,
                                       std::optional<std::filesystem::path> temporaryName,
                                       FileOperations& operations, std::string beginning) {
  if (temporaryName) {
    OwnedFile file = operations.create(*temporaryName);
    return TemporaryFile(std::move(file), std::move(temporaryName), operations,
                         std::move(beginning));
  }
  OwnedFile file = operations.create(randomNameBeside(target, operations));
  for (int attempt = 1; attempt < NameAttempts && file.nameWasTaken(); ++attempt) {
    file = operations.create(randomNameBeside(target, operations));
  }
  return TemporaryFile(std::move(file), {}, operations, std::move(beginning));
}

TemporaryFile TemporaryFile::createFor(const std::filesystem::path& target,
                                       std::optional<std::filesystem::path> temporaryName,
                                       FileOperations& operations, std::string beginning) {
  if (std::string failure = prepareNames(target, temporaryName, operations, beginning);
      !failure.empty()) {
    return TemporaryFile(OwnedFile::failed(failure), {}, operations, {});
  }
  FatalSignalsDeferred deferred;
  if (std::optional<OwnedFile> unnamed = operations.createUnnamed(directoryOf(target))) {
    return TemporaryFile(std::move(*unnamed), std::move(temporaryName), operations,
                         std::move(beginning));
  }
  return makeNamed(target, std::move(temporaryName), operations, std::move(beginning));
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : operations_(other.operations_),
      file_(std::move(other.file_)),
      temporaryName_(std::move(other.temporaryName_)),
      beginning_(std::move(other.beginning_)),
      registration_(other.registration_),
      named_(other.named_) {
  other.registration_ = -1;
  other.named_ = false;
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    discard();
    operations_ = other.operations_;
    file_ = std::move(other.file_);
    temporaryName_ = std::move(other.temporaryName_);
    beginning_ = std::move(other.beginning_);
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
    operations_->removeIfSameFile(file_.path(), file_.identity());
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
    const std::filesystem::path name =
        temporaryName_ ? *temporaryName_ : randomNameBeside(target, *operations_);
    {
      FatalSignalsDeferred deferred;  // between naming the file and registering the name
      if (operations_->linkAs(file_, name)) {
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
      if (std::string taken = freeGivenName(name, *operations_, beginning_); !taken.empty()) {
        return taken;
      }
    }
  }
}

Replacement TemporaryFile::closeAndReplace(const std::filesystem::path& target) {
  if (!file_.isOpen()) {
    return {file_.failure()};
  }
  if (!file_.good() || !operations_->sync(file_)) {
    discard();
    return {file_.failure()};
  }
  operations_->takePermissionsFor(file_, target);
  if (file_.isUnnamed()) {
    if (std::string failure = name(target); !failure.empty()) {
      discard();
      return {failure};
    }
  }
  // Checked while the file is still open: until it is closed no other file can take its number.
  if (operations_->identityOf(file_.path()) != file_.identity()) {
    file_.close();
    forgetName();  // someone put something else under the temporary name: not ours to remove
    return {"something is in the way"};
  }
  if (std::string failure = operations_->renameOver(file_.path(), target); !failure.empty()) {
    discard();
    return {failure};
  }
  forgetName();  // the name is the target's now: nothing is left to remove
  return settle(target);
}

Replacement TemporaryFile::settle(const std::filesystem::path& target) {
  Replacement result;
  if (operations_->identityOf(target) != file_.identity() && !targetHoldsTheSameBytes(target)) {
    // Where others may replace this user's entries in the directory, one of them could have put
    // his own file under the temporary name between the check and the rename, which then put
    // that file in the target's place: for all the run can tell, the target never held this
    // one. Where nobody else may, it did, and another run of this user took its place since.
    if (operations_->othersMayReplaceEntries(directoryOf(target))) {
      result.failure = "another file took its place";
    } else {
      result.replacedSince = true;
    }
  }
  // Open until now, so that no other run took the named file for a leftover, and so that its
  // bytes could still be read through it; closed before the directory is opened, so that one
  // descriptor at a time is enough.
  if (!file_.close()) {
    return {file_.failure()};
  }
  if (result.failure.empty()) {
    result.failure = operations_->syncDirectory(directoryOf(target));
    if (!result.failure.empty()) {
      result.replacedSince = false;
    }
  }
  return result;
}

bool TemporaryFile::targetHoldsTheSameBytes(const std::filesystem::path& target) {
  const std::optional<std::string> theirs = operations_->readRegularFile(target);
  return theirs && theirs == file_.readAll();
}

}  // namespace pq35
