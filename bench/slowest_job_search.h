// A randomised search for the accepted job whose slowest plan line takes longest: random jobs
// of many shapes (close lengths, common divisors with one odd length, a half-bar piece among
// short ones, near divisors of the bar, any lengths; counts of 99999 and as typed, counts that
// all bind, a few bars' worth for plans of several lines), and small changes to the slowest so
// far. Two narrower families may be searched instead: jobs whose every count binds on bars of
// about two million units, filled by a pattern to a hundredth at most, and dense short close
// lengths with counts in the thousands.
#pragma once

#include <string>

#include "job/cut_job.h"

namespace pq35::bench {

enum class SearchFamily { Any, EveryCountBinds, DenseShort };

/// Searches for `seconds` from `seed`, printing each new slowest job as it is found, then the
/// slowest job with its plan measured once more in a process of its own, and the peak memory
/// of the whole search.
/// The climb starts from the job that `from` describes, where given.
void searchSlowestJob(double seconds, unsigned long seed, SearchFamily family = SearchFamily::Any,
                      const std::string& from = "");

/// The prepared job that `description` gives, as the search prints it.
CutJob describedJob(const std::string& description);

/// Times each plan line of the job that `description` gives as the search prints it:
/// "bar | length x count | ...".
void timeDescribedJob(const std::string& description);

}  // namespace pq35::bench
