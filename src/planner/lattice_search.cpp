// The search bounded by the lattice of a line's patterns. With x_k the pieces of kind k above its
// lower bound and s the units a pattern leaves, every pattern is an integer point of
// sum l_k x_k + s = T, which with x free is the affine lattice (0, T) + {(x, -l . x)}, spanned by
// (e_k, -l_k). Each coordinate is scaled by its number of values, so that the box of counts and
// slack becomes about a cube; the basis is reduced (LLL, exact integers, its Gram-Schmidt in
// floating point) and a ball around the cube's centre is enumerated depth first on it. Where the
// lengths are long and every count binds, the reduced basis exposes at once why a thin slab of
// slack holds no pattern, so the least slack is found by testing slabs, and then the tie rule
// kind by kind: a pattern with more pieces of it, or none.
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "planner/floor_division.h"
#include "planner/search_problem.h"

namespace pq35 {

namespace {

// The free kinds and the slack.
constexpr int MaxColumns = MaxPieceTypes + 1;
// Entries beyond this would make the floating-point Gram-Schmidt lose exact integers: the
// search gives up (never met with counts below 2^17 and bars below 2^28 units).
constexpr std::int64_t MostEntry = std::int64_t{1} << 52;
// How far each level's range and the radius are widened, so that rounding in the floating-point
// Gram-Schmidt never cuts off a point of the ball.
constexpr double RelativeMargin = 1e-9;
constexpr double AbsoluteMargin = 1e-6;
// A query gives up at once where the levels that enumerate the ball (all but the last two)
// may visit more than this many times the nodes left: the bound is loose, but where every count
// binds it stays below a few thousand, and where counts range over tens of thousands, above
// 10^9.
constexpr double BoundOverBudget = 64;
// The reduction's Lovasz constant.
constexpr double Lovasz = 0.99;
// A reduction gives up after this many steps; each step is charged to the node budget as a node.
constexpr int MostReductionSteps = 1 << 14;

using Vector = std::array<std::int64_t, MaxColumns>;
using Counts = std::array<std::int64_t, MaxPieceTypes>;

// One query's lattice: the rows, their Gram-Schmidt vectors and coefficients.
class Lattice {
 public:
  Lattice(int rows, int columns) : rows_(rows), columns_(columns) {}

  Vector& row(int i) { return basis_[static_cast<std::size_t>(i)]; }
  const Vector& row(int i) const { return basis_[static_cast<std::size_t>(i)]; }

  // LLL-reduces the rows in place; false where it takes too many steps or an entry grows too
  // large. `steps` counts the steps taken.
  bool reduce(std::int64_t& steps) {
    orthogonalize();
    int k = 1;
    while (k < rows_) {
      if (++steps > MostReductionSteps || !sizeReduce(k)) {
        return false;
      }
      double mu = mu_[at(k)][at(k - 1)];
      if (norm_[at(k)] < (Lovasz - mu * mu) * norm_[at(k - 1)]) {
        std::swap(basis_[at(k)], basis_[at(k - 1)]);
        orthogonalize();
        k = std::max(k - 1, 1);
      } else {
        ++k;
      }
    }
    return true;
  }

  // Recomputes the Gram-Schmidt vectors from the exact rows.
  void orthogonalize() {
    for (int i = 0; i < rows_; ++i) {
      std::array<double, MaxColumns>& star = star_[at(i)];
      for (int c = 0; c < columns_; ++c) {
        star[at(c)] = static_cast<double>(basis_[at(i)][at(c)]);
      }
      for (int j = 0; j < i; ++j) {
        double mu = dotWithStar(basis_[at(i)], j) / norm_[at(j)];
        mu_[at(i)][at(j)] = mu;
        for (int c = 0; c < columns_; ++c) {
          star[at(c)] -= mu * star_[at(j)][at(c)];
        }
      }
      double norm = 0;
      for (int c = 0; c < columns_; ++c) {
        norm += star[at(c)] * star[at(c)];
      }
      norm_[at(i)] = norm;
    }
  }

  double dotWithStar(const Vector& v, int j) const {
    double sum = 0;
    for (int c = 0; c < columns_; ++c) {
      sum += static_cast<double>(v[at(c)]) * star_[at(j)][at(c)];
    }
    return sum;
  }
  double dotWithStar(const std::array<double, MaxColumns>& v, int j) const {
    double sum = 0;
    for (int c = 0; c < columns_; ++c) {
      sum += v[at(c)] * star_[at(j)][at(c)];
    }
    return sum;
  }

  double mu(int i, int j) const { return mu_[at(i)][at(j)]; }
  double norm(int i) const { return norm_[at(i)]; }
  const std::array<double, MaxColumns>& star(int i) const { return star_[at(i)]; }
  int rows() const { return rows_; }

  static std::size_t at(int i) { return static_cast<std::size_t>(i); }

 private:
  // Row k less the nearest integer multiples of the rows before it; false where an entry grows
  // too large.
  bool sizeReduce(int k) {
    for (int pass = 0; pass < 4; ++pass) {
      bool changed = false;
      for (int j = k - 1; j >= 0; --j) {
        double q = std::nearbyint(mu_[at(k)][at(j)]);
        if (q == 0) {
          continue;
        }
        if (std::fabs(q) > static_cast<double>(MostEntry)) {
          return false;
        }
        auto multiple = static_cast<std::int64_t>(q);
        for (int c = 0; c < columns_; ++c) {
          std::int64_t& entry = basis_[at(k)][at(c)];
          entry -= multiple * basis_[at(j)][at(c)];
          if (entry > MostEntry || entry < -MostEntry) {
            return false;
          }
        }
        for (int l = 0; l < j; ++l) {
          mu_[at(k)][at(l)] -= q * mu_[at(j)][at(l)];
        }
        mu_[at(k)][at(j)] -= q;
        changed = true;
      }
      if (!changed) {
        return true;
      }
      // The coefficients were updated in floating point: take them again from the exact row.
      orthogonalize();
    }
    return true;
  }

  int rows_;
  int columns_;
  std::array<Vector, MaxPieceTypes> basis_{};
  std::array<std::array<double, MaxColumns>, MaxPieceTypes> star_{};
  std::array<std::array<double, MaxPieceTypes>, MaxPieceTypes> mu_{};
  std::array<double, MaxPieceTypes> norm_{};
};

class LatticeSearch {
 public:
  LatticeSearch(const SearchProblem& problem, std::int64_t nodeBudget)
      : problem_(problem), nodesLeft_(nodeBudget) {}

  BudgetedOutcome run() {
    int kinds = problem_.kinds;
    std::int64_t room = problem_.target;
    for (int k = 0; k < kinds; ++k) {
      std::size_t at = static_cast<std::size_t>(k);
      room -= problem_.lower[at] * problem_.length[at];
    }
    if (room < 0) {
      return Finished{};  // the lower bounds alone pass the bar
    }
    std::int64_t divisor = 0;
    std::int64_t most = 0;
    for (int k = 0; k < kinds; ++k) {
      std::size_t at = static_cast<std::size_t>(k);
      high_[at] = problem_.upper[at] - problem_.lower[at];
      if (high_[at] > 0) {
        divisor = std::gcd(divisor, problem_.length[at]);
      }
    }
    divisor = std::max<std::int64_t>(divisor, 1);
    for (int k = 0; k < kinds; ++k) {
      std::size_t at = static_cast<std::size_t>(k);
      length_[at] = problem_.length[at] / divisor;
      most += high_[at] * length_[at];
    }
    // Slack is counted in units of the free lengths' divisor; what the bar leaves below it
    // stays whatever the pattern.
    target_ = room / divisor;
    Counts best{};
    if (most <= target_) {
      best = high_;  // every piece fits
    } else if (!leastSlack(best) || !settleTies(best)) {
      return GivenUp{};
    }
    SlotCounts counts{};
    std::int64_t sum = 0;
    for (int k = 0; k < kinds; ++k) {
      std::size_t at = static_cast<std::size_t>(k);
      counts[at] = static_cast<std::int32_t>(problem_.lower[at] + best[at]);
      sum += counts[at] * problem_.length[at];
    }
    if (sum <= 0) {
      return Finished{};
    }
    return Finished{counts};
  }

 private:
  std::int64_t slackOf(const Counts& x) const {
    std::int64_t slack = target_;
    for (int k = 0; k < problem_.kinds; ++k) {
      slack -= x[static_cast<std::size_t>(k)] * length_[static_cast<std::size_t>(k)];
    }
    return slack;
  }

  // The least slack, and a pattern with it in `best`: slabs of slack [0, 0], [1, 1], [2, 3],
  // [4, 7], ... until one holds a pattern, then halves of the slab below the slack found.
  bool leastSlack(Counts& best) {
    std::int64_t low = 0;
    std::int64_t high = 0;
    for (;;) {
      int found = query(low, high, best);
      if (found < 0) {
        return false;
      }
      if (found > 0) {
        break;
      }
      low = high + 1;
      high = std::min(target_, 2 * high + 1);
    }
    high = slackOf(best);
    while (low < high) {
      std::int64_t middle = low + (high - low) / 2;
      Counts candidate{};
      int found = query(low, middle, candidate);
      if (found < 0) {
        return false;
      }
      if (found > 0) {
        best = candidate;
        high = slackOf(best);
      } else {
        low = middle + 1;
      }
    }
    return true;
  }

  // With the slack fixed, the lexicographically greatest pattern, kind by kind: the upper half
  // of the counts above the best so far holds a pattern, which becomes the best, or none, and
  // the range halves. A pattern found tends to lie near the low end of what was asked, so
  // asking for just one piece more would take as many queries as counts, found one by one.
  bool settleTies(Counts& best) {
    std::int64_t slack = slackOf(best);
    for (int k = 0; k < problem_.kinds; ++k) {
      std::size_t at = static_cast<std::size_t>(k);
      std::int64_t top = high_[at];
      while (best[at] < top) {
        std::int64_t from = best[at] + 1;
        from += (top - from + 1) / 2;
        low_[at] = from;
        high_[at] = top;
        Counts candidate{};
        int found = query(slack, slack, candidate);
        if (found < 0) {
          return false;
        }
        if (found > 0) {
          best = candidate;
        } else {
          top = from - 1;
        }
      }
      low_[at] = high_[at] = best[at];
    }
    return true;
  }

  // Whether some x within [low_, high_] leaves a slack in [slackLow, slackHigh]: 1 with such an
  // x in `found`, 0 where there is none, -1 where the budget ran out.
  int query(std::int64_t slackLow, std::int64_t slackHigh, Counts& found) {
    int kinds = problem_.kinds;
    // y_k = x_k - low_k in [0, V_k] for the kinds still free; l . y + s' = rest, s' in [0, D].
    std::int64_t rest = target_ - slackLow;
    std::int64_t width = slackHigh - slackLow;
    std::int64_t most = 0;
    std::array<int, MaxPieceTypes> free{};
    int rows = 0;
    for (int k = 0; k < kinds; ++k) {
      std::size_t at = static_cast<std::size_t>(k);
      rest -= low_[at] * length_[at];
      most += (high_[at] - low_[at]) * length_[at];
      if (high_[at] > low_[at]) {
        free[static_cast<std::size_t>(rows++)] = k;
      }
    }
    if (--nodesLeft_ < 0) {
      return -1;
    }
    if (rest < 0 || most < rest - width) {
      return 0;
    }
    found = low_;
    if (rows == 0) {
      return (rest <= width) ? 1 : 0;
    }
    if (rows == 1) {
      std::size_t at = static_cast<std::size_t>(free[0]);
      std::int64_t count = std::min(high_[at] - low_[at], rest / length_[at]);
      if (rest - count * length_[at] > width) {
        return 0;
      }
      found[at] += count;
      return 1;
    }
    return enumerate(free, rows, rest, width, found);
  }

  // The lattice search proper, for two free kinds or more.
  int enumerate(const std::array<int, MaxPieceTypes>& free, int rows, std::int64_t rest,
                std::int64_t width, Counts& found) {
    int columns = rows + 1;
    std::size_t slackColumn = static_cast<std::size_t>(rows);
    // Scales: each free coordinate's range and the slack's become about `side` wide, eight times
    // the widest so that rounding the scales to integers leaves the box close to a cube (with
    // sides of 151 to 232 where they were rounded from the widest alone, the ball held about
    // three times the points on lines of lengths within 1 % of each other).
    std::int64_t side = std::max<std::int64_t>(width, 1);
    std::array<std::int64_t, MaxColumns> range{};
    for (int r = 0; r < rows; ++r) {
      std::size_t at = static_cast<std::size_t>(free[static_cast<std::size_t>(r)]);
      range[static_cast<std::size_t>(r)] = high_[at] - low_[at];
      side = std::max(side, range[static_cast<std::size_t>(r)]);
    }
    side *= 8;
    std::array<std::int64_t, MaxColumns> scale{};
    for (int r = 0; r < rows; ++r) {
      std::int64_t values = range[static_cast<std::size_t>(r)];
      scale[static_cast<std::size_t>(r)] = std::max<std::int64_t>(1, (side + values / 2) / values);
    }
    // A slab of one slack: the slack's scale puts every other slack outside the ball.
    scale[slackColumn] =
        (width > 0) ? std::max<std::int64_t>(1, (side + width / 2) / width) : 4 * side;
    range[slackColumn] = width;

    Lattice lattice(rows, columns);
    if (!startBasis(lattice, free, rows, scale)) {
      return -1;
    }
    if (rest > MostEntry / scale[slackColumn]) {
      return -1;
    }
    std::int64_t steps = 0;
    bool reduced = lattice.reduce(steps);
    nodesLeft_ -= steps;
    if (!reduced || nodesLeft_ < 0) {
      return -1;
    }
    keepTransform(lattice, free, rows, scale);
    // The point of the affine lattice for y = 0, moved close to the centre of the box; both in
    // doubled coordinates, so that the centre is an integer point.
    Vector point{};
    point[slackColumn] = rest * scale[slackColumn];
    Vector centre{};
    double radius = 0;
    for (int c = 0; c < columns; ++c) {
      std::size_t at = static_cast<std::size_t>(c);
      centre[at] = range[at] * scale[at];
      double half = static_cast<double>(centre[at]) / 2;
      radius += half * half;
    }
    radius = radius * (1 + RelativeMargin) + AbsoluteMargin;
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = rows - 1; i >= 0; --i) {
        std::array<double, MaxColumns> offset{};
        for (int c = 0; c < columns; ++c) {
          std::size_t at = static_cast<std::size_t>(c);
          offset[at] = static_cast<double>(centre[at] - 2 * point[at]) / 2;
        }
        double q = std::nearbyint(lattice.dotWithStar(offset, i) / lattice.norm(i));
        if (q == 0) {
          continue;
        }
        if (!(std::fabs(q) <= static_cast<double>(MostEntry))) {
          return -1;
        }
        auto multiple = static_cast<std::int64_t>(q);
        for (int c = 0; c < columns; ++c) {
          std::size_t at = static_cast<std::size_t>(c);
          std::int64_t move = 0;
          if (__builtin_mul_overflow(multiple, lattice.row(i)[at], &move) ||
              __builtin_add_overflow(point[at], move, &point[at]) || point[at] > MostEntry ||
              point[at] < -MostEntry) {
            return -1;
          }
        }
      }
    }
    // The offset from the point to the centre in the Gram-Schmidt basis, and what lies outside
    // the lattice's span.
    std::array<double, MaxColumns> offset{};
    for (int c = 0; c < columns; ++c) {
      std::size_t at = static_cast<std::size_t>(c);
      offset[at] = static_cast<double>(centre[at] - 2 * point[at]) / 2;
    }
    std::array<double, MaxPieceTypes> target{};
    std::array<double, MaxColumns> outside = offset;
    for (int i = 0; i < rows; ++i) {
      target[static_cast<std::size_t>(i)] = lattice.dotWithStar(offset, i) / lattice.norm(i);
      for (int c = 0; c < columns; ++c) {
        std::size_t at = static_cast<std::size_t>(c);
        outside[at] -= target[static_cast<std::size_t>(i)] * lattice.star(i)[at];
      }
    }
    double left = radius;
    for (int c = 0; c < columns; ++c) {
      left -= outside[static_cast<std::size_t>(c)] * outside[static_cast<std::size_t>(c)];
    }
    if (left < 0) {
      return 0;
    }
    if (ballLevels(lattice, left) > static_cast<double>(nodesLeft_) * BoundOverBudget) {
      return -1;  // the ball holds far too many points: the countdown's lines, not ours
    }
    Walk walk{lattice, target, free, rows, {}, {}, {}, {}, {}, {}, {}, {}, found};
    prepareShadow(lattice, columns, walk.shadow);
    for (int c = 0; c < columns; ++c) {
      std::size_t at = static_cast<std::size_t>(c);
      walk.most[at] = range[at] * scale[at];
      walk.scale[at] = scale[at];
    }
    walk.partial[static_cast<std::size_t>(rows)] = point;
    // The centre of the ball's slice where no level has a value yet: the box's centre less what
    // lies outside the lattice's span. Each level's value moves it along its Gram-Schmidt
    // vector; the slice's extent along each coordinate shrinks with the levels left below.
    for (int c = 0; c < columns; ++c) {
      std::size_t at = static_cast<std::size_t>(c);
      walk.sliceCentre[static_cast<std::size_t>(rows)][at] =
          static_cast<double>(centre[at]) / 2 - outside[at];
    }
    for (int i = 1; i < rows; ++i) {
      for (int c = 0; c < columns; ++c) {
        double sum = 0;
        for (int k = 0; k < i; ++k) {
          double v = lattice.star(k)[static_cast<std::size_t>(c)];
          sum += v * v / lattice.norm(k);
        }
        walk.sliceReach[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] =
            std::sqrt(sum) * (1 + RelativeMargin);
      }
    }
    for (int i = 0; i < rows; ++i) {
      std::size_t at = static_cast<std::size_t>(i);
      for (int c = 0; c < columns; ++c) {
        double w = lattice.star(i)[static_cast<std::size_t>(c)] *
                   static_cast<double>(walk.most[static_cast<std::size_t>(c)]);
        (w < 0 ? walk.boxLow[at] : walk.boxHigh[at]) += w;
      }
    }
    return descend(walk, rows - 1, left);
  }

  // The rows of the query's lattice, (scale_k e_k, -scale_s l_k) over the free kinds, or, where
  // the kinds free are those of the query before, the combinations of them that reduced its
  // lattice: the scales change little from one query to the next, so those rows are nearly
  // reduced already and the reduction takes a few steps instead of a hundred. False where an
  // entry would grow too large.
  bool startBasis(Lattice& lattice, const std::array<int, MaxPieceTypes>& free, int rows,
                  const std::array<std::int64_t, MaxColumns>& scale) {
    std::size_t slackColumn = static_cast<std::size_t>(rows);
    unsigned kinds = freeKinds(free, rows);
    for (int i = 0; i < rows; ++i) {
      Vector& row = lattice.row(i);
      row.fill(0);
      std::int64_t slack = 0;
      for (int r = 0; r < rows; ++r) {
        std::size_t at = static_cast<std::size_t>(r);
        std::int64_t times = (kinds == transformKinds_)
                                 ? transform_[static_cast<std::size_t>(i)][at]
                                 : (i == r ? 1 : 0);
        std::int64_t length = length_[static_cast<std::size_t>(free[at])];
        std::int64_t part = 0;
        if (__builtin_mul_overflow(times, scale[at], &row[at]) ||
            __builtin_mul_overflow(times, length, &part) ||
            __builtin_add_overflow(slack, part, &slack)) {
          return false;
        }
      }
      if (__builtin_mul_overflow(-slack, scale[slackColumn], &row[slackColumn]) ||
          row[slackColumn] > MostEntry || row[slackColumn] < -MostEntry) {
        return false;
      }
    }
    return true;
  }

  // Keeps the combinations of the free kinds that the reduced rows are, for the next query.
  void keepTransform(const Lattice& lattice, const std::array<int, MaxPieceTypes>& free, int rows,
                     const std::array<std::int64_t, MaxColumns>& scale) {
    transformKinds_ = freeKinds(free, rows);
    for (int i = 0; i < rows; ++i) {
      for (int r = 0; r < rows; ++r) {
        std::size_t at = static_cast<std::size_t>(r);
        transform_[static_cast<std::size_t>(i)][at] = lattice.row(i)[at] / scale[at];
      }
    }
  }

  static unsigned freeKinds(const std::array<int, MaxPieceTypes>& free, int rows) {
    unsigned kinds = 0;
    for (int r = 0; r < rows; ++r) {
      kinds |= 1U << free[static_cast<std::size_t>(r)];
    }
    return kinds;
  }

  // What narrowing level 1 to the box's shadow needs of rows 0 and 1, worked out once a query:
  // for each column where row 0 moves, its reciprocal and the slope of the level-0 bounds
  // against the level-1 coefficient, and for each pair of such columns the reciprocal of the
  // difference of their slopes; for each column where only row 1 moves, its reciprocal.
  struct Shadow {
    int moving = 0;
    std::array<int, MaxColumns> column{};
    std::array<double, MaxColumns> inverse{};
    std::array<double, MaxColumns> slope{};
    std::array<std::array<double, MaxColumns>, MaxColumns> inverseGap{};
    int still = 0;
    std::array<int, MaxColumns> stillColumn{};
    std::array<double, MaxColumns> stillInverse{};
  };

  // How many values the levels above the last two may take at most: the product of one plus
  // the ball's width along each of their Gram-Schmidt vectors.
  static double ballLevels(const Lattice& lattice, double left) {
    double bound = 1;
    for (int i = 2; i < lattice.rows(); ++i) {
      bound *= 1 + 2 * std::sqrt(left / lattice.norm(i));
    }
    return bound;
  }

  struct Walk {
    const Lattice& lattice;
    const std::array<double, MaxPieceTypes>& target;
    const std::array<int, MaxPieceTypes>& free;
    int rows;
    /// The box in scaled coordinates: each coordinate from 0 to `most`.
    std::array<std::int64_t, MaxColumns> most;
    std::array<std::int64_t, MaxColumns> scale;
    /// The point of the levels from each level on: partial[i] holds the lattice point with the
    /// coefficients of levels i and above, those below still 0.
    std::array<Vector, MaxPieceTypes + 1> partial;
    /// The least and the greatest dot product of a point of the box with each level's
    /// Gram-Schmidt vector.
    std::array<double, MaxPieceTypes> boxLow;
    std::array<double, MaxPieceTypes> boxHigh;
    Shadow shadow;
    /// Where the ball's slice of the levels below each level is centred, once the levels from
    /// it up have their values, and how far a unit of its radius reaches along each coordinate.
    std::array<std::array<double, MaxColumns>, MaxPieceTypes + 1> sliceCentre;
    std::array<std::array<double, MaxColumns>, MaxPieceTypes> sliceReach;
    Counts& found;
    std::array<std::int64_t, MaxPieceTypes> coefficient{};
  };

  // The coefficients of levels `level` down to 0, with `left` of the squared radius still to
  // spend: 1 where a point of the box was found, 0 where none, -1 where the budget ran out. The
  // last two levels keep to the box itself: level 1 to the values for which some real
  // coefficient of level 0 lands in the box, level 0 to those that do, in closed form. On dense
  // lines the shortest rows take most of the ball's values, and only a few lie in the box.
  int descend(Walk& walk, int level, double left) {
    std::size_t at = static_cast<std::size_t>(level);
    if (level == 0) {
      if (--nodesLeft_ < 0) {
        return -1;
      }
      return closeLastLevel(walk) ? 1 : 0;
    }
    double centre = walk.target[at];
    for (int j = level + 1; j < walk.rows; ++j) {
      centre -= static_cast<double>(walk.coefficient[static_cast<std::size_t>(j)]) *
                walk.lattice.mu(j, level);
    }
    double norm = walk.lattice.norm(level);
    double half = std::sqrt(std::max(left, 0.0) / norm);
    half += half * RelativeMargin + AbsoluteMargin + std::fabs(centre) * 1e-12;
    double lowReal = centre - half;
    double highReal = centre + half;
    if (level == 1) {
      if (!narrowToTheBox(walk, lowReal, highReal)) {
        return 0;
      }
    } else {
      // The box's extent along this level's Gram-Schmidt vector, which the rows below leave
      // unchanged: never wider than the ball's, and far narrower along the short rows of close
      // lengths, which change a few counts each.
      const std::array<double, MaxColumns>& star = walk.lattice.star(level);
      const Vector& above = walk.partial[at + 1];
      double along = 0;
      for (int c = 0; c <= walk.rows; ++c) {
        along += star[static_cast<std::size_t>(c)] *
                 static_cast<double>(above[static_cast<std::size_t>(c)]);
      }
      double spread =
          (std::fabs(along) + walk.boxHigh[at] - walk.boxLow[at]) * RelativeMargin + AbsoluteMargin;
      lowReal = std::max(lowReal, (walk.boxLow[at] - along) / norm - spread / norm);
      highReal = std::min(highReal, (walk.boxHigh[at] - along) / norm + spread / norm);
    }
    if (!(lowReal <= highReal) || highReal < -static_cast<double>(MostEntry) ||
        lowReal > static_cast<double>(MostEntry)) {
      return 0;
    }
    auto lowest = static_cast<std::int64_t>(std::ceil(std::max(lowReal, -1e15)));
    auto highest = static_cast<std::int64_t>(std::floor(std::min(highReal, 1e15)));
    if (lowest > highest) {
      return 0;
    }
    // Nearest the centre first, alternating sides.
    auto start = static_cast<std::int64_t>(std::clamp(
        std::nearbyint(centre), static_cast<double>(lowest), static_cast<double>(highest)));
    const Vector& row = walk.lattice.row(level);
    const Vector& above = walk.partial[at + 1];
    Vector& here = walk.partial[at];
    int columns = walk.rows + 1;
    for (std::int64_t step = 0;; ++step) {
      bool any = false;
      for (std::int64_t value : {start + step, start - step - 1}) {
        if (value < lowest || value > highest) {
          continue;
        }
        any = true;
        if (--nodesLeft_ < 0) {
          return -1;
        }
        walk.coefficient[at] = value;
        for (int c = 0; c < columns; ++c) {
          std::size_t column = static_cast<std::size_t>(c);
          std::int64_t step = 0;
          if (__builtin_mul_overflow(value, row[column], &step) ||
              __builtin_add_overflow(above[column], step, &here[column])) {
            return -1;  // far outside the box: never met, but never wrapped round either
          }
        }
        double off = static_cast<double>(value) - centre;
        double below = left - off * off * norm;
        if (level >= 2 && !sliceMeetsTheBox(walk, level, off, below)) {
          continue;
        }
        int result = descend(walk, level - 1, below);
        if (result != 0) {
          return result;
        }
      }
      if (!any) {
        return 0;
      }
    }
  }

  static void prepareShadow(const Lattice& lattice, int columns, Shadow& shadow) {
    const Vector& first = lattice.row(0);
    const Vector& second = lattice.row(1);
    for (int c = 0; c < columns; ++c) {
      std::size_t at = static_cast<std::size_t>(c);
      if (first[at] != 0) {
        std::size_t k = static_cast<std::size_t>(shadow.moving++);
        shadow.column[k] = c;
        shadow.inverse[k] = 1 / static_cast<double>(first[at]);
        shadow.slope[k] = -static_cast<double>(second[at]) / static_cast<double>(first[at]);
      } else if (second[at] != 0) {
        std::size_t k = static_cast<std::size_t>(shadow.still++);
        shadow.stillColumn[k] = c;
        shadow.stillInverse[k] = 1 / static_cast<double>(second[at]);
      } else {
        std::size_t k = static_cast<std::size_t>(shadow.still++);
        shadow.stillColumn[k] = c;
        shadow.stillInverse[k] = 0;  // neither row moves it: the column itself is checked
      }
    }
    for (int i = 0; i < shadow.moving; ++i) {
      for (int j = 0; j < shadow.moving; ++j) {
        double gap =
            shadow.slope[static_cast<std::size_t>(i)] - shadow.slope[static_cast<std::size_t>(j)];
        shadow.inverseGap[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
            (std::fabs(gap) > 1e-12 * (std::fabs(shadow.slope[static_cast<std::size_t>(i)]) +
                                       std::fabs(shadow.slope[static_cast<std::size_t>(j)])))
                ? 1 / gap
                : 0;
      }
    }
  }

  // Whether the ball's slice that the levels below `level` may still reach, with `left` of its
  // squared radius, meets the box along every coordinate, once `level` is `off` from its centre:
  // a slice that misses the box along one coordinate holds no point of it, however many of the
  // ball's points it holds.
  static bool sliceMeetsTheBox(Walk& walk, int level, double off, double left) {
    std::size_t at = static_cast<std::size_t>(level);
    const std::array<double, MaxColumns>& star = walk.lattice.star(level);
    const std::array<double, MaxColumns>& above = walk.sliceCentre[at + 1];
    std::array<double, MaxColumns>& here = walk.sliceCentre[at];
    double radius = std::sqrt(std::max(left, 0.0));
    bool meets = true;
    for (int c = 0; c <= walk.rows; ++c) {
      std::size_t column = static_cast<std::size_t>(c);
      here[column] = above[column] + off * star[column];
      double reach = radius * walk.sliceReach[at][column] + AbsoluteMargin;
      auto most = static_cast<double>(walk.most[column]);
      double margin = (std::fabs(here[column]) + most) * RelativeMargin;
      if (here[column] + reach < -margin || here[column] - reach > most + margin) {
        meets = false;
      }
    }
    return meets;
  }

  // Narrows [low, high], the values of level 1, to those for which some real coefficient of
  // level 0 puts the point in the box (the box's shadow along row 0: every lower bound on that
  // coefficient below every upper one); false where there is none. Widened a little, as it is
  // worked out in floating point.
  bool narrowToTheBox(const Walk& walk, double& low, double& high) const {
    const Shadow& shadow = walk.shadow;
    const Vector& base = walk.partial[2];
    constexpr double Widen = 1e-7;
    for (int k = 0; k < shadow.still; ++k) {
      std::size_t at = static_cast<std::size_t>(shadow.stillColumn[static_cast<std::size_t>(k)]);
      double inverse = shadow.stillInverse[static_cast<std::size_t>(k)];
      if (inverse == 0) {
        if (base[at] < 0 || base[at] > walk.most[at]) {
          return false;
        }
        continue;
      }
      // 0 <= p + a1 r1 <= most
      double a = -static_cast<double>(base[at]) * inverse;
      double b = static_cast<double>(walk.most[at] - base[at]) * inverse;
      if (inverse < 0) {
        std::swap(a, b);
      }
      low = std::max(low, a - Widen * (1 + std::fabs(a)));
      high = std::min(high, b + Widen * (1 + std::fabs(b)));
    }
    // The level-0 coefficient lies between lower[k] + slope[k] a1 and upper[k] + slope[k] a1.
    std::array<double, MaxColumns> lower{};
    std::array<double, MaxColumns> upper{};
    double largest = 0;
    for (int k = 0; k < shadow.moving; ++k) {
      std::size_t i = static_cast<std::size_t>(k);
      std::size_t at = static_cast<std::size_t>(shadow.column[i]);
      double fromZero = -static_cast<double>(base[at]) * shadow.inverse[i];
      double fromMost = static_cast<double>(walk.most[at] - base[at]) * shadow.inverse[i];
      bool rising = shadow.inverse[i] > 0;
      lower[i] = rising ? fromZero : fromMost;
      upper[i] = rising ? fromMost : fromZero;
      largest = std::max(largest, std::max(std::fabs(fromZero), std::fabs(fromMost)));
    }
    double slack = Widen * (1 + 2 * largest);
    for (int li = 0; li < shadow.moving; ++li) {
      std::size_t l = static_cast<std::size_t>(li);
      for (int hi = 0; hi < shadow.moving; ++hi) {
        std::size_t h = static_cast<std::size_t>(hi);
        // lower[l] + slope[l] a1 <= upper[h] + slope[h] a1
        double gap = upper[h] - lower[l];
        double inverse = shadow.inverseGap[l][h];
        if (inverse == 0) {
          if (gap < -slack) {
            return false;
          }
          continue;
        }
        double bound = gap * inverse;
        double spread = slack * std::fabs(inverse) + Widen * (1 + std::fabs(bound));
        if (inverse > 0) {
          high = std::min(high, bound + spread);
        } else {
          low = std::max(low, bound - spread);
        }
      }
    }
    return low <= high;
  }

  // Level 0 in closed form: the coefficients that put the point in the box form an interval,
  // found exactly; where it holds one, the point of its highest value is left in `found`.
  bool closeLastLevel(Walk& walk) const {
    const Vector& base = walk.partial[1];
    const Vector& row = walk.lattice.row(0);
    std::int64_t lowest = -MostEntry;
    std::int64_t highest = MostEntry;
    for (int c = 0; c <= walk.rows; ++c) {
      std::size_t at = static_cast<std::size_t>(c);
      std::int64_t p = base[at];
      std::int64_t r = row[at];
      if (r == 0) {
        if (p < 0 || p > walk.most[at]) {
          return false;
        }
        continue;
      }
      // 0 <= p + a r <= most
      std::int64_t fromZero = -p;
      std::int64_t fromMost = walk.most[at] - p;
      if (r > 0) {
        lowest = std::max(lowest, ceilDiv(fromZero, r));
        highest = std::min(highest, floorDiv(fromMost, r));
      } else {
        lowest = std::max(lowest, ceilDiv(fromMost, r));
        highest = std::min(highest, floorDiv(fromZero, r));
      }
      if (lowest > highest) {
        return false;
      }
    }
    Counts x = low_;
    for (int r = 0; r < walk.rows; ++r) {
      std::size_t column = static_cast<std::size_t>(r);
      std::size_t kind = static_cast<std::size_t>(walk.free[column]);
      x[kind] += (base[column] + highest * row[column]) / walk.scale[column];
    }
    walk.found = x;
    return true;
  }

  const SearchProblem& problem_;
  std::int64_t nodesLeft_;
  std::int64_t target_ = 0;
  Counts length_{};
  Counts low_{};
  Counts high_{};
  /// The reduced rows of the last lattice as combinations of its free kinds (`transformKinds_`).
  std::array<std::array<std::int64_t, MaxPieceTypes>, MaxPieceTypes> transform_{};
  unsigned transformKinds_ = 0;
};

}  // namespace

BudgetedOutcome searchByLattice(const SearchProblem& problem, std::int64_t nodeBudget) {
  return LatticeSearch(problem, nodeBudget).run();
}

}  // namespace pq35
