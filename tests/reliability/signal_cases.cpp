#include "reliability/signal_cases.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace pq35::testing {

namespace fs = std::filesystem;

const std::vector<FatalSignal>& fatalSignals() {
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
  std::string keys = "x1999995.5" + lineEnd;
  for (const char* piece : {"6881.31 54645", "6907.36 99999", "6942.72 99999", "6861.76 2647",
                            "6669.17 99999", "6727.79 99999", "6927.05 3"}) {
    keys += piece + lineEnd;
  }
  return keys;
}

const std::string EarlierReport = "the report of an earlier run\r\n";

char processState(pid_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::size_t nameEnd = line.rfind(')');
  return nameEnd != std::string::npos && line.size() > nameEnd + 2 ? line[nameEnd + 2] : 0;
}

bool reportIsUnderWay(const fs::path& directory) {
  for (const std::string& name : namesIn(directory)) {
    if (name.rfind("pq35.tmp-", 0) == 0) {
      return true;
    }
  }
  return false;
}

bool stopWhilePlanning(pid_t process, const fs::path& directory) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polled often: a plan takes well under a second in a release build.
  while (!reportIsUnderWay(directory)) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  ::kill(process, SIGSTOP);
  while (processState(process) != 'T' && processState(process) != 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return processState(process) == 'T' && reportIsUnderWay(directory);
}

void resumeProcess(pid_t process) { ::kill(process, SIGCONT); }

std::vector<std::string> namesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace pq35::testing
