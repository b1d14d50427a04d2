#include "slowest_job_search.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "job/job_preparation.h"
#include "planner/plan.h"
#include "support/prepared_job.h"

namespace pq35::bench {

namespace {

using Clock = std::chrono::steady_clock;

// The largest standard length that entry takes, in hundredths.
constexpr std::int64_t LargestBar = LargestHundredths;

// A job as typed, in hundredths.
struct TypedJob {
  std::int64_t standard = 0;
  // Parallel to `counts`: counts[k] belongs to lengths[k], so both must grow together.
  std::vector<std::int64_t> lengths;
  std::vector<std::int32_t> counts;
};

struct Timing {
  double slowestLine = 0;
  double plan = 0;
  std::size_t lines = 0;
};

// Both ends can be drawn; `lowest` must not exceed `highest`.
std::int64_t pick(std::mt19937_64& random, std::int64_t lowest, std::int64_t highest) {
  return std::uniform_int_distribution<std::int64_t>(lowest, highest)(random);
}

// Spread evenly over the orders of magnitude from `lowest` to `highest`.
std::int64_t pickScaled(std::mt19937_64& random, std::int64_t lowest, std::int64_t highest) {
  // The logarithm is drawn evenly, so `lowest` must be at least 1. The + 1 leaves room for
  // `highest` after truncation: for 1 to 2 the range ends at log 3, and results from 2 up to 3
  // become 2.
  double exponent = std::uniform_real_distribution<double>(
      std::log(static_cast<double>(lowest)), std::log(static_cast<double>(highest) + 1))(random);
  // Rounding in exp() can land just outside the range, such as a little under `lowest`, which
  // would truncate to one less.
  return std::clamp(static_cast<std::int64_t>(std::exp(exponent)), lowest, highest);
}

// Six draws in ten give the largest count.
std::int32_t randomCount(std::mt19937_64& random) {
  return (pick(random, 0, 9) < 6) ? MaxPieceCount
                                  : static_cast<std::int32_t>(pickScaled(random, 1, MaxPieceCount));
}

// The result may fall outside 1 to the bar's length, for instance when a spread is subtracted from
// a small base; randomJob() clamps it.
std::int64_t randomLength(std::mt19937_64& random, const TypedJob& job, int shape,
                          std::int64_t base, std::int64_t spread, std::int64_t divisor, int k) {
  switch (shape) {
  case 0:  // close lengths
    return base - pick(random, 0, spread);
  case 1:  // multiples of a divisor, the last one odd
    // Integer division rounds down to a multiple: 993 with divisor 60 gives 960, and 961 for the
    // seventh length. Jobs with fewer types get no such extra 1.
    return (base - pick(random, 0, spread)) / divisor * divisor + ((k == 6) ? 1 : 0);
  case 2:  // a piece just over half the bar, then short close ones
    // Two of these pieces never fit in one bar: for a bar of 101 the shortest is 51.
    return (k == 0) ? job.standard / 2 + pick(random, 1, 1 + job.standard / 1000)
                    : base - pick(random, 0, spread);
  case 3:  // near divisors of the bar
    return job.standard / pick(random, 1, 40) + pick(random, -spread, spread);
  default:
    return pickScaled(random, 1, job.standard);
  }
}

TypedJob randomJob(std::mt19937_64& random) {
  TypedJob job;
  switch (pick(random, 0, 3)) {
  case 0:
    job.standard = LargestBar;
    break;
  case 1:
    job.standard = 200000000;
    break;
  default:
    job.standard = pickScaled(random, 100, LargestBar);
  }
  // Draws how many pieces of the base length fit in a bar, then derives the length: 1000 per bar
  // of 200000000 gives a base of 200000 and a spread of at most 66666. These are drawn once per
  // job, so that its lengths are related.
  std::int64_t perBar = pickScaled(random, 1, std::min<std::int64_t>(job.standard, 250000));
  std::int64_t base = std::max<std::int64_t>(1, job.standard / perBar);
  std::int64_t spread = pickScaled(random, 1, std::max<std::int64_t>(1, base / 3));
  std::int64_t divisor = pick(random, 2, 60);
  int shape = static_cast<int>(pick(random, 0, 4));
  int types = (pick(random, 0, 9) < 6) ? MaxPieceTypes : static_cast<int>(pick(random, 1, 7));
  // The counts: as people type them (mostly 99999); every one binding, a bar holding more of
  // each length than the job has; or a few bars' worth of each, for plans of several lines.
  int counts = static_cast<int>(pick(random, 0, 2));
  for (int k = 0; k < types; ++k) {
    std::int64_t length = randomLength(random, job, shape, base, spread, divisor, k);
    // Clamped before the next line divides by it, since a length of 0 would be a division by zero.
    job.lengths.push_back(std::clamp<std::int64_t>(length, 1, job.standard));
    std::int64_t perBar = job.standard / job.lengths.back();
    std::int64_t count = MaxPieceCount;
    if (counts == 0) {
      count = randomCount(random);
    } else if (counts == 1) {
      // With equal lengths the counts average about one bar in total: 700 per bar and seven types
      // give 1 to 200 each. For 3 per bar the quotient is 0, hence the lower limit of 1.
      count = pick(random, 1, std::max<std::int64_t>(1, perBar * 2 / types));
    } else {
      count = pick(random, 1, std::max<std::int64_t>(1, perBar * 4));
    }
    // Capped while still 64 bits wide: a length of 1 on a bar of 200000000 can draw a count of up
    // to 800000000.
    job.counts.push_back(static_cast<std::int32_t>(std::min<std::int64_t>(count, MaxPieceCount)));
  }
  return job;
}

// Every count binds and the best waste is 0 or 1 hundredth: seven lengths of about 5,000 to
// 8,000 units, 10 to 190 pieces each (a bar holds more of each than that), on a bar of about
// two million units that a pattern of them fills exactly or to a hundredth.
constexpr std::int64_t BindingShortest = 500000;
constexpr std::int64_t BindingLongest = 800000;
constexpr std::int32_t BindingFewest = 10;
constexpr std::int32_t BindingMost = 190;

// The bar: a pattern's sum, near `near` hundredths, plus 0 or 1. The pattern takes random kinds
// one piece at a time while they fit.
std::int64_t filledBar(std::mt19937_64& random, const TypedJob& job, std::int64_t near) {
  std::vector<std::int32_t> left = job.counts;
  std::int64_t sum = 0;
  for (int misses = 0; misses < 64;) {
    std::size_t k = static_cast<std::size_t>(pick(random, 0, std::ssize(job.lengths) - 1));
    if (left[k] > 0 && sum + job.lengths[k] <= near) {
      sum += job.lengths[k];
      --left[k];
      misses = 0;
    } else {
      ++misses;
    }
  }
  return std::clamp<std::int64_t>(sum + pick(random, 0, 1), 1, LargestBar);
}

TypedJob bindingJob(std::mt19937_64& random) {
  TypedJob job;
  std::int64_t shortest = pick(random, BindingShortest, BindingLongest - 10000);
  std::int64_t spread = pickScaled(random, 100, BindingLongest - shortest);
  for (int k = 0; k < MaxPieceTypes; ++k) {
    job.lengths.push_back(shortest + pick(random, 0, spread));
    job.counts.push_back(static_cast<std::int32_t>(pick(random, BindingFewest, BindingMost)));
  }
  job.standard = filledBar(random, job, pick(random, 190000000, LargestBar));
  return job;
}

// Mostly any number up to what a bar holds, now and then a few.
std::int32_t denseCount(std::mt19937_64& random, std::int64_t perBar) {
  std::int64_t count =
      (pick(random, 0, 3) > 0) ? pick(random, 1, perBar) : pickScaled(random, 1, perBar);
  return static_cast<std::int32_t>(std::min<std::int64_t>(count, MaxPieceCount));
}

// Dense short lengths: seven close lengths of 300 to 1,000 units on a bar of 1.5 to 2.1 million,
// counts from 1 to what a bar holds (thousands).
TypedJob denseJob(std::mt19937_64& random) {
  TypedJob job;
  job.standard = (pick(random, 0, 1) == 0) ? LargestBar : pick(random, 150000000, LargestBar);
  std::int64_t base = pick(random, 30000, 100000);
  std::int64_t spread = pickScaled(random, 100, base / 10);
  for (int k = 0; k < MaxPieceTypes; ++k) {
    job.lengths.push_back(base - pick(random, 0, spread));
    job.counts.push_back(denseCount(random, job.standard / job.lengths.back()));
  }
  return job;
}

TypedJob familyJob(std::mt19937_64& random, SearchFamily family) {
  switch (family) {
  case SearchFamily::EveryCountBinds:
    return bindingJob(random);
  case SearchFamily::DenseShort:
    return denseJob(random);
  case SearchFamily::Any:
    break;
  }
  return randomJob(random);
}

// A small change to one number of the job, within its family: a family's counts stay in its
// range, and a binding job's bar is filled again, now and then, by a pattern of its lengths.
TypedJob mutated(const TypedJob& job, std::mt19937_64& random, SearchFamily family) {
  TypedJob changed = job;
  std::size_t k =
      static_cast<std::size_t>(pick(random, 0, static_cast<int>(job.lengths.size()) - 1));
  switch (pick(random, 0, 3)) {
  case 0:
    if (family == SearchFamily::EveryCountBinds) {
      changed.counts[k] = static_cast<std::int32_t>(pick(random, BindingFewest, BindingMost));
    } else if (family == SearchFamily::DenseShort) {
      changed.counts[k] = denseCount(random, job.standard / job.lengths[k]);
    } else {
      changed.counts[k] = randomCount(random);
    }
    break;
  case 1:
    changed.standard = std::clamp<std::int64_t>(
        job.standard + pick(random, -1000, 1000) * pickScaled(random, 1, 1000), 1, LargestBar);
    break;
  default: {
    std::int64_t step = pickScaled(random, 1, std::max<std::int64_t>(1, job.lengths[k] / 100));
    changed.lengths[k] = job.lengths[k] + (pick(random, 0, 1) ? step : -step);
  }
  }
  for (std::int64_t& length : changed.lengths) {
    length = std::clamp<std::int64_t>(length, 1, changed.standard);
  }
  if (family == SearchFamily::EveryCountBinds && pick(random, 0, 1) == 0) {
    changed.standard = filledBar(random, changed, changed.standard);
  }
  return changed;
}

CutJob prepared(const TypedJob& typed) {
  CutJob job = testing::typedJob(Decimal::fromHundredths(typed.standard), {});
  for (std::size_t k = 0; k < typed.lengths.size(); ++k) {
    job.entries[k] = PieceEntry{Decimal::fromHundredths(typed.lengths[k]), typed.counts[k]};
  }
  // Called after the entries are filled in, as it prepares the job that is returned.
  prepareJob(job);
  return job;
}

// Hundredths as the units they stand for, with two decimals.
std::string units(std::int64_t hundredths) {
  // The padding matters: 5 must become 0.05, not 0.5.
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(hundredths / 100),
                static_cast<long long>(hundredths % 100));
  return text;
}

std::string describe(const TypedJob& job) {
  std::string description = units(job.standard);
  for (std::size_t k = 0; k < job.lengths.size(); ++k) {
    description += " | " + units(job.lengths[k]) + " x " + std::to_string(job.counts[k]);
  }
  return description;
}

// Plans the job, timing each line; `onLine`, where given, hears of each line and its seconds
// (its own time not counted).
Timing timePlan(const TypedJob& typed,
                const std::function<void(const PlanLine&, double)>& onLine = nullptr) {
  // Prepared before the clock starts, so the timings cover planning alone.
  CutJob job = prepared(typed);
  Timing timing;
  Clock::time_point start = Clock::now();
  Clock::time_point lineStart = start;
  buildPlan(job, [&](const CutJob&, const PlanLine& line) {
    double took = std::chrono::duration<double>(Clock::now() - lineStart).count();
    timing.slowestLine = std::max(timing.slowestLine, took);
    ++timing.lines;
    if (onLine) {
      onLine(line, took);
    }
    // Restarted after `onLine`, so that its printing is not charged to the next line.
    lineStart = Clock::now();
  });
  // Spans the whole call, so time spent in `onLine` is part of this figure.
  timing.plan = std::chrono::duration<double>(Clock::now() - start).count();
  return timing;
}

double peakMiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in KiB, as the highest value the process has reached; it never falls
  // again.
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Runs `work` in a process of its own, so that the peak memory it reports is its own.
void inOwnProcess(const std::function<void()>& work) {
  // Text still buffered at the fork would be copied into the child and printed twice.
  std::fflush(stdout);
  pid_t child = ::fork();
  if (child == 0) {
    work();
    // _exit() does not flush stdio, so the child's output would be lost without this.
    std::fflush(stdout);
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
}

// The job's plan once more, alone.
void measureAlone(const TypedJob& job) {
  inOwnProcess([&] {
    Timing timing = timePlan(job);
    std::printf("alone: %zu lines, plan %.6f s, slowest line %.6f s, peak %.1f MiB\n", timing.lines,
                timing.plan, timing.slowestLine, peakMiB());
  });
}

// A job as describe() writes it: "bar | length x count | ...".
TypedJob parsed(const std::string& text) {
  TypedJob job;
  std::size_t at = 0;
  // Rounded, not truncated: 0.29 * 100 is slightly under 29 in a double. `at` receives the number
  // of characters read, where the search for the first bar sign begins.
  job.standard = std::min<std::int64_t>(std::llround(std::stod(text, &at) * 100), LargestBar);
  while ((at = text.find('|', at)) != std::string::npos) {
    std::size_t used = 0;
    job.lengths.push_back(std::min<std::int64_t>(
        std::llround(std::stod(text.substr(at + 1), &used) * 100), LargestBar));
    // `used` counts from the character after the bar sign, hence at + 1 + used. The next round
    // searches on from this x.
    at = text.find('x', at + 1 + used);
    job.counts.push_back(static_cast<std::int32_t>(std::stol(text.substr(at + 1))));
  }
  return job;
}

}  // namespace

void timeDescribedJob(const std::string& description) {
  TypedJob typed = parsed(description);
  // Printed from the parsed values, so it shows the job as rounded and capped.
  std::printf("job: %s\n", describe(typed).c_str());
  inOwnProcess([&] {
    Timing timing = timePlan(typed, [](const PlanLine& line, double took) {
      std::printf("  %10.6f s  x%-6d waste %9d  pattern", took, line.repeat, line.barWaste);
      for (std::int32_t count : line.pattern.counts) {
        std::printf(" %d", count);
      }
      std::printf("\n");
    });
    std::printf("plan %.6f s, peak %.1f MiB\n", timing.plan, peakMiB());
  });
}

CutJob describedJob(const std::string& description) { return prepared(parsed(description)); }

void searchSlowestJob(double seconds, unsigned long seed, SearchFamily family,
                      const std::string& from) {
  std::mt19937_64 random(seed);
  Clock::time_point start = Clock::now();
  TypedJob slowest = from.empty() ? familyJob(random, family) : parsed(from);
  Timing worst = timePlan(slowest);
  if (Timing again = timePlan(slowest); again.slowestLine < worst.slowestLine) {
    worst = again;  // the first plan of a process pays for touching its memory first
  }
  long tried = 1;
  while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
    TypedJob job =
        (pick(random, 0, 1) == 0) ? mutated(slowest, random, family) : familyJob(random, family);
    Timing timing = timePlan(job);
    ++tried;
    if (timing.slowestLine > worst.slowestLine) {
      // Timed once more: a line that another process slowed once would otherwise lead the
      // climb astray. The faster of the two counts.
      Timing again = timePlan(job);
      if (again.slowestLine < timing.slowestLine) {
        timing = again;
      }
    }
    if (timing.slowestLine > worst.slowestLine) {
      slowest = job;
      worst = timing;
      std::printf("%8.1f s  %ld jobs  slowest line %.6f s (%zu lines, %.6f s): %s\n",
                  std::chrono::duration<double>(Clock::now() - start).count(), tried,
                  worst.slowestLine, worst.lines, worst.plan, describe(slowest).c_str());
      std::fflush(stdout);
    }
  }
  std::printf("searched %ld jobs in %.0f s (seed %lu); peak memory of the search %.1f MiB\n", tried,
              seconds, seed, peakMiB());
  std::printf("slowest: %s\n", describe(slowest).c_str());
  measureAlone(slowest);
}

}  // namespace pq35::bench
