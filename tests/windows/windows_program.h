// The Windows build of the program, run on this machine under Wine, for the tests that compare it
// with the Linux build. They run when PQ35_WINDOWS_PROGRAM names a built pq35.exe (the Windows
// stage of .ci/run sets it) and skip otherwise.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pq35::testing {

/// The pq35.exe that PQ35_WINDOWS_PROGRAM names, if it is set and the file is there.
std::optional<std::filesystem::path> windowsProgram();

/// The Wine loader for 64-bit programs: PQ35_WINE if set, else Debian's /usr/lib/wine/wine64,
/// else wine64 on the PATH.
std::filesystem::path wineLoader();

/// A shell command line that runs the Windows program under Wine with Wine's own messages off.
std::string wineCommand(const std::filesystem::path& program);

/// Starts Wine's server and its background programs for the prefix (as wineboot does), with
/// their standard streams on /dev/null. Else the first program run starts them, and they keep
/// that program's pipes open long after it has ended. Returns whether wineboot succeeded.
bool startWine();

/// Why the tests of the Windows program are skipped here.
inline constexpr const char* WindowsProgramMissing =
    "PQ35_WINDOWS_PROGRAM does not name a built pq35.exe (the Windows stage of .ci/run sets it)";

}  // namespace pq35::testing
