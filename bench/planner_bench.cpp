// Times the planner on a corpus of jobs: the worked examples, random jobs, the hard family of
// seven close lengths and jobs at the top of the accepted range. For each job it prints the plan
// lines, the time per line and for the whole plan, the peak memory, and, while a shared time
// budget lasts, the time of the literal countdown for the same plan and the ratio of the two.
// Each job runs in its own child process, so that its peak memory is its own.
//
//   pq35_planner_bench [literal budget in seconds, default 90]
//   pq35_planner_bench search SECONDS [SEED] [FAMILY] [JOB]   (the search of
//                                          slowest_job_search.h; FAMILY: any, the default,
//                                          binding or dense; climbing from JOB where given)
//   pq35_planner_bench job "BAR | LENGTH x COUNT | ..."   (one job, as the search prints it)
//   pq35_planner_bench lines [SECONDS] [NAME]   (every job in one process, or those whose name
//                                          holds NAME: the time per plan line, each plan
//                                          repeated for SECONDS, default 0.05)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "job/job_preparation.h"
#include "planner/plan.h"
#include "planner/search_problem.h"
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

// The jobs of a family as the search prints them, each named after the family, its place and
// its bar.
template <std::size_t N>
void addFamily(std::vector<BenchJob>& jobs, const std::string& family,
               const char* const (&described)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    std::string text = described[i];
    jobs.push_back(
        {family + " " + std::to_string(i + 1) + ": bar " + text.substr(0, text.find(' ')),
         describedJob(text)});
  }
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
  // Close lengths on a bar of two million units, all but one count 99999: the general search's
  // kind of slowest job (seed 36), where WebAssembly once took thirteen times the native time.
  jobs.push_back({"bar 2000000: 7 near 18700",
                  describedJob("2000000.00 | 18796.37 x 99999 | 18751.88 x 99999 | 18688.69 x "
                               "99999 | 18868.71 x 99132 | 18563.95 x 99999 | 18780.28 x 99999 | "
                               "18834.13 x 99999")});
  // Every count binds and a pattern fills the bar to a hundredth at most, on bars of about two
  // million units: the first, then the slowest that each search of the family found
  // (`search 60 SEED binding`, seeds 51 to 56).
  const char* const bindingJobs[] = {
      ("2063907.60 | 5914.91 x 128 | 7224.93 x 37 | 7678.59 x 40 | 7853.45 x 97 | 7219.19 x 24 "
       "| 7537.81 x 41 | 6876.99 x 79"),
      ("2043918.29 | 7038.48 x 144 | 6832.19 x 11 | 7179.12 x 188 | 6992.90 x 121 "
       "| 6994.44 x 15 | 6900.20 x 152 | 7103.12 x 155"),
      ("2050446.71 | 7705.06 x 180 | 6662.90 x 176 | 6271.13 x 181 | 6673.19 x 33 "
       "| 6508.56 x 11 | 6757.93 x 144 | 7133.49 x 188"),
      ("1943698.78 | 6525.86 x 42 | 6010.08 x 97 | 6713.70 x 185 | 6409.82 x 174 "
       "| 5739.25 x 184 | 6216.35 x 36 | 6384.01 x 150"),
      ("1903219.39 | 6932.84 x 184 | 7041.62 x 170 | 6553.00 x 108 | 6739.41 x 188 "
       "| 6965.46 x 93 | 6763.03 x 138 | 6457.88 x 121"),
      ("2008621.37 | 7824.88 x 145 | 7670.16 x 158 | 7481.82 x 172 | 7062.21 x 172 "
       "| 7873.88 x 169 | 7481.33 x 12 | 7715.54 x 41"),
      ("2043954.69 | 7158.85 x 89 | 6655.41 x 91 | 7742.26 x 170 | 6205.63 x 166 "
       "| 6352.75 x 147 | 6380.60 x 131 | 6459.39 x 132"),
  };
  addFamily(jobs, "binding", bindingJobs);
  // Dense short close lengths with counts in the thousands: the first, then the slowest that
  // each search of the family found (`search 60 SEED dense`, seeds 51 to 56).
  const char* const denseJobs[] = {
      ("2147483.64 | 547.67 x 1 | 510.62 x 3404 | 517.06 x 1076 | 532.69 x 1773 | 514.30 x 1786 "
       "| 547.18 x 2193 | 537.82 x 193"),
      ("2147194.19 | 869.70 x 1 | 845.72 x 2076 | 882.59 x 58 | 881.66 x 2474 | 839.03 x 2520 "
       "| 862.01 x 192 | 861.78 x 1838"),
      ("2147419.01 | 655.61 x 2295 | 635.19 x 7 | 638.34 x 1 | 646.44 x 2512 | 649.16 x 2231 "
       "| 651.88 x 2266 | 632.54 x 1"),
      ("1613517.95 | 808.03 x 1491 | 773.14 x 1958 | 788.61 x 1016 | 832.02 x 40 "
       "| 795.89 x 996 | 810.17 x 2 | 806.89 x 223"),
      ("2140590.17 | 312.77 x 466 | 310.61 x 3529 | 315.63 x 4523 | 312.50 x 3984 "
       "| 316.34 x 44 | 315.68 x 4613 | 313.85 x 4369"),
      ("2145454.39 | 505.71 x 700 | 506.24 x 2628 | 506.61 x 380 | 507.22 x 1 | 503.59 x 2871 "
       "| 505.18 x 2584 | 506.55 x 3425"),
      ("2057137.35 | 831.67 x 1032 | 822.23 x 37 | 829.90 x 2435 | 825.88 x 2401 "
       "| 824.54 x 2464 | 832.62 x 377 | 839.31 x 1155"),
  };
  addFamily(jobs, "dense", denseJobs);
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
// too. A job's plan is made again and again for at least `seconds` (up to twice that), timed as a
// whole, so that neither the clock's resolution nor the cost of reading it counts; the fastest of
// three such rounds is kept.
// A fingerprint of the plan's lines (FNV-1a over each line's repeat, waste and counts), so that
// builds can be seen to make the same plans.
std::uint64_t planPrint(const CutJob& prepared) {
  CutJob job = prepared;
  std::uint64_t print = 14695981039346656037ull;
  auto mix = [&print](std::int64_t value) {
    print = (print ^ static_cast<std::uint64_t>(value)) * 1099511628211ull;
  };
  pq35::buildPlan(job, [&](const CutJob&, const PlanLine& line) {
    mix(line.repeat);
    mix(line.barWaste);
    for (std::int32_t count : line.pattern.counts) {
      mix(count);
    }
  });
  return print;
}

void timePlanLines(double seconds, const std::string& only) {
  std::printf("%-28s %6s %8s %16s %12s\n", "job", "lines", "plans", "plan print", "per line us");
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
      // The clock is read after batches of plans, each twice as large as the one before, so
      // that reading it (a call out of WebAssembly into JavaScript there) costs next to nothing.
      for (long batch = 1;; batch *= 2) {
        for (long i = 0; i < batch; ++i) {
          CutJob job = bench.job;
          count = 0;
          pq35::buildPlan(job, [&count](const CutJob&, const PlanLine&) { ++count; });
        }
        made += batch;
        if (secondsSince(start) >= seconds) {
          break;
        }
      }
      const double perPlan = secondsSince(start) / static_cast<double>(made);
      if (round == 0 || perPlan < fastest) {
        fastest = perPlan;
        plans = made;
      }
      lines = count;
    }
    const double perLine = fastest / static_cast<double>(std::max<std::size_t>(1, lines));
    sumOfPerLine += perLine;
    std::printf("%-28s %6zu %8ld %016llx %12.3f\n", bench.name.c_str(), lines, plans,
                static_cast<unsigned long long>(planPrint(bench.job)), perLine * 1e6);
    std::fflush(stdout);
  }
  std::printf("%-28s %6s %8s %16s %12.3f\n", "all jobs (sum)", "", "", "", sumOfPerLine * 1e6);
}

// For each line of the plans of the bench's jobs whose name holds `only`: the chosen method's
// time, and the lattice search's with the least budget of 4^k nodes (k >= 5) that lets it
// finish, up to `mostNodes` ("gave up" beyond), and whether its pattern is the chosen one.
void timeLatticeLines(std::int64_t mostNodes, const std::string& only) {
  using pq35::BudgetedOutcome;
  using pq35::Finished;
  using pq35::MaxPieceTypes;
  using pq35::SearchProblem;
  using pq35::SearchWorkspace;
  for (const BenchJob& bench : corpus()) {
    if (bench.name.find(only) == std::string::npos) {
      continue;
    }
    CutJob job = bench.job;
    SearchWorkspace workspace;
    std::vector<PlanLine> lines;
    pq35::buildPlan(job, [&lines](const CutJob&, const PlanLine& line) { lines.push_back(line); });
    CutJob state = bench.job;
    for (std::size_t at = 0; at < lines.size(); ++at) {
      SearchProblem problem = pq35::makeSearchProblem(state);
      Clock::time_point start = Clock::now();
      pq35::findBestPattern(state, workspace);
      double chosen = secondsSince(start);
      std::int64_t nodes = 1 << 10;
      BudgetedOutcome outcome;
      double lattice = 0;
      for (;; nodes *= 4) {
        start = Clock::now();
        outcome = pq35::searchByLattice(problem, nodes);
        lattice = secondsSince(start);
        if (pq35::finishedOutcome(outcome) || nodes >= mostNodes) {
          break;
        }
      }
      const char* verdict = "gave up";
      if (const Finished* done = pq35::finishedOutcome(outcome)) {
        verdict = (done->counts == pq35::searchByCost(problem, workspace)) ? "same" : "DIFFERENT";
      }
      std::printf("%-28s line %2zu  chosen %10.1f us  lattice %10.1f us  budget 2^%-2d %s\n",
                  bench.name.c_str(), at + 1, chosen * 1e6, lattice * 1e6,
                  static_cast<int>(std::bit_width(static_cast<std::uint64_t>(nodes))) - 1, verdict);
      for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
        state.piece(slot).count -=
            lines[at].pattern.counts[static_cast<std::size_t>(slot - 1)] * lines[at].repeat;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "lines") {
    timePlanLines(argc > 2 ? std::max(0.001, std::atof(argv[2])) : 0.05, argc > 3 ? argv[3] : "");
    return 0;
  }
  if (argc > 1 && std::string(argv[1]) == "lattice") {
    timeLatticeLines(argc > 2 ? std::atoll(argv[2]) : (1LL << 24), argc > 3 ? argv[3] : "");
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
                                                      : SearchFamily::Any,
                                  (argc > 5) ? argv[5] : "");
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
