// The manual file: every run writes the user manual into pq-35.doc in its directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace pq35 {

/// The temporary file the manual is written to first: six bytes, no extension.
inline constexpr std::string_view ManualTempName{"\xff`~^'\xff", 6};
inline constexpr const char* ManualFileName = "pq-35.doc";

/// Sets the descrambler's counter afresh and writes the manual to pq-35.doc in `directory`, by
/// way of the temporary file: the manual is written to it and read back through the descriptor
/// that made it, then written beside pq-35.doc under a temporary name and renamed over it once
/// whole. Both temporary files are gone afterwards. An earlier pq-35.doc (a read-only one too)
/// is replaced only by a whole manual: when anything fails it stays as it was. Shows nothing;
/// no failure stops the run.
void writeManualFile(const std::filesystem::path& directory, std::int32_t& descrambleCounter);

}  // namespace pq35
