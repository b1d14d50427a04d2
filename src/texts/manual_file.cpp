#include "texts/manual_file.h"

namespace pq35 {

// Placeholder until the stored texts land.
void writeManualFile(RunState&) {}

}  // namespace pq35
