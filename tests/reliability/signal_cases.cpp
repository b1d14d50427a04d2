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
  std::string keys = "x2147483.5" + lineEnd;
  for (const char* piece : {"7423.26 99999", "7419.36 99999", "7391.68 10", "7434.96 976",
                            "7440.81 18", "7444.71 765", "7476.07 99999"}) {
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

bool stopProcess(pid_t process) {
  ::kill(process, SIGSTOP);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    const char state = processState(process);
    if (state == 'T') {
      return true;
    }
    if (state != 'R' && state != 'S' && state != 'D') {
      return false;  // it has ended
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return false;
}

bool stopWhilePlanning(pid_t process, const fs::path& directory) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polled often: a plan may take well under a second.
  while (!reportIsUnderWay(directory)) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return stopProcess(process) && reportIsUnderWay(directory);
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
