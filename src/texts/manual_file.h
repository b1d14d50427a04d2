// The manual file: every run writes the user manual into pq-35.doc in its directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "files/file_operations.h"

namespace pq35 {

/// The temporary file the manual is written to first: six bytes, no extension.
inline constexpr std::string_view ManualTempName{"\xff`~^'\xff", 6};
inline constexpr const char* ManualFileName = "pq-35.doc";

/// Sets the descrambler's counter afresh and writes the manual to pq-35.doc in `directory` by
/// way of the temporary file (see `TextFile::replace`): the manual is written into a file that,
/// where the file system allows, has no name until it is whole, then gets the temporary name and
/// at once is renamed over pq-35.doc. The temporary name is gone afterwards. An earlier
/// pq-35.doc (a read-only one too) is replaced only by a whole manual, which keeps its
/// permissions: when anything fails it stays as it was. This user's leftover of an earlier run
/// under the temporary name is replaced; anything else there (another user's file, a link, a
/// directory) is left alone, and the manual is then not written. A pq-35.doc that holds the very
/// bytes of this run's manual (as another run's does that shares the directory) is no failure.
/// Shows nothing; returns why pq-35.doc was not written, empty when it was; no failure stops the
/// run. The files are made through `operations`.
std::string writeManualFile(const std::filesystem::path& directory, std::int32_t& descrambleCounter,
                            FileOperations& operations = systemFileOperations());

}  // namespace pq35
