// The report file: the problem stated in words and the plan table without colours, written
// as a DOS text file while the plan is built.
#pragma once

#include <filesystem>

#include "files/report_file_status.h"
#include "files/text_file.h"
#include "job/cut_job.h"
#include "planner/plan.h"

namespace pq35 {

/// The name of the report file in the working directory.
inline constexpr const char* ReportFileName = "pq35";

/// Starts a new report file that replaces `path` when it is closed whole (written beside it
/// under a temporary name, each line as it is written), and writes its PROBLEM banner. Until
/// then, and when anything fails, an earlier report stays as it was. When the file cannot be
/// created the result is not open; the writers then do nothing and the close says why. The file
/// is made through `operations`.
TextFile openReportFile(const std::filesystem::path& path,
                        FileOperations& operations = systemFileOperations());
/// The problem statement, the SOLUTION banner and the header of the plan table.
void writeReportHeader(TextFile& file, const CutJob& job);
/// One statement line of slot 1 to 7 with its length in hundredths (nothing for an Empty
/// display); only slot 1 carries the leading words.
void statementLine(TextFile& file, int slot, std::int32_t count, std::int32_t hundredths,
                   DisplayMode display);
/// One row of the plan table.
void writePlanLine(TextFile& file, const CutJob& job, const PlanLine& line);
/// The rule, the totals row, the bars line, the waste line and two empty lines.
void writePlanTotals(TextFile& file, const CutJob& job, const PlanTotals& totals);
/// Closes the file and puts it in the place of the earlier report; tells whether it was created,
/// every byte reached it and it is now the report, and if not why.
ReportFileStatus closeReportFile(TextFile& file);

}  // namespace pq35
