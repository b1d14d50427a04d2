// Makes the standard streams safe for a run before anything else uses them.
#pragma once

namespace pq35 {

/// Called first thing in main. A standard stream that was closed is opened on the null device,
/// so that no file the run opens can take its place and receive what was meant for the screen.
/// Where the system translates line ends on the standard streams (Windows), they are switched to
/// binary, so that piped keys and screens are the same bytes as everywhere else.
void prepareStandardStreams();

}  // namespace pq35
