#include "planner/residue_tables.h"

#include <algorithm>
#include <numeric>
#include <type_traits>

#include "planner/countdown_walk.h"
#include "planner/residue_passes.h"

namespace pq35 {

namespace {

// The memory a large buffer takes for `bytes`: from 2 MiB on, whole large pages of 2 MiB.
std::int64_t largeBufferSize(std::int64_t bytes) {
  constexpr std::int64_t LargePage = 2 << 20;
  return (bytes < LargePage) ? bytes : (bytes + LargePage - 1) / LargePage * LargePage;
}

// Reading counts back through a table that is not kept tries the counts of two kinds together;
// beyond this many pairs the table is built again instead.
constexpr std::int64_t MaxCountedPairs = 1 << 16;

}  // namespace

template <typename Use>
decltype(auto) ResidueTables::withEntries(Use&& use) const {
  if (width_ == 1) {
    return use(static_cast<std::uint8_t*>(storage_));
  }
  if (width_ == 2) {
    return use(static_cast<std::uint16_t*>(storage_));
  }
  return use(static_cast<std::uint32_t*>(storage_));
}

ResidueTables::ResidueTables(const SearchProblem& problem, int first, int modulusKind,
                             LargeBuffer& buffer, TableKeeping keeping)
    : problem_(problem),
      first_(first),
      modulusKind_(modulusKind),
      modulus_(problem.length[static_cast<std::size_t>(modulusKind)]),
      reach_(std::min(problem.target, reachOf(problem, modulusKind))),
      width_(entryBytes(problem, modulus_)) {
  for (int k = first; k < problem.kinds; ++k) {
    kept_[static_cast<std::size_t>(k)] = keepsTable(problem, first, modulusKind, k, keeping);
  }
  storage_ =
      buffer.reserve(static_cast<std::size_t>(tableBytes(problem, first, modulusKind, keeping)));
  withEntries([this](auto* entries) { build(entries); });
}

std::size_t ResidueTables::tableAt(int kind) const {
  return start_[static_cast<std::size_t>(kind - first_)];
}

template <typename Entry>
void ResidueTables::build(Entry* storage) {
  std::size_t classes = static_cast<std::size_t>(modulus_);
  std::size_t next = 0;
  for (int k = first_; k < problem_.kinds; ++k) {
    if (keeps(k)) {
      start_[static_cast<std::size_t>(k - first_)] = next;
      next += classes;
    }
  }
  saved_ = next;
  for (int k = problem_.kinds - 1; k >= first_; --k) {
    if (!keeps(k)) {
      // Built where the kind before keeps its table, which is then made from it in place.
      start_[static_cast<std::size_t>(k - first_)] = tableAt(k - 1);
    }
    addKind(storage, k);
  }
  present_ = kept_;
}

// Builds the table of `kind`, which is not kept, over the table of the kind before.
void ResidueTables::rebuild(int kind) {
  start_[static_cast<std::size_t>(kind - first_)] = tableAt(kind - 1);
  withEntries([this, kind](auto* entries) { addKind(entries, kind); });
  present_[static_cast<std::size_t>(kind)] = true;
  present_[static_cast<std::size_t>(kind - 1)] = false;
}

// Table `kind` = the shortest sums of table kind + 1 plus lower..upper pieces of the kind.
template <typename Entry>
void ResidueTables::addKind(Entry* tables, int kind) {
  std::size_t at = static_cast<std::size_t>(kind);
  std::int64_t length = problem_.length[at];
  Entry* table = tables + tableAt(kind);
  Entry* saved = tables + saved_;
  if (kind == problem_.kinds - 1) {
    // Past the last kind only the empty pattern is left: its pieces alone, one class each.
    std::fill(table, table + modulus_, UnreachedEntry<Entry>);
    std::int64_t lowest = problem_.lower[at];
    std::int64_t most =
        (kind == modulusKind_) ? lowest : lowest + piecesThatCount(problem_, kind, modulus_);
    for (std::int64_t count = lowest; count <= most; ++count) {
      Entry& entry = table[count * length % modulus_];
      entry = std::min(entry, saturated<Entry>(count * length / modulus_));
    }
    return;
  }
  const Entry* later = tables + tableAt(kind + 1);
  std::int64_t base = problem_.lower[at] * length;
  if (later != table || base > 0) {
    addToSums(later, table, saved, modulus_, base, false);
  }
  if (kind == modulusKind_) {
    return;  // pieces of the modulus kind keep the class: only the compulsory one counts
  }
  std::int64_t pieces = piecesThatCount(problem_, kind, modulus_);
  std::int64_t sweeps = sweepsFor(problem_, kind, modulus_);
  if (sweeps > 0 && sweeps < passesFor(pieces)) {
    sweepPieces(table, modulus_, length, sweeps);
    return;
  }
  for (std::int64_t step = 1; pieces > 0; step *= 2) {
    std::int64_t take = std::min(step, pieces);
    addToSums(table, table, saved, modulus_, take * length, true);
    pieces -= take;
  }
}

std::int64_t ResidueTables::get(int kind, std::int64_t r) const {
  if (kind == problem_.kinds) {
    return (r == 0) ? 0 : Unreached;  // the empty pattern
  }
  std::size_t at = tableAt(kind) + static_cast<std::size_t>(r);
  return withEntries([&](const auto* entries) {
    auto quotient = entries[at];
    return (quotient == UnreachedEntry<std::remove_cvref_t<decltype(quotient)>>)
               ? Unreached
               : std::int64_t{quotient} * modulus_ + r;
  });
}

// Up to the modulus kind, a sum is reached when it is at least the shortest of its class. Past
// it, a sum met while reading counts back is the shortest of its class among the patterns of
// the kinds before (it was so for the kind before), so it is reached only where the table
// holds it.
bool ResidueTables::reaches(int kind, std::int64_t sum) const {
  std::int64_t least = shortest(kind, sum % modulus_);
  if (least == Unreached) {
    return false;
  }
  return (kind <= modulusKind_) ? sum >= least : sum == least;
}

// The shortest sum of class `r` for the kinds from `kind` on: from the table where the buffer
// holds it, else from the table of the kind after, which is kept, and each count of this kind.
std::int64_t ResidueTables::shortest(int kind, std::int64_t r) const {
  if (kind == problem_.kinds || present_[static_cast<std::size_t>(kind)]) {
    return get(kind, r);
  }
  std::size_t at = static_cast<std::size_t>(kind);
  std::int64_t length = problem_.length[at];
  std::int64_t most = problem_.lower[at] + piecesThatCount(problem_, kind, modulus_);
  std::int64_t least = Unreached;
  for (std::int64_t count = problem_.lower[at]; count <= most; ++count) {
    std::int64_t pieces = count * length;
    std::int64_t rest = get(kind + 1, ((r - pieces) % modulus_ + modulus_) % modulus_);
    if (rest != Unreached) {
      least = std::min(least, rest + pieces);
    }
  }
  return least;
}

// The classes in the order of their largest sums of at most `room`, longest first: from the
// room's own class down to class 0 with the room's quotient, then from the last class down with
// one less; the first whose shortest sum is not longer is the answer.
template <typename Entry>
std::int64_t ResidueTables::largestAtMostIn(const Entry* table, std::int64_t room,
                                            std::int64_t below) const {
  std::int64_t gaps = std::min(below, room + 1);
  std::int64_t quotient = room / modulus_;
  std::int64_t own = room % modulus_;
  for (std::int64_t r = own; r >= 0 && own - r < gaps; --r) {
    if (table[r] <= quotient) {
      return quotient * modulus_ + r;
    }
  }
  if (quotient == 0) {
    return -1;
  }
  std::int64_t lowest = std::max(own + 1, modulus_ - (gaps - own - 1));
  for (std::int64_t r = modulus_ - 1; r >= lowest; --r) {
    if (table[r] < quotient) {
      return (quotient - 1) * modulus_ + r;
    }
  }
  return -1;
}

std::int64_t ResidueTables::largestAtMost(int kind, std::int64_t room, std::int64_t below) const {
  std::size_t at = tableAt(kind);
  return withEntries(
      [&](const auto* entries) { return largestAtMostIn(entries + at, room, below); });
}

void ResidueTables::readCounts(int kind, std::int64_t sum, SlotCounts& counts) {
  std::int64_t left = sum;
  for (int k = kind; k < problem_.kinds; ++k) {
    std::size_t at = static_cast<std::size_t>(k);
    if (k == modulusKind_) {
      // The most pieces of the modulus kind leave the shortest sum of the class to the rest.
      std::int64_t rest = shortest(k + 1, left % modulus_);
      counts[at] = static_cast<std::int32_t>((left - rest) / modulus_);
      left = rest;
      continue;
    }
    std::int64_t length = problem_.length[at];
    std::int64_t count = std::min<std::int64_t>(problem_.upper[at], left / length);
    if (k + 1 < problem_.kinds && !present_[at + 1] &&
        (count + 1) * (piecesThatCount(problem_, k + 1, modulus_) + 1) > MaxCountedPairs) {
      rebuild(k + 1);  // cheaper than going through the counts of both kinds
    }
    while (count > problem_.lower[at] && !reaches(k + 1, left - count * length)) {
      --count;
    }
    counts[at] = static_cast<std::int32_t>(count);
    left -= count * length;
  }
}

int residueModulusKind(const SearchProblem& problem, int first, ModulusChoice choice) {
  if (!problem.feasible) {
    return -1;
  }
  // The kind whose pieces reach furthest, so that the tables serve the most branches; of
  // those, the one whose entries take the fewest bytes (a longer length may need fewer), then
  // the shortest, for the smallest tables. (The kinds after the modulus kind may need further
  // tables of their own: a later modulus kind leaves fewer.)
  int chosen = -1;
  std::int64_t chosenReach = -1;
  int chosenWidth = 0;
  std::int64_t mostBytes = (choice == ModulusChoice::CheapTables) ? CheapTableBytes : MaxTableBytes;
  for (int k = first; k < problem.kinds; ++k) {
    std::int64_t bytes = tableBytes(problem, first, k);
    if (bytes > mostBytes) {
      continue;
    }
    std::int64_t length = problem.length[static_cast<std::size_t>(k)];
    std::int64_t reach = std::min(problem.target, reachOf(problem, k));
    int width = entryBytes(problem, length);
    bool better =
        reach > chosenReach ||
        (reach == chosenReach &&
         (width < chosenWidth ||
          (width == chosenWidth && length < problem.length[static_cast<std::size_t>(chosen)])));
    if (better) {
      chosen = k;
      chosenReach = reach;
      chosenWidth = width;
    }
  }
  return chosen;
}

ResidueEstimate estimateResidueClasses(const SearchProblem& problem, ModulusChoice choice) {
  ResidueEstimate estimate;
  int modulusKind = residueModulusKind(problem, 0, choice);
  if (modulusKind < 0) {
    return estimate;
  }
  std::int64_t modulus = problem.length[static_cast<std::size_t>(modulusKind)];
  std::int64_t passes = 0;
  for (int k = 0; k < problem.kinds; ++k) {
    if (k != modulusKind) {
      std::int64_t sweeps = sweepsFor(problem, k, modulus);
      int binary = passesFor(piecesThatCount(problem, k, modulus));
      passes += (sweeps > 0) ? std::min<std::int64_t>(sweeps, binary) : binary;
    }
    ++passes;
  }
  estimate.applies = true;
  estimate.passBytes = passes * modulus * entryBytes(problem, modulus);
  estimate.bytes = tableBytes(problem, 0, modulusKind);
  estimate.reach = std::min(problem.target, reachOf(problem, modulusKind));
  return estimate;
}

ResidueChain::ResidueChain(const SearchProblem& problem, SearchWorkspace& workspace,
                           TableKeeping keeping, ModulusChoice choice) {
  // The links first, each with its first kind, its modulus kind and its bytes.
  std::array<int, MaxPieceTypes> firstOf{};
  std::array<int, MaxPieceTypes> modulusOf{};
  std::array<std::int64_t, MaxPieceTypes> bytesOf{};
  std::int64_t bytes = 0;
  for (int first = 0; first < problem.kinds;) {
    int modulusKind = residueModulusKind(problem, first, choice);
    if (modulusKind < 0) {
      break;
    }
    std::int64_t linkBytes = largeBufferSize(tableBytes(problem, first, modulusKind, keeping));
    if (bytes + linkBytes > MaxTableBytes) {
      break;
    }
    bytes += linkBytes;
    auto link = static_cast<std::size_t>(links_++);
    firstOf[link] = first;
    modulusOf[link] = modulusKind;
    bytesOf[link] = linkBytes;
    if (first == 0 && std::min(problem.target, reachOf(problem, modulusKind)) >= problem.target) {
      break;  // they close the first branch, the whole search: no later link is ever asked
    }
    first = modulusKind + 1;
  }
  // A link's buffer keeps the size an earlier line asked for; where those sizes together would
  // pass the cap, the buffers larger than this line needs are let go first, and those of links
  // this line does not build go in any case.
  std::int64_t held = 0;
  for (std::size_t link = 0; link < workspace.residues.size(); ++link) {
    if (link >= static_cast<std::size_t>(links_)) {
      workspace.residues[link].release();
    }
    held += std::max(static_cast<std::int64_t>(workspace.residues[link].size()), bytesOf[link]);
  }
  for (std::size_t link = 0; link < static_cast<std::size_t>(links_) && held > MaxTableBytes;
       ++link) {
    auto size = static_cast<std::int64_t>(workspace.residues[link].size());
    if (size > bytesOf[link]) {
      workspace.residues[link].release();
      held -= size - bytesOf[link];
    }
  }
  for (std::size_t link = 0; link < static_cast<std::size_t>(links_); ++link) {
    tables_[link].emplace(problem, firstOf[link], modulusOf[link], workspace.residues[link],
                          keeping);
    for (int k = firstOf[link]; k <= modulusOf[link]; ++k) {
      linkOfKind_[static_cast<std::size_t>(k)] = static_cast<int>(link);
    }
  }
}

ResidueTables* ResidueChain::tablesFor(int kind) {
  int link = linkOfKind_[static_cast<std::size_t>(kind)];
  if (link < 0) {
    return nullptr;
  }
  ResidueTables& tables = *tables_[static_cast<std::size_t>(link)];
  return tables.keeps(kind) ? &tables : nullptr;
}

BudgetedOutcome searchByResidueClasses(const SearchProblem& problem, std::int64_t nodeBudget,
                                       SearchWorkspace& workspace, TableKeeping keeping,
                                       ModulusChoice choice) {
  ResidueChain residues(problem, workspace, keeping, choice);
  if (residues.empty()) {
    return walkCountdown(problem, nodeBudget, PlainWalk{});
  }
  return walkCountdown(problem, nodeBudget, ClosedByResidues{&residues});
}

}  // namespace pq35
