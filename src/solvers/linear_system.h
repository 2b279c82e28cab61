// Linear systems of one to four equations in as many unknowns.
//
// The rank is decided by a full-pivot LU decomposition. A system of full rank has
// one solution. A rank-deficient system has either none (the right side is not in
// the range of the coefficients) or infinitely many; of those the one of least
// Euclidean norm is returned, which is the canonical choice.
//
// The equations are scaled by powers of two before solving, so the rank and
// range tests do not depend on the units of the numbers; a solution too large
// for a double comes back as an infinity of the right sign.
#pragma once

#include <array>

namespace tolmark::solvers {

enum class LinearSolutionKind { unique, least_norm, none };

struct LinearSolution {
    LinearSolutionKind kind = LinearSolutionKind::none;
    // Unknowns 0 to n-1; the rest, and all of them when there is no solution, are 0.
    std::array<double, 4> values{0, 0, 0, 0};
};

// Solves sum over u of coefficients[e][u] * value[u] = right_side[e] for e, u in 0..n-1.
// n outside 1..4, or a coefficient or right side that is not finite, gives no solution.
LinearSolution solve_linear_system(int n, const std::array<std::array<double, 4>, 4>& coefficients,
                                   const std::array<double, 4>& right_side);

}  // namespace tolmark::solvers
