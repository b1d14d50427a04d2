/*
 * Keeps in fixed-size storage what a fatal signal will need, and does the cleanup from that
 * storage alone. Ordinary code fills a part of the one shared record and then raises its atomic
 * flag or slot state. The cleanup uses a part only when that flag is up, so a signal landing
 * halfway through a registration passes over the unfinished part.
 */
#include "common/fatal_signals.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "common/fatal_signals_platform.h"

namespace pq35 {
namespace {

using PathChar = std::filesystem::path::value_type;

constexpr std::size_t MaxTemporaryFiles = 8;
constexpr std::size_t PathCapacity = 4096;  // characters, the terminating zero included
constexpr std::size_t ResetCapacity = 255;
constexpr std::size_t NoteCapacity = 511;

// The cleanup acts on Taken alone: a signal during Filling leaves that slot's file in place rather
// than using half a path.
enum SlotState : int { Free, Filling, Taken };

struct TemporarySlot {
  std::atomic<int> state{Free};
  std::array<PathChar, PathCapacity> path{};
  FileIdentity identity{};
};

// What the cleanup needs, filled before a signal may want it and only read by the cleanup. A
// signal handler can reach nothing but what lives at file scope, so this one record does.
struct FatalEndCleanup {
  std::array<TemporarySlot, MaxTemporaryFiles> temporaries;
  std::array<char, ResetCapacity> reset{};
  std::atomic<std::size_t> resetLength{0};
  std::atomic<bool> restoreTerminal{false};
  std::array<char, NoteCapacity> note{};
  // Needs no atomic: it is written while notePending is down and read only after that flag was
  // found up.
  std::size_t noteLength = 0;
  std::atomic<bool> notePending{false};  // the note is kept and not written yet
  std::atomic<bool> started{false};
};
FatalEndCleanup cleanup;

// An atomic built on a lock could hang the handler, if the signal interrupted the very code
// holding that lock.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<std::size_t>::is_always_lock_free,
              "the cleanup's flags must be usable from a signal handler");

}  // namespace

void registerTerminalRestore(std::string_view resetSequence) {
  // A signal between these steps sees either no restore or the whole new sequence.
  cleanup.restoreTerminal.store(false);
  const std::size_t length = std::min(resetSequence.size(), cleanup.reset.size());
  std::copy_n(resetSequence.data(), length, cleanup.reset.data());
  cleanup.resetLength.store(length);
  cleanup.restoreTerminal.store(true);
}

void unregisterTerminalRestore() { cleanup.restoreTerminal.store(false); }

void keepNoteForAfterTerminalRestore(std::string_view note) {
  cleanup.notePending.store(false);
  cleanup.noteLength = std::min(note.size(), cleanup.note.size());
  std::copy_n(note.data(), cleanup.noteLength, cleanup.note.data());
  cleanup.notePending.store(true);
}

void writeNoteAfterTerminalRestore() {
  // The flag goes down before the write, so a signal arriving during the write does not print the
  // note twice.
  if (cleanup.notePending.exchange(false)) {
    platform::writeToStandardError(cleanup.note.data(), cleanup.noteLength);
  }
}

int registerTemporaryFile(const std::filesystem::path& path, FileIdentity identity) {
  const std::filesystem::path::string_type& name = path.native();
  // The terminating zero needs a place too: 4095 characters fit, 4096 are refused.
  if (name.size() >= PathCapacity) {
    return -1;
  }
  for (std::size_t i = 0; i < cleanup.temporaries.size(); ++i) {
    TemporarySlot& slot = cleanup.temporaries[i];
    // Set anew for each slot, as a failed exchange overwrites it with the state it found.
    int expected = Free;
    if (slot.state.compare_exchange_strong(expected, Filling)) {
      std::copy(name.begin(), name.end(), slot.path.begin());
      slot.path[name.size()] = PathChar{};
      slot.identity = identity;
      slot.state.store(Taken);
      return static_cast<int>(i);
    }
  }
  return -1;
}

void unregisterTemporaryFile(int registration) {
  if (registration >= 0 && static_cast<std::size_t>(registration) < cleanup.temporaries.size()) {
    cleanup.temporaries[static_cast<std::size_t>(registration)].state.store(Free);
  }
}

void cleanUpBeforeFatalEnd() {
  // A second caller returns at once, without waiting for the first to finish.
  if (cleanup.started.exchange(true)) {
    return;
  }
  if (cleanup.restoreTerminal.load()) {
    platform::writeToStandardOutput(cleanup.reset.data(), cleanup.resetLength.load());
    platform::restoreSavedTerminalModes();
  }
  writeNoteAfterTerminalRestore();
  for (TemporarySlot& slot : cleanup.temporaries) {
    if (slot.state.load() == Taken) {
      platform::removeIfStillTheFile(slot.path.data(), slot.identity);
    }
  }
}

}  // namespace pq35
