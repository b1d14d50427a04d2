/*
 * Supplies the parameterised signal tests with the signals to send, the test names and exit
 * statuses that go with them, and the keys and earlier report a run starts from. Both signal
 * suites draw on the one table, so an entry added there is tested by each.
 */
#include "reliability/signal_cases.h"

#include <signal.h>

namespace pq35::testing {

namespace fs = std::filesystem;

const std::vector<FatalSignal>& fatalSignals() {
  // Built at the first call, since glibc makes SIGRTMIN and SIGRTMAX run-time values.
  static const std::vector<FatalSignal> signals = {
      {"SIGHUP", SIGHUP},       {"SIGINT", SIGINT},       {"SIGQUIT", SIGQUIT},
      {"SIGILL", SIGILL},       {"SIGTRAP", SIGTRAP},     {"SIGABRT", SIGABRT},
      {"SIGBUS", SIGBUS},       {"SIGFPE", SIGFPE},       {"SIGUSR1", SIGUSR1},
      {"SIGSEGV", SIGSEGV},     {"SIGUSR2", SIGUSR2},     {"SIGALRM", SIGALRM},
      {"SIGTERM", SIGTERM},     {"SIGSTKFLT", SIGSTKFLT}, {"SIGXCPU", SIGXCPU},
      {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},     {"SIGIO", SIGIO},
      {"SIGPWR", SIGPWR},       {"SIGSYS", SIGSYS},       {"SIGRTMIN", SIGRTMIN},
      {"SIGRTMAX", SIGRTMAX},
  };
  return signals;
}

void PrintTo(const FatalSignal& signal, std::ostream* out) { *out << signal.name; }

std::string fatalSignalName(const ::testing::TestParamInfo<FatalSignal>& info) {
  return info.param.name;
}

int statusAfter(const FatalSignal& signal) {
  // SIGTERM, number 15, gives 143.
  return signal.number == SIGINT ? 130 : 128 + signal.number;
}

bool sanitizerTakesOver(const FatalSignal& signal) {
#if defined(__SANITIZE_ADDRESS__)
  return signal.number == SIGSEGV || signal.number == SIGBUS || signal.number == SIGFPE;
#else
  (void)signal;
  return false;
#endif
}

std::string longPlan(const std::string& lineEnd) {
  std::string keys = "x2147483.5" + lineEnd;
  // Seven pieces fill the list, so the plan starts without a closing "0 0".
  for (const char* piece : {"7423.26 99999", "7419.36 99999", "7391.68 10", "7434.96 976",
                            "7440.81 18", "7444.71 765", "7476.07 99999"}) {
    keys += piece + lineEnd;
  }
  return keys;
}

// The extern declaration in the header gives this const external linkage.
const std::string EarlierReport = "the report of an earlier run\r\n";

}  // namespace pq35::testing
