// The program's own file names, given as code page 437 bytes, as the system spells them.
#pragma once

#include <filesystem>
#include <string_view>

namespace pq35 {

/// The file name for a name of code page 437 bytes. On Linux the bytes are the name as they are;
/// on Windows, whose names are Unicode, each byte is the Unicode character that code page 437
/// shows for it (byte 255 is U+00A0, a no-break space).
std::filesystem::path fileNameFromCp437(std::string_view bytes);

}  // namespace pq35
