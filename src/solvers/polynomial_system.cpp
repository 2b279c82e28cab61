#include "solvers/polynomial_system.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <stdexcept>

#include "math/portable_math.h"

namespace tolmark::solvers {
namespace {

using Clock = std::chrono::steady_clock;
using Complex = std::complex<double>;
using Vec4 = Eigen::Matrix<Complex, 4, 1>;
using Vec3 = Eigen::Matrix<Complex, 3, 1>;
using Mat3 = Eigen::Matrix<Complex, 3, 3>;

// The 20 monomials x^a y^b z^c with a + b + c <= 3.
struct Exponents {
    int a, b, c;
};
constexpr std::array<Exponents, 20> monomials = {{
    {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 0}, {1, 1, 0}, {1, 0, 1},
    {0, 2, 0}, {0, 1, 1}, {0, 0, 2}, {3, 0, 0}, {2, 1, 0}, {2, 0, 1}, {1, 2, 0},
    {1, 1, 1}, {1, 0, 2}, {0, 3, 0}, {0, 2, 1}, {0, 1, 2}, {0, 0, 3},
}};

int monomial_index(int a, int b, int c) {
    for (std::size_t m = 0; m < monomials.size(); ++m)
        if (monomials[m].a == a && monomials[m].b == b && monomials[m].c == c)
            return static_cast<int>(m);
    return -1;
}

using Dense = std::array<std::array<double, 20>, 3>;

Dense to_dense(const PolynomialSystem& equations) {
    Dense dense{};
    for (std::size_t i = 0; i < 3; ++i)
        for (const Monomial& m : equations[i]) {
            if (m.ex < 0 || m.ey < 0 || m.ez < 0 || m.ex + m.ey + m.ez > 3)
                throw std::invalid_argument("monomial degree outside 0..3");
            if (!std::isfinite(m.coefficient))
                throw std::invalid_argument("coefficient is not finite");
            dense[i][monomial_index(m.ex, m.ey, m.ez)] += m.coefficient;
        }
    for (const auto& eq : dense)
        for (double c : eq)
            if (!std::isfinite(c))
                throw std::invalid_argument("coefficients add up to an infinity");
    return dense;
}

int degree(const Exponents& e) {
    return e.a + e.b + e.c;
}

bool all_homogeneous(const Dense& dense) {
    for (const auto& eq : dense) {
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
template <class T, class R>
struct AffineEval {
    std::array<T, 3> f;
    Eigen::Matrix<T, 3, 3> jacobian;
    // sum of |coefficient| * |x|^degree over the terms of each equation, |x|
    // the largest component's modulus
    std::array<R, 3> magnitude;
};

template <class T, class R>
AffineEval<T, R> evaluate_affine(const Dense& dense, const std::array<T, 3>& x) {
    std::array<std::array<T, 4>, 3> pw;
    for (int k = 0; k < 3; ++k) {
        pw[k][0] = T(1);
        pw[k][1] = x[k];
        pw[k][2] = x[k] * x[k];
        pw[k][3] = pw[k][2] * x[k];
    }
    const R n = std::max({std::abs(x[0]), std::abs(x[1]), std::abs(x[2])});
    const std::array<R, 4> n_pw = {R(1), n, n * n, n * n * n};
    AffineEval<T, R> out;
    out.jacobian.setZero();
    for (int i = 0; i < 3; ++i) {
        T f = T(0);
        R mag = R(0);
        for (std::size_t m = 0; m < monomials.size(); ++m) {
            const double c = dense[i][m];
            if (c == 0.0)
                continue;
            const Exponents& e = monomials[m];
            f += T(c) * pw[0][e.a] * pw[1][e.b] * pw[2][e.c];
            mag += std::abs(R(c)) * n_pw[degree(e)];
            if (e.a > 0)
                out.jacobian(i, 0) += T(c * e.a) * pw[0][e.a - 1] * pw[1][e.b] * pw[2][e.c];
            if (e.b > 0)
                out.jacobian(i, 1) += T(c * e.b) * pw[0][e.a] * pw[1][e.b - 1] * pw[2][e.c];
            if (e.c > 0)
                out.jacobian(i, 2) += T(c * e.c) * pw[0][e.a] * pw[1][e.b] * pw[2][e.c - 1];
        }
        out.f[i] = f;
        out.magnitude[i] = mag;
    }
    return out;
}

// Normwise backward error: the largest |f_i| / magnitude_i, the relative
// change of the coefficients that would make x an exact root. About the unit
// roundoff at a root rounded to the working precision, whatever the root's
// conditioning; it also stays meaningful where every term of an equation
// vanishes, which a termwise measure does not.
template <class T, class R>
R backward_error(const AffineEval<T, R>& e) {
    R worst = R(0);
    for (int i = 0; i < 3; ++i) {
        const R r = std::abs(e.f[i]);
        if (r == R(0))
            continue;
        worst = std::max(
            worst, e.magnitude[i] > R(0) ? r / e.magnitude[i] : std::numeric_limits<R>::infinity());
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
const Vec4 patch_vector = (Vec4() << Complex(0.4531, 0.2187), Complex(-0.3119, 0.4402),
                           Complex(0.2861, -0.3378), Complex(0.3946, 0.1704))
                              .finished();

// Quadratic monomials X_i X_j, i <= j, numbered 0..9.
constexpr int quad_index(int i, int j) {
    if (i > j)
        std::swap(i, j);
    // rows of an upper triangle of a 4x4 matrix
    constexpr std::array<int, 4> row_start = {0, 4, 7, 9};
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

// The derivative terms of the (equilibrated) system homogenized to degree 3.
TrackedSystem make_tracked(const Dense& scaled) {
    TrackedSystem s;
    for (int i = 0; i < 3; ++i)
        for (std::size_t m = 0; m < monomials.size(); ++m) {
            const double c = scaled[i][m];
            if (c == 0.0)
                continue;
            const Exponents& e = monomials[m];
            const std::array<int, 4> ex = {e.a, e.b, e.c, 3 - degree(e)};
            for (int v = 0; v < 4; ++v) {
                if (ex[v] == 0)
                    continue;
                std::array<int, 4> rest = ex;
                --rest[v];
                std::array<int, 2> idx{};
                int n = 0;
                for (int k = 0; k < 4; ++k)
                    for (int r = 0; r < rest[k]; ++r)
                        idx[n++] = k;
                const int q = quad_index(idx[0], idx[1]);
                auto found = std::find_if(
                    s.terms.begin(), s.terms.end(),
                    [&](const DerivativeTerm& d) { return d.eq == i && d.var == v && d.q == q; });
                if (found != s.terms.end())
                    found->coef += c * ex[v];
                else
                    s.terms.push_back({c * ex[v], i, v, q});
            }
        }
    return s;
}

// The patch fixes w given x, y and z, so the tracker works with three
// unknowns: 3x3 linear steps instead of 4x4.
const Complex patch_w_inverse = 1.0 / patch_vector[3];

Complex patch_w(const Vec4& x) {
    return (1.0 - patch_vector[0] * x[0] - patch_vector[1] * x[1] - patch_vector[2] * x[2]) *
           patch_w_inverse;
}

// Complex product without the checks for infinite and NaN operands that the
// standard operator makes; those checks were a large part of a step's cost.
inline Complex mul(const Complex& a, const Complex& b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

struct HomotopyEval {
    Vec3 h;   // H(X, t)
    Mat3 j;   // dH/d(x, y, z), w following the patch
    Vec3 ht;  // dH/dt
};

void evaluate_homotopy(const TrackedSystem& s, const Vec4& x, Complex t, HomotopyEval& out) {
    std::array<Complex, 10> quad;
    for (int i = 0, q = 0; i < 4; ++i)
        for (int k = i; k < 4; ++k)
            quad[q++] = mul(x[i], x[k]);
    std::array<std::array<Complex, 4>, 3> grad{};
    for (const DerivativeTerm& d : s.terms)
        grad[d.eq][d.var] += d.coef * quad[d.q];

    const Complex w3 = mul(x[3], quad[9]);
    const Complex gs = mul(1.0 - t, gamma_constant);
    const Complex gs3 = 3.0 * gs;
    for (int i = 0; i < 3; ++i) {
        // Euler's identity for a form of degree 3.
        const Complex f = (mul(grad[i][0], x[0]) + mul(grad[i][1], x[1]) + mul(grad[i][2], x[2]) +
                           mul(grad[i][3], x[3])) *
                          (1.0 / 3.0);
        const Complex xii = quad[quad_index(i, i)];
        const Complex g = mul(x[i], xii) - w3;
        out.h[i] = mul(gs, g) + mul(t, f);
        out.ht[i] = f - mul(gamma_constant, g);
        std::array<Complex, 4> row;
        for (int v = 0; v < 4; ++v)
            row[v] = mul(t, grad[i][v]);
        row[i] += mul(gs3, xii);
        row[3] -= mul(gs3, quad[9]);
        // Chain rule through w(x, y, z).
        const Complex dw = mul(row[3], patch_w_inverse);
        for (int v = 0; v < 3; ++v)
            out.j(i, v) = row[v] - mul(dw, patch_vector[v]);
    }
}

bool all_finite(const Vec3& v) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(v[i].real()) || !std::isfinite(v[i].imag()))
            return false;
    return true;
}

double norm1(const Complex& z) {
    return std::abs(z.real()) + std::abs(z.imag());
}

Complex reciprocal(const Complex& z) {
    const double n = z.real() * z.real() + z.imag() * z.imag();
    return Complex(z.real() / n, -z.imag() / n);
}

// LU factors of a 3x3 matrix by Gaussian elimination with partial pivoting.
// Eigen's LU picks pivots by the complex modulus, a hypot call per entry,
// which cost more than all the rest of a step; |re| + |im| serves as well.
struct Lu3 {
    Mat3 a;
    std::array<int, 3> row;
};

bool factor3(const Mat3& m, Lu3& lu) {
    lu.a = m;
    Mat3& a = lu.a;
    for (int c = 0; c < 3; ++c) {
        int pivot = c;
        double best = norm1(a(c, c));
        for (int r = c + 1; r < 3; ++r)
            if (norm1(a(r, c)) > best) {
                best = norm1(a(r, c));
                pivot = r;
            }
        if (!(best > 0.0) || !std::isfinite(best))
            return false;
        lu.row[c] = pivot;
        if (pivot != c)
            a.row(c).swap(a.row(pivot));
        const Complex inv = reciprocal(a(c, c));
        a(c, c) = inv;  // kept inverted for the solves
        for (int r = c + 1; r < 3; ++r) {
            const Complex m = mul(a(r, c), inv);
            a(r, c) = m;
            for (int k = c + 1; k < 3; ++k)
                a(r, k) -= mul(m, a(c, k));
        }
    }
    return true;
}

Vec3 solve_factored(const Lu3& lu, Vec3 b) {
    const Mat3& a = lu.a;
    // Whole rows were swapped, multipliers included: permute first.
    for (int c = 0; c < 3; ++c)
        std::swap(b[c], b[lu.row[c]]);
    for (int c = 0; c < 3; ++c)
        for (int r = c + 1; r < 3; ++r)
            b[r] -= mul(a(r, c), b[c]);
    for (int r = 2; r >= 0; --r) {
        Complex sum = b[r];
        for (int k = r + 1; k < 3; ++k)
            sum -= mul(a(r, k), b[k]);
        b[r] = mul(sum, a(r, r));
    }
    return b;
}

// The full projective vector from a change of (x, y, z).
Vec4 lift(const Vec3& d) {
    Vec4 v;
    v << d[0], d[1], d[2],
        -(mul(patch_vector[0], d[0]) + mul(patch_vector[1], d[1]) + mul(patch_vector[2], d[2])) *
            patch_w_inverse;
    return v;
}

// dX/dt along the path: -J^-1 H_t.
bool velocity(const TrackedSystem& s, const Vec4& x, Complex t, Vec4& v) {
    HomotopyEval e;
    Lu3 lu;
    evaluate_homotopy(s, x, t, e);
    if (!factor3(e.j, lu))
        return false;
    const Vec3 d = -solve_factored(lu, e.ht);
    if (!all_finite(d))
        return false;
    v = lift(d);
    return true;
}

struct TrackSettings {
    double predictor_error_target;  // relative size of the first correction
    double predictor_error_limit;   // a step above this is rejected
    double h_max;
};

// Tolerances of the first tracking and of the retracking of suspect paths.
constexpr std::array<TrackSettings, 3> track_levels = {{
    {1e-4, 1e-2, 0.5},
    {1e-6, 1e-4, 0.1},
    {1e-8, 1e-6, 0.02},
}};

// What one path may spend, and the count of steps taken.
struct Effort {
    Deadline deadline;
    int step_limit = 0;
    int steps = 0;
    bool timed_out = false;

    // Counts a step; false when the path must stop here.
    bool step() {
        if (deadline.bounded() && deadline.passed()) {
            timed_out = true;
            return false;
        }
        return ++steps <= step_limit;
    }
};

struct Tracker {
    const TrackedSystem& system;
    const Dense& scaled;
    const TrackSettings& settings;
    Effort& effort;
};

// One predictor-corrector step from (x, t) to t1 (complex, so that the same
// step serves the loops of the endgame), given the velocity v at (x, t). On
// success y is on the path at t1, v1 is the velocity there and first is the
// relative size of the first correction, the predictor's error.
bool try_step(const Tracker& tr, const Vec4& x, Complex t, Complex t1, const Vec4& v, Vec4& y,
              Vec4& v1, double& first) {
    constexpr double newton_tolerance = 1e-11;
    constexpr double noise_level = 1e-9;
    const TrackedSystem& s = tr.system;
    const Complex dt = t1 - t;
    // Runge-Kutta predictor on the Davidenko equation dX/dt = -J^-1 H_t.
    Vec4 k2, k3, k4;
    if (!velocity(s, x + 0.5 * dt * v, t + 0.5 * dt, k2) ||
        !velocity(s, x + 0.5 * dt * k2, t + 0.5 * dt, k3) || !velocity(s, x + dt * k3, t1, k4))
        return false;
    y = x + (dt / 6.0) * (v + 2.0 * k2 + 2.0 * k3 + k4);
    // Newton corrector.
    HomotopyEval e;
    Lu3 lu;
    double previous = 0.0;
    y[3] = patch_w(y);
    for (int it = 0; it < 3; ++it) {
        evaluate_homotopy(s, y, t1, e);
        if (!factor3(e.j, lu))
            return false;
        const Vec3 delta = solve_factored(lu, e.h);
        if (!all_finite(delta))
            return false;
        y.head<3>() -= delta;
        y[3] = patch_w(y);
        const double d = std::sqrt(delta.squaredNorm() / y.squaredNorm());
        // What is left after this correction: d itself after the first, then
        // estimated from the observed rate of contraction.
        double left = d;
        if (it == 0) {
            first = d;
            if (d > tr.settings.predictor_error_limit)
                return false;
        } else {
            const double rate = d / previous;
            if (rate > 0.25) {
                // Not contracting: near another path or a singularity, unless the
                // corrections are down to the noise of an ill-conditioned point.
                if (!(previous <= noise_level && d <= noise_level))
                    return false;
                left = 0.0;
            } else {
                left = d * rate / (1.0 - rate);
            }
        }
        if (left <= newton_tolerance) {
            // The last Jacobian was taken within the tolerance of y.
            const Vec3 dv = -solve_factored(lu, e.ht);
            if (!all_finite(dv))
                return false;
            v1 = lift(dv);
            return true;
        }
        previous = d;
    }
    return false;
}

double next_step(double step, double first, const TrackSettings& settings) {
    const double factor =
        first > 0.0
            ? std::clamp(0.8 * math::pow(settings.predictor_error_target / first, 0.2), 0.5, 2.0)
            : 2.0;
    return std::min(step * factor, settings.h_max);
}

enum class TrackOutcome { reached_end, at_infinity, stalled, deadline };

struct PathEnd {
    Vec4 x;
    TrackOutcome outcome = TrackOutcome::stalled;
    double t = 0.0;
    bool endgame = false;  // x comes from the endgame's loops
};

// How fast |w| / |X| goes to 0 as s = 1 - t does: d log(|w|/|X|) / d log s.
// It tends to 0 on a path to a finite solution and to a positive fraction on
// a path to infinity.
double infinity_valuation(const Vec4& x, const Vec4& v, double s) {
    const double w_rate = (v[3] / x[3]).real();
    const double norm_rate = (x.dot(v)).real() / x.squaredNorm();
    return -s * (w_rate - norm_rate);
}

double w_ratio(const Vec4& x) {
    return std::abs(x[3]) / std::sqrt(x.squaredNorm());
}

// Tracks x along the straight segment from ta to tb; v is the velocity at x.
bool track_segment(const Tracker& tr, Vec4& x, Vec4& v, Complex ta, Complex tb) {
    double tau = 0.0;
    double h = 1.0;  // in units of the segment
    while (tau < 1.0) {
        if (!tr.effort.step())
            return false;
        const double tau1 = std::min(1.0, tau + h);
        Vec4 y, v1;
        double first = 0.0;
        if (!try_step(tr, x, ta + tau * (tb - ta), ta + tau1 * (tb - ta), v, y, v1, first)) {
            h = 0.5 * (tau1 - tau);
            if (h < 1e-8)
                return false;
            continue;
        }
        x = y;
        v = v1;
        h = std::min(1.0, next_step(tau1 - tau, first, tr.settings));
        tau = tau1;
    }
    return true;
}

// Cauchy's integral formula: near t = 1 a path to a singular solution is a
// power series in (1 - t)^(1/c); going c times round the circle
// |1 - t| = radius brings it back to its start, and the mean of evenly spaced
// samples of those loops is the endpoint, far more accurately than tracking
// towards it could give.
bool cauchy_loops(const Tracker& tr, Vec4& x, Vec4& v, double radius, Vec4& estimate) {
    constexpr int samples_per_loop = 8;
    constexpr int max_loops = 27;  // the cycle number is at most the path count
    const double pi = std::numbers::pi;
    const Vec4 start = x;
    const Vec4 start_v = v;
    Vec4 sum = Vec4::Zero();
    int samples = 0;
    for (int loop = 1; loop <= max_loops; ++loop) {
        for (int k = 0; k < samples_per_loop; ++k) {
            sum += x;
            ++samples;
            const Complex ta = 1.0 - math::polar(radius, 2 * pi * k / samples_per_loop);
            const Complex tb = 1.0 - math::polar(radius, 2 * pi * (k + 1) / samples_per_loop);
            if (!track_segment(tr, x, v, ta, tb))
                return false;
        }
        if (std::sqrt((x - start).squaredNorm() / start.squaredNorm()) < 1e-7) {
            x = start;  // the same point, without the loops' drift
            v = start_v;
            estimate = sum / static_cast<double>(samples);
            return true;
        }
    }
    return false;
}

enum class EndgameOutcome { confirmed, rejected, unconfirmed };

// Is the endgame's estimate a solution? Two regular solutions close together
// also make the paths look singular from afar, and loops that enclose the
// branch point between them return their midpoint, which is not a solution.
bool estimate_is_solution(const Dense& scaled, const Vec4& x) {
    if (w_ratio(x) <= 1e-9)
        return true;  // at infinity: dropped later in any case
    const ComplexTriple a = {x[0] / x[3], x[1] / x[3], x[2] / x[3]};
    return backward_error(evaluate_affine<Complex, double>(scaled, a)) <= 1e-12;
}

// Cauchy estimates on shrinking circles until two agree. On return, x is on
// the path at t = 1 - radius.
EndgameOutcome endgame(const Tracker& tr, Vec4& x, Vec4& v, double& radius, Vec4& endpoint) {
    bool have_estimate = false;
    for (int round = 0; round < 8; ++round) {
        Vec4 estimate;
        if (!cauchy_loops(tr, x, v, radius, estimate))
            break;
        if (have_estimate &&
            std::sqrt((estimate - endpoint).squaredNorm() / estimate.squaredNorm()) <= 1e-8) {
            endpoint = estimate;
            return estimate_is_solution(tr.scaled, estimate) ? EndgameOutcome::confirmed
                                                             : EndgameOutcome::rejected;
        }
        endpoint = estimate;
        have_estimate = true;
        if (radius < 1e-12 || !track_segment(tr, x, v, 1.0 - radius, 1.0 - radius / 16))
            break;
        radius /= 16;
    }
    return have_estimate ? EndgameOutcome::unconfirmed : EndgameOutcome::rejected;
}

// Watches a path near t = 1 for the signs of a solution at infinity.
struct InfinityWatch {
    // (s, valuation) after the last accepted steps
    std::array<std::pair<double, double>, 5> seen{};
    int count = 0;

    // Records a point; true when the path goes to infinity: a steady positive
    // valuation over a range of s with w already small, or w very small.
    bool record(const Vec4& x, const Vec4& v, double s) {
        const double valuation = infinity_valuation(x, v, s);
        seen[count++ % seen.size()] = {s, valuation};
        const double ratio = w_ratio(x);
        if (ratio < 1e-3 && valuation > 0.03)
            return true;
        if (count < static_cast<int>(seen.size()) || !(ratio < 0.03))
            return false;
        double lo = seen[0].second, hi = lo;
        double s_lo = seen[0].first, s_hi = s_lo;
        for (const auto& [ws, wv] : seen) {
            lo = std::min(lo, wv);
            hi = std::max(hi, wv);
            s_lo = std::min(s_lo, ws);
            s_hi = std::max(s_hi, ws);
        }
        return lo > 0.03 && hi <= 1.05 * lo && s_hi >= 8 * s_lo;
    }
};

PathEnd track_path(const Tracker& tr, const Vec4& start) {
    // Below this, a path that cannot step to the end is headed for a singular
    // endpoint (at infinity, most often) and is watched.
    constexpr double s_watch = 1e-2;
    // Radius of the endgame's first loops.
    double endgame_radius = 1e-7;
    PathEnd end;
    end.x = start;
    double t = 0.0;
    double h = 0.1;
    InfinityWatch watch;
    bool fresh = true;  // end.x not yet watched
    Vec4 v;             // velocity at end.x
    if (!velocity(tr.system, end.x, t, v))
        return end;
    while (t < 1.0) {
        if (!tr.effort.step())
            break;
        const double remaining = 1.0 - t;
        if (remaining <= s_watch && h < remaining && fresh) {
            fresh = false;
            if (watch.record(end.x, v, remaining)) {
                end.t = t;
                end.outcome = TrackOutcome::at_infinity;
                return end;
            }
            if (remaining <= endgame_radius * 1.000001) {
                Vec4 endpoint;
                double radius = remaining;
                switch (endgame(tr, end.x, v, radius, endpoint)) {
                    case EndgameOutcome::confirmed:
                        end.x = endpoint;
                        end.t = 1.0;
                        end.endgame = true;
                        end.outcome = TrackOutcome::reached_end;
                        return end;
                    case EndgameOutcome::rejected:
                        // Go on towards the end, for another try much closer to it.
                        t = 1.0 - radius;
                        endgame_radius = radius / 1024;
                        h = 0.1 * radius;
                        fresh = true;
                        if (endgame_radius >= 1e-14 && !tr.effort.timed_out)
                            continue;
                        break;
                    case EndgameOutcome::unconfirmed:
                        end.x = endpoint;
                        end.endgame = true;
                        break;
                }
                break;
            }
        }
        // A watched path tries for the end only when the step size suggests it
        // is easy, since for a singular endpoint that attempt is wasted.
        double t1 =
            h >= (watch.count > 0 ? 2.0 : 1.0) * remaining ? 1.0 : t + std::min(h, 0.9 * remaining);
        // Do not step past the endgame's radius: its loops start on it.
        if (remaining > endgame_radius && 1.0 - t1 < endgame_radius && t1 < 1.0)
            t1 = 1.0 - endgame_radius;
        Vec4 y, v1;
        double first = 0.0;
        if (!try_step(tr, end.x, t, t1, v, y, v1, first)) {
            h = 0.5 * (t1 - t);
            if (h < 1e-14)
                break;
            continue;
        }
        end.x = y;
        v = v1;
        h = next_step(t1 - t, first, tr.settings);
        t = t1;
        fresh = true;
    }
    end.t = t;
    if (tr.effort.timed_out)
        end.outcome = TrackOutcome::deadline;
    else
        end.outcome = t >= 1.0 ? TrackOutcome::reached_end : TrackOutcome::stalled;
    return end;
}

std::array<Vec4, 27> start_points() {
    const double third = 2.0 * std::numbers::pi / 3.0;
    const std::array<Complex, 3> roots = {Complex(1.0, 0.0), math::polar(1.0, third),
                                          math::polar(1.0, 2.0 * third)};
    std::array<Vec4, 27> points;
    for (int a = 0, n = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            for (int c = 0; c < 3; ++c, ++n) {
                Vec4 x;
                x << roots[a], roots[b], roots[c], 1.0;
                points[n] = x / patch_vector.cwiseProduct(x).sum();
            }
    return points;
}

// Scales the variables by a power of two lambda so that the largest solutions
// are of size about 1, and each equation so that its largest coefficient is
// about 1; the tracker's tolerances are then meaningful for any size of input.
// The largest constant sets lambda: an average over constants of very
// different sizes (1e16 and 7) leaves the large solutions far from 1, and the
// tracker then loses them.
Dense equilibrate(const Dense& dense, double& lambda) {
    double log_max = -std::numeric_limits<double>::infinity();
    for (const auto& eq : dense) {
        double constant = std::abs(eq[0]);
        double top = 0.0;
        int top_degree = 0;
        for (std::size_t m = 1; m < monomials.size(); ++m)
            if (eq[m] != 0.0 && degree(monomials[m]) >= top_degree) {
                if (degree(monomials[m]) > top_degree)
                    top = 0.0;
                top_degree = degree(monomials[m]);
                top = std::max(top, std::abs(eq[m]));
            }
        if (constant > 0.0 && top > 0.0)
            log_max = std::max(log_max, std::log2(constant / top) / top_degree);
    }
    lambda = std::isfinite(log_max) ? std::exp2(std::round(log_max)) : 1.0;
    Dense scaled = dense;
    for (auto& eq : scaled) {
        double largest = 0.0;
        for (std::size_t m = 0; m < monomials.size(); ++m) {
            eq[m] *= math::pow(lambda, degree(monomials[m]));
            largest = std::max(largest, std::abs(eq[m]));
        }
        if (largest > 0.0) {
            const double factor = std::exp2(-std::round(std::log2(largest)));
            for (double& c : eq)
                c *= factor;
        }
    }
    return scaled;
}

// A finite endpoint refined by Newton's method on the target system.
struct Candidate {
    ComplexTriple x;
    bool singular = false;
    int path = 0;
};

double max_norm(const ComplexTriple& x) {
    return std::max({std::abs(x[0]), std::abs(x[1]), std::abs(x[2])});
}

double distance(const ComplexTriple& a, const ComplexTriple& b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// Refines a path's endpoint on the scaled system; false when it is not a
// finite solution.
bool refine_endpoint(const Dense& scaled, const PathEnd& end, Candidate& out) {
    const double norm = std::sqrt(end.x.squaredNorm());
    if (std::abs(end.x[3]) <= (end.endgame ? 1e-9 : 1e-12) * norm)
        return false;
    ComplexTriple x = {end.x[0] / end.x[3], end.x[1] / end.x[3], end.x[2] / end.x[3]};
    auto e = evaluate_affine<Complex, double>(scaled, x);
    ComplexTriple best = x;
    double best_error = backward_error(e);
    double previous = std::numeric_limits<double>::infinity();
    bool converged = false;
    int slow = 0;
    for (int it = 0; it < 20 && best_error > 0.0; ++it) {
        const Eigen::Matrix<Complex, 3, 1> f(e.f[0], e.f[1], e.f[2]);
        const Eigen::Matrix<Complex, 3, 1> delta = e.jacobian.partialPivLu().solve(f);
        if (!delta.allFinite())
            break;
        for (int k = 0; k < 3; ++k)
            x[k] -= delta[k];
        e = evaluate_affine<Complex, double>(scaled, x);
        const double error = backward_error(e);
        if (error <= best_error) {
            best_error = error;
            best = x;
        }
        const double d = delta.cwiseAbs().maxCoeff() / std::max(max_norm(x), 1e-300);
        if (d <= 1e-14) {
            converged = true;
            break;
        }
        // A singular root is approached only linearly, down to a noise level.
        if (d > 0.25 * previous && ++slow >= 2)
            break;
        previous = d;
    }
    if (!(best_error <= 1e-12))
        return false;
    // Near a solution at infinity the residual is small too: a path that did
    // not come to its end is trusted only if Newton settled on a regular root.
    if (end.outcome != TrackOutcome::reached_end && !converged)
        return false;
    e = evaluate_affine<Complex, double>(scaled, best);
    const Eigen::Matrix<Complex, 3, 3> inverse = e.jacobian.inverse();
    const double condition = e.jacobian.norm() * inverse.norm();
    out.x = best;
    out.singular = !converged || !(condition < 1e10);
    return true;
}

// --- Real solutions in long double -----------------------------------------

using Real = long double;
using RealPoint = std::array<Real, 3>;

// Newton's method (Gauss-Newton when some coordinates are held fixed) on the
// original system; returns the backward error of the best point reached. A
// step that does not lower the backward error is halved: next to a singular
// root the full step can throw the point far off.
Real polish_real(const Dense& dense, RealPoint& x, const std::array<bool, 3>& fixed) {
    std::array<int, 3> free_index{};
    int n = 0;
    for (int k = 0; k < 3; ++k)
        if (!fixed[k])
            free_index[n++] = k;
    auto e = evaluate_affine<Real, Real>(dense, x);
    Real error = backward_error(e);
    if (n == 0)
        return error;
    for (int it = 0; it < 60 && error > 0; ++it) {
        Eigen::Matrix<Real, 3, Eigen::Dynamic, 0, 3, 3> j(3, n);
        for (int c = 0; c < n; ++c)
            j.col(c) = e.jacobian.col(free_index[c]);
        const Eigen::Matrix<Real, 3, 1> f(e.f[0], e.f[1], e.f[2]);
        const Eigen::Matrix<Real, Eigen::Dynamic, 1, 0, 3, 1> delta =
            j.colPivHouseholderQr().solve(f);
        if (!delta.allFinite())
            break;
        bool improved = false;
        for (Real scale = 1; scale > Real(1e-3) && !improved; scale /= 2) {
            RealPoint y = x;
            for (int c = 0; c < n; ++c)
                y[free_index[c]] -= scale * delta[c];
            const auto ey = evaluate_affine<Real, Real>(dense, y);
            const Real ey_error = backward_error(ey);
            if (ey_error < error) {
                improved = true;
                x = y;
                e = ey;
                error = ey_error;
            }
        }
        if (!improved)
            break;  // at the noise level of the working precision
    }
    return error;
}

// Quad precision (a GCC type) for the last Newton steps: a residual in long
// double carries an absolute error of about 1e-19 times the largest term,
// which is several ulps of a component much smaller than the others.
using Quad = __float128;

std::array<Quad, 3> residual_quad(const Dense& dense, const std::array<Quad, 3>& x) {
    std::array<std::array<Quad, 4>, 3> pw;
    for (int k = 0; k < 3; ++k) {
        pw[k][0] = 1;
        pw[k][1] = x[k];
        pw[k][2] = x[k] * x[k];
        pw[k][3] = pw[k][2] * x[k];
    }
    std::array<Quad, 3> f{};
    for (int i = 0; i < 3; ++i)
        for (std::size_t m = 0; m < monomials.size(); ++m)
            if (dense[i][m] != 0.0) {
                const Exponents& e = monomials[m];
                f[i] += Quad(dense[i][m]) * pw[0][e.a] * pw[1][e.b] * pw[2][e.c];
            }
    return f;
}

// Newton steps with the residual in quad precision, then rounding: the
// double nearest to the root, for a root that is not too ill-conditioned.
RealTriple round_to_double(const Dense& dense, const RealPoint& start,
                           const std::array<bool, 3>& fixed) {
    std::array<Quad, 3> x = {start[0], start[1], start[2]};
    std::array<int, 3> free_index{};
    int n = 0;
    for (int k = 0; k < 3; ++k)
        if (!fixed[k])
            free_index[n++] = k;
    for (int it = 0; it < 3 && n > 0; ++it) {
        const RealPoint xl = {static_cast<Real>(x[0]), static_cast<Real>(x[1]),
                              static_cast<Real>(x[2])};
        const auto e = evaluate_affine<Real, Real>(dense, xl);
        const std::array<Quad, 3> fq = residual_quad(dense, x);
        Eigen::Matrix<Real, 3, Eigen::Dynamic, 0, 3, 3> j(3, n);
        for (int c = 0; c < n; ++c)
            j.col(c) = e.jacobian.col(free_index[c]);
        const Eigen::Matrix<Real, 3, 1> f(static_cast<Real>(fq[0]), static_cast<Real>(fq[1]),
                                          static_cast<Real>(fq[2]));
        const Eigen::Matrix<Real, Eigen::Dynamic, 1, 0, 3, 1> delta =
            j.colPivHouseholderQr().solve(f);
        const Real scale = std::max({std::abs(xl[0]), std::abs(xl[1]), std::abs(xl[2])});
        // The start is right to long double precision: a larger step is the
        // Newton step of a singular root going astray.
        if (!delta.allFinite() || delta.cwiseAbs().maxCoeff() > Real(1e-12) * scale)
            break;
        for (int c = 0; c < n; ++c)
            x[free_index[c]] -= Quad(delta[c]);
        if (delta.cwiseAbs().maxCoeff() <= Real(1e-30) * scale)
            break;
    }
    RealTriple out;
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<double>(x[k]) + 0.0;  // + 0.0 turns -0.0 into 0.0
    return out;
}

// The largest residual of an equation relative to the sum of its own terms'
// sizes at x. Unlike the backward error it does not let the largest component
// hide a small one: with y = 0, "x^2 y - 7" is off by all of its size however
// large x is.
Real termwise_error(const Dense& dense, const RealPoint& x) {
    Real worst = 0;
    for (int i = 0; i < 3; ++i) {
        Real f = 0;
        Real size = 0;
        for (std::size_t m = 0; m < monomials.size(); ++m) {
            const double c = dense[i][m];
            if (c == 0.0)
                continue;
            const Exponents& e = monomials[m];
            Real term = c;
            for (int p = 0; p < e.a; ++p)
                term *= x[0];
            for (int p = 0; p < e.b; ++p)
                term *= x[1];
            for (int p = 0; p < e.c; ++p)
                term *= x[2];
            f += term;
            size += std::abs(term);
        }
        if (f != 0)
            worst = std::max(worst,
                             size > 0 ? std::abs(f) / size : std::numeric_limits<Real>::infinity());
    }
    return worst;
}

// Turns a nearly real candidate into a real solution: polished to the double
// nearest the root, with components that vanish at the root exactly 0.
bool make_real(const Dense& dense, const ComplexTriple& candidate, RealTriple& out) {
    const double norm = max_norm(candidate);
    for (const auto& v : candidate)
        if (std::abs(v.imag()) > 1e-6 * norm)
            return false;
    RealPoint x = {candidate[0].real(), candidate[1].real(), candidate[2].real()};
    // A real root polished in long double leaves about 1e-19.
    constexpr Real accept = 1e-15L;
    // A component is zero at the root when setting it to zero costs no more
    // than rounding the coefficients to double does: the equations are known
    // only to that accuracy.
    constexpr Real zero_accept = 8 * std::numeric_limits<double>::epsilon();
    Real error = polish_real(dense, x, {false, false, false});
    // Near-zero components, judged loosely: at a singular root the polish
    // leaves them far above the roundoff. Whether they are zero is decided by
    // the backward error with them set to zero.
    const Real scale = std::max({std::abs(x[0]), std::abs(x[1]), std::abs(x[2])});
    std::array<bool, 3> small{};
    for (int k = 0; k < 3; ++k)
        small[k] = x[k] != 0 && std::abs(x[k]) <= Real(1e-5) * scale;
    std::array<bool, 3> zeroed = {x[0] == 0, x[1] == 0, x[2] == 0};
    auto try_zero = [&](const std::array<bool, 3>& zero) {
        RealPoint y = x;
        for (int k = 0; k < 3; ++k)
            if (zero[k])
                y[k] = 0;
        const Real zero_error = polish_real(dense, y, zero);
        if (zero_error > zero_accept || termwise_error(dense, y) > zero_accept)
            return false;
        x = y;
        zeroed = zero;
        error = std::min(error, zero_error);
        return true;
    };
    // All small components at once, else one at a time.
    if (small != std::array<bool, 3>{} &&
        !try_zero({zeroed[0] || small[0], zeroed[1] || small[1], zeroed[2] || small[2]}))
        for (int k = 0; k < 3; ++k)
            if (small[k]) {
                std::array<bool, 3> zero = zeroed;
                zero[k] = true;
                try_zero(zero);
            }
    if (error > accept)
        return false;
    out = round_to_double(dense, x, zeroed);
    return true;
}

}  // namespace

namespace {

// Systems with no isolated solution to track, answered at once. An equation that is
// identically 0 leaves a solution set of dimension at least 1; a non-zero constant one leaves
// none. When every equation is homogeneous, every solution but the origin lies on a line of
// solutions through it.
std::optional<PolynomialSystemResult> degenerate_answer(const Dense& dense) {
    PolynomialSystemResult result;
    result.finished = true;
    for (const auto& eq : dense) {
        if (std::all_of(eq.begin() + 1, eq.end(), [](double c) { return c == 0.0; }))
            return result;
    }
    if (all_homogeneous(dense)) {
        result.solutions.push_back({});
        result.real_count = 1;
        return result;
    }
    return std::nullopt;
}

// Tracks the 27 paths, again more carefully where one was lost on the way or two met, and
// gives the refined endpoints; nothing when the deadline passed.
std::optional<std::vector<Candidate>> track_all_paths(
    const Dense& scaled, Deadline deadline, int& steps) {
    const TrackedSystem tracked = make_tracked(scaled);
    const std::array<Vec4, 27> starts = start_points();
    // Bounds the work on a path that never settles; a few hundred steps at most is the norm.
    constexpr int max_steps_per_path = 5000;
    std::array<PathEnd, 27> ends;
    std::array<int, 27> level{};
    std::array<bool, 27> retrack;
    retrack.fill(true);
    std::vector<Candidate> candidates;
    for (int round = 0; round < static_cast<int>(track_levels.size()); ++round) {
        for (int p = 0; p < 27; ++p) {
            if (!retrack[p])
                continue;
            Effort effort{deadline, max_steps_per_path};
            ends[p] =
                track_path(Tracker{tracked, scaled, track_levels[level[p]], effort}, starts[p]);
            steps += effort.steps;
            if (ends[p].outcome == TrackOutcome::deadline)
                return std::nullopt;
        }
        candidates.clear();
        retrack.fill(false);
        for (int p = 0; p < 27; ++p) {
            if (ends[p].outcome == TrackOutcome::at_infinity)
                continue;
            Candidate c;
            c.path = p;
            if (refine_endpoint(scaled, ends[p], c))
                candidates.push_back(c);
            else if (ends[p].outcome == TrackOutcome::stalled && ends[p].t < 0.999)
                retrack[p] = true;  // lost on the way, not at the end
        }
        // Two paths ending at the same regular solution means one of them jumped onto the
        // other: both are tracked again more carefully.
        for (std::size_t a = 0; a < candidates.size(); ++a)
            for (std::size_t b = a + 1; b < candidates.size(); ++b)
                if (!candidates[a].singular && !candidates[b].singular &&
                    distance(candidates[a].x, candidates[b].x) <=
                        1e-8 * max_norm(candidates[a].x)) {
                    retrack[candidates[a].path] = true;
                    retrack[candidates[b].path] = true;
                }
        bool again = false;
        for (int p = 0; p < 27; ++p)
            if (retrack[p] && level[p] + 1 < static_cast<int>(track_levels.size())) {
                ++level[p];
                again = true;
            } else {
                retrack[p] = false;
            }
        if (!again)
            break;
    }
    return candidates;
}

// The candidates back in the caller's variables (scaled by lambda), one entry per solution.
std::vector<Candidate> distinct_solutions(const std::vector<Candidate>& candidates, double lambda) {
    std::vector<Candidate> unique;
    for (Candidate c : candidates) {
        for (auto& v : c.x)
            v *= lambda;
        bool seen = false;
        for (const Candidate& u : unique) {
            const double tolerance = (c.singular || u.singular) ? 1e-5 : 1e-10;
            if (distance(c.x, u.x) <= tolerance * max_norm(u.x))
                seen = true;
        }
        if (!seen)
            unique.push_back(c);
    }
    return unique;
}

// The solutions in the documented order: real ones by rank, then by value; then the others.
void put_in_order(const Dense& dense, const std::vector<Candidate>& unique,
                  const RealSolutionRank& rank, PolynomialSystemResult& result) {
    std::vector<RealTriple> reals;
    std::vector<ComplexTriple> others;
    for (const Candidate& c : unique) {
        RealTriple r;
        if (make_real(dense, c.x, r)) {
            if (std::find(reals.begin(), reals.end(), r) == reals.end())
                reals.push_back(r);
        } else {
            others.push_back(c.x);
        }
    }
    std::vector<std::pair<int, RealTriple>> ranked;
    for (const RealTriple& r : reals)
        ranked.emplace_back(rank ? rank(r) : 0, r);
    std::sort(ranked.begin(), ranked.end());
    auto complex_key = [](const ComplexTriple& x) {
        return std::array<double, 6>{x[0].real(), x[0].imag(), x[1].real(),
                                     x[1].imag(), x[2].real(), x[2].imag()};
    };
    std::sort(others.begin(), others.end(), [&](const ComplexTriple& a, const ComplexTriple& b) {
        return complex_key(a) < complex_key(b);
    });
    for (const auto& [r, x] : ranked)
        result.solutions.push_back({x[0], x[1], x[2]});
    result.real_count = ranked.size();
    result.solutions.insert(result.solutions.end(), others.begin(), others.end());
}

}  // namespace

PolynomialSystemResult solve_polynomial_system(const PolynomialSystem& equations,
                                               Deadline deadline,
                                               const RealSolutionRank& rank) {
    PolynomialSystemResult result;
    const Dense dense = to_dense(equations);
    if (deadline.passed())
        return result;
    if (auto degenerate = degenerate_answer(dense))
        return *degenerate;

    double lambda = 1.0;
    const Dense scaled = equilibrate(dense, lambda);
    const auto candidates = track_all_paths(scaled, deadline, result.steps);
    if (!candidates)
        return PolynomialSystemResult{false, {}, 0, result.steps};
    const std::vector<Candidate> unique = distinct_solutions(*candidates, lambda);
    PolynomialSystemResult ordered{true, {}, 0, result.steps};
    put_in_order(dense, unique, rank, ordered);
    // Finished means finished before the deadline, polishing included.
    if (deadline.passed())
        return PolynomialSystemResult{false, {}, 0, result.steps};
    return ordered;
}

}  // namespace tolmark::solvers
