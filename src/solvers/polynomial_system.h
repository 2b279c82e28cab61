// Isolated solutions of three polynomial equations in x, y, z of total degree at
// most 3, by total-degree homotopy continuation.
//
// Method: the start system x^3 - 1, y^3 - 1, z^3 - 1 (27 paths) is deformed into
// the given one with a fixed complex gamma, so every run gives the same answer.
// The paths are tracked in projective coordinates, so that those whose solutions
// lie at infinity stay bounded; they are recognised near the end and dropped.
// Paths to singular solutions end in a Cauchy endgame. Finite endpoints are
// refined by Newton's method.
//
// Real solutions: polished in long double, with the last Newton steps taking
// the residual in quad precision, so that each component is the double nearest
// the exact root of the given equations (singular roots excepted). A component
// comes back as exactly +0.0 when setting it to zero changes the equations by no
// more than rounding their coefficients to double does, measured both against
// the size of the whole point and against each equation's own terms; so a
// component that is zero at the root is 0.0, never 1e-17 or -0.0, and a tiny
// component that an equation rests on (y in x^2 y = 7 with x = 2e5) is kept.
//
// Order of the solutions (deterministic: the same input always gives the same
// output, bit for bit):
//   1. the real solutions (all imaginary parts exactly 0), ordered by the
//      caller's rank (lower first; every real solution has rank 0 when no rank
//      is given), equal ranks by the values x, then y, then z, ascending;
//   2. the non-real solutions, by the real part of x, then its imaginary part,
//      then likewise y and z, ascending.
// Each solution appears once.
//
// Limits: singular solutions (where the Jacobian vanishes) are returned with the
// accuracy their conditioning allows. A solution set of positive dimension is
// not recognised as such: points of it may be returned (they do solve the
// equations). A system whose equations are all homogeneous has no isolated
// solution but the origin, which is then the only one returned; an equation that
// is identically 0 or a non-zero constant leaves no isolated solution.
#pragma once

#include <array>
#include <chrono>
#include <complex>
#include <cstddef>
#include <functional>
#include <vector>

#include "tolmark/deadline.h"

namespace tolmark::solvers {

// coefficient * x^ex * y^ey * z^ez; exponents >= 0 with ex + ey + ez <= 3.
// Monomials with the same exponents are added up.
struct Monomial {
    double coefficient = 0.0;
    int ex = 0;
    int ey = 0;
    int ez = 0;
};

// The polynomial means "polynomial = 0".
using Polynomial = std::vector<Monomial>;
using PolynomialSystem = std::array<Polynomial, 3>;

using ComplexTriple = std::array<std::complex<double>, 3>;
using RealTriple = std::array<double, 3>;

// Rank of a real solution; lower ranks are listed first.
using RealSolutionRank = std::function<int(const RealTriple&)>;

struct PolynomialSystemResult {
    // false when the deadline passed first; the solutions are then empty, so
    // nothing of an abandoned solve is ever used.
    bool finished = false;
    // Real solutions first, then the others, in the order described above.
    std::vector<ComplexTriple> solutions;
    // The first real_count solutions are the real ones.
    std::size_t real_count = 0;
    // Predictor-corrector steps taken, for benchmarks.
    int steps = 0;
};

// Solves the system; checks the deadline between path-tracking steps and gives
// up by itself once it has passed (a deadline already past returns at once).
// Throws std::invalid_argument for a monomial with a negative exponent or a
// total degree above 3, or a coefficient that is not finite.
PolynomialSystemResult solve_polynomial_system(const PolynomialSystem& equations,
                                               Deadline deadline,
                                               const RealSolutionRank& rank = nullptr);

}  // namespace tolmark::solvers
