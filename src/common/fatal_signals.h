// How a run ends when a signal (or on Windows a console event) ends it: the terminal is given
// back as it was and the run's temporary files are removed, then the process ends by that very
// signal. Everything a signal handler needs is registered here beforehand, in a form the handler
// can use without allocating or locking.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/file_identity.h"

namespace pq35 {

/// Sets, once at start-up and before any file is made or the terminal is taken over, how signals
/// end the run:
/// - a file size limit (SIGXFSZ) is ignored, so that a write past it fails and is reported like
///   any failed write;
/// - a closed pipe on standard output (SIGPIPE) is ignored: the write fails (EPIPE), the screens
///   are lost, and the run goes on to its end as its input says;
/// - every other signal whose default action ends the process, unless it was ignored when the
///   program started (as under nohup), first runs `cleanUpBeforeFatalEnd` and then ends the
///   process by the same signal, as its default action would have (a core dump included), so
///   that whoever started the run sees that signal. SIGINT (Ctrl-C) alone ends it with exit
///   status 130 instead, so that it ends the run but not a script that started it.
/// Curses leaves handlers that are already installed alone, so this comes before the terminal
/// is opened.
void installFatalSignalHandlers();

/// Saves the modes of the terminal on standard input as they are now, before the program
/// changes them; a fatal signal sets them back once `registerTerminalRestore` has been called.
/// False when standard input is not a terminal whose modes can be read.
bool saveTerminalModes();

/// From now on a fatal signal puts the terminal back: it writes `resetSequence` (the control
/// sequences that leave the alternate screen, turn the keypad mode off, show the cursor and
/// reset the colours; at most 255 bytes are kept) to standard output and then sets back the modes
/// that `saveTerminalModes` saved. A later call replaces the sequence.
void registerTerminalRestore(std::string_view resetSequence);

/// A fatal signal no longer touches the terminal: the program has given it back itself.
void unregisterTerminalRestore();

/// Keeps `note` (one line with its line end; at most 511 bytes are kept) to be written on
/// standard error once the terminal is back to normal: by `writeNoteAfterTerminalRestore`, or
/// by a fatal end, after the terminal's restore. Written once, whichever comes first.
void keepNoteForAfterTerminalRestore(std::string_view note);

/// Writes the kept note on standard error, unless it was written already.
void writeNoteAfterTerminalRestore();

/// Until `unregisterTemporaryFile` with the result, a fatal signal removes `path` if it still
/// names the file `identity` (a link, a FIFO or another file put in its place is left alone).
/// `path` is kept as given, so a relative one must stay valid (the run never changes its
/// directory). Returns the registration's number, or -1 when the path is too long to keep or
/// too many files are registered (the file is then not removed on a signal).
int registerTemporaryFile(const std::filesystem::path& path, FileIdentity identity);

/// Forgets a registration made by `registerTemporaryFile`; -1 is ignored.
void unregisterTemporaryFile(int registration);

/// Makes fatal signals wait until the matching `allowFatalSignals`, which acts on any that came
/// meanwhile; calls nest. It spans the few steps between making a temporary file and registering
/// it, so that no signal can end the run in between and leave the file behind.
void deferFatalSignals();
void allowFatalSignals();

/// Fatal signals wait while it lives (see `deferFatalSignals`).
class FatalSignalsDeferred {
 public:
  FatalSignalsDeferred() { deferFatalSignals(); }
  ~FatalSignalsDeferred() { allowFatalSignals(); }
  FatalSignalsDeferred(const FatalSignalsDeferred&) = delete;
  FatalSignalsDeferred& operator=(const FatalSignalsDeferred&) = delete;
};

/// Restores the terminal, writes the kept note and removes the registered temporary files, as a
/// fatal signal does before the process ends. Only async-signal-safe work: callable from a signal
/// handler (and from another thread, as a Windows console event handler runs). Only its first call
/// does anything.
void cleanUpBeforeFatalEnd();

}  // namespace pq35
