// What the stages of one run share: the console, the job record, the working directory, the
// descrambler's counter, and whether the report file was written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "console/console.h"
#include "files/report_file_status.h"
#include "job/cut_job.h"

namespace pq35 {

struct RunState {
  explicit RunState(Console& runConsole, std::filesystem::path runDirectory = ".")
      : console(runConsole), directory(std::move(runDirectory)) {}

  Console& console;
  std::filesystem::path directory;  ///< where the report and the manual are written
  CutJob job{};
  std::int32_t descrambleCounter = 0;
  ReportFileStatus reportFile;
};

}  // namespace pq35
