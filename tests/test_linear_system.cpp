#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "solvers/linear_system.h"

using namespace tolmark;

namespace {

using solvers::LinearSolutionKind;
using solvers::solve_linear_system;
using Matrix = std::array<std::array<double, 4>, 4>;
using Vector = std::array<double, 4>;

struct Case {
    const char* name;
    int n;
    Matrix a;
    Vector b;
    LinearSolutionKind kind;
    Vector expected;
};

TEST(LinearSystem, SolvesOrReportsNone) {
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"one unknown", 1, {{{2}}}, {6}, LinearSolutionKind::unique, {3}},
        {"two unknowns", 2, {{{1, -2}, {2, 1}}}, {6, 8}, LinearSolutionKind::unique, {4.4, -0.8}},
        // A permutation with signs, as a one-component divisor in R4 gives.
        {"four unknowns",
         4,
         {{{0, 0, 0, 1}, {0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, -1, 0}}},
         {4, 2, 1, 3},
         LinearSolutionKind::unique,
         {1, -2, -3, 4}},
        // Rank 2: y + w = 1, x + z = 0 (twice each); least norm splits evenly.
        {"singular, right side in range",
         4,
         {{{0, 1, 0, 1}, {-1, 0, -1, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}}},
         {1, 0, 0, 1},
         LinearSolutionKind::least_norm,
         {0, 0.5, 0, 0.5}},
        {"singular, right side out of range",
         4,
         {{{0, 1, 0, 1}, {-1, 0, -1, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}}},
         {1, 0, 0, 0},
         LinearSolutionKind::none,
         {}},
        {"singular, zero right side",
         2,
         {{{1, 1}, {1, 1}}},
         {0, 0},
         LinearSolutionKind::least_norm,
         {}},
        {"zero system, zero right side", 3, {}, {}, LinearSolutionKind::least_norm, {}},
        {"zero system", 1, {}, {6}, LinearSolutionKind::none, {}},
        // Nearly parallel rows (0.1 + 0.2 against 0.3) are judged singular, not solved wildly.
        {"rank lost to rounding",
         2,
         {{{0.1 + 0.2, 1}, {0.3, 1}}},
         {1, 1},
         LinearSolutionKind::least_norm,
         {0.3 / 1.09, 1 / 1.09}},
        {"solution beyond double range",
         1,
         {{{1e-300}}},
         {-1e300},
         LinearSolutionKind::unique,
         {-inf}},
        {"widely spread magnitudes",
         2,
         {{{1e300, -1e-300}, {1e-300, 1e300}}},
         {1e300, 0},
         LinearSolutionKind::unique,
         {1, 0}},  // y is -1e-600, below the double range
        {"no unknowns", 0, {}, {}, LinearSolutionKind::none, {}},
        {"too many unknowns", 5, {}, {}, LinearSolutionKind::none, {}},
        {"infinite coefficient", 1, {{{inf}}}, {1}, LinearSolutionKind::none, {}},
        {"not-a-number right side", 1, {{{1}}}, {std::nan("")}, LinearSolutionKind::none, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto solution = solve_linear_system(c.n, c.a, c.b);
        EXPECT_EQ(solution.kind, c.kind);
        for (int u = 0; u < 4; ++u) {
            if (std::isinf(c.expected[u]))
                EXPECT_EQ(solution.values[u], c.expected[u]) << u;
            else
                EXPECT_NEAR(solution.values[u], c.expected[u],
                            1e-12 * (1 + std::fabs(c.expected[u])))
                    << u;
        }
    }
}

// The least-norm solution solves the system and has no part in the null space: shifting it
// along the null space only makes it longer.
TEST(LinearSystem, LeastNormSolutionIsOrthogonalToTheNullSpace) {
    // Rank 3: in every row the last coefficient is the sum of the others, and the last row is
    // the sum of the first two.
    const Matrix a{{{1, 2, 0, 3}, {0, 1, 1, 2}, {2, 0, 1, 3}, {1, 3, 1, 5}}};
    const Vector b{6, 3, 5, 9};  // row 3 = row 0 + row 1, and so is b
    const auto solution = solve_linear_system(4, a, b);
    ASSERT_EQ(solution.kind, LinearSolutionKind::least_norm);
    for (int e = 0; e < 4; ++e) {
        double sum = 0;
        for (int u = 0; u < 4; ++u)
            sum += a[e][u] * solution.values[u];
        EXPECT_NEAR(sum, b[e], 1e-12);
    }
    const Vector null{1, 1, 1, -1};  // a * null = 0
    double along = 0;
    for (int u = 0; u < 4; ++u)
        along += null[u] * solution.values[u];
    EXPECT_NEAR(along, 0, 1e-12);
}

}  // namespace
