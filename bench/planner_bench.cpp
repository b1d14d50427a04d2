// Times the planner on a corpus of jobs: the worked examples, random jobs, the hard family of
// seven close lengths and jobs at the top of the accepted range. For each job it prints the plan
// lines, the time per line and for the whole plan, the peak memory, and, while a shared time
// budget lasts, the time of the literal countdown for the same plan and the ratio of the two.
// Each job runs in its own child process, so that its peak memory is its own.
//
//   pq35_planner_bench [literal budget in seconds, default 90]
//   pq35_planner_bench search SECONDS [SEED] [FAMILY]   (the search of slowest_job_search.h;
//                                          FAMILY: any, the default, binding or dense)
//   pq35_planner_bench job "BAR | LENGTH x COUNT | ..."   (one job, as the search prints it)
//   pq35_planner_bench lines [SECONDS] [NAME]   (every job in one process, or those whose name
//                                          holds NAME: the time per plan line, each plan
//                                          repeated for SECONDS, default 0.05)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "job/job_preparation.h"
#include "planner/plan.h"
#include "slowest_job_search.h"
#include "support/literal_countdown.h"
#include "support/prepared_job.h"

namespace {

using pq35::CutJob;
using pq35::PieceEntry;
using pq35::PlanLine;
using pq35::PlanTotals;
using pq35::bench::describedJob;
using pq35::testing::preparedJob;
using Clock = std::chrono::steady_clock;

// No single job may take more of the literal budget than this.
constexpr double MaxLiteralPerJob = 20.0;

struct BenchJob {
  std::string name;
  CutJob job;
};

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seven lengths just below `near` units (0.01 to 0.37 below), 99999 pieces each.
CutJob justBelowJob(float standard, float near) {
  auto below = [near](float by) { return PieceEntry{near - by, pq35::MaxPieceCount}; };
  return preparedJob(standard, {below(0.01f), below(0.03f), below(0.07f), below(0.13f),
                                below(0.19f), below(0.29f), below(0.37f)});
}

std::vector<BenchJob> corpus() {
  std::vector<BenchJob> jobs = {
      {"example 10: 3x4 2x5", preparedJob(10.0f, {{3.0f, 4}, {2.0f, 5}})},
      {"example 10: 4x3 3x5", preparedJob(10.0f, {{4.0f, 3}, {3.0f, 5}})},
      {"example 10: 4x10 2x1", preparedJob(10.0f, {{4.0f, 10}, {2.0f, 1}})},
      {"example 10: 3x99999", preparedJob(10.0f, {{3.0f, 99999}})},
      {"example 10: 3.34 3.33 3.33", preparedJob(10.0f, {{3.34f, 3}, {3.33f, 3}, {3.33f, 3}})},
      {"example 10: 3x2 0.5x3", preparedJob(10.0f, {{3.0f, 2}, {0.5f, 3}})},
  };
  // Random jobs, drawn once (seed 35) and kept as text: the standard libraries' random
  // distributions differ, and a build with another one would otherwise time other jobs.
  const char* const smallJobs[] = {
      ("28.92 | 28.92 x 1 | 14.46 x 5 | 7.24 x 96803 | 4.83 x 77249 | 4.83 x 54859 "
       "| 4.82 x 28586 | 0.35 x 2"),
      "6.00 | 3.00 x 26774 | 3.00 x 20934 | 2.00 x 8 | 0.09 x 7",
      "2.49 | 1.00 x 3262 | 1.00 x 9",
      "15.00 | 8.00 x 3",
      "6.00 | 6.00 x 99999 | 0.77 x 1",
  };
  for (int i = 1; i <= 5; ++i) {
    jobs.push_back({"random small " + std::to_string(i), describedJob(smallJobs[i - 1])});
  }
  const char* const jobsIn500[] = {
      "500.00 | 142.99 x 99999 | 137.22 x 99999 | 131.95 x 99999 | 99.74 x 99999 | 71.19 x 99999 "
      "| 63.27 x 99999 | 57.24 x 99999",
      "500.00 | 197.49 x 99999 | 152.27 x 99999 | 108.67 x 99999 | 97.12 x 99999 | 62.11 x 99999 "
      "| 33.47 x 99999 | 14.12 x 99999",
      "500.00 | 175.66 x 99999 | 170.94 x 99999 | 109.91 x 99999 | 98.76 x 99999 | 62.13 x 99999 "
      "| 37.13 x 99999 | 30.15 x 99999",
      "500.00 | 120.42 x 99999 | 116.05 x 99999 | 60.40 x 99999 | 56.57 x 99999 | 40.50 x 99999 "
      "| 21.86 x 99999 | 5.44 x 99999",
  };
  for (int i = 1; i <= 4; ++i) {
    jobs.push_back({"random 7 types in 500 " + std::to_string(i), describedJob(jobsIn500[i - 1])});
  }
  const pq35::Decimal top = pq35::largestLength();  // the largest standard length taken
  jobs.push_back({"top: bar only", preparedJob(top, {{top, 99999}})});
  jobs.push_back({"top: 0.01 x99999", preparedJob(top, {{0.01f, 99999}})});
  const char* const topJobs[] = {
      "2147483.64 | 974367.50 x 99999 | 805449.50 x 99999 | 395372.30 x 99999 | 353385.40 x 99999 "
      "| 352746.47 x 99999 | 159371.20 x 99999 | 48321.74 x 99999",
      "2147483.64 | 712465.20 x 99999 | 688998.80 x 99999 | 670376.60 x 99999 | 644181.25 x 99999 "
      "| 372555.03 x 99999 | 246194.31 x 99999 | 63764.44 x 99999",
      "2147483.64 | 989107.94 x 99999 | 823083.75 x 99999 | 601343.00 x 99999 | 462901.10 x 99999 "
      "| 260567.08 x 99999 | 258750.42 x 99999 | 197094.23 x 99999",
  };
  for (int i = 1; i <= 3; ++i) {
    jobs.push_back({"top: random 7 types " + std::to_string(i), describedJob(topJobs[i - 1])});
  }
  jobs.push_back({"top: 0.01..0.07 x99999", preparedJob(top, {{0.01f, 99999},
                                                              {0.02f, 99999},
                                                              {0.03f, 99999},
                                                              {0.04f, 99999},
                                                              {0.05f, 99999},
                                                              {0.06f, 99999},
                                                              {0.07f, 99999}})});
  jobs.push_back({"top: 7 near 10000", preparedJob(top, {{10000.01f, 99999},
                                                         {9999.99f, 99999},
                                                         {9999.97f, 99999},
                                                         {9999.89f, 99999},
                                                         {9999.83f, 99999},
                                                         {9999.71f, 99999},
                                                         {9999.61f, 99999}})});
  jobs.push_back({"top: 7 near 300000", preparedJob(top, {{300000.01f, 99999},
                                                          {290000.03f, 99999},
                                                          {280000.07f, 99999},
                                                          {270000.09f, 99999},
                                                          {260000.11f, 99999},
                                                          {250000.13f, 99999},
                                                          {240000.17f, 99999}})});
  jobs.push_back({"top: 7 near 21", preparedJob(top, {{21.01f, 99999},
                                                      {20.99f, 99999},
                                                      {20.97f, 99999},
                                                      {20.89f, 99999},
                                                      {20.83f, 99999},
                                                      {20.71f, 99999},
                                                      {20.61f, 99999}})});
  jobs.push_back({"top: 7 near 1000", preparedJob(top, {{1000.01f, 99999},
                                                        {999.99f, 99999},
                                                        {999.97f, 99999},
                                                        {999.89f, 99999},
                                                        {999.83f, 99999},
                                                        {999.71f, 99999},
                                                        {999.61f, 99999}})});
  jobs.push_back({"top: 7 near 100", preparedJob(top, {{100.01f, 99999},
                                                       {99.99f, 99999},
                                                       {99.97f, 99999},
                                                       {99.89f, 99999},
                                                       {99.83f, 99999},
                                                       {99.71f, 99999},
                                                       {99.61f, 99999}})});
  jobs.push_back({"top: 7 near 30", preparedJob(top, {{30.01f, 99999},
                                                      {29.99f, 99999},
                                                      {29.97f, 99999},
                                                      {29.89f, 99999},
                                                      {29.83f, 99999},
                                                      {29.71f, 99999},
                                                      {29.61f, 99999}})});
  // Every count binds: a bar holds more of each length than the job has.
  jobs.push_back({"binding: bar 1999573.1", preparedJob(1999573.1f, {{153812.31f, 13},
                                                                     {86956.92f, 22},
                                                                     {80006.30f, 24},
                                                                     {71425.56f, 27},
                                                                     {64501.51f, 31},
                                                                     {62530.52f, 31},
                                                                     {51251.16f, 39}})});
  jobs.push_back({"binding: bar 2146626.5", preparedJob(2146626.5f, {{18213.81f, 30},
                                                                     {18608.21f, 27},
                                                                     {19939.94f, 33},
                                                                     {15443.11f, 27},
                                                                     {19040.37f, 29},
                                                                     {18408.01f, 27},
                                                                     {19136.96f, 25}})});
  // Seven lengths just below N units, 99999 pieces each, on the two largest bars people type.
  for (float standard : {2000000.0f, 2147483.5f}) {
    for (int near : {21, 99, 700, 1000, 9000, 10000}) {
      jobs.push_back({"bar " + std::string(standard < 2100000.0f ? "2000000" : "2147483.5") +
                          ": 7 below " + std::to_string(near),
                      justBelowJob(standard, static_cast<float>(near))});
    }
  }
  return jobs;
}

struct FastRun {
  std::vector<PlanLine> lines;
  PlanTotals totals;
  double seconds = 0;
  double slowestLine = 0;
};

FastRun runFast(const CutJob& prepared) {
  FastRun run;
  CutJob job = prepared;
  Clock::time_point start = Clock::now();
  Clock::time_point lineStart = start;
  run.totals = pq35::buildPlan(job, [&](const CutJob&, const PlanLine& line) {
    run.lines.push_back(line);
    double took = secondsSince(lineStart);
    run.slowestLine = std::max(run.slowestLine, took);
    lineStart = Clock::now();
  });
  run.seconds = secondsSince(start);
  return run;
}

// Runs the literal plan in a grandchild that is stopped after `budget` seconds. Returns its
// time, or a negative value when it did not finish; `same` tells whether its plan matched.
double runLiteral(const CutJob& prepared, const FastRun& fast, double budget, bool& same) {
  int pipeEnds[2];
  if (budget < 0.5 || ::pipe(pipeEnds) != 0) {
    return -1;
  }
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    ::alarm(static_cast<unsigned>(budget) + 1);
    CutJob job = prepared;
    Clock::time_point start = Clock::now();
    pq35::testing::LiteralPlan plan = pq35::testing::literalPlan(job);
    double result[2] = {secondsSince(start),
                        (plan.lines == fast.lines && plan.totals == fast.totals) ? 1.0 : 0.0};
    ssize_t written = ::write(pipeEnds[1], result, sizeof result);
    ::_exit(written == sizeof result ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  double result[2] = {-1, 0};
  ssize_t got = ::read(pipeEnds[0], result, sizeof result);
  ::close(pipeEnds[0]);
  ::waitpid(child, nullptr, 0);
  if (got != sizeof result) {
    return -1;
  }
  same = result[1] != 0;
  return result[0];
}

// One job in its own process; prints its row and returns the literal time it used.
double benchJob(const BenchJob& bench, double literalBudget) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    return 0;
  }
  std::fflush(stdout);
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    FastRun fast = runFast(bench.job);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    bool same = false;
    double literal = runLiteral(bench.job, fast, literalBudget, same);
    std::string ratio = "-", literalText = "over budget";
    if (literal >= 0) {
      char text[64];
      std::snprintf(text, sizeof text, "%.3f s%s", literal, same ? "" : " DIFFERENT");
      literalText = text;
      std::snprintf(text, sizeof text, "%.0fx", literal / std::max(fast.seconds, 1e-9));
      ratio = text;
    }
    std::printf("%-28s %6zu %11.6f %11.6f %11.6f %8.1f  %-16s %s\n", bench.name.c_str(),
                fast.lines.size(), fast.seconds,
                fast.seconds / std::max<std::size_t>(1, fast.lines.size()), fast.slowestLine,
                static_cast<double>(usage.ru_maxrss) / 1024.0, literalText.c_str(), ratio.c_str());
    std::fflush(stdout);
    double used = (literal >= 0) ? literal : literalBudget;  // stopped: used all it had
    ssize_t written = ::write(pipeEnds[1], &used, sizeof used);
    ::_exit(written == sizeof used ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  double used = literalBudget;  // a child that says nothing used up what it was given
  if (::read(pipeEnds[0], &used, sizeof used) != sizeof used) {
    used = literalBudget;
  }
  ::close(pipeEnds[0]);
  ::waitpid(child, nullptr, 0);
  return used;
}

// Every job in this one process, without the literal plan: the time per plan line as the
// program itself takes it, which a build without fork (the web build under Node.js) can measure
// too. A job's plan is made again and again for at least `seconds`, timed as a whole, so that
// neither the clock's resolution nor the cost of reading it counts; the fastest of three such
// rounds is kept.
void timePlanLines(double seconds, const std::string& only) {
  std::printf("%-28s %6s %8s %12s\n", "job", "lines", "plans", "per line us");
  double sumOfPerLine = 0;
  for (const BenchJob& bench : corpus()) {
    if (bench.name.find(only) == std::string::npos) {
      continue;
    }
    double fastest = 0;
    std::size_t lines = 0;
    long plans = 0;
    for (int round = 0; round < 3; ++round) {
      const Clock::time_point start = Clock::now();
      long made = 0;
      std::size_t count = 0;
      do {
        CutJob job = bench.job;
        count = 0;
        pq35::buildPlan(job, [&count](const CutJob&, const PlanLine&) { ++count; });
        ++made;
      } while (secondsSince(start) < seconds);
      const double perPlan = secondsSince(start) / static_cast<double>(made);
      if (round == 0 || perPlan < fastest) {
        fastest = perPlan;
        plans = made;
      }
      lines = count;
    }
    const double perLine = fastest / static_cast<double>(std::max<std::size_t>(1, lines));
    sumOfPerLine += perLine;
    std::printf("%-28s %6zu %8ld %12.3f\n", bench.name.c_str(), lines, plans, perLine * 1e6);
    std::fflush(stdout);
  }
  std::printf("%-28s %6s %8s %12.3f\n", "all jobs (sum)", "", "", sumOfPerLine * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "lines") {
    timePlanLines(argc > 2 ? std::max(0.001, std::atof(argv[2])) : 0.05, argc > 3 ? argv[3] : "");
    return 0;
  }
  if (argc > 2 && std::string(argv[1]) == "search") {
    unsigned long seed = (argc > 3) ? std::strtoul(argv[3], nullptr, 10) : 35;
    std::string family = (argc > 4) ? argv[4] : "any";
    using pq35::bench::SearchFamily;
    if (family != "any" && family != "binding" && family != "dense") {
      std::fprintf(stderr, "unknown family %s: any, binding or dense\n", family.c_str());
      return 2;
    }
    pq35::bench::searchSlowestJob(std::atof(argv[2]), seed,
                                  family == "binding" ? SearchFamily::EveryCountBinds
                                  : family == "dense" ? SearchFamily::DenseShort
                                                      : SearchFamily::Any);
    return 0;
  }
  if (argc > 2 && std::string(argv[1]) == "job") {
    pq35::bench::timeDescribedJob(argv[2]);
    return 0;
  }
  double budget = (argc > 1) ? std::atof(argv[1]) : 90.0;
  std::printf("%-28s %6s %11s %11s %11s %8s  %-16s %s\n", "job", "lines", "plan s", "per line s",
              "slowest s", "peak MiB", "literal", "literal/fast");
  for (const BenchJob& bench : corpus()) {
    budget -= benchJob(bench, std::min(budget, MaxLiteralPerJob));
  }
  return 0;
}
