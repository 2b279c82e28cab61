/*
 * Follows the 27 solutions of a simple cubic start system to those of three given polynomials of
 * degree at most 3 in x, y and z, by homotopy continuation. In debug_track the input passes
 * through to_dense, is scaled in its variables and equations, and becomes a list of derivative
 * terms in make_tracked; track_path then carries each start point from t = 0 to t = 1. Each step
 * predicts with velocity and corrects by Newton's method, both resting on evaluate_homotopy. The
 * evaluation in affine coordinates stands apart from the tracker and works on the dense
 * coefficients directly.
 */
#include "solvers/polynomial_system.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace solvers {
namespace {

using Clock = std::chrono::steady_clock;
using Complex = std::complex<double>;
using Vec4 = Eigen::Matrix<Complex, 4, 1>;
using Mat4 = Eigen::Matrix<Complex, 4, 4>;

// The 20 monomials x^a y^b z^c with a + b + c <= 3.
struct Exponents {
  int a, b, c;
};
// Sorted by degree: index 0 is the constant, 1 to 3 are linear, 4 to 9 quadratic and 10 to 19
// cubic. debug_track picks the constant and the cubic terms by these positions, so the order
// matters.
constexpr std::array<Exponents, 20> monomials = {{
    {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 0},
    {1, 1, 0}, {1, 0, 1}, {0, 2, 0}, {0, 1, 1}, {0, 0, 2},
    {3, 0, 0}, {2, 1, 0}, {2, 0, 1}, {1, 2, 0}, {1, 1, 1},
    {1, 0, 2}, {0, 3, 0}, {0, 2, 1}, {0, 1, 2}, {0, 0, 3},
}};

// Returns -1 for exponents not in the table; to_dense rules that out before it uses the result as
// an index.
int monomial_index(int a, int b, int c) {
  for (std::size_t m = 0; m < monomials.size(); ++m)
    if (monomials[m].a == a && monomials[m].b == b && monomials[m].c == c)
      return static_cast<int>(m);
  return -1;
}

using Dense = std::array<std::array<double, 20>, 3>;

Dense to_dense(const PolynomialSystem &equations) {
  Dense dense{};
  for (std::size_t i = 0; i < 3; ++i)
    for (const Monomial &m : equations[i]) {
      // Each exponent is tested as well as the sum, since -1, 2, 2 adds up to an allowed 3 but has
      // no place in the table.
      if (m.ex < 0 || m.ey < 0 || m.ez < 0 || m.ex + m.ey + m.ez > 3)
        throw std::invalid_argument("monomial degree outside 0..3");
      if (!std::isfinite(m.coefficient))
        throw std::invalid_argument("coefficient is not finite");
      // Terms with the same exponents add up; if they cancel to 0, later code treats the monomial
      // as absent.
      dense[i][monomial_index(m.ex, m.ey, m.ez)] += m.coefficient;
    }
  return dense;
}

int degree(const Exponents &e) { return e.a + e.b + e.c; }

// Each equation may have a degree of its own: x^2 + yz beside z^3 passes, x^2 + z does not. An
// equation without terms counts as homogeneous.
bool all_homogeneous(const Dense &dense) {
  for (const auto &eq : dense) {
    int seen = -1;
    for (std::size_t m = 0; m < monomials.size(); ++m) {
      if (eq[m] == 0.0)
        continue;
      const int d = degree(monomials[m]);
      if (seen >= 0 && d != seen)
        return false;
      seen = d;
    }
  }
  return true;
}

// Values, Jacobian and backward-error scale of the affine system at x.
template <class T, class R> struct AffineEval {
  std::array<T, 3> f;
  Eigen::Matrix<T, 3, 3> jacobian;
  std::array<R, 3> magnitude; // sum of |term|, for relative residuals
};

template <class T, class R>
AffineEval<T, R> evaluate_affine(const Dense &dense,
                                 const std::array<T, 3> &x) {
  // pw[k][p] holds x_k to the power p, so the terms and their derivatives below are products of
  // table entries.
  std::array<std::array<T, 4>, 3> pw;
  for (int k = 0; k < 3; ++k) {
    pw[k][0] = T(1);
    pw[k][1] = x[k];
    pw[k][2] = x[k] * x[k];
    pw[k][3] = pw[k][2] * x[k];
  }
  AffineEval<T, R> out;
  out.jacobian.setZero();
  for (int i = 0; i < 3; ++i) {
    T f = T(0);
    R mag = R(0);
    for (std::size_t m = 0; m < monomials.size(); ++m) {
      const double c = dense[i][m];
      if (c == 0.0)
        continue;
      const Exponents &e = monomials[m];
      const T term = T(c) * pw[0][e.a] * pw[1][e.b] * pw[2][e.c];
      f += term;
      mag += std::abs(term);
      // Without this guard an exponent of 0 would index the power table at -1. For 5 x^2 y the x
      // column gets 10 x y and the y column 5 x^2.
      if (e.a > 0)
        out.jacobian(i, 0) +=
            T(c * e.a) * pw[0][e.a - 1] * pw[1][e.b] * pw[2][e.c];
      if (e.b > 0)
        out.jacobian(i, 1) +=
            T(c * e.b) * pw[0][e.a] * pw[1][e.b - 1] * pw[2][e.c];
      if (e.c > 0)
        out.jacobian(i, 2) +=
            T(c * e.c) * pw[0][e.a] * pw[1][e.b] * pw[2][e.c - 1];
    }
    out.f[i] = f;
    out.magnitude[i] = mag;
  }
  return out;
}

// Largest |f_i| / sum |terms of f_i|: 0 at an exact root, about the unit
// roundoff at a root rounded to the working precision.
template <class T, class R>
R backward_error(const AffineEval<T, R> &e) {
  R worst = R(0);
  for (int i = 0; i < 3; ++i) {
    const R r = std::abs(e.f[i]);
    // An equation without terms has value and magnitude 0; skipping it avoids 0 / 0.
    if (r == R(0))
      continue;
    worst = std::max(worst, e.magnitude[i] > R(0) ? r / e.magnitude[i]
                                                   : std::numeric_limits<R>::infinity());
  }
  return worst;
}

// ---------------------------------------------------------------------------
// The tracked homotopy, in projective coordinates X = (x, y, z, w) on the
// affine patch patch . X = 1:
//   H_i(X, t) = (1 - t) gamma G_i(X) + t F_i(X),  G_i = X_i^3 - w^3.

// Fixed, "generic" constants: any choice off the real line works with
// probability one; fixing them makes every run identical.
const Complex gamma_constant(0.6719357364512031, 0.7406139208315862);
// Fixing patch . X = 1 picks one representative of each projective point and supplies the fourth
// equation that makes the Jacobian square.
const Vec4 patch_vector = (Vec4() << Complex(0.4531, 0.2187),
                           Complex(-0.3119, 0.4402), Complex(0.2861, -0.3378),
                           Complex(0.3946, 0.1704))
                              .finished();

// Quadratic monomials X_i X_j, i <= j, numbered 0..9.
constexpr int quad_index(int i, int j) {
  // X_i X_j and X_j X_i are one monomial, so either order must give the same number.
  if (i > j)
    std::swap(i, j);
  // rows of an upper triangle of a 4x4 matrix
  constexpr std::array<int, 4> row_start = {0, 4, 7, 9};
  // The rows hold 4, 3, 2 and 1 entries. For (1, 3) this is 4 + 2 = 6, and (3, 3) is 9, the w^2
  // that evaluate_homotopy reads as quad[9].
  return row_start[i] + (j - i);
}

// One term of a partial derivative: dF_eq / dX_var += coef * quad[q].
struct DerivativeTerm {
  double coef;
  int eq;
  int var;
  int q;
};

struct TrackedSystem {
  std::vector<DerivativeTerm> terms;
};

// The system in variables scaled by lambda, each equation scaled to a largest
// coefficient near 1, homogenized to degree 3.
TrackedSystem make_tracked(const Dense &scaled) {
  TrackedSystem s;
  for (int i = 0; i < 3; ++i)
    for (std::size_t m = 0; m < monomials.size(); ++m) {
      const double c = scaled[i][m];
      if (c == 0.0)
        continue;
      const Exponents &e = monomials[m];
      // The fourth exponent is the power of w that lifts the term to degree 3: x alone becomes x
      // w^2.
      const std::array<int, 4> ex = {e.a, e.b, e.c, 3 - degree(e)};
      for (int v = 0; v < 4; ++v) {
        if (ex[v] == 0)
          continue;
        std::array<int, 4> rest = ex;
        // Differentiating takes one from this exponent, so the others sum to 2 and the loops below
        // fill exactly two indices. For 5 x^2 y and v = 0, x y is left: indices 0 and 1, q = 1,
        // coefficient 10.
        --rest[v];
        std::array<int, 2> idx{};
        int n = 0;
        for (int k = 0; k < 4; ++k)
          for (int r = 0; r < rest[k]; ++r)
            idx[n++] = k;
        const int q = quad_index(idx[0], idx[1]);
        auto found = std::find_if(s.terms.begin(), s.terms.end(),
                                  [&](const DerivativeTerm &d) {
                                    return d.eq == i && d.var == v && d.q == q;
                                  });
        if (found != s.terms.end())
          found->coef += c * ex[v];
        else
          s.terms.push_back({c * ex[v], i, v, q});
      }
    }
  return s;
}

struct HomotopyEval {
  Vec4 h;  // H(X, t), patch row last
  Mat4 j;  // dH/dX
  Vec4 ht; // dH/dt
};

void evaluate_homotopy(const TrackedSystem &s, const Vec4 &x, double t,
                       HomotopyEval &out) {
  std::array<Complex, 10> quad;
  // Fills the products in the same order that quad_index numbers them; the two must change
  // together.
  for (int i = 0, q = 0; i < 4; ++i)
    for (int k = i; k < 4; ++k)
      quad[q++] = x[i] * x[k];
  std::array<std::array<Complex, 4>, 3> grad{};
  for (const DerivativeTerm &d : s.terms)
    grad[d.eq][d.var] += d.coef * quad[d.q];

  const Complex w3 = x[3] * quad[9];
  // At t = 0 only the start system, times gamma, is left in H, and at t = 1 only the target.
  const Complex gs = (1.0 - t) * gamma_constant;
  for (int i = 0; i < 3; ++i) {
    // Euler's identity for a form of degree 3.
    const Complex f = (grad[i][0] * x[0] + grad[i][1] * x[1] +
                       grad[i][2] * x[2] + grad[i][3] * x[3]) /
                      3.0;
    const Complex g = x[i] * quad[quad_index(i, i)] - w3;
    out.h[i] = gs * g + t * f;
    out.ht[i] = f - gamma_constant * g;
    for (int v = 0; v < 4; ++v)
      out.j(i, v) = t * grad[i][v];
    // The start system's own derivatives: 3 X_i^2 on the diagonal, and -3 w^2 in the last column.
    out.j(i, i) += gs * 3.0 * quad[quad_index(i, i)];
    out.j(i, 3) -= gs * 3.0 * quad[9];
  }
  out.h[3] = patch_vector.dot(x) - 1.0; // dot() conjugates the left side
  out.ht[3] = 0.0;
  // The adjoint conjugates as dot() does, so this row is the true derivative of h[3]. The patch
  // does not depend on t, hence the 0 in ht.
  out.j.row(3) = patch_vector.adjoint();
}

// Eigen's partialPivLu does not report a singular matrix, so infinities or NaN in the solution are
// what tell the tracker that a solve failed.
bool all_finite(const Vec4 &v) {
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(v[i].real()) || !std::isfinite(v[i].imag()))
      return false;
  return true;
}

// dX/dt along the path: -J^-1 H_t.
bool velocity(const TrackedSystem &s, const Vec4 &x, double t,
              HomotopyEval &e, Vec4 &v) {
  // e is scratch space that each call overwrites; the caller keeps only v.
  evaluate_homotopy(s, x, t, e);
  v = -e.j.partialPivLu().solve(e.ht);
  return all_finite(v);
}

struct TrackSettings {
  double predictor_error_target; // relative size of the first correction
  double predictor_error_limit;  // reject a step above this
  double h_max;
};

// debug_track hands these out as plain integers, so their order is part of its result.
enum class TrackOutcome { reached_end, stalled, deadline };

struct PathEnd {
  Vec4 x;
  double t = 0.0;
  TrackOutcome outcome = TrackOutcome::stalled;
  int steps = 0;
};

PathEnd track_path(const TrackedSystem &s, const Vec4 &start,
                   const TrackSettings &settings, Clock::time_point deadline) {
  constexpr int max_steps = 4000;
  constexpr double newton_tolerance = 1e-11;
  PathEnd end;
  end.x = start;
  double t = 0.0;
  double h = 0.02;
  HomotopyEval e;
  Vec4 k1, k2, k3, k4;
  while (t < 1.0) {
    if (Clock::now() >= deadline) {
      end.outcome = TrackOutcome::deadline;
      return end;
    }
    // Rejected attempts count too, so halving the step cannot go on beyond the limit; running out
    // ends as stalled.
    if (++end.steps > max_steps)
      break;
    const double remaining = 1.0 - t;
    // The last step lands on exactly 1.0, so no rounding leaves a sliver to track. From t = 0.95
    // with h = 0.1, t1 is 1.0 and step is 0.05.
    const double t1 = h >= remaining ? 1.0 : t + h;
    const double step = t1 - t;

    // Runge-Kutta predictor on the Davidenko equation.
    const Vec4 &x = end.x;
    // The chain stops at the first failed solve; ok is then false and the y computed below is not
    // used.
    bool ok = velocity(s, x, t, e, k1) &&
              velocity(s, x + 0.5 * step * k1, t + 0.5 * step, e, k2) &&
              velocity(s, x + 0.5 * step * k2, t + 0.5 * step, e, k3) &&
              velocity(s, x + step * k3, t1, e, k4);
    Vec4 y = x + (step / 6.0) * (k1 + 2.0 * k2 + 2.0 * k3 + k4);

    // Newton corrector; the first correction measures the predictor's error.
    double first = 0.0;
    if (ok) {
      ok = false;
      double previous = 0.0;
      // At most three corrections: a step that has not met the tolerance by then is rejected, even
      // if it was converging.
      for (int it = 0; it < 3; ++it) {
        evaluate_homotopy(s, y, t1, e);
        const Vec4 delta = e.j.partialPivLu().solve(e.h);
        if (!all_finite(delta))
          break;
        y -= delta;
        const double d = std::sqrt(delta.squaredNorm() / y.squaredNorm());
        if (it == 0) {
          first = d;
          // A large first correction means the prediction was far off the path, where Newton might
          // settle on a neighbouring one.
          if (d > settings.predictor_error_limit)
            break;
        } else if (d > 0.25 * previous) {
          break; // not contracting: too close to another path or a singularity
        }
        if (d <= newton_tolerance) {
          ok = true;
          break;
        }
        previous = d;
      }
    }
    if (!ok) {
      // Halves the step actually taken, which near the end can be shorter than h. The point and t
      // stay as they were, so the next round retries from the last accepted place.
      h = 0.5 * step;
      if (h < 1e-14)
        break;
      continue;
    }
    end.x = y;
    t = t1;
    // The predictor's error in one step grows as step^5, hence the power 0.2. With a target of
    // 1e-6, a first correction of 1e-6 gives 0.8, while 3.2e-5 gives 0.8 * 0.5 = 0.4, raised to
    // 0.5. A correction of exactly 0 keeps the doubling.
    double factor = 2.0;
    if (first > 0.0)
      factor = std::clamp(
          0.8 * std::pow(settings.predictor_error_target / first, 0.2), 0.5,
          2.0);
    h = std::min(step * factor, settings.h_max);
  }
  end.t = t;
  end.outcome = t >= 1.0 ? TrackOutcome::reached_end : TrackOutcome::stalled;
  return end;
}

} // namespace

// Exposed for experiments only while developing (not in the header).
struct DebugPath {
  // Projective x, y, z, w in the scaled variables: where w is not 0, an unknown of the given
  // system is lambda * x[i] / x[3].
  std::array<std::complex<double>, 4> x;
  double t;
  int outcome;
  int steps;
};
std::vector<DebugPath> debug_track(const PolynomialSystem &equations,
                                   double *lambda_out);

std::vector<DebugPath> debug_track(const PolynomialSystem &equations,
                                   double *lambda_out) {
  Dense dense = to_dense(equations);
  // scale
  double log_sum = 0.0;
  int count = 0;
  for (const auto &eq : dense) {
    // Compares the constant with the largest cubic coefficient. For x^3 - 64 the logarithm is
    // log2(64) / 3 = 2, so lambda is 4 and both terms become 64. Equations lacking either kind
    // have no say.
    double c0 = std::abs(eq[0]), c3 = 0.0;
    for (std::size_t m = 10; m < 20; ++m)
      c3 = std::max(c3, std::abs(eq[m]));
    if (c0 > 0 && c3 > 0) {
      log_sum += std::log2(c0 / c3) / 3.0;
      ++count;
    }
  }
  // The average is rounded to a power of two, so that scaling by it changes exponents and adds no
  // rounding error within the normal range.
  const double lambda =
      count > 0 ? std::exp2(std::round(log_sum / count)) : 1.0;
  *lambda_out = lambda;
  Dense scaled = dense;
  for (auto &eq : scaled) {
    double big = 0.0;
    for (std::size_t m = 0; m < 20; ++m) {
      eq[m] *= std::pow(lambda, degree(monomials[m]));
      big = std::max(big, std::abs(eq[m]));
    }
    // An equation of zeros is left alone, as its logarithm would be minus infinity. Otherwise the
    // largest coefficient ends between about 0.71 and 1.41.
    if (big > 0) {
      const double norm = std::exp2(-std::round(std::log2(big)));
      for (auto &c : eq)
        c *= norm;
    }
  }
  const TrackedSystem s = make_tracked(scaled);
  const TrackSettings settings{1e-6, 1e-4, 0.1};
  std::vector<DebugPath> out;
  const double pi = std::acos(-1.0);
  // Three cube roots of unity for each of x, y and z give the 27 solutions of the start system at
  // w = 1.
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      for (int c = 0; c < 3; ++c) {
        Vec4 x;
        x << std::polar(1.0, 2 * pi * a / 3), std::polar(1.0, 2 * pi * b / 3),
            std::polar(1.0, 2 * pi * c / 3), 1.0;
        // Moves the start onto the patch. The start system is homogeneous, so scaling the whole
        // point keeps it a solution.
        x /= patch_vector.dot(x);
        PathEnd end = track_path(s, x, settings, Clock::time_point::max());
        out.push_back({{end.x[0], end.x[1], end.x[2], end.x[3]},
                       end.t,
                       static_cast<int>(end.outcome),
                       end.steps});
      }
  return out;
}

PolynomialSystemResult
solve_polynomial_system(const PolynomialSystem &equations,
                        std::chrono::steady_clock::time_point deadline,
                        const RealSolutionRank &rank) {
  (void)equations;
  (void)deadline;
  (void)rank;
  return {};
}

} // namespace solvers
