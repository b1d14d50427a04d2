// A temporary file against the faults of a shared directory and a failing disk, made to happen
// through the recording file operations: names taken by other runs, a given name that a live
// run holds, renames raced, syncs refused and writes cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "files/temporary_file.h"
#include "support/recording_file_operations.h"
#include "support/temp_directory.h"

namespace pq35::testing {
namespace {

namespace fs = std::filesystem;

// Opens, writes and closes within one statement, so the bytes can be read back by the next line. A
// file already under the name is cut to nothing first.
void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The two ways a temporary file is made: without a name until it is whole, and (where the file
// system makes no unnamed files) named from the start.
struct Way {
  const char* name;
  bool unnamedFiles;
  const char* naming;  // the operation that gives the file its temporary name
};
// Every test below runs once for each way, because the two give the file its name by different
// operations and so meet a taken name at different moments. A new way needs the name of its
// operation here, as the tests count calls by it.
const Way Ways[] = {{"unnamed until whole", true, "linkAs"},
                    {"named from the start", false, "create"}};

// Makes a temporary file for `target` through `operations`, writes `bytes` and puts it in place.
Replacement writeAndReplace(RecordingFileOperations& operations, const fs::path& target,
                            const std::string& bytes, std::optional<fs::path> temporary = {}) {
  // The file lives in this function alone, so it has been destroyed by the time the caller lists
  // the directory; anything then left beside the target was truly left behind. The result of
  // write() is not looked at, since a failed write comes back in the Replacement.
  TemporaryFile file = TemporaryFile::createFor(target, std::move(temporary), operations);
  file.write(bytes);
  return file.closeAndReplace(target);
}

// Gives the index of the first equal call. For a call that was not made it gives calls.size(),
// which is past every real index, so a check that it came before the rename fails.
std::size_t position(const std::vector<std::string>& calls, const std::string& call) {
  return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

// With 1 name taken the second attempt succeeds, and with 99 the hundredth does. With 100 taken
// the hundredth attempt fails too and the run gives up, leaving the earlier file in place.
TEST(TemporaryFileFaultsTest, NamesTakenByOtherRunsAreTriedAgainUpToAHundredTimes) {
  struct Case {
    int taken;
    bool replaced;
  };
  for (const Way& way : Ways) {
    for (const Case& c : {Case{1, true}, Case{7, true}, Case{99, true}, Case{100, false}}) {
      SCOPED_TRACE(std::string(way.name) + ", " + std::to_string(c.taken) + " names taken");
      TempDirectory directory;
      const fs::path target = directory.path() / "pq35";
      writeFile(target, "earlier");
      RecordingFileOperations operations;
      // Chooses the way: with unnamed files the name is given by "linkAs" at the end, without them
      // by "create" at the start.
      operations.unnamedFiles = way.unnamedFiles;
      operations.namesTaken = c.taken;
      const Replacement result = writeAndReplace(operations, target, "new");
      const std::vector<std::string> attempts = operations.callsOf(way.naming);
      // One attempt more than the names taken, but a hundred at most: 7 taken make 8 attempts, 99
      // make 100, and 100 make 100 as well.
      EXPECT_EQ(attempts.size(), static_cast<std::size_t>(std::min(c.taken + 1, 100)));
      // A set drops repeats, so equal sizes mean that no name was tried twice.
      EXPECT_EQ(std::set<std::string>(attempts.begin(), attempts.end()).size(), attempts.size())
          << "each attempt takes a new random name";
      EXPECT_EQ(result.failure.empty(), c.replaced) << result.failure;
      EXPECT_EQ(readFileBytes(target), c.replaced ? "new" : "earlier");
      // Only the other runs' files stay beside the target.
      EXPECT_EQ(namesIn(directory.path()).size(), 1u + static_cast<std::size_t>(c.taken));
    }
  }
}

// The temporary name is given by the caller here, so there is no other name to go on to and the
// run has to wait. It waits at most 40 times: held for 40 waits the name comes free just in time,
// held for 41 the run gives up.
TEST(TemporaryFileFaultsTest, GivenNameHeldByALiveRunIsWaitedForAFifthOfASecond) {
  struct Case {
    int waitsWhileHeld;
    const char* failure;
  };
  for (const Way& way : Ways) {
    for (const Case& c :
         {Case{1, ""}, Case{12, ""}, Case{40, ""}, Case{41, "its temporary name is in use"}}) {
      SCOPED_TRACE(std::string(way.name) + ", held for " + std::to_string(c.waitsWhileHeld));
      TempDirectory directory;
      const fs::path target = directory.path() / "pq-35.doc";
      const fs::path temporary = directory.path() / "temporary";
      writeFile(target, "earlier");
      RecordingFileOperations operations;
      operations.unnamedFiles = way.unnamedFiles;
      operations.waitsWhileHeld = c.waitsWhileHeld;
      const Replacement result = writeAndReplace(operations, target, "new", temporary);
      EXPECT_EQ(result.failure, c.failure);
      // The count shows that waiting stops as soon as the name is free: 12 waits for a name held
      // for 12, and 40 for one held for 41.
      EXPECT_EQ(operations.callsOf("wait").size(),
                static_cast<std::size_t>(std::min(c.waitsWhileHeld, 40)));
      if (result.failure.empty()) {
        EXPECT_EQ(readFileBytes(target), "new");
        EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"pq-35.doc"});
      } else {
        EXPECT_EQ(readFileBytes(target), "earlier");
        EXPECT_EQ(readFileBytes(temporary), "another run's, being written") << "not ours";
        // Neither way may touch the name while it is held: naming the file there would destroy
        // what the other run is writing.
        EXPECT_TRUE(operations.callsOf(way.naming).empty()) << "nothing made under a held name";
      }
    }
  }
}

// Three things decide the outcome: when the other file arrives, whether others may write the
// directory, and whether the bytes are equal. Equal bytes count as success in both directories.
// Different bytes mean "replaced since" in a private directory, where the file can only come from
// another run of the same user, and a failure in a shared one.
TEST(TemporaryFileFaultsTest, RenameRacedByAnotherFileSaysWhetherTheTargetEverHeldThisOne) {
  enum class When { BeforeRename, JustAfterRename, Later };
  struct Case {
    const char* name;
    unsigned directoryMode;  // 0700: the user's alone; 0777: others may write it too
    When when;               // the other file is put in place
    const char* theirs;      // the other file's bytes
    const char* failure;
    bool replacedSince;
  };
  const Case cases[] = {
      {"another run's report replaces it", 0700, When::JustAfterRename, "another plan", "", true},
      {"another run's equal manual replaces it", 0700, When::JustAfterRename, "new", "", false},
      // Where others may write the directory, a file there cannot be told from one planted
      // under the temporary name: the file never counts as written.
      {"another file replaces it, others may write", 0777, When::JustAfterRename, "other",
       "another file took its place", false},
      {"an equal file replaces it, others may write", 0777, When::JustAfterRename, "new", "",
       false},
      {"a file planted under the temporary name", 0777, When::BeforeRename, "planted",
       "another file took its place", false},
      {"an equal file planted under the temporary name", 0777, When::BeforeRename, "new", "",
       false},
      // Once the run has looked, what comes after is none of its business.
      {"another run's report replaces it after the run looked", 0700, When::Later, "another plan",
       "", false},
  };
  for (const Way& way : Ways) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(way.name) + ", " + c.name);
      TempDirectory directory;
      // Set before anything is made in the directory, so the run sees this mode from its first
      // look.
      fs::permissions(directory.path(), static_cast<fs::perms>(c.directoryMode));
      const fs::path target = directory.path() / "pq35";
      const fs::path other = directory.path() / "other";
      writeFile(target, "earlier");
      RecordingFileOperations operations;
      operations.unnamedFiles = way.unnamedFiles;
      // Writes the other file under a name of its own and renames it over the given one. The name
      // then stands for a different file, as it would in a real race, instead of the same file
      // with new bytes.
      auto putOther = [&](const fs::path& over) {
        writeFile(other, c.theirs);
        fs::rename(other, over);
      };
      switch (c.when) {
      case When::BeforeRename:
        // Here `from` is the temporary name, so the rename that follows carries the planted file
        // to the target instead of the run's own.
        operations.beforeRename = [&](const fs::path& from, const fs::path&) { putOther(from); };
        break;
      case When::JustAfterRename:
        // Here `to` is the target, which held the run's file for a moment before the other one
        // took its place.
        operations.afterRename = [&](const fs::path&, const fs::path& to) { putOther(to); };
        break;
      case When::Later:
        // The directory is synced after the rename and after the run has looked at the target, so
        // this file comes too late to be noticed: no failure and no replacedSince, though the
        // bytes differ.
        operations.whileSyncingDirectory = [&](const fs::path&) { putOther(target); };
        break;
      }
      const Replacement result = writeAndReplace(operations, target, "new");
      EXPECT_EQ(result.failure, c.failure);
      EXPECT_EQ(result.replacedSince, c.replacedSince);
      // In all the cases the other file is the one that stays; what differs is what the run says
      // about it.
      EXPECT_EQ(readFileBytes(target), c.theirs);
      EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"pq35"});
    }
  }
}

// A fault before the rename must leave the earlier bytes and no rename at all. A failed sync of
// the directory comes after the rename, so the failure is reported although the target already
// holds the new file.
TEST(TemporaryFileFaultsTest, RefusedSyncOrCutShortWriteLeavesTheEarlierFileAndNothingElse) {
  struct Case {
    const char* name;
    std::function<void(RecordingFileOperations&)> fault;
    const char* failure;
    bool renamed;
  };
  const Case cases[] = {
      {"the file's sync is refused",
       [](RecordingFileOperations& o) { o.syncRefusal = "input/output error"; },
       "input/output error", false},
      {"a write is cut short", [](RecordingFileOperations& o) { o.writeLimit = 2; },
       "the disk is full", false},
      {"the directory's sync fails after the rename",
       [](RecordingFileOperations& o) { o.directorySyncRefusal = "input/output error"; },
       "input/output error", true},
  };
  for (const Way& way : Ways) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(way.name) + ", " + c.name);
      TempDirectory directory;
      const fs::path target = directory.path() / "pq35";
      writeFile(target, "earlier");
      RecordingFileOperations operations;
      operations.unnamedFiles = way.unnamedFiles;
      // Set before the file is made. The write limit of 2 is below the three bytes of "new", so
      // that write cannot be completed.
      c.fault(operations);
      const Replacement result = writeAndReplace(operations, target, "new");
      EXPECT_EQ(result.failure, c.failure);
      EXPECT_FALSE(result.replacedSince);
      EXPECT_EQ(operations.callsOf("rename").size(), c.renamed ? 1u : 0u);
      EXPECT_EQ(readFileBytes(target), c.renamed ? "new" : "earlier");
      EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"pq35"});
    }
  }
}

TEST(TemporaryFileFaultsTest, FileIsSyncedAndGivenItsPermissionsBeforeItIsRenamedAndTheNameSynced) {
  for (const Way& way : Ways) {
    SCOPED_TRACE(way.name);
    TempDirectory directory;
    const fs::path target = directory.path() / "pq35";
    RecordingFileOperations operations;
    operations.unnamedFiles = way.unnamedFiles;
    ASSERT_EQ(writeAndReplace(operations, target, "new").failure, "");
    const std::vector<std::string>& calls = operations.calls;
    // The recorded rename also carries file names, one of them random, so the call is found by its
    // first word.
    const std::size_t rename = static_cast<std::size_t>(
        std::find_if(calls.begin(), calls.end(),
                     [](const std::string& call) { return call.starts_with("rename "); }) -
        calls.begin());
    // Without a rename the index would be calls.size() and the "before" checks below would mean
    // nothing, so the test ends here.
    ASSERT_LT(rename, calls.size());
    // The bytes have to be on the disk before the name points at them; otherwise a crash could
    // leave the target's name on a file without its contents.
    EXPECT_LT(position(calls, "sync"), rename);
    EXPECT_LT(position(calls, "takePermissionsFor pq35"), rename);
    EXPECT_GT(position(calls, "syncDirectory " + directory.path().filename().string()), rename);
    EXPECT_EQ(readFileBytes(target), "new");
  }
}

}  // namespace
}  // namespace pq35::testing
