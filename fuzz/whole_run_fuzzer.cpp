/*
 * Passes each libFuzzer input to a whole program run.
 */
#include "fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pq35::fuzzing::runWholeRun(data, size);
  return 0;
}
