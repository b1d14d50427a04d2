// The try for an exact fit: a countdown through every kind but the last two, which take the most
// pieces of the first of them that fill what is left exactly, in closed form.
#include <algorithm>
#include <array>
#include <numeric>

#include "planner/floor_division.h"
#include "planner/search_problem.h"

namespace pq35 {

namespace {

// The inverse of `value` modulo `modulus` (coprime, modulus >= 1), by the extended Euclidean
// algorithm; 0 for modulus 1.
std::int64_t inverseModulo(std::int64_t value, std::int64_t modulus) {
  std::int64_t oldR = value % modulus;
  std::int64_t r = modulus;
  std::int64_t oldS = 1;
  std::int64_t s = 0;
  while (r != 0) {
    std::int64_t q = oldR / r;
    std::int64_t t = oldR - q * r;
    oldR = r;
    r = t;
    t = oldS - q * s;
    oldS = s;
    s = t;
  }
  std::int64_t inverse = oldS % modulus;
  return (inverse < 0) ? inverse + modulus : inverse;
}

class ExactFitSearch {
 public:
  ExactFitSearch(const SearchProblem& problem, std::int64_t nodeBudget)
      : problem_(problem), nodesLeft_(nodeBudget) {
    int kinds = problem.kinds;
    for (int k = kinds - 1; k >= 0; --k) {
      std::size_t at = static_cast<std::size_t>(k);
      most_[at] = most_[at + 1] + problem.upper[at] * problem.length[at];
      least_[at] = least_[at + 1] + problem.lower[at] * problem.length[at];
      divisor_[at] = std::gcd(divisor_[at + 1], problem.length[at]);
    }
    // The last two kinds, p and q: p x + q y = room.
    pairFirst_ = std::max(0, kinds - 2);
    if (kinds >= 2) {
      std::size_t p = static_cast<std::size_t>(kinds - 2);
      std::int64_t common = std::gcd(problem.length[p], problem.length[p + 1]);
      reducedFirst_ = problem.length[p] / common;
      reducedSecond_ = problem.length[p + 1] / common;
      inverse_ = inverseModulo(reducedFirst_, reducedSecond_);
    }
  }

  ExactFitOutcome run() {
    if (problem_.kinds == 0 || problem_.target <= 0) {
      return NoExactFit{};
    }
    bool found = visit(0, problem_.target);
    if (givenUp_) {
      return GivenUp{};
    }
    if (!found) {
      return NoExactFit{};
    }
    return Finished{counts_};
  }

 private:
  // Whether the kinds from `kind` on fill `room` exactly; the first fill in countdown order is
  // left in counts_.
  bool visit(int kind, std::int64_t room) {
    if (--nodesLeft_ < 0) {
      givenUp_ = true;
      return false;
    }
    std::size_t at = static_cast<std::size_t>(kind);
    if (room > most_[at] || room < least_[at] || room % divisor_[at] != 0) {
      return false;
    }
    if (kind == pairFirst_) {
      return closePair(kind, room);
    }
    std::int64_t length = problem_.length[at];
    std::int64_t highest =
        std::min<std::int64_t>(problem_.upper[at], (room - least_[at + 1]) / length);
    if (kind + 1 == pairFirst_) {
      return walkBeforePair(kind, room, highest);
    }
    for (std::int64_t count = highest; count >= problem_.lower[at]; --count) {
      std::int64_t rest = room - count * length;
      if (rest > most_[at + 1]) {
        break;  // fewer pieces of this kind leave even more
      }
      counts_[at] = static_cast<std::int32_t>(count);
      if (visit(kind + 1, rest)) {
        return true;
      }
      if (givenUp_) {
        return false;
      }
    }
    return false;
  }

  // A quotient by a positive divisor, rounded down, and what remains (never negative).
  struct Division {
    std::int64_t quotient = 0;
    std::int64_t remainder = 0;

    Division(std::int64_t value, std::int64_t divisor)
        : quotient(floorDiv(value, divisor)), remainder(value - quotient * divisor) {}

    // The division of the value `step` larger, `step` divided already into `whole` and `part`.
    void advance(std::int64_t whole, std::int64_t part, std::int64_t divisor) {
      quotient += whole;
      remainder += part;
      if (remainder >= divisor) {
        remainder -= divisor;
        ++quotient;
      }
    }
  };

  // The counts of the kind just before the last two, most first, each closed by them: what
  // visit() and closePair() work out for each count's room by divisions follows here from the
  // room before, one length shorter, by additions, with a node charged for each count as there.
  bool walkBeforePair(int kind, std::int64_t room, std::int64_t highest) {
    std::size_t at = static_cast<std::size_t>(kind);
    std::size_t p = at + 1;
    std::int64_t lowest = problem_.lower[at];
    if (highest < lowest) {
      return false;
    }
    std::int64_t length = problem_.length[at];
    std::int64_t first = problem_.length[p];
    std::int64_t second = problem_.length[p + 1];
    std::int64_t common = divisor_[p];  // of the pair's lengths
    std::int64_t rest = room - highest * length;
    // The rest by the pair's common divisor; only a multiple of it can be filled.
    std::int64_t offCommon = rest % common;
    std::int64_t commonStep = length % common;
    // The most and the fewest pieces of the first that leave the second a room within its
    // bounds.
    Division most(rest - problem_.lower[p + 1] * second, first);
    Division fewest(rest - problem_.upper[p + 1] * second, first);
    std::int64_t wholeStep = length / first;
    std::int64_t partStep = length % first;
    // The class modulo reducedSecond_ of the first's count that fills the rest, at every
    // multiple of the common divisor: those come every `period` counts, each moving the class
    // by `classStep`.
    std::int64_t period = common / std::gcd(length, common);
    std::int64_t classStep =
        (period * length / common) % reducedSecond_ * inverse_ % reducedSecond_;
    std::int64_t residue = -1;
    for (std::int64_t count = highest; count >= lowest; --count) {
      if (count != highest) {
        rest += length;
        offCommon += commonStep;
        if (offCommon >= common) {
          offCommon -= common;
        }
        most.advance(wholeStep, partStep, first);
        fewest.advance(wholeStep, partStep, first);
      }
      if (rest > most_[p]) {
        break;  // fewer pieces of this kind leave even more
      }
      counts_[at] = static_cast<std::int32_t>(count);
      if (--nodesLeft_ < 0) {
        givenUp_ = true;
        return false;
      }
      if (offCommon != 0) {
        continue;
      }
      if (residue < 0) {
        residue = (rest / common) % reducedSecond_ * inverse_ % reducedSecond_;
      } else {
        residue += classStep;
        if (residue >= reducedSecond_) {
          residue -= reducedSecond_;
        }
      }
      if (rest < least_[p]) {
        continue;
      }
      std::int64_t highestX = std::min<std::int64_t>(problem_.upper[p], most.quotient);
      std::int64_t lowestX = std::max<std::int64_t>(
          problem_.lower[p], fewest.quotient + (fewest.remainder != 0 ? 1 : 0));
      if (highestX < lowestX) {
        continue;
      }
      // How far highestX lies above the class, brought below reducedSecond_ (it is at least
      // -reducedSecond_, and mostly below it).
      std::int64_t above = highestX - residue;
      if (above < 0) {
        above += reducedSecond_;
      } else if (above >= reducedSecond_) {
        above %= reducedSecond_;
      }
      std::int64_t x = highestX - above;
      if (x < lowestX) {
        continue;
      }
      counts_[p] = static_cast<std::int32_t>(x);
      counts_[p + 1] = static_cast<std::int32_t>((rest - x * first) / second);
      return true;
    }
    return false;
  }

  // The last one or two kinds fill `room` exactly with the most pieces of the first of them.
  bool closePair(int kind, std::int64_t room) {
    std::size_t p = static_cast<std::size_t>(kind);
    std::int64_t first = problem_.length[p];
    if (kind + 1 == problem_.kinds) {
      std::int64_t count = room / first;
      if (room % first != 0 || count < problem_.lower[p] || count > problem_.upper[p]) {
        return false;
      }
      counts_[p] = static_cast<std::int32_t>(count);
      return true;
    }
    std::int64_t second = problem_.length[p + 1];
    std::int64_t common = first / reducedFirst_;
    // Every x with first x = room (mod second) lies in one class modulo reducedSecond_.
    std::int64_t residue = (room / common) % reducedSecond_ * inverse_ % reducedSecond_;
    std::int64_t highest = std::min<std::int64_t>(
        problem_.upper[p], floorDiv(room - problem_.lower[p + 1] * second, first));
    std::int64_t lowest = std::max<std::int64_t>(
        problem_.lower[p], ceilDiv(room - problem_.upper[p + 1] * second, first));
    if (highest < lowest) {
      return false;
    }
    std::int64_t x =
        highest - ((highest - residue) % reducedSecond_ + reducedSecond_) % reducedSecond_;
    if (x < lowest) {
      return false;
    }
    counts_[p] = static_cast<std::int32_t>(x);
    counts_[p + 1] = static_cast<std::int32_t>((room - x * first) / second);
    return true;
  }

  const SearchProblem& problem_;
  std::int64_t nodesLeft_;
  bool givenUp_ = false;
  /// Of the kinds from each kind on: every count at its upper bound, at its lower bound, and
  /// the lengths' common divisor.
  std::array<std::int64_t, MaxPieceTypes + 1> most_{};
  std::array<std::int64_t, MaxPieceTypes + 1> least_{};
  std::array<std::int64_t, MaxPieceTypes + 1> divisor_{};
  int pairFirst_ = 0;
  std::int64_t reducedFirst_ = 1;
  std::int64_t reducedSecond_ = 1;
  std::int64_t inverse_ = 0;
  SlotCounts counts_{};
};

}  // namespace

ExactFitOutcome searchExactFitFirst(const SearchProblem& problem, std::int64_t nodeBudget) {
  return ExactFitSearch(problem, nodeBudget).run();
}

}  // namespace pq35
